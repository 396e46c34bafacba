// Any bytes as a user function file: the load ends (each box is answered
// with Enter, or with Escape at the box the first byte names), the code and
// constant lists stay within their 150 entries, the evaluator gives every
// point a value, and the machine code made at the load gives the
// interpreter's bits and draws the same random numbers.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/user_function.h"
#include "core/user_function.h"
#include "program/program.h"

namespace {

// Answers every wait of the program with a key: what a box waits for.
struct AnsweringHost : pc::Host {
  uint32_t ClockMs() override { return 0; }
  uint32_t PollBudgetSpent(pc::Machine&) override { return 4096; }
  void Idle(pc::Machine& machine) override {
    ++waits;
    const bool escape = waits == escape_at;
    machine.keyboard.Push(escape ? pc::Keystroke{27, 0x01} : pc::Keystroke{13, 0x1C});
  }
  void Delay(pc::Machine&, uint32_t) override {}
  void Sound(uint32_t) override {}
  uint32_t waits = 0;
  uint32_t escape_at = 0;  // never when 0
};

bool IsAssignedCode(int16_t code) {
  return code >= core::kOpX && code <= core::kOpE &&
         !(code >= 13 && code <= 15) && !(code >= 22 && code <= 27) && code != 36 && code != 60 && code != 61;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The loader keeps 35 characters of the name.
  static const std::string path = "/tmp/zuf-" + std::to_string(getpid()) + ".frm";
  if (size == 0) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  AnsweringHost host;
  host.escape_at = data[0];
  pc::Machine machine(host, {});
  machine.text.TextMode();
  program::Program p(machine);
  p.run.vital.user_function_file = path;
  pc::RunProgram(machine, [&](pc::Machine&) { commands::LoadUserFunctionFile(p); });

  const core::UserFunction& u = p.run.user_function;
  if (u.title.empty() || u.title.size() > 255) __builtin_trap();
  for (const core::CompiledExpression& e : u.expressions) {
    if (e.code_count < 0 || e.code_count > core::CompiledExpression::kMaxCodes) __builtin_trap();
    if (e.constant_count < 0 || e.constant_count > core::CompiledExpression::kMaxCodes) __builtin_trap();
    int numbers = 0;
    for (int i = 1; i <= e.code_count; ++i) {
      if (!IsAssignedCode(e.codes[size_t(i)])) __builtin_trap();
      numbers += e.codes[size_t(i)] == core::kOpNumber;
    }
    if (numbers != e.constant_count) __builtin_trap();
  }
  if (core::MachineCodeAvailable() && u.machine_code.entry == nullptr) __builtin_trap();
  core::RandomGenerator random, random_interpreted;
  const core::UserParameters params{2, -1, 0.5, 0, 30};
  for (const core::WorldPoint start : {core::WorldPoint{0, 0}, core::WorldPoint{1.5, -0.25},
                                       core::WorldPoint{-3e15, 7}, core::WorldPoint{1e16, -0.9999999},
                                       core::WorldPoint{0.9999999, 2e-39}}) {
    core::WorldPoint point = start, interpreted = start;
    core::EvaluateUserFunction(u, params, random, point);
    core::InterpretUserFunction(u, params, random_interpreted, interpreted);
    if (!std::isfinite(double(point.x)) || !std::isfinite(double(point.y))) __builtin_trap();
    if (std::memcmp(&point, &interpreted, sizeof point) != 0) __builtin_trap();
    if (random.Random() != random_interpreted.Random()) __builtin_trap();
  }
  return 0;
}
