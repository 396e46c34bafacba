#include <poll.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "pc/cp437.h"
#include "script/script.h"

namespace script {
namespace {

// A click not seen by the program after this many waits is released anyway,
// so that a program that never reads the buttons cannot stall the script.
constexpr int kClickPatienceWaits = 100;
// The host has nothing to deliver between waits unless a busy key is due.
constexpr uint32_t kQuietBudget = 1u << 20;
// How long a wait for a child's output lasts before the host looks at the
// script again (the child's end ends it sooner).
constexpr int kChildPollMs = 50;

// The whole script, from a file or (for "-") standard input; an error text
// when it cannot be read (a missing file, a folder, a read error, one longer
// than a script can be, read no further than that).
std::string ReadScriptText(const std::string& path, std::string& text) {
  std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) return std::strerror(errno);
  char buffer[4096];
  size_t n = 0;
  bool too_long = false;
  while (!too_long && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    too_long = n > kLongestScriptBytes - text.size();
    if (!too_long) text.append(buffer, n);
  }
  int error = std::ferror(in) ? errno : 0;
  if (in != stdin) std::fclose(in);
  if (error) return std::strerror(error);
  if (too_long) return "longer than a script can be (at most " + std::to_string(kLongestScriptBytes) + " bytes)";
  return "";
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void ScriptHost::PressKey(pc::Machine& machine, const ScriptKey& key) {
  ReleaseHeldKeys(machine);
  held_flags_ = key.held_flags;
  machine.keyboard.set_flags(machine.keyboard.flags() | held_flags_);
  machine.keyboard.Push(key.keystroke);
}

void ScriptHost::ReleaseHeldKeys(pc::Machine& machine) {
  if (held_flags_ == 0) return;
  machine.keyboard.set_flags(machine.keyboard.flags() & ~held_flags_);
  held_flags_ = 0;
}

uint32_t ScriptHost::PollBudgetSpent(pc::Machine& machine) {
  if (!busy_key_) return kQuietBudget;
  uint32_t polls = machine.scheduler.polls_since_wait();
  if (polls < kBusyPolls) return kBusyPolls - polls;
  PressKey(machine, *busy_key_);
  busy_key_.reset();
  return kQuietBudget;
}

bool ScriptHost::Carry(pc::Machine& machine, const ScriptLine& line) {
  return std::visit(
      Overloaded{
          [&](const KeyLine& k) {
            pending_keys_.assign(k.keys.begin() + 1, k.keys.end());
            PressKey(machine, k.keys.front());
            return true;
          },
          [&](const CapsLine& c) {
            uint8_t flags = machine.keyboard.flags();
            machine.keyboard.set_flags(c.on ? flags | pc::key_flags::kCapsLock : flags & ~pc::key_flags::kCapsLock);
            return true;
          },
          [&](const MouseLine& m) {
            int old_x = machine.mouse.x(), old_y = machine.mouse.y();
            machine.mouse.MoveTo(m.x, m.y);
            // The driver counts 8 mickeys for 8 pixels across and 16 for 8 down.
            machine.mouse.HostAddMotion(machine.mouse.x() - old_x, 2 * (machine.mouse.y() - old_y));
            return true;
          },
          [&](const ButtonLine& b) {
            uint16_t now = machine.mouse.buttons();
            if (b.kind == ButtonLine::kRelease) {
              machine.mouse.HostSetButtons(now & ~b.buttons);
            } else {
              machine.mouse.HostSetButtons(now | b.buttons);
              if (b.kind == ButtonLine::kClick) click_ = Click{b.buttons, machine.mouse.reads_with_buttons_down(), 0};
            }
            return true;
          },
          [&](const BusyLine& b) {
            busy_key_ = b.key;
            machine.scheduler.RestartBudget(kBusyPolls);
            return true;
          },
          [&](const DumpLine& d) {
            std::string error = d.kind == DumpLine::kText  ? WriteTextDump(machine, d.path)
                                : d.kind == DumpLine::kPng ? WritePngDump(machine, d.path)
                                                           : WriteStateDump(machine, d.path);
            if (!error.empty()) std::cerr << "script line " << line.number << ": " << error << "\n";
            return false;
          },
          [&](const WaitLine& w) {
            // The program waits for the user: what is not on its screen now never comes.
            if (TextOnScreen(machine, w.text)) return false;
            std::cerr << "zorvane: script line " << line.number << ": '" << pc::Cp437ToUtf8(w.text)
                      << "' is not on the screen while the program waits for input\n";
            throw pc::ProgramEnd{3};
          },
          [&](const SettleLine&) { return false; },
          [&](const CloseLine&) {
            machine.set_exit_requested(true);
            return true;
          },
          [&](const WheelLine& w) {
            machine.mouse.HostAddWheel(w.clicks);
            return true;
          },
      },
      line.action);
}

bool ScriptHost::PressPendingKey(pc::Machine& machine) {
  if (pending_keys_.empty()) return false;
  ScriptKey next = pending_keys_.front();
  pending_keys_.pop_front();
  PressKey(machine, next);
  return true;
}

void ScriptHost::Idle(pc::Machine& machine) {
  elapsed_ms_ += kIdleStepMs;
  ReleaseHeldKeys(machine);
  if (click_) {
    bool seen = machine.mouse.reads_with_buttons_down() > click_->reads_at_press;
    if (!seen && ++click_->waits < kClickPatienceWaits) return;
    machine.mouse.HostSetButtons(machine.mouse.buttons() & ~click_->buttons);
    click_.reset();
    return;  // the release is this wait's input
  }
  if (PressPendingKey(machine)) return;
  while (next_line_ < lines_.size()) {
    if (Carry(machine, lines_[next_line_++])) return;
  }
  std::cerr << "zorvane: the script has no more lines while the program waits for input\n";
  throw pc::ProgramEnd{3};
}

void ScriptHost::WaitForChild(pc::Machine& machine, int terminal_fd) {
  ReleaseHeldKeys(machine);
  if (click_) {
    // A child is not the program: no one reads the driver's buttons.
    machine.mouse.HostSetButtons(machine.mouse.buttons() & ~click_->buttons);
    click_.reset();
  }
  if (PressPendingKey(machine)) return;
  while (next_line_ < lines_.size()) {
    const ScriptLine& line = lines_[next_line_];
    if (auto* wait = std::get_if<WaitLine>(&line.action); wait && !TextOnScreen(machine, wait->text)) break;
    if (std::holds_alternative<SettleLine>(line.action)) break;
    ++next_line_;
    if (std::holds_alternative<WaitLine>(line.action)) continue;
    if (Carry(machine, line)) return;
  }
  // Nothing more for a child that can still be given input: the run ends, and the child with it.
  // One hung up by the close goes on to its end, and the program then closes.
  if (next_line_ == lines_.size() && (terminal_fd >= 0 || !machine.exit_requested())) {
    std::cerr << "zorvane: the script has no more lines while a child program runs\n";
    throw pc::ProgramEnd{3};
  }
  // The child's turn: its output, or its end.
  pollfd p{terminal_fd, POLLIN, 0};
  poll(&p, 1, kChildPollMs);
}

std::string ScriptHelp() {
  return "  key K ...        one keystroke per K, each at its own wait: a character, or Enter Esc\n"
         "                   Tab Space Backspace Up Down Left Right Home End PgUp PgDn Ins Del\n"
         "                   F1..F12, with Shift+ Ctrl+ Alt+ prefixes; Alt+NNN types character\n"
         "                   NNN on the keypad\n"
         "  type TEXT        the rest of the line, one keystroke per character\n"
         "  caps on|off      Caps Lock\n"
         "  mouse X Y        the pointer to X, Y in the mouse driver's coordinates\n"
         "  press B, release B, click B   B = left, right, middle or a join (left+right)\n"
         "  busy K           the key K arrives while the program computes (after 1000 polls)\n"
         "  text FILE        the text screen, 25 lines of 80 characters, UTF-8\n"
         "  png FILE         what the display shows, as a PNG\n"
         "  state FILE       mode, maxX, maxY, palette, cursor, mouse, keyboard, beeps, exit\n"
         "                   request as JSON\n"
         "  wait TEXT        holds the script until TEXT shows in a row of the text screen (a\n"
         "                   child program's output); the run ends (3) if the program waits\n"
         "                   for input without it\n"
         "  settle           holds the script until no child program runs\n"
         "  close            the window's close button\n"
         "  wheel up|down    one click of the mouse wheel\n"
         "While a child program runs (the shell, an editor) key and type lines go to it, one\n"
         "keystroke at a time, and the script goes on as the child does: put a wait line\n"
         "before a dump of its screen, and settle before what is meant for the program.\n"
         "The clock starts at 12:00:00.00 and moves only with the program's delays and waits.\n"
         "Exit status: the program's own; 2 for a script that cannot be read; 3 when the\n"
         "script runs out while the program waits or a child program runs.\n";
}

int RunScript(const ScriptOptions& options, pc::MachineConfig config, const Program& program) {
  std::string text;
  if (std::string error = ReadScriptText(options.script_path, text); !error.empty()) {
    std::cerr << options.program_name << ": cannot read the script " << options.script_path << ": " << error << "\n";
    return 2;
  }
  auto parsed = ParseScript(text);
  if (auto* error = std::get_if<ParseError>(&parsed)) {
    std::cerr << options.script_path << ":" << error->line << ": " << error->message << "\n";
    return 2;
  }
  ScriptHost host(std::get<std::vector<ScriptLine>>(std::move(parsed)));
  pc::Machine machine(host, std::move(config));
  return pc::RunProgram(machine, program);
}

}  // namespace script
