// The window host: the machine's display in an SDL window, its keyboard,
// mouse and speaker fed from the desktop. Everything runs on the program's
// thread: the machine calls in when the program polls, waits or pauses.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>

#include "host_pacing/paced_host.h"
#include "icon.h"
#include "pc/display.h"
#include "tone.h"
#include "window/input.h"
#include "window/window.h"
#include "x_errors.h"

namespace window {
namespace {

// Key events kept while the BIOS's buffer is full (beyond this they are lost, as on a PC).
constexpr size_t kMaxTypedAhead = 1024;

// The host wants to be called about this often while the program computes,
// so that a key reaches it well within a frame.
constexpr host_pacing::Pacing kWindowPacing{.pump_interval_ms = 1.0};

class WindowHost : public host_pacing::PacedHost {
 public:
  WindowHost(SDL_Window* window, SDL_Renderer* renderer)
      : PacedHost(kWindowPacing), window_(window), renderer_(renderer) {}
  ~WindowHost() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  }

  void Attach(pc::Machine& machine) {
    keys_.emplace(machine.keyboard);
    keys_->TakeLocks(SDL_GetModState());
    mouse_.emplace(machine.mouse);
    UpdatePicture();
    Start(machine);
  }

  void Sound(uint32_t hz) override { tone_.Play(hz); }

  void WriteStats(const char* path, double run_ms) const {
    std::ofstream out(path);
    out << "frames " << frames_ << "\nseconds " << run_ms / 1000 << "\nbusy_frames " << busy_stats().frames
        << "\nbusy_seconds " << busy_stats().busy_ms / 1000 << "\nmax_busy_gap_ms " << busy_stats().max_gap_ms << "\n";
  }

 private:
  double NowMs() override { return clock_.NowMs(); }

  void WaitForEvent(pc::Machine& machine, double ms) override {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(std::ceil(ms)))) Take(machine, e, NowMs());
  }

  std::optional<uint64_t> InputDueMs() const override {
    return host_input::NextInputDueMs(keys_->next_repeat_ms(), mouse_->next_release_ms());
  }

  // Handles every waiting event; true when there was one.
  bool Pump(pc::Machine& machine, double now) override {
    bool any = DeliverTypedAhead(machine, now);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      Take(machine, e, now);
      any = true;
    }
    if (typed_ahead_.empty()) keys_->Repeat(uint64_t(now));
    mouse_->Update(uint64_t(now));
    if (auto to = mouse_->MovedByProgram(picture_); to && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS)) {
      SDL_WarpMouseInWindow(window_, to->x, to->y);
      skip_motion_ = true;
    }
    return any;
  }

  static bool BufferFull(const pc::Machine& machine) {
    return machine.keyboard.waiting_count() >= pc::Keyboard::kBufferSize;
  }

  // Keys typed while the BIOS's buffer is full wait here rather than be lost,
  // in the order typed.
  void Take(pc::Machine& machine, const SDL_Event& e, double now) {
    bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
    if (key && (!typed_ahead_.empty() || BufferFull(machine))) {
      if (typed_ahead_.size() < kMaxTypedAhead) typed_ahead_.push_back(e);
      return;
    }
    Handle(machine, e, now);
  }

  bool DeliverTypedAhead(pc::Machine& machine, double now) {
    bool any = false;
    while (!typed_ahead_.empty() && !BufferFull(machine)) {
      Handle(machine, typed_ahead_.front(), now);
      typed_ahead_.pop_front();
      any = true;
    }
    return any;
  }

  void Handle(pc::Machine& machine, const SDL_Event& e, double now) {
    uint64_t ms = uint64_t(now);
    switch (e.type) {
      case SDL_QUIT:
        machine.set_exit_requested(true);
        break;
      case SDL_KEYDOWN:
        keys_->KeyDown(e.key, ms);
        break;
      case SDL_KEYUP:
        keys_->KeyUp(e.key, ms);
        break;
      case SDL_TEXTINPUT:
        keys_->TextInput(e.text.text, ms);
        break;
      case SDL_MOUSEMOTION:
        // The motion that moving the desktop's pointer after the program's makes is no mouse motion.
        mouse_->Motion(e.motion.x, e.motion.y, skip_motion_ ? 0 : e.motion.xrel, skip_motion_ ? 0 : e.motion.yrel,
                       picture_);
        skip_motion_ = false;
        break;
      case SDL_MOUSEWHEEL: {
        int clicks = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y;
        machine.mouse.HostAddWheel(clicks);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        mouse_->Button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, ms);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys_->ReleaseAll();
        UpdatePicture();
        watch_.Invalidate();
        break;
      default:
        break;
    }
  }

  void UpdatePicture() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    picture_ = LetterBox(w, h);
  }

  bool Present(pc::Machine& machine, double now) override {
    pc::BlinkPhase phase = pc::BlinkPhaseAt(uint64_t(now));
    if (!watch_.Changed(machine, phase)) return false;
    pc::Frame frame = pc::RenderScreen(machine, phase);
    if (texture_ == nullptr || frame.width_px != texture_width_ || frame.height_px != texture_height_) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, frame.width_px,
                                   frame.height_px);
      texture_width_ = frame.width_px;
      texture_height_ = frame.height_px;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width_px * 3);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect box = LetterBox(w, h);
    SDL_RenderCopy(renderer_, texture_, nullptr, &box);
    SDL_RenderPresent(renderer_);
    ++frames_;
    return true;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  host_pacing::DayClock clock_;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  std::optional<KeyTranslator> keys_;
  std::deque<SDL_Event> typed_ahead_;
  std::optional<MouseTranslator> mouse_;
  SDL_Rect picture_{0, 0, 640, 480};
  pc::DisplayWatch watch_;
  Tone tone_;
  bool skip_motion_ = false;
  // For measuring (ZORVANE_WINDOW_STATS): presents.
  uint64_t frames_ = 0;
};

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0;
}

