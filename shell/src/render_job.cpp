#include "render_job.h"

#include <charconv>
#include <optional>
#include <thread>

#include "commands/errors.h"
#include "commands/user_function.h"
#include "core/info_file.h"
#include "core/maps.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "render/picture_png.h"
#include "shell/settings.h"

namespace shell {
namespace {

// The end of a reading that waited for a key, which nobody would give.
constexpr int kWaitedForAKey = 1000;

// A host with nothing to deliver: reading the job shows nothing to answer.
struct NoInputHost : pc::Host {
  uint32_t ClockMs() override { return 0; }
  uint32_t PollBudgetSpent(pc::Machine&) override { return 4096; }
  void Idle(pc::Machine&) override { throw pc::ProgramEnd{kWaitedForAKey}; }
  void Delay(pc::Machine&, uint32_t) override {}
  void Sound(uint32_t) override {}
};

struct RenderWords {
  std::string info_path, out_path, size_text;
  int thread_count = 0;  // 0: one per core
  std::optional<int32_t> iteration_count;
  bool density = false;
};

std::optional<int64_t> IntegerIn(const std::string& text, int64_t low, int64_t high) {
  int64_t v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || v < low || v > high)
    return std::nullopt;
  return v;
}

// The message of a bad word with its value, or nothing.
std::optional<std::string> TakeValue(const std::string& word, const std::string& value, RenderWords& r) {
  if (word == "--size") {
    r.size_text = value;
  } else if (word == "-o") {
    if (value.empty()) return "-o needs a file name, not ''";
    r.out_path = value;
  } else if (word == "--threads") {
    const std::optional<int64_t> n = IntegerIn(value, 1, render::kMaxThreads);
    if (!n) return "bad thread count '" + value + "' (1 to " + std::to_string(render::kMaxThreads) + ")";
    r.thread_count = int(*n);
  } else {
    const std::optional<int64_t> n = IntegerIn(value, 0, INT32_MAX);
    if (!n) return "bad iteration count '" + value + "' (0 to 2147483647)";
    r.iteration_count = int32_t(*n);
  }
  return std::nullopt;
}

// The message of a bad command line, or nothing.
std::optional<std::string> ParseRenderWords(const std::vector<std::string>& words, RenderWords& r) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--size" || w == "--threads" || w == "--iterations" || w == "-o") {
      if (i + 1 >= words.size()) return w + " needs a value";
      if (std::optional<std::string> error = TakeValue(w, words[++i], r)) return error;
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
  if (r.info_path.empty()) return "no information file (NAME.inf) given";
  if (r.size_text.empty()) return "no --size WxH given";
  return std::nullopt;
}

// NAME.png beside NAME.inf (or NAME).
std::string DefaultOutPath(const std::string& info_path) {
  std::string base = info_path;
  const size_t slash = base.rfind(pc::kPathSeparator);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
  return base + ".png";
}

std::string DosErrorText(uint16_t code) {
  return "DOS error " + std::to_string(code) + " (" + commands::ErrorCodeText(int16_t(code)) + ")";
}

// The vital info of the information file as R reads it, with the checks of
// a file that S wrote; the reason it is refused, or nothing.
std::optional<std::string> ReadInfoFile(const std::string& path, core::VitalInfo& v) {
  // One byte past the longest file that S writes, to see a longer one.
  std::vector<uint8_t> bytes(core::kLongestInfoFileBytes + 1);
  size_t count = 0;
  pc::DosFile file;
  uint16_t code = file.Open(path);
  if (code == 0) {
    file.LimitReading(bytes.size());
    code = file.Read(bytes, count);
  }
  if (code != 0) return "cannot read " + path + ": " + DosErrorText(code);
  bytes.resize(count);
  const std::string foreign = path + " is not an information file: ";
  switch (core::DecodeInfoFile(bytes, v)) {
    case core::InfoFileStatus::kRead: break;
    case core::InfoFileStatus::kEndedEarly: return foreign + "it ends before its last start point";
    case core::InfoFileStatus::kBadPointCount: return foreign + "its point count is not 0 to 999";
    case core::InfoFileStatus::kBadFunctionId:
      return foreign + "its function is not 1 to " + std::to_string(core::kFunctionCount);
  }
  // R takes a shorter file, but one longer than S writes was not written by
  // S (a random file can read as a small stack).
  if (count > core::InfoFileBytes(v.stack.point_count))
    return foreign + "it is longer than its " + std::to_string(v.stack.point_count) + " points need";
  if (v.stack.point_count == 0) return path + " has no points on its stack";
  return std::nullopt;
}

