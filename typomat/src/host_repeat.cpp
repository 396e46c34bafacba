// Setting the keyboard's repeat on Linux: the X display's keyboard extension,
// or the virtual console's repeat-rate request.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "typomat/typomat.h"

namespace typomat {
namespace {

// X reports a refused request to an error handler, which can reach nothing but this.
bool x_request_failed = false;
int OnXError(Display*, XErrorEvent*) {
  x_request_failed = true;
  return 0;
}

class XRepeat : public RepeatSetter {
 public:
  XRepeat() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == 0) return;
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, &opcode, &event, &error, &major, &minor)) {
      XCloseDisplay(display_);
      display_ = nullptr;
    }
  }
  ~XRepeat() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Available() override { return display_ != nullptr; }
  bool Set(int delay_ms, double interval_ms) override {
    XErrorHandler previous = XSetErrorHandler(OnXError);
    x_request_failed = false;
    bool sent = XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, unsigned(delay_ms), unsigned(std::lround(interval_ms)));
    XSync(display_, False);
    XSetErrorHandler(previous);
    return sent && !x_request_failed;
  }

 private:
  Display* display_ = nullptr;
};

// The console the program was started on (standard input), when it takes
// the request (asking for the values changes nothing).
class ConsoleRepeat : public RepeatSetter {
 public:
  bool Available() override {
    kbd_repeat ask{-1, -1};
    return isatty(STDIN_FILENO) && ioctl(STDIN_FILENO, KDKBDREP, &ask) == 0;
  }
  bool Set(int delay_ms, double interval_ms) override {
    kbd_repeat values{delay_ms, int(std::lround(interval_ms))};
    return ioctl(STDIN_FILENO, KDKBDREP, &values) == 0;
  }
};

class NoRepeat : public RepeatSetter {
 public:
  bool Available() override { return false; }
  bool Set(int, double) override { return false; }
};

}  // namespace

std::unique_ptr<RepeatSetter> HostRepeatSetter() {
  auto x = std::make_unique<XRepeat>();
  if (x->Available()) return x;
  auto console = std::make_unique<ConsoleRepeat>();
  if (console->Available()) return console;
  return std::make_unique<NoRepeat>();
}

}  // namespace typomat
