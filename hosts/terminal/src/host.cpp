// The terminal host: the machine's text screen as the terminal's own cells,
// its graphics screen as a picture, keys and mouse from the terminal, the
// speaker as its bell. Everything runs on the program's thread but the
// pictures, which one thread of their own turns into what the terminal
// draws, so that a computing program never waits for them.
#include <chafa.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

#include "host_input/input.h"
#include "host_pacing/paced_host.h"
#include "modes.h"
#include "pc/command_words.h"
#include "pc/cp437.h"
#include "pc/display.h"
#include "terminal/bell.h"
#include "terminal/input.h"
#include "terminal/key_queue.h"
#include "terminal/layout.h"
#include "terminal/picture.h"
#include "terminal/terminal.h"
#include "terminal/text_screen.h"

extern char** environ;

namespace terminal {
namespace {

// A picture at most 30 times a second: enough to watch, cheap to draw.
constexpr double kPictureFrameMs = 1000.0 / 30;
// Text is looked at up to 60 times a second while the program computes,
// input about every millisecond.
constexpr host_pacing::Pacing kTerminalPacing{.pump_interval_ms = 1.0};
// The pictures' thread's nice value, above the program's.
constexpr int kPictureNice = 10;
// The one writer to the terminal, shared by the program's thread and the pictures'.
class Output {
 public:
  void Write(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!bytes.empty()) {
      ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        pollfd p{STDOUT_FILENO, POLLOUT, 0};
        poll(&p, 1, -1);
        continue;
      }
      if (n <= 0) return;  // the terminal is gone: its hang-up ends the run
      bytes.remove_prefix(size_t(n));
    }
  }

 private:
  std::mutex mutex_;
};

// Turns frames into pictures on a thread of its own and writes them: the
// newest frame replaces one not yet started.
class PictureThread {
 public:
  PictureThread(Output& output, ColourDepth depth) : output_(output), depth_(depth), thread_([this] { Run(); }) {}
  ~PictureThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void Post(pc::Frame frame, PictureKind kind, const CellArea& area, const TerminalSize& size) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_ = Job{std::move(frame), kind, area, size};
    }
    wake_.notify_all();
  }

  // No picture is written after this returns until the next Post.
  void Drop() {
    std::unique_lock<std::mutex> lock(mutex_);
    pending_.reset();
    ++generation_;
    wake_.wait(lock, [this] { return !busy_; });
  }

 private:
  struct Job {
    pc::Frame frame;
    PictureKind kind;
    CellArea area;
    TerminalSize size;
  };

  void Run() {
    // Below the program's thread: on a busy machine the program computes
    // first and the picture waits. libchafa works in this thread alone.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kPictureNice);
    chafa_set_n_threads(1);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || pending_; });
      if (stop_) return;
      Job job = std::move(*pending_);
      pending_.reset();
      const uint64_t generation = generation_;
      busy_ = true;
      lock.unlock();
      std::string drawn = PaintPicture(job.frame, job.kind, depth_, job.area, job.size.cell_width_px,
                                       job.size.cell_height_px);
      // Symbols cannot draw the status line's text: text cells do, over them.
      if (!DrawsPixels(job.kind))
        if (std::optional<TopLine> line = ReadTopLine(job.frame))
          drawn += PaintTopLine(*line, depth_, job.area, job.size.columns);
      lock.lock();
      if (generation == generation_) output_.Write(drawn);
      busy_ = false;
      wake_.notify_all();
    }
  }

  Output& output_;
  ColourDepth depth_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> pending_;
  uint64_t generation_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

class TerminalHost : public host_pacing::PacedHost {
 public:
  TerminalHost(TerminalModes& modes, ColourDepth depth, PictureChoice pictures)
      : PacedHost(kTerminalPacing),
        modes_(modes),
        kind_(pictures.kind),
        kind_chosen_(pictures.named),
        decoder_(std::getenv("TERM")),
        text_(depth),
        pictures_(output_, depth) {
    MeasureTerminal();
    modes_.set_extra_restore(ErasePictures(kind_));
  }