// A box's line as the terminal shows it: code page 437 made UTF-8, no blanks at the end.
std::string TerminalText(const std::string& cp437) {
  std::string text = pc::Cp437ToUtf8(cp437);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The user function file's messages as its box would say them, a line each.
std::vector<std::string> UserFunctionNotes(const std::vector<commands::UserFunctionFileMessage>& messages) {
  std::vector<std::string> notes;
  for (const commands::UserFunctionFileMessage& m : messages)
    notes.push_back("the user function file: " + std::string(commands::kUserFunctionFileErrorTitle) + " | " +
                    TerminalText("Line:  " + m.line) + " | " + TerminalText(commands::UserFunctionMessageText(m)));
  return notes;
}

// The files of the job, read on the machine as the program reads them.
std::optional<std::string> ReadFiles(program::Program& p, const RenderWords& r, RenderCommandJob& command) {
  core::VitalInfo& v = p.run.vital;
  if (std::optional<std::string> refused = ReadInfoFile(r.info_path, v)) return refused;
  if (r.iteration_count) v.iteration_count = *r.iteration_count;
  const core::VitalInfo as_read = v;
  ReadSettings(p, FindSettings(p.machine()).path);
  if (as_read.function_id == core::kUserFunction) command.notes = UserFunctionNotes(commands::LoadUserFunctionFile(p));
  command.plot_colour = pc::TextModeColour(uint8_t(v.plot_colour & 15));
  render::RenderJob& job = command.job;
  job.vital = as_read;
  job.vital.plot_colour = v.plot_colour;
  job.user_function = p.run.user_function;

  core::RunState described(p.machine());
  described.vital = job.vital;
  render::FitWindowToPicture(described.vital, job.size);
  described.user_function = job.user_function;
  command.texts = render::VitalInfoTexts(described);
  return std::nullopt;
}

}  // namespace

std::variant<RenderCommandJob, RenderRefusal> ReadRenderJob(const std::vector<std::string>& words,
                                                            const std::string& argv0) {
  RenderWords r;
  if (std::optional<std::string> error = ParseRenderWords(words, r)) return RenderRefusal{*error};
  const std::optional<render::RenderSize> size = render::ParseRenderSize(r.size_text);
  if (!size) {
    return RenderRefusal{"bad size '" + r.size_text + "' (WxH, each 1 to " + std::to_string(render::kMaxSide) +
                         ", at most " + std::to_string(render::kMaxPixels) + " pixels)"};
  }
  RenderCommandJob command;
  command.out_path = r.out_path.empty() ? DefaultOutPath(r.info_path) : r.out_path;
  render::RenderJob& job = command.job;
  job.size = *size;
  job.density = r.density;
  job.thread_count = r.thread_count > 0 ? r.thread_count : int(std::max(1u, std::thread::hardware_concurrency()));

  NoInputHost host;
  pc::Machine machine(host, pc::MachineConfigFor(argv0, {}));
  program::Program p(machine);
  std::optional<std::string> refused;
  const int end = pc::RunProgram(machine, [&](pc::Machine&) { refused = ReadFiles(p, r, command); });
  if (end == kWaitedForAKey) return RenderRefusal{"reading the files waited for a key", 1};
  if (refused) return RenderRefusal{*refused};
  return command;
}

}  // namespace shell
