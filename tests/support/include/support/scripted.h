#pragma once
// A machine driven by a script, with the run state and the text user
// interface's parts on it: the program under test is a lambda.
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

#include "core/run_state.h"
#include "script/script.h"
#include "tui/text_interface.h"

// The script host, also telling the test about each pause of the program.
struct PauseWatchingHost : script::ScriptHost {
  using ScriptHost::ScriptHost;
  void Delay(pc::Machine& m, uint32_t ms) override {
    if (on_delay) on_delay(ms);
    ScriptHost::Delay(m, ms);
  }
  void Idle(pc::Machine& m) override {
    if (on_idle) on_idle();
    ScriptHost::Idle(m);
  }
  std::function<void(uint32_t)> on_delay;
  std::function<void()> on_idle;
};

// A screen row (1-based) as its code page 437 characters, and the whole
// screen as its 25 rows, each ended by a line feed.
inline std::string ScreenRow(const pc::Machine& machine, int row) {
  std::string s;
  for (int col = 0; col < pc::TextVideo::kColumns; ++col) s += char(machine.video.character(col, row - 1));
  return s;
}
inline std::string ScreenText(const pc::Machine& machine) {
  std::string all;
  for (int row = 1; row <= pc::TextVideo::kRows; ++row) all += ScreenRow(machine, row) + "\n";
  return all;
}

inline std::vector<script::ScriptLine> Parse(std::string_view text) {
  auto parsed = script::ParseScript(text);
  if (auto* error = std::get_if<script::ParseError>(&parsed))
    throw std::runtime_error("script line " + std::to_string(error->line) + ": " + error->message);
  return std::get<std::vector<script::ScriptLine>>(std::move(parsed));
}

// The scripted machine comes first, so that the text interface is built on it.
struct ScriptedMachine {
  ScriptedMachine(std::string_view script, pc::MachineConfig config) : host(Parse(script)), machine(host, config) {}
  PauseWatchingHost host;
  pc::Machine machine;
  core::VitalInfo vital;
};

struct Scripted : ScriptedMachine, tui::TextInterface {
  explicit Scripted(std::string_view script, std::vector<std::string> words = {}, bool mouse_installed = true)
      : ScriptedMachine(script, Config(std::move(words), mouse_installed)), tui::TextInterface(machine, vital) {
    machine.text.TextMode();
  }
  static pc::MachineConfig Config(std::vector<std::string> words, bool mouse_installed) {
    pc::MachineConfig c;
    c.mouse_installed = mouse_installed;
    c.arguments = {"/opt/zorvane/zorvane"};
    c.arguments.insert(c.arguments.end(), words.begin(), words.end());
    return c;
  }
  // Runs the body as the program; its exit code (3: the script ran out while it waited).
  int Run(const std::function<void()>& body) {
    return pc::RunProgram(machine, [&](pc::Machine&) { body(); });
  }
  std::string Row(int row) const { return ScreenRow(machine, row); }
  uint8_t Attr(int column, int row) const { return machine.video.attribute(column - 1, row - 1); }
};