  void Attach(pc::Machine& machine) {
    mouse_.emplace(machine.mouse);
    bell_ = Bell(!machine.dos.HasParameter(pc::word::kNoSound.word));
    Start(machine);
  }

  void Sound(uint32_t hz) override {
    if (bell_.Rings(hz, NowMs())) output_.Write("\a");
  }

  // After the program: no picture is drawn any more.
  void Finish() { pictures_.Drop(); }

 private:
  double NowMs() override { return clock_.NowMs(); }

  // When a quick click is to be released, a lone Escape taken as the key, or
  // a picture that waited for its frame drawn.
  std::optional<uint64_t> InputDueMs() const override {
    std::optional<uint64_t> due = mouse_->next_release_ms();
    auto sooner = [&due](double ms) { due = std::min(due.value_or(UINT64_MAX), uint64_t(std::ceil(ms))); };
    if (decoder_.Undecided()) sooner(escape_since_ms_ + decoder_.escape_wait_ms());
    if (picture_waits_) sooner(next_picture_ms_);
    return due;
  }

  void WaitForEvent(pc::Machine&, double ms) override { Wait(int(std::ceil(ms)), -1); }
  void WaitForTerminal(int terminal_fd, int ms) override { Wait(ms, terminal_fd); }

  // Waits for the terminal's input, a signal or the child's output.
  void Wait(int timeout_ms, int child_fd) {
    pollfd p[3] = {{STDIN_FILENO, POLLIN, 0}, {modes_.signal_fd(), POLLIN, 0}, {child_fd, POLLIN, 0}};
    poll(p, child_fd >= 0 ? 3 : 2, std::max(0, timeout_ms));
  }

