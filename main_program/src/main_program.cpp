#include "main_program/main_program.h"

#include <pthread.h>
#include <ucontext.h>

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <new>

#include "commands/abnormal_end.h"
#include "commands/auxiliary.h"
#include "commands/help.h"
#include "commands/user_function.h"
#include "core/window.h"
#include "program/places.h"
#include "program/screen_orbit.h"
#include "program/setup.h"
#include "program/switching.h"
#include "screens/command_screen.h"
#include "screens/graphics_screen.h"
#include "program/settings.h"
#include "tui/wait.h"

namespace main_program {
namespace {

// A crash of the program (a bad memory access, an integer division by zero)
// becomes the run-time error it would have been: the signal handler comes
// back here, where the abnormal end is reported. Signal handlers can reach
// nothing else, so this is the one state outside the run state.
sigjmp_buf crash_return;
volatile sig_atomic_t crash_code = 0;
volatile uintptr_t crash_address = 0;
// The jump goes back on the program's own thread only. A crash on another
// (a host's) is handed to the handler that was there before the program's
// (a host's, which gives its terminal back), else to the default end.
pthread_t program_thread;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction before_program[NSIG];

void OnCrash(int signal, siginfo_t*, void* context) {
  if (!pthread_equal(pthread_self(), program_thread)) {
    sigaction(signal, &before_program[signal], nullptr);
    raise(signal);
    return;
  }
  crash_code = signal == SIGFPE ? 200 : 216;  // division by zero; General Protection fault
#if defined(__x86_64__)
  crash_address = uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#else
  (void)context;
#endif
  siglongjmp(crash_return, 1);
}

void CatchCrashes() {
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  program_thread = pthread_self();
  for (int s : kCrashSignals) {
    struct sigaction previous {};
    sigaction(s, &action, &previous);
    if (previous.sa_sigaction != OnCrash) before_program[s] = previous;  // not a run's before this one
  }
}

// SIGTERM and SIGHUP end the run as the system asks (a logout, a closed
// terminal, a dropped connection): the handler only tells the machine, whose
// waits the program looks at, and the program then ends through its shutdown,
// writing the settings. The running machine is the one state outside the run
// state that the handler reaches.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP};
std::atomic<pc::Machine*> terminated_machine{nullptr};
static_assert(std::atomic<pc::Machine*>::is_always_lock_free, "a signal handler loads it");

void OnTermination(int signal) {
  if (pc::Machine* m = terminated_machine.load()) m->RequestTermination(signal);
}

// For the program's run: before and after it the handlers there were (a
// host's, which gives its terminal back) have the signals.
class TerminationSignals {
 public:
  explicit TerminationSignals(pc::Machine& machine) {
    terminated_machine.store(&machine);
    struct sigaction action {};
    action.sa_handler = OnTermination;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) sigaction(kTerminationSignals[i], &action, &before_[i]);
  }
  ~TerminationSignals() {
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) sigaction(kTerminationSignals[i], &before_[i], nullptr);
    terminated_machine.store(nullptr);
  }
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  struct sigaction before_[std::size(kTerminationSignals)] = {};
};

// The status of a run that ends: 0, or as a shell tells a process that a
// signal ended, 128 and the signal that ended it.
int EndStatus(const pc::Machine& m) { return m.termination_signal() != 0 ? 128 + m.termination_signal() : 0; }

// The error place as the report shows it: two 16-bit halves of the address.
uint32_t ErrorPlace(uintptr_t address) { return uint32_t(address & 0xFFFFFFFFu); }

void SetSpans(program::Program& p) {
  core::SetOrientation(p.run.vital, core::Horizontal::kX, program::ScreenExtentOf(p.machine().graphics));
  p.cursor.column = int16_t(p.graphics.max_x / 2);
  p.cursor.row = int16_t(p.graphics.max_y / 2);
  p.run.vital.aspect_ratio = 4.0 / 3.0;
}

