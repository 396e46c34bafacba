/*
 * Draws a saved graph into a PNG from the command line, without a display. The words are checked
 * first; then the information file, the settings and, where needed, the user function file are
 * read inside a machine whose host answers any box by itself, and the results are copied into a
 * render job. A worker thread draws the job while the calling thread polls the interrupt flag and
 * shows progress, and the finished canvas is handed over under a mutex. After the join the picture
 * is encoded and written, also when the render was stopped early.
 */
#include "shell/render_command.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>

#include "commands/errors.h"
#include "commands/user_function.h"
#include "core/info_file.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "render/picture_file.h"
#include "render/picture_png.h"
#include "render/render.h"
#include "shell/main_program.h"
#include "shell/settings.h"

namespace shell {
namespace {

// The information file of the largest stack is 6 * (15 + 4 * 999) bytes.
constexpr uint64_t kLongestInfoFile = 1 << 16;
constexpr int kMostThreads = render::kMaxThreads;

struct RenderWords {
  std::string info_path, out_path, size_text;
  int thread_count = 0;  // 0: one per core
  // Empty means the graph's own count; 0 is a valid request and so cannot stand for "not given".
  std::optional<int32_t> iteration_count;
  bool density = false;
};

// The message of a bad command line, or nothing.
std::optional<std::string> ParseRenderWords(const std::vector<std::string>& words, RenderWords& r) {
  // Moves the caller's index on, so the loop does not read the value as a word of its own. The
  // next word is taken whatever it looks like: "-o --density" names a file "--density".
  auto value_of = [&](size_t& i) -> std::optional<std::string> {
    if (i + 1 >= words.size()) return std::nullopt;
    return words[++i];
  };
  // The number must fill the whole text: "8x" is refused because parsing stops before the end,
  // "+8" because from_chars takes no plus sign, and a number beyond 64 bits because of its error
  // code.
  auto integer = [](const std::string& text, int64_t low, int64_t high) -> std::optional<int64_t> {
    int64_t v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || v < low || v > high)
      return std::nullopt;
    return v;
  };
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--size" || w == "--threads" || w == "--iterations" || w == "-o") {
      std::optional<std::string> v = value_of(i);
      if (!v) return w + " needs a value";
      if (w == "--size") {
        r.size_text = *v;
      } else if (w == "-o") {
        if (v->empty()) return "-o needs a file name, not ''";
        r.out_path = *v;
      } else if (w == "--threads") {
        std::optional<int64_t> n = integer(*v, 1, kMostThreads);
        if (!n) return "bad thread count '" + *v + "' (1 to " + std::to_string(kMostThreads) + ")";
        r.thread_count = int(*n);
      } else {
        std::optional<int64_t> n = integer(*v, 0, INT32_MAX);
        if (!n) return "bad iteration count '" + *v + "' (0 to 2147483647)";
        r.iteration_count = int32_t(*n);
      }
    } else if (w == "--density") {
      r.density = true;
    } else if (!w.empty() && w[0] == '-') {
      return "unknown word '" + w + "'";
    } else if (r.info_path.empty()) {
      r.info_path = w;
    } else {
      return "unknown word '" + w + "' (one information file only)";
    }
  }
  // Checked after the loop, so the words may come in any order. Only the presence of the size is
  // tested here; RunRender checks its form.
  if (r.info_path.empty()) return "no information file (NAME.inf) given";
  if (r.size_text.empty()) return "no --size WxH given";
  return std::nullopt;
}

std::string DosErrorText(uint16_t code) {
  return "DOS error " + std::to_string(code) + " (" + commands::ErrorCodeText(int16_t(code)) + ")";
}

// NAME.png beside NAME.inf (or NAME).
std::string DefaultOutPath(const std::string& info_path) {
  std::string base = info_path;
  const size_t slash = base.rfind(pc::kPathSeparator);
  const size_t dot = base.rfind('.');
  // A dot counts only in the last part of the path: "runs.v2/graph" becomes "runs.v2/graph.png",
  // while "a/graph.inf" becomes "a/graph.png".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
  return base + ".png";
}

