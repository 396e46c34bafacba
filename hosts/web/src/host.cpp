// The web host: the machine's display on the page's canvas, its keyboard,
// mouse and speaker fed from the page. The program runs on the browser's one
// thread: each of its waits and every frame's worth of computing hands the
// browser a turn (Asyncify keeps the program's stack meanwhile), and the
// page's events wait in a queue of the page's until the host takes them.
#include <emscripten.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "host_input/input.h"
#include "host_pacing/paced_host.h"
#include "key_codes.h"
#include "pc/display.h"
#include "web/page.h"

// The page's side. Events are queued as [kind, ...numbers, text]; a waiting
// host is woken by the next one.
EM_JS(void, zv_attach, (), {
  const canvas = document.getElementById("screen");
  Module.zvQueue = [];
  Module.zvWake = null;
  const push = (e) => {
    Module.zvQueue.push(e);
    if (Module.zvWake) { const w = Module.zvWake; Module.zvWake = null; w(); }
  };
  Module.zvPush = push;
  // Keys belong to the program, except where the page's own list takes them
  // (a button that was clicked last does not: Space must not click it again).
  const own = (e) => !(e.target && (e.target.tagName === "INPUT" || e.target.tagName === "SELECT"));
  const locks = (e) => (e.getModifierState("CapsLock") ? 1 : 0) | (e.getModifierState("NumLock") ? 2 : 0) |
                       (e.getModifierState("ScrollLock") ? 4 : 0);
  document.addEventListener("keydown", (e) => {
    if (!own(e)) return;
    e.preventDefault();
    if (Module.zvAudio && Module.zvAudio.state === "suspended") Module.zvAudio.resume();
    // A key's own character; names such as "Enter" or "Dead" are longer.
    const text = [...e.key].length === 1 ? e.key : "";
    push([1, e.code, e.repeat ? 1 : 0, locks(e), text]);
  });
  document.addEventListener("keyup", (e) => {
    if (!own(e)) return;
    e.preventDefault();
    push([2, e.code, 0, locks(e), ""]);
  });
  window.addEventListener("blur", () => push([5, "", 0, 0, ""]));
  const where = (e) => { const r = canvas.getBoundingClientRect();
                         return [e.clientX - r.left, e.clientY - r.top, r.width, r.height]; };
  canvas.addEventListener("mousemove", (e) => {
    push([3, "", where(e), [e.movementX, e.movementY], ""]);
  });
  const button = (e, down) => {
    e.preventDefault();
    if (Module.zvAudio && Module.zvAudio.state === "suspended") Module.zvAudio.resume();
    push([3, "", where(e), [0, 0], ""]);
    push([4, "", e.button, down ? 1 : 0, ""]);
  };
  canvas.addEventListener("mousedown", (e) => button(e, true));
  window.addEventListener("mouseup", (e) => button(e, false));
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // The page's clock of the day: local midnight's offset, taken once.
  const now = new Date();
  const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  Module.zvClockOffset = (now.getTime() - midnight.getTime()) - performance.now();
});

// The next queued event into `numbers` (kind, key place name in `text` for
// keys) and its text; 0 when there is none.
EM_JS(int, zv_take_event, (int* numbers, char* code, int code_size, char* text, int text_size), {
  const e = Module.zvQueue.shift();
  if (!e) return 0;
  const n = [e[0], 0, 0, 0, 0, 0, 0];
  if (e[0] === 3) { n[1] = e[2][0]; n[2] = e[2][1]; n[3] = e[2][2]; n[4] = e[2][3]; n[5] = e[3][0]; n[6] = e[3][1]; }
  else { n[1] = e[2]; n[2] = e[3]; }
  for (let i = 0; i < 7; ++i) HEAP32[(numbers >> 2) + i] = Math.round(n[i]);
  stringToUTF8(e[1], code, code_size);
  stringToUTF8(e[4], text, text_size);
  return e[0];
});

EM_JS(int, zv_events_waiting, (), { return Module.zvQueue.length; });

EM_JS(double, zv_clock_ms, (), { return performance.now() + Module.zvClockOffset; });

// Waits for the next event or `ms`, whichever comes first; any waiting event
// ends it at once.
EM_ASYNC_JS(void, zv_wait, (double ms), {
  if (Module.zvQueue.length > 0) return;
  await new Promise((resolve) => {
    const timer = setTimeout(() => { Module.zvWake = null; resolve(); }, ms);
    Module.zvWake = () => { clearTimeout(timer); resolve(); };
  });
});

// One turn of the browser and straight back (a message, not a timer, which
// browsers hold back).
EM_ASYNC_JS(void, zv_yield, (), {
  if (!Module.zvChannel) {
    Module.zvChannel = new MessageChannel();
    Module.zvChannel.port1.onmessage = () => { const r = Module.zvYielded; Module.zvYielded = null; r(); };
  }
  await new Promise((resolve) => { Module.zvYielded = resolve; Module.zvChannel.port2.postMessage(0); });
});