// The run's two screens until Q. A close request from the window is Q; a
// termination ends the run at once, as Q does with nothing to lose.
void Alternate(program::Program& p) {
  enum { kHelpPage, kGraphicsScreen, kCommandScreen } next = kHelpPage;
  p.running = true;
  while (p.running) {
    try {
      switch (next) {
        case kHelpPage:
          commands::StartUpHelpPage(p);
          program::LeaveGraphicsMode(p);
          commands::LoadUserFunctionFileShowingBoxes(p);
          next = kGraphicsScreen;
          break;
        case kGraphicsScreen:
          next = kCommandScreen;
          screens::GraphicsScreenLoop(p);
          break;
        case kCommandScreen:
          p.text_cursor.BiosGotoXY(1, 1);
          screens::CommandScreen(p);
          break;
      }
    } catch (const tui::CloseRequested&) {
      if (next == kHelpPage) next = kGraphicsScreen;
      for (bool asked = false; !asked;) {
        if (p.machine().termination_signal() != 0) {
          p.running = false;
          break;
        }
        try {
          // On a text screen that waits with no box open (the command screen,
          // a listing) the question stands over it, as Q's does; a picture or
          // a dialog that was left gives way to a cleared text screen.
          const bool bare_text_screen = !p.screen.graphics_active && p.popups.popup_depth() == 0;
          p.popups.DropPopups();
          if (!bare_text_screen) program::LeaveGraphicsMode(p);
          if (commands::ReallyQuit(p) == 'Y') p.running = false;
          asked = true;
        } catch (const tui::CloseRequested&) {
          // closed again while asked: ask again
        }
      }
    }
  }
}

void Run(program::Program& p) {
  pc::Machine& m = p.machine();
  core::VitalInfo& v = p.run.vital;
  p.mouse.StartUp();
  m.AddExitAction([&p] { commands::ReportAbnormalEnd(p); });
  const bool caps_lock = p.keys.CapsLockOn();
  const program::SettingsPlace settings = program::FindSettings(m);
  p.keys.SetCapsLock(false);
  m.speaker.NoSound();
  try {
    program::SetUpGraphics(p);
    SetSpans(p);
    p.mouse.MouseCheckCommandLine();
    program::AllocatePictureBands(p);
    SetSpans(p);
    m.text.TextMode();
    v.plot_colour = 15;
    v.julia_colour = core::StartJuliaColour(p.graphics.palette_size);
    v.menu_text_colour = 7;
    v.menu_back_colour = 3;
    v.save_screen_default = 'Y';
    v.keyboard_repeat = 'Y';
    v.user_function_file = "ZORVANE!.FRM";
    v.text_editor = "(none)";
    if (!settings.path.empty()) program::ReadSettings(p, settings.path);
    program::TakePngWord(p);
    program::CopyExampleUserFunctionFile(m, v.user_function_file);
    m.text.TextMode();
    if (v.keyboard_repeat == 'Y') p.keys.SetTypematic(0, 0);
    pc::Graphics& g = m.graphics;
    g.SetPalette(15, int16_t(p.graphics.palette_size));
    for (int16_t reg : {63, 23, 7, 63, 63}) g.SetRGBPalette(reg, 63, 63, 63);
    core::SetOrientation(v, core::Horizontal::kX, program::ScreenExtentOf(g));
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
    v.working_window = v.window;
  } catch (const tui::CloseRequested&) {
    // Closed or ended during the start (the graphics dialog): nothing to keep yet.
    p.keys.SetCapsLock(caps_lock);
    m.Halt(EndStatus(m));
  }
  Alternate(p);
  program::LeaveGraphicsMode(p);
  program::SaveSettings(p, settings);
  p.keys.SetCapsLock(caps_lock);
  m.Halt(EndStatus(m));
}

}  // namespace

void RunZorvane(pc::Machine& machine) {
  program::Program p(machine);
  CatchCrashes();
  TerminationSignals termination(machine);
  if (sigsetjmp(crash_return, 1) != 0) machine.RunError(crash_code, ErrorPlace(crash_address));
  try {
    Run(p);
  } catch (const std::bad_alloc&) {
    machine.RunError(203, ErrorPlace(uintptr_t(__builtin_return_address(0))));
  }
}

}  // namespace main_program