// Answers each box the user function file's load shows with Enter, as a user
// who reads on would: the render keeps what the file gives.
// Answers every box with Enter, keeping what each said (its rows without the
// frame) for the terminal: a user function file's errors must not go unseen.
struct AnsweringHost : pc::Host {
  uint32_t ClockMs() override { return 0; }
  uint32_t PollBudgetSpent(pc::Machine&) override { return 4096; }
  void Idle(pc::Machine& machine) override {
    // A key still waiting means that this box has been answered; a second Enter would be left over
    // for a later one.
    if (machine.keyboard.waiting_count() != 0) return;
    std::string said;
    for (int row = 0; row < pc::TextVideo::kRows; ++row) {
      std::string text;
      for (int column = 0; column < pc::TextVideo::kColumns; ++column) {
        const uint8_t c = machine.video.character(column, row);
        // Blanks for the frame's lines and corners (code page 437's 179 to 218).
        text += c == 0 || (c >= 179 && c <= 218) ? ' ' : char(c);
      }
      const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
      // Blank rows and the row that asks for a key say nothing about the error and are left out;
      // the others are joined with " | ".
      if (first == std::string::npos || text.compare(first, 6, "Press ") == 0) continue;
      if (!said.empty()) said += " | ";
      said += pc::Cp437ToUtf8(text.substr(first, last - first + 1));
    }
    if (!said.empty()) boxes.push_back(std::move(said));
    // Sent even when no text was found, since a program waiting for a key would otherwise wait for
    // ever.
    machine.keyboard.Push(pc::Keystroke{13, 0x1C});
  }
  void Delay(pc::Machine&, uint32_t) override {}
  void Sound(uint32_t) override {}

  std::vector<std::string> boxes;
};

