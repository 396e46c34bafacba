#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace script {

// One keystroke of a script with the modifier bits it holds in the flag byte.
struct ScriptKey {
  pc::Keystroke keystroke;
  uint8_t held_flags = 0;
  bool operator==(const ScriptKey&) const = default;
};

// "Enter", "Ctrl+W", "a", "Shift+F3", "Alt+133" (a character typed with Alt on
// the keypad) ... as a keystroke of a US keyboard; nullopt for a name it does
// not know.
std::optional<ScriptKey> KeyFromName(std::string_view name);
// One character of `type` text (code page 437) as the keyboard gives it.
ScriptKey KeyFromCharacter(uint8_t character);

struct KeyLine { std::vector<ScriptKey> keys; };        // key, type
struct CapsLine { bool on; };
struct MouseLine { int x, y; };
struct ButtonLine { enum Kind { kPress, kRelease, kClick } kind; uint16_t buttons; };
struct BusyLine { ScriptKey key; };
struct DumpLine { enum Kind { kText, kPng, kState } kind; std::string path; };
struct WaitLine { std::string text; };                   // code page 437
struct SettleLine {};
struct CloseLine {};
struct WheelLine { int clicks; };                        // positive towards the user

using Action = std::variant<KeyLine, CapsLine, MouseLine, ButtonLine, BusyLine, DumpLine, WaitLine, SettleLine, CloseLine, WheelLine>;
struct ScriptLine {
  int number;
  Action action;
};

struct ParseError {
  int line;
  std::string message;
};

// Blank lines and lines starting with '#' are skipped.
std::variant<std::vector<ScriptLine>, ParseError> ParseScript(std::string_view text);

// The headless host: a virtual clock from 12:00:00.00, input from the script
// at each wait of the program, dumps on the way.
class ScriptHost : public pc::Host {
 public:
  static constexpr uint32_t kStartClockMs = 12u * 3600u * 1000u;
  static constexpr uint32_t kIdleStepMs = 10;
  static constexpr uint32_t kBusyPolls = 1000;

  explicit ScriptHost(std::vector<ScriptLine> lines) : lines_(std::move(lines)) {}

  uint32_t ClockMs() override { return uint32_t((kStartClockMs + elapsed_ms_) % 86400000u); }
  uint32_t PollBudgetSpent(pc::Machine& machine) override;
  void Idle(pc::Machine& machine) override;
  void Delay(pc::Machine&, uint32_t ms) override { elapsed_ms_ += ms; }
  void Sound(uint32_t) override {}
  // While a child runs, script lines are carried out as it goes: keys go to
  // it, a `wait` line holds the script until its text shows on the screen.
  // With no line left the run ends (3), unless the close has hung the child up.
  void WaitForChild(pc::Machine& machine, int terminal_fd) override;

 private:
  void PressKey(pc::Machine& machine, const ScriptKey& key);
  // One keystroke of a line that typed several; false when none is left.
  bool PressPendingKey(pc::Machine& machine);
  void ReleaseHeldKeys(pc::Machine& machine);
  // Carries out one line; true when it gave input.
  bool Carry(pc::Machine& machine, const ScriptLine& line);

  std::vector<ScriptLine> lines_;
  size_t next_line_ = 0;
  uint64_t elapsed_ms_ = 0;
  std::deque<ScriptKey> pending_keys_;
  uint8_t held_flags_ = 0;
  std::optional<ScriptKey> busy_key_;
  struct Click {
    uint16_t buttons;
    uint32_t reads_at_press;
    int waits;
  };
  std::optional<Click> click_;
};

// Dumps of what the machine shows. Each returns an error text, empty on success.
std::string WriteTextDump(const pc::Machine& machine, const std::string& path);
std::string WritePngDump(const pc::Machine& machine, const std::string& path);
std::string WriteStateDump(const pc::Machine& machine, const std::string& path);
// The text screen as 25 lines of 80 characters, UTF-8.
std::string TextDump(const pc::Machine& machine);
// Whether code page 437 text shows within one row of the text screen.
bool TextOnScreen(const pc::Machine& machine, std::string_view text);

// The lines of a script and what they do, for a program's usage text.
std::string ScriptHelp();

// The longest script read: far more lines than any run carries out, and
// a bound for a file that never ends (a device, a pipe left open).
constexpr size_t kLongestScriptBytes = size_t(64) << 20;

struct ScriptOptions {
  std::string script_path;   // "-" is standard input
  std::string program_name;  // in the host's messages
};

using Program = std::function<void(pc::Machine&)>;

// Runs a program under a script to its end: the program's exit status, 2 for
// a script that cannot be read, 3 when it runs out while the program waits.
int RunScript(const ScriptOptions& options, pc::MachineConfig config, const Program& program);

}  // namespace script