EM_JS(void, zv_present, (const uint8_t* rgba, int width, int height), {
  const canvas = document.getElementById("screen");
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  if (!Module.zvContext) Module.zvContext = canvas.getContext("2d");
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module.zvContext.putImageData(new ImageData(pixels, width, height), 0, 0);
  Module.zvFrames = (Module.zvFrames || 0) + 1;
  if (Module.onZorvaneFrame) Module.onZorvaneFrame();
});

// A square wave at `hz`, silence for 0. The page may hold sound back until
// the user's first key or click.
EM_JS(void, zv_sound, (int hz), {
  try {
    if (!Module.zvAudio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      Module.zvAudio = new Context();
      Module.zvGain = Module.zvAudio.createGain();
      Module.zvGain.gain.value = 0;
      Module.zvGain.connect(Module.zvAudio.destination);
      Module.zvOscillator = Module.zvAudio.createOscillator();
      Module.zvOscillator.type = "square";
      Module.zvOscillator.connect(Module.zvGain);
      Module.zvOscillator.start();
    }
    const t = Module.zvAudio.currentTime;
    if (hz > 0) Module.zvOscillator.frequency.setValueAtTime(hz, t);
    Module.zvGain.gain.setValueAtTime(hz > 0 ? 0.1 : 0, t);
  } catch (e) {
    // Without sound the program runs silently.
  }
});

// The browser's storage in `folder`, read before the run starts; every file
// closed after writing, removed or renamed is written back soon after.
EM_ASYNC_JS(void, zv_mount_storage, (const char* folder_utf8), {
  const folder = UTF8ToString(folder_utf8);
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  await new Promise((resolve) => FS.syncfs(true, (error) => {
    if (error) console.warn("zorvane: the stored files could not be read", error);
    resolve();
  }));
  // The page lists the stored files: when they are read, and after each store.
  const listed = () => { if (Module.onZorvaneFiles) Module.onZorvaneFiles(); };
  let dirty = false, syncing = null;
  const settled = [];
  const sync = () => {
    if (syncing) return;
    if (!dirty) { settled.splice(0).forEach((r) => r()); return; }
    dirty = false;
    syncing = new Promise((resolve) => FS.syncfs(false, (error) => {
      if (error) console.warn("zorvane: the files could not be stored", error);
      resolve();
    })).then(() => { syncing = null; listed(); sync(); });
  };
  const changed = () => { dirty = true; setTimeout(sync, 0); };
  for (const name of ["close", "unlink", "rename", "rmdir", "mkdir", "truncate"]) {
    const original = FS[name];
    FS[name] = function(...args) {
      const result = original.apply(this, args);
      if (name !== "close" || (args[0].flags & 3) !== 0) changed();
      return result;
    };
  }
  // Resolves once every change so far is in the storage.
  Module.zorvaneStored = () => new Promise((resolve) => { settled.push(resolve); sync(); });
  Module.zorvaneFolder = folder;
  Module.zorvaneChanged = changed;
  listed();
});

EM_JS(void, zv_ended, (int code), {
  Module.zorvaneExitCode = code;
  if (Module.onZorvaneEnd) Module.onZorvaneEnd(code);
});

namespace web {
namespace {

// The machine on the page, for the page's test hook below.
const pc::Machine* g_machine = nullptr;

// The host is called about once a frame while the program computes: the
// page's events arrive only while the browser has its turn, once a frame, so
// calling it more often would find nothing new.
constexpr host_pacing::Pacing kPagePacing{.pump_interval_ms = host_pacing::kFrameMs,
                                          .turns = host_pacing::Turns::kEachFrame};

class PageHost : public host_pacing::PacedHost {
 public:
  PageHost() : PacedHost(kPagePacing) {}

  void Attach(pc::Machine& machine) {
    keys_.emplace(machine.keyboard);
    mouse_.emplace(machine.mouse);
    Start(machine);
  }

  void Sound(uint32_t hz) override { zv_sound(int(hz)); }

 private:
  // The machine's clock, counted on past midnight: the page's local time when
  // it opened, kept by its steady clock.
  double NowMs() override { return zv_clock_ms(); }

  void WaitForEvent(pc::Machine&, double ms) override { zv_wait(ms); }

  void Yield() override { zv_yield(); }

  std::optional<uint64_t> InputDueMs() const override {
    return host_input::NextInputDueMs(keys_->next_repeat_ms(), mouse_->next_release_ms());
  }

  static bool BufferFull(const pc::Machine& machine) {
    return machine.keyboard.waiting_count() >= pc::Keyboard::kBufferSize;
  }

  // Takes the page's events; keys wait in the page's queue while the BIOS's
  // buffer is full. True when there was one.
  bool Pump(pc::Machine& machine, double now) override {
    bool any = false;
    uint64_t ms = uint64_t(now);
    while (!BufferFull(machine)) {
      int numbers[7];
      char code[32], text[16];
      int kind = zv_take_event(numbers, code, sizeof code, text, sizeof text);
      if (kind == 0) break;
      any = true;
      Handle(kind, numbers, code, text, ms);
    }
    if (zv_events_waiting() == 0) keys_->Repeat(ms);
    mouse_->Update(ms);
    return any;
  }