  // Reads what the terminal sent and hands it on; true when there was input.
  bool Pump(pc::Machine& machine, double now) override {
    HandleSignals();
    bool any = keys_.Deliver(machine.keyboard, KeysTaken());
    for (;;) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
      char bytes[4096];
      ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // The terminal is gone: as with its hang-up.
        raise(SIGHUP);
        break;
      }
      decoder_.Push({bytes, size_t(n)});
      escape_since_ms_ = now;
    }
    while (std::optional<TerminalEvent> e = decoder_.Next()) any = Take(machine, *e, now) || any;
    if (decoder_.Undecided() && now - escape_since_ms_ >= decoder_.escape_wait_ms()) {
      while (std::optional<TerminalEvent> e = decoder_.Next(true)) any = Take(machine, *e, now) || any;
    }
    mouse_->Update(uint64_t(now));
    return any;
  }

  // Keys wait while the program's screen is not shown (the terminal too
  // small) until it has been drawn again.
  bool KeysTaken() const { return screen_shown_ && Fits(size_); }

  void HandleSignals() {
    SignalNews news = modes_.TakeSignals();
    if (news.suspend) Suspend();
    if (news.resized || news.continued) {
      MeasureTerminal();
      Redraw();
    }
  }

  void Suspend() {
    pictures_.Drop();
    modes_.Suspend();
    MeasureTerminal();
    Redraw();
  }

  // The terminal's size in cells, and a cell's in pixels: as the terminal
  // answered CSI 16 t, else from its size in pixels.
  void MeasureTerminal() {
    int width_px = 0, height_px = 0;
    TerminalCells(size_.columns, size_.rows, width_px, height_px);
    if (reported_cell_) {
      size_.cell_width_px = reported_cell_->width_px;
      size_.cell_height_px = reported_cell_->height_px;
    } else {
      CellSizeFromPixels(size_, width_px, height_px);
    }
  }

  // Everything is drawn again from nothing at the next present.
  void Redraw() {
    pictures_.Drop();
    output_.Write(ErasePictures(kind_) + "\x1b[0m\x1b[2J");
    text_.Forget();
    watch_.Invalidate();
    cursor_written_.clear();
    enlarge_shown_ = false;
  }

  bool Take(pc::Machine& machine, const TerminalEvent& event, double now) {
    if (const KeyInput* k = std::get_if<KeyInput>(&event)) {
      // At once where it can go: in its order with the mouse's events.
      keys_.Add(*k);
      keys_.Deliver(machine.keyboard, KeysTaken());
      return true;
    }
    if (const MouseInput* m = std::get_if<MouseInput>(&event)) {
      Mouse(machine, *m, now);
      return true;
    }
    if (const CellSizeReport* c = std::get_if<CellSizeReport>(&event)) {
      reported_cell_ = *c;
      MeasureTerminal();
      Redraw();
    } else if (const DeviceAttributes* a = std::get_if<DeviceAttributes>(&event)) {
      // A terminal that says it draws sixels where its name did not tell.
      if (a->sixels && !kind_chosen_ && kind_ == PictureKind::kSymbols) {
        kind_ = PictureKind::kSixels;
        Redraw();
      }
    } else if (const PixelMouseReport* r = std::get_if<PixelMouseReport>(&event)) {
      // Pixel reports are of use only with the cell size known.
      if (r->available && size_.cell_width_px > 0) {
        output_.Write("\x1b[?1016h");
        decoder_.set_pixel_mouse(true);
        pixel_mouse_ = true;
      }
    } else if (std::holds_alternative<SuspendRequest>(event)) {
      Suspend();
    }
    return false;
  }

  // Where the pointer's surface is: cells, or pixels with pixel reports.
  host_input::Rect MouseSurface(const pc::Machine& machine) const {
    CellArea a = machine.graphics.shown() ? PictureArea(size_, DrawsPixels(kind_)) : TextArea(size_);
    if (!pixel_mouse_) return {a.left0 + 1, a.top0 + 1, a.columns, a.rows};
    return {a.left0 * size_.cell_width_px, a.top0 * size_.cell_height_px, a.columns * size_.cell_width_px,
            a.rows * size_.cell_height_px};
  }

  void Mouse(pc::Machine& machine, const MouseInput& m, double now) {
    if (m.kind == MouseInput::kWheel) {
      machine.mouse.HostAddWheel(m.wheel_clicks);
      return;
    }
    const int rel_x = mouse_seen_ ? m.x - mouse_x_ : 0, rel_y = mouse_seen_ ? m.y - mouse_y_ : 0;
    mouse_seen_ = true;
    mouse_x_ = m.x;
    mouse_y_ = m.y;
    mouse_->Motion(m.x, m.y, rel_x, rel_y, MouseSurface(machine));
    if (m.kind == MouseInput::kMotion) return;
    using host_input::MouseButton;
    const MouseButton button = m.button == 0 ? MouseButton::kLeft : m.button == 1 ? MouseButton::kRight
                                                                                  : MouseButton::kMiddle;
    mouse_->Button(button, m.kind == MouseInput::kPress, uint64_t(now));
  }

  // Shows what changed; false when nothing had.
  bool Present(pc::Machine& machine, double now) override {
    if (!Fits(size_)) {
      if (!enlarge_shown_) {
        pictures_.Drop();
        output_.Write(ErasePictures(kind_) + "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1H" + EnlargeMessage(size_));
        enlarge_shown_ = true;
        screen_shown_ = false;
        text_.Forget();
        watch_.Invalidate();
        cursor_written_.clear();
        return true;
      }
      return false;
    }
    if (enlarge_shown_) Redraw();
    const bool graphics = machine.graphics.shown();
    if (graphics != graphics_shown_) {
      graphics_shown_ = graphics;
      Redraw();
    }
    const bool drawn = graphics ? PresentPicture(machine, now) : PresentText(machine);
    screen_shown_ = screen_shown_ || drawn;
    return drawn;
  }

  bool PresentText(const pc::Machine& machine) {
    const CellArea area = TextArea(size_);
    std::string out = text_.Paint(pc::ShownCells(machine), area);
    // A hardware text pointer is the adapter's one cursor, at the pointer's cell.
    const pc::MouseDriver& mouse = machine.mouse;
    pc::CursorState cursor = machine.video.cursor();
    bool shown = !machine.video.cursor_hidden();
    if (mouse.pointer_shown() && mouse.text_pointer().hardware) {
      cursor.column = uint8_t(std::clamp(mouse.x() / 8, 0, pc::TextVideo::kColumns - 1));
      cursor.row = uint8_t(std::clamp(mouse.y() / 8, 0, pc::TextVideo::kRows - 1));
      cursor.start_line = uint8_t(mouse.text_pointer().screen_mask_or_start);
      cursor.end_line = uint8_t(mouse.text_pointer().cursor_mask_or_end);
      shown = true;
    }
    std::string cursor_sequence = CursorSequence(cursor, shown, area);
    if (out.empty() && cursor_sequence == cursor_written_) return false;
    cursor_written_ = cursor_sequence;
    output_.Write(out + cursor_sequence);
    return true;
  }

  bool PresentPicture(const pc::Machine& machine, double now) {
    if (now < next_picture_ms_) {
      picture_waits_ = true;
      return false;
    }
    picture_waits_ = false;
    if (cursor_written_.empty()) {
      output_.Write("\x1b[?25l");
      cursor_written_ = "hidden";
    }
    const pc::BlinkPhase steady{true, true};
    if (!watch_.Changed(machine, steady)) return false;
    pictures_.Post(pc::RenderScreen(machine, steady), kind_, PictureArea(size_, DrawsPixels(kind_)), size_);
    next_picture_ms_ = now + kPictureFrameMs;
    return true;
  }

  TerminalModes& modes_;
  Output output_;
  PictureKind kind_;
  bool kind_chosen_;
  InputDecoder decoder_;
  TextPainter text_;
  PictureThread pictures_;
  TerminalSize size_;
  std::optional<CellSizeReport> reported_cell_;
  host_pacing::DayClock clock_;
  std::optional<host_input::MouseTranslator> mouse_;
  KeyQueue keys_;
  pc::DisplayWatch watch_;
  bool graphics_shown_ = false;
  bool enlarge_shown_ = false;
  // The program's screen was drawn since the enlarge message last showed.
  bool screen_shown_ = true;
  std::string cursor_written_;
  bool picture_waits_ = false;
  double next_picture_ms_ = 0;
  double escape_since_ms_ = 0;
  bool pixel_mouse_ = false;
  bool mouse_seen_ = false;
  int mouse_x_ = 0, mouse_y_ = 0;
  Bell bell_{true};
};