// Rounds to the nearest second and gives h:mm:ss: 3661.6 becomes 3662 and so "1:01:02".
std::string Clock(double seconds) {
  const long s = long(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

// Starts with a carriage return and ends without a line feed, so each call overwrites the one
// before. The counts are read while the render threads still raise them.
void ShowProgress(std::ostream& out, const render::RenderProgress& progress, int points, uint64_t iterates,
                  double seconds) {
  const int done = progress.points_done.load();
  const uint64_t made = progress.iterates_done.load();
  constexpr int kBar = 30;
  // With 5 of 12 points done, 5 * 30 / 12 fills 12 of the 30 places.
  const int filled = points > 0 ? done * kBar / points : kBar;
  const double rate = seconds > 0 ? double(made) / seconds : 0;
  // Assumes the average rate so far will hold: 2 million of 6 million iterates in 4 seconds leave
  // 8 seconds. The first test also keeps the unsigned subtraction from wrapping around when more
  // was made than expected.
  const std::string left = made >= iterates ? Clock(0) : rate > 0 ? Clock(double(iterates - made) / rate) : "-:--:--";
  char text[160];
  std::snprintf(text, sizeof text, "\r[%s%s] %d/%d points  %.1f M iterates/s  %s left ",
                std::string(size_t(filled), '#').c_str(), std::string(size_t(kBar - filled), '.').c_str(), done, points,
                rate / 1e6, left.c_str());
  out << text << std::flush;
}

// The handler does nothing but set this flag, because locks and streams must not be used inside a
// signal handler; RunRender polls it.
std::atomic<bool> interrupted{false};
extern "C" void OnInterrupt(int) { interrupted.store(true); }

}  // namespace

std::string RenderUsage(std::string_view program_name) {
  std::string n(program_name);
  return "       " + n + " render NAME.inf --size WxH [--threads N] [--iterations N] [--density] [-o OUT.png]\n";
}

// The limits are written out in this text, while the bad size message in RunRender prints them
// from the constants, so a changed limit has to be changed here by hand.
std::string RenderHelp() {
  return "render NAME.inf  draw a saved graph again as a PNG of W x H pixels (each 1 to 16384,\n"
         "                 at most 67108864 in all), without a display: its stack's start points,\n"
         "                 function, parameters and window (widened to the shape W:H)\n"
         "  --threads N      threads that share the points (default: one per core)\n"
         "  --iterations N   iterations of each point in place of the graph's count\n"
         "  --density        each pixel by how many iterates fell on it (a logarithmic ramp)\n"
         "  -o OUT.png       the picture's name (default: NAME.png beside NAME.inf)\n"
         "                 Ctrl-C stops it and writes the picture so far. Exit status: 0 written,\n"
         "                 2 bad input (nothing written), 1 not written, 130 stopped.\n";
}

int RunRender(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
              std::ostream& errors, bool show_progress) {
  const std::string prefix = "zorvane render: ";
  RenderWords r;
  if (std::optional<std::string> error = ParseRenderWords(words, r)) {
    errors << prefix << *error << "\n";
    return 2;
  }
  const std::optional<render::RenderSize> size = render::ParseRenderSize(r.size_text);
  if (!size) {
    errors << prefix << "bad size '" << r.size_text << "' (WxH, each 1 to " << render::kMaxSide << ", at most "
           << render::kMaxPixels << " pixels)\n";
    return 2;
  }
  if (r.out_path.empty()) r.out_path = DefaultOutPath(r.info_path);

  AnsweringHost host;
  // The machine works through the host and the program through the machine, so they are declared
  // in this order and destroyed in the reverse one.
  pc::Machine machine(host, pc::MachineConfigFor(argv0, {}));
  program::Program p(machine);
  int status = 0;
  render::RenderJob job;
  pc::Rgb plot_colour;
  // A return inside this function ends only the reading; status carries the failure out and is
  // tested right after.
  pc::RunProgram(machine, [&](pc::Machine&) {
    std::vector<uint8_t> bytes(kLongestInfoFile);
    size_t count = 0;
    pc::DosFile file;
    uint16_t code = file.Open(r.info_path);
    if (code == 0) {
      // The largest valid file has 6 * (15 + 4 * 999) = 24066 bytes, so the limit cuts off huge
      // files and still lets the length test below notice one that is too long.
      file.LimitReading(kLongestInfoFile);
      code = file.Read(bytes, count);
    }
    if (code != 0) {
      errors << prefix << "cannot read " << r.info_path << ": " << DosErrorText(code) << "\n";
      status = 2;
      return;
    }
    bytes.resize(count);
    core::VitalInfo& v = p.run.vital;
    switch (core::DecodeInfoFile(bytes, v)) {
      case core::InfoFileStatus::kRead:
        break;
      case core::InfoFileStatus::kEndedEarly:
        errors << prefix << r.info_path << " is not an information file: it ends before its last start point\n";
        status = 2;
        return;
      case core::InfoFileStatus::kBadPointCount:
        errors << prefix << r.info_path << " is not an information file: its point count is not 0 to 999\n";
        status = 2;
        return;
      case core::InfoFileStatus::kBadFunctionId:
        errors << prefix << r.info_path << " is not an information file: its function is not 1 to 14\n";
        status = 2;
        return;
    }
    // S writes 6 * (15 + 4n) bytes; R takes a shorter file, but one longer than
    // that was not written by S (a random file can read as a small stack).
    if (count > 6 * (15 + 4 * size_t(v.stack.point_count))) {
      errors << prefix << r.info_path << " is not an information file: it is longer than its "
             << v.stack.point_count << " points need\n";
      status = 2;
      return;
    }
    if (v.stack.point_count == 0) {
      errors << prefix << r.info_path << " has no points on its stack\n";
      status = 2;
      return;
    }
    if (r.iteration_count) v.iteration_count = *r.iteration_count;
    // Copied before the settings and the user function file are loaded, as both work on the same
    // p.run and could replace what the graph was saved with. The iteration override is set above
    // so that the copy includes it.
    const core::VitalInfo as_read = v;
    ReadSettings(p, FindSettings(machine).path);
    if (as_read.function_id == core::kUserFunction) {
      commands::LoadUserFunctionFile(p);
      for (const std::string& box : host.boxes) errors << prefix << "the user function file: " << box << "\n";
    }
    plot_colour = pc::TextModeColour(uint8_t(v.plot_colour & 15));
    job.vital = as_read;
    // The plot colour is the one value taken from after the settings were read; the rest of the
    // graph's data stays as its file gave it.
    job.vital.plot_colour = v.plot_colour;
    job.user_function = p.run.user_function;
  });
  if (status != 0) return status;
  job.size = *size;
  job.density = r.density;
  // hardware_concurrency may return 0 when the number is not known; one thread is used then.
  job.thread_count = r.thread_count > 0 ? r.thread_count : int(std::max(1u, std::thread::hardware_concurrency()));

  render::RenderProgress progress;
  const int points = job.vital.stack.point_count;
  // Multiplied in 64 bits, since 999 points of 2147483647 iterations make about 2.1e12. A negative
  // count is taken as 0.
  const uint64_t iterates = uint64_t(points) * uint64_t(std::max(job.vital.iteration_count, 0));
  render::RenderCanvas canvas;
  if (interrupt.load()) progress.stop.store(true);  // Ctrl-C came while the files were read
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread worker([&] {
    // Drawn without the lock, so the calling thread can go on polling; the lock covers only the
    // handover of canvas and flag.
    render::RenderCanvas drawn = render::RenderPicture(job, progress);
    std::lock_guard lock(mutex);
    canvas = std::move(drawn);
    finished = true;
    done.notify_one();
  });
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  // The interrupt (a signal handler's flag) is looked at every 50 ms, the bar
  // redrawn every 200 ms; the end of the render ends the wait at once.
  for (int tick = 0;; ++tick) {
    {
      std::unique_lock lock(mutex);
      // Gives true once finished is set, even if the worker signalled before this wait began, and
      // false after the timeout.
      if (done.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; })) break;
    }
    // Only asks the render to stop; the loop goes on until the worker has handed over what it has
    // drawn.
    if (interrupt.load()) progress.stop.store(true);
    if (show_progress && tick % 4 == 0) ShowProgress(errors, progress, points, iterates, elapsed());
  }
  // The worker refers to locals of this function, so it has to end before they go out of scope on
  // any return below.
  worker.join();
  if (show_progress) {
    ShowProgress(errors, progress, points, iterates, elapsed());
    errors << "\n";
  }

  // The texts of the picture as rendered: its own window and iteration count.
  core::RunState described(machine);
  described.vital = job.vital;
  render::FitWindowToPicture(described.vital, job.size);
  described.user_function = job.user_function;
  const std::vector<uint8_t> png = render::EncodeCanvasPng(canvas, plot_colour, render::VitalInfoTexts(described));
  // An empty result from the encoder is reported as lack of memory, through the same message as a
  // failed write.
  const int error = png.empty() ? ENOMEM : render::WritePictureFile(r.out_path, png);
  if (error != 0) {
    errors << prefix << "cannot write " << r.out_path << ": " << std::strerror(error) << "\n";
    return 1;
  }
  // Tested after the write, so a stopped render still leaves its picture; if that write fails, the
  // status is 1 and not 130.
  if (canvas.stopped) {
    errors << prefix << "stopped after " << progress.points_done.load() << " of " << points
           << " points; the picture so far is in " << r.out_path << "\n";
    return 130;
  }
  return 0;
}

// Gives nothing when the first word is not "render", which lets the caller go on with its usual
// start.
std::optional<int> RenderMain(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "render") return std::nullopt;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  // The bar is shown only when the error stream is a terminal, as its carriage returns would
  // clutter a file. The handler stays in place throughout, so a second Ctrl-C does not break off
  // the writing of the picture.
  const int status = RunRender({argv + 2, argv + argc}, argv[0], interrupted, std::cerr, isatty(STDERR_FILENO) == 1);
  signal(SIGINT, SIG_DFL);
  return status;
}

}  // namespace shell