// Whether the renderer draws with OpenGL emulated on the processor: there
// SDL's own blitting costs a fraction of it.
bool OnEmulatedGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  std::string n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
         n.find("Software") != std::string::npos;
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer != nullptr && !OnEmulatedGpu(renderer)) return renderer;
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  // The software renderer's window surface straight to the display, not through GL again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The menu entry's icon, for the desktop's task bar and window list too (on X,
// _NET_WM_ICON). A window without it is still the program's.
void ShowIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(kIconRgba), kIconWidth,
                                                         kIconHeight, 32, 4 * kIconWidth, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

int NoWindow(const std::string& name, const std::string& reason) {
  std::cerr << name << ": cannot open a window: " << reason << "\n"
            << "To run without a window, give it a script: " << name << " --script FILE (see " << name
            << " --help).\n";
  return 1;
}

}  // namespace

bool HasDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER"); }

int RunWindow(const WindowOptions& options, pc::MachineConfig config, const Program& program) {
  const std::string& program_name = options.program_name;
  if (!HasDisplay())
    return NoWindow(program_name, "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
  // Pixels stay sharp when the picture is scaled; signals end the program as usual.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Before SDL's X driver starts, which keeps the handler there was and puts it
  // back before it closes its connections.
  IgnoreLateWakeupErrors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return NoWindow(program_name, SDL_GetError());

  // The largest whole multiple of 640 x 480 that leaves a tenth of the desktop free.
  int scale = 1;
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0)
    scale = std::max(1, std::min(bounds.w * 9 / 10 / 640, bounds.h * 9 / 10 / 480));
  // The title comes once the renderer is there: making one for OpenGL may put
  // a new window in place of the first, and the titled one is the one that stays.
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? CreateRenderer(window) : nullptr;
  if (renderer == nullptr) {
    std::string reason = SDL_GetError();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return NoWindow(program_name, reason);
  }
  SDL_SetWindowTitle(window, options.title.c_str());
  ShowIcon(window);
  SDL_SetWindowMinimumSize(window, 320, 240);
  // The machine's own pointer is drawn instead, while the program shows it.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();

  int code = 0;
  const host_pacing::DayClock run_clock;
  const double start = run_clock.NowMs();
  {
    WindowHost host(window, renderer);
    pc::Machine machine(host, std::move(config));
    host.Attach(machine);
    code = pc::RunProgram(machine, program);
    if (const char* stats = std::getenv("ZORVANE_WINDOW_STATS")) host.WriteStats(stats, run_clock.NowMs() - start);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}

}  // namespace window