// The text screen as plain lines, for the terminal's own screen after an
// abnormal end: the report stays there to be read, as it would on a PC.
std::string PlainText(const pc::Machine& machine) {
  std::string all;
  int blank_rows = 0;
  for (int row = 0; row < pc::TextVideo::kRows; ++row) {
    std::string line;
    for (int column = 0; column < pc::TextVideo::kColumns; ++column)
      line += char(machine.video.character(column, row));
    line.erase(line.find_last_not_of(std::string(" \0", 2)) + 1);
    if (line.empty()) {
      ++blank_rows;
      continue;
    }
    all.append(size_t(blank_rows), '\n');
    blank_rows = 0;
    all += pc::Cp437ToUtf8(line) + "\n";
  }
  return all;
}

}  // namespace

bool OnTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

int RunTerminal(const TerminalOptions& options, pc::MachineConfig config, const Program& program) {
  const std::string& program_name = options.program_name;
  if (!OnTerminal()) {
    std::cerr << program_name << ": --terminal needs standard input and output on a terminal\n";
    return 1;
  }
  TerminalModes modes;
  std::string error;
  if (!modes.Take(error)) {
    std::cerr << program_name << ": cannot use the terminal: " << error << "\n";
    return 1;
  }
  int code = 0;
  std::string report;
  {
    TerminalHost host(modes, ColourDepthFrom(std::getenv("COLORTERM")), ChoosePictures(environ));
    pc::Machine machine(host, std::move(config));
    host.Attach(machine);
    code = pc::RunProgram(machine, program);
    host.Finish();
    if (machine.error_place()) report = PlainText(machine);
  }
  modes.GiveBack();
  std::cout << report << std::flush;
  return code;
}

}  // namespace terminal
