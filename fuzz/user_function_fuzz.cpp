// Any bytes as a user function file: the load ends without waiting for a
// key (read to its end, or stopped at the message the first byte names, as
// Escape stops it), every message it hands back is one the file can give,
// the code and constant lists stay within their 150 entries, the evaluator
// gives every point a value, and the machine code made at the load gives
// the interpreter's bits and draws the same random numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/user_function.h"
#include "core/user_function.h"
#include "program/program.h"
#include "temp_folder.h"

namespace {

// The load shows nothing and waits for nobody: a wait is a fault.
struct NoInputHost : pc::Host {
  uint32_t ClockMs() override { return 0; }
  uint32_t PollBudgetSpent(pc::Machine&) override { return 4096; }
  void Idle(pc::Machine&) override { __builtin_trap(); }
  void Delay(pc::Machine&, uint32_t) override {}
  void Sound(uint32_t) override {}
};

// A line the file gave (prepared: no more than a line holds) with a message
// of its key: the compile messages only for X= and Y= lines, a symbol no
// longer than the postfix text (each piece put into it is cut to 10
// characters, but pieces put in without a blank between make one longer
// word), and at most one "the rest is dropped" for each coordinate. No input
// comes near the size of a file too large.
void CheckMessages(const std::vector<commands::UserFunctionFileMessage>& said) {
  int dropped[2] = {0, 0};
  for (const commands::UserFunctionFileMessage& m : said) {
    if (m.file_too_large) __builtin_trap();
    if (m.line.empty() || m.line.size() > pc::DosFile::kMaxLineLength) __builtin_trap();
    if (!m.compiled) continue;
    const bool x = m.line.rfind("X=", 0) == 0, y = m.line.rfind("Y=", 0) == 0;
    if (!x && !y) __builtin_trap();
    if (m.compiled->kind == core::CompileMessage::Kind::kTooManyCodes && ++dropped[y ? 1 : 0] > 1) __builtin_trap();
    if (m.compiled->kind == core::CompileMessage::Kind::kUnrecognisedSymbol && m.compiled->word.size() > 255)
      __builtin_trap();
  }
}

bool IsAssignedCode(int16_t code) {
  return code >= core::kOpX && code <= core::kOpE &&
         !(code >= 13 && code <= 15) && !(code >= 22 && code <= 27) && code != 36 && code != 60 && code != 61;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::TempFolder folder("zuf");
  static const std::string path = folder.File("u.frm");
  if (size == 0) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  NoInputHost host;
  pc::Machine machine(host, {});
  program::Program p(machine);
  p.run.vital.user_function_file = path;
  std::vector<commands::UserFunctionFileMessage> said;
  pc::RunProgram(machine, [&](pc::Machine&) {
    commands::UserFunctionFileReader reader(p);
    for (std::vector<commands::UserFunctionFileMessage> more = reader.ReadOn(); !more.empty(); more = reader.ReadOn()) {
      said.insert(said.end(), more.begin(), more.end());
      if (said.size() >= data[0] && data[0] != 0) break;
    }
    reader.Finish();
  });
  CheckMessages(said);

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