  void Handle(int kind, const int* n, const char* code, const char* text, uint64_t ms) {
    switch (kind) {
      case 1:
      case 2: {
        host_input::KeyEvent e{KeyPlaceOfCode(code), n[1] != 0, (n[2] & 1) != 0};
        if (!locks_taken_) {
          keys_->TakeLocks(n[2] & 1, n[2] & 2, n[2] & 4);
          locks_taken_ = true;
        }
        if (kind == 2) {
          keys_->KeyUp(e, ms);
        } else {
          keys_->KeyDown(e, ms);
          if (*text != 0) keys_->TextInput(text, ms);
        }
        break;
      }
      case 3: {
        // The motion between two of the page's positions; the page's own
        // figure (movementX) only for the first.
        int rel_x = n[5], rel_y = n[6];
        if (last_pointer_) {
          rel_x = n[1] - last_pointer_->x;
          rel_y = n[2] - last_pointer_->y;
        }
        last_pointer_ = host_input::Point{n[1], n[2]};
        mouse_->Motion(n[1], n[2], rel_x, rel_y, host_input::LetterBox(n[3], n[4]));
        break;
      }
      case 4: {
        using host_input::MouseButton;
        // The page numbers its buttons left 0, middle 1, right 2.
        if (n[1] == 0) mouse_->Button(MouseButton::kLeft, n[2] != 0, ms);
        else if (n[1] == 1) mouse_->Button(MouseButton::kMiddle, n[2] != 0, ms);
        else if (n[1] == 2) mouse_->Button(MouseButton::kRight, n[2] != 0, ms);
        break;
      }
      case 5:
        keys_->ReleaseAll();
        break;
      default:
        break;
    }
  }

  bool Present(pc::Machine& machine, double now) override {
    pc::BlinkPhase phase = pc::BlinkPhaseAt(uint64_t(now));
    if (!watch_.Changed(machine, phase)) return false;
    pc::Frame frame = pc::RenderScreen(machine, phase);
    rgba_.resize(size_t(frame.width_px) * size_t(frame.height_px) * 4);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
      rgba_[4 * i] = frame.pixels[i].red;
      rgba_[4 * i + 1] = frame.pixels[i].green;
      rgba_[4 * i + 2] = frame.pixels[i].blue;
      rgba_[4 * i + 3] = 255;
    }
    zv_present(rgba_.data(), frame.width_px, frame.height_px);
    return true;
  }

  std::optional<host_input::KeyTranslator> keys_;
  std::optional<host_input::MouseTranslator> mouse_;
  bool locks_taken_ = false;
  std::optional<host_input::Point> last_pointer_;
  pc::DisplayWatch watch_;
  std::vector<uint8_t> rgba_;
};

// The examples go where the program looks for its files, unless the user
// has a file of that name already.
void CopyMissingExamples(const PageFiles& files) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(files.examples_folder, error)) {
    fs::path target = fs::path(files.folder) / entry.path().filename();
    if (!fs::exists(target, error)) fs::copy_file(entry.path(), target, error);
  }
}

}  // namespace

pc::MachineConfig PageMachineConfig(const std::string& program_path, std::vector<std::string> words) {
  pc::MachineConfig config;
  config.arguments.push_back(program_path);
  for (std::string& w : words) config.arguments.push_back(std::move(w));
  config.environment = {"PATH=/", "HOME=/"};
  config.child_programs = false;
  config.printer_command.clear();
  return config;
}

int RunPage(pc::MachineConfig config, const PageFiles& files, const Program& program) {
  zv_attach();
  zv_mount_storage(files.folder.c_str());
  if (!files.examples_folder.empty()) CopyMissingExamples(files);
  if (chdir(files.folder.c_str()) != 0) return 1;
  int code = 0;
  {
    PageHost host;
    pc::Machine machine(host, std::move(config));
    host.Attach(machine);
    g_machine = &machine;
    code = pc::RunProgram(machine, program);
    g_machine = nullptr;
  }
  zv_sound(0);
  zv_ended(code);
  return code;
}

}  // namespace web

// For the page's test: the display without the cursor and the pointer, as the
// script host's pictures show it: width and height (32 bits each), then the
// pixels as RGBA; null once the program has ended.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* zorvane_display() {
  static std::vector<uint8_t> picture;
  if (web::g_machine == nullptr) return nullptr;
  pc::Frame frame = pc::RenderDisplay(*web::g_machine);
  picture.assign(8 + frame.pixels.size() * 4, 255);
  int32_t size[2] = {frame.width_px, frame.height_px};
  std::memcpy(picture.data(), size, sizeof size);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    picture[8 + 4 * i] = frame.pixels[i].red;
    picture[8 + 4 * i + 1] = frame.pixels[i].green;
    picture[8 + 4 * i + 2] = frame.pixels[i].blue;
  }
  return picture.data();
}
