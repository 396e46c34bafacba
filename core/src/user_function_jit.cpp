// Function U's two code lists compiled to x86-64 machine code at load time,
// computing what the interpreter (user_function.cpp) computes, bit for bit.
#include "core/user_function.h"

#if defined(ZORVANE_MACHINE_CODE)
#include <asmjit/x86.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "core/window.h"
#include "guarded_math.h"
#endif

namespace core {

#if !defined(ZORVANE_MACHINE_CODE)

bool MachineCodeAvailable() { return false; }
void CompileToMachineCode(UserFunction& function) { function.machine_code = {}; }

#else

namespace {

namespace x86 = asmjit::x86;
using asmjit::Label;

// The routines the code calls for what it does not compute itself: the
// guarded routines the interpreter runs, each with its code fixed, the
// result held as the interpreter holds it.
template <int16_t kCode>
double FunctionRoutine(double v, RandomGenerator* random) {
  return Real48(guarded::Function(kCode, v, *random));
}
template <int16_t kCode>
double BinaryRoutine(double left, double right) {
  return Real48(guarded::Binary(kCode, left, right));
}
double RandomRoutine(RandomGenerator* random) { return Real48(random->Random()); }

using FunctionPointer = double (*)(double, RandomGenerator*);
template <int16_t... kCodes>
constexpr std::array<FunctionPointer, kOpE + 1> FunctionTable() {
  std::array<FunctionPointer, kOpE + 1> table{};
  ((table[size_t(kCodes)] = &FunctionRoutine<kCodes>), ...);
  return table;
}
constexpr std::array<FunctionPointer, kOpE + 1> kFunctionRoutines =
    FunctionTable<kOpCos, kOpSin, kOpTan, kOpCot, kOpInv, kOpNeg, kOpArctan, kOpArccot, kOpArcsin, kOpArccos,
                  kOpArcsec, kOpArccsc, kOpSec, kOpCsc, kOpSinh, kOpCosh, kOpTanh, kOpCoth, kOpSech, kOpCsch,
                  kOpArcsinh, kOpArccosh, kOpArctanh, kOpFrac, kOpInt, kOpRound, kOpAbs, kOpIntran, kOpLogn,
                  kOpExp, kOpExp10, kOpLog, kOpSqr, kOpSqrt, kOpSgn>();

using BinaryPointer = double (*)(double, double);
BinaryPointer BinaryRoutineOf(int16_t code) {
  switch (code) {
    case kOpPower: return &BinaryRoutine<kOpPower>;
    case kOpIntegerDivide: return &BinaryRoutine<kOpIntegerDivide>;
    case kOpRemainder: return &BinaryRoutine<kOpRemainder>;
    default: return nullptr;
  }
}

bool IsOperand(int16_t code) {
  switch (code) {
    case kOpX: case kOpY: case kOpA: case kOpB: case kOpC: case kOpD: case kOpMu: case kOpPi: case kOpE:
    case kOpNumber: case kOpRn:
      return true;
    default: return false;
  }
}
bool IsBinary(int16_t code) {
  switch (code) {
    case kOpAdd: case kOpSubtract: case kOpMultiply: case kOpDivide: case kOpPower: case kOpIntegerDivide:
    case kOpRemainder:
      return true;
    default: return false;
  }
}
bool IsFunction(int16_t code) { return code > 0 && code <= kOpE && kFunctionRoutines[size_t(code)] != nullptr; }

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
// The parameters in the order of their codes, A to MU, a double each.
static_assert(sizeof(Real48) == sizeof(double) && sizeof(UserParameters) == 5 * sizeof(double));
static_assert(offsetof(UserParameters, mu) == (kOpMu - kOpA) * sizeof(double));

// The evaluation stack's depth after each code is the same for every point,
// so each depth has a place of its own: the first ten in xmm0..xmm9, the
// rest in slots of the frame, where the values in registers are also kept
// across calls (every xmm register is the callee's to change). x, y and the
// finished x' stay in xmm10..xmm12; xmm13..xmm15 are scratch. Depth 0 is the
// stack's bottom, 0.
//
// The points are held values, so no value on the stack is ever NaN. The code
// comes twice: first for points where x, y and the parameters the lists read
// are all below the overflow value, so that no product of them needs its
// guard, then with every guard, for the rest (the escaped points included).
class Compiler {
 public:
  Compiler(x86::Assembler& a, const UserFunction& function, bool has_round)
      : a_(a), function_(function), has_round_(has_round) {
    for (const CompiledExpression& e : function.expressions) {
      int depth = 0;
      const int count = std::min<int>(e.code_count, CompiledExpression::kMaxCodes);
      for (int position = 1; position <= count; ++position) {
        const int16_t code = e.codes[size_t(position)];
        if (IsOperand(code)) ++depth;
        else if (IsBinary(code)) depth = depth > 1 ? depth - 1 : 1;
        else if (IsFunction(code)) depth = std::max(depth, 1);
        deepest_ = std::max(deepest_, depth);
        calls_ = calls_ || code == kOpRn || BinaryRoutineOf(code) != nullptr || (IsFunction(code) && !Inline(code));
        if (code >= kOpA && code <= kOpMu) parameters_read_[size_t(code - kOpA)] = true;
      }
    }
    framed_ = calls_ || deepest_ > kRegisters;
  }

  // One evaluation, x and y in xmm0 and xmm1 and the image there too.
  void Entry() {
    const bool framed = framed_;
    const Label finish = a_.newLabel();
    if (framed) {
      a_.push(x86::rbx);
      a_.push(x86::r12);
      a_.sub(x86::rsp, kFrameBytes);
      a_.mov(x86::rbx, x86::rdi);
      a_.mov(x86::r12, x86::rsi);
    }
    parameters_ = framed ? x86::rbx : x86::rdi;
    a_.movapd(kX, x86::xmm0);
    a_.movapd(kY, x86::xmm1);
    Evaluation(finish);
    a_.bind(finish);
    if (framed) {
      a_.add(x86::rsp, kFrameBytes);
      a_.pop(x86::r12);
      a_.pop(x86::rbx);
    }
    a_.ret();
  }

  // The batch's steps (core/src/orbit.cpp) on a UserSteps record: the
  // evaluation, then the plot of the image strictly inside the window,
  // `count` times, the point in xmm10 and xmm11 from step to step (the
  // image goes there once the lists have read the point).
  void Steps() {
    const Label step = a_.newLabel(), plotted = a_.newLabel(), finish = a_.newLabel(), end = a_.newLabel();
    StepsEntry();
    TestParametersOnce();
    HoldRoundingConstants();
    a_.test(kLeft, kLeft);
    a_.jle(end);
    a_.align(asmjit::AlignMode::kCode, 32);
    a_.bind(step);
    image_x_ = kX, image_y_ = kY;
    Evaluation(finish, true);
    image_x_ = x86::xmm0, image_y_ = x86::xmm1;
    a_.bind(finish);
    PlotInside(plotted);
    a_.bind(plotted);
    a_.dec(kLeft);
    a_.jnz(step);
    a_.bind(end);
    rounding_held_ = false;
    StepsExit();
  }

  // Whether the lists can run in the two lanes: nothing called out of the
  // code (each lane would need its own call) and a register left over for
  // the lanes' masks.
  bool LanesPossible() const { return !calls_ && deepest_ < kRegisters; }

  // The steps of two orbits at once on a UserLanesSteps record (see
  // core/user_function.h): x and y of both in the two lanes of kX and kY,
  // each iterate's image written out, until `count` iterates are made or
  // an input reaches the overflow value. Only the code for inputs below it
  // comes in lanes: the guarded code's rare inputs are left to each orbit's
  // own steps.
  void LanesSteps() {
    const Label step = a_.newLabel(), exit = a_.newLabel();
    lanes_ = true;
    LanesStepsEntry(exit);
    a_.align(asmjit::AlignMode::kCode, 32);
    a_.bind(step);
    a_.cmp(kLanesDone, kLanesCount);
    a_.jge(exit);
    JumpIfLanesReachOverflow(exit);
    inputs_below_overflow_ = true;
    finish_follows_ = true;
    Body();
    a_.movupd(x86::xmmword_ptr(kLanesImages), x86::xmm0);
    a_.movupd(x86::xmmword_ptr(kLanesImages, 16), x86::xmm1);
    a_.add(kLanesImages, 32);
    a_.movapd(kX, x86::xmm0);
    a_.movapd(kY, x86::xmm1);
    a_.inc(kLanesDone);
    a_.jmp(step);
    a_.bind(exit);
    a_.movupd(x86::xmmword_ptr(kLanesRecord, offsetof(UserLanesSteps, x)), kX);
    a_.movupd(x86::xmmword_ptr(kLanesRecord, offsetof(UserLanesSteps, y)), kY);
    a_.mov(x86::eax, kLanesDone.r32());
    a_.ret();
    lanes_ = false;
  }

  // The cold parts and the constants, after all code.
  void Finish() {
    // By index, each taken out first: a cold part adds constants and cold parts.
    for (size_t i = 0; i < cold_.size(); ++i) {
      const std::function<void()> part = std::move(cold_[i]);
      part();
    }
    EmitConstants();
  }

 private:
  // The steps' registers: the UserSteps record, its pixels, the steps left
  // and the plot colour.
  inline static const x86::Gp kRecord = x86::r13, kPixels = x86::r14, kLeft = x86::r15, kColour = x86::ebp;
  static x86::Mem Field(size_t offset) { return x86::qword_ptr(kRecord, int32_t(offset)); }

  // The registers the steps use kept, the frame made, the record read.
  void StepsEntry() {
    for (const x86::Gp& r : {x86::rbx, x86::r12, x86::r13, x86::r14, x86::r15, x86::rbp}) a_.push(r);
    a_.sub(x86::rsp, kFrameBytes);
    a_.mov(kRecord, x86::rdi);
    a_.mov(x86::rbx, x86::qword_ptr(kRecord, offsetof(UserSteps, parameters)));
    a_.mov(x86::r12, x86::qword_ptr(kRecord, offsetof(UserSteps, random)));
    a_.mov(kPixels, x86::qword_ptr(kRecord, offsetof(UserSteps, pixels)));
    a_.movsxd(kLeft, x86::dword_ptr(kRecord, offsetof(UserSteps, count)));
    a_.movzx(kColour, x86::byte_ptr(kRecord, offsetof(UserSteps, colour)));
    a_.movsd(kX, Field(offsetof(UserSteps, x)));
    a_.movsd(kY, Field(offsetof(UserSteps, y)));
    parameters_ = x86::rbx;
  }

  // The point written back, the frame and the registers given back.
  void StepsExit() {
    a_.movsd(Field(offsetof(UserSteps, x)), kX);
    a_.movsd(Field(offsetof(UserSteps, y)), kY);
    a_.add(x86::rsp, kFrameBytes);
    for (const x86::Gp& r : {x86::rbp, x86::r15, x86::r14, x86::r13, x86::r12, x86::rbx}) a_.pop(r);
    a_.ret();
  }

  // The lanes' steps keep to the registers a call may change: the record,
  // where the next images go, the iterates made and those asked for (the
  // parameters in r10, the cold parts of the rounding in rax, rcx, rdx, r11).
  inline static const x86::Gp kLanesRecord = x86::rdi, kLanesImages = x86::rsi, kLanesDone = x86::r8,
                              kLanesCount = x86::r9;

  // The record read, and the parameters (both lanes') tested once: where
  // one the lists read is at the overflow value, `exit` at once.
  void LanesStepsEntry(const Label& exit) {
    parameters_ = x86::r10;
    a_.mov(parameters_, x86::qword_ptr(kLanesRecord, offsetof(UserLanesSteps, parameters)));
    a_.mov(kLanesImages, x86::qword_ptr(kLanesRecord, offsetof(UserLanesSteps, images)));
    a_.movsxd(kLanesCount, x86::dword_ptr(kLanesRecord, offsetof(UserLanesSteps, count)));
    a_.xor_(kLanesDone.r32(), kLanesDone.r32());
    a_.movupd(kX, x86::xmmword_ptr(kLanesRecord, offsetof(UserLanesSteps, x)));
    a_.movupd(kY, x86::xmmword_ptr(kLanesRecord, offsetof(UserLanesSteps, y)));
    a_.xorpd(kScratch0, kScratch0);
    MaxParameterMagnitude(kScratch0, kScratch3);
    a_.ucomisd(kScratch0, Constant(kOverflowValue));
    a_.jae(exit);
  }

  // To `exit` where the largest magnitude of the four inputs reaches the
  // overflow value.
  void JumpIfLanesReachOverflow(const Label& exit) {
    a_.movapd(kScratch0, kX);
    a_.andpd(kScratch0, BothLanesBits(0x7FFFFFFFFFFFFFFF));
    a_.movapd(kScratch3, kY);
    a_.andpd(kScratch3, BothLanesBits(0x7FFFFFFFFFFFFFFF));
    a_.maxpd(kScratch0, kScratch3);
    a_.movapd(kScratch3, kScratch0);
    a_.unpckhpd(kScratch3, kScratch3);
    a_.maxsd(kScratch0, kScratch3);
    a_.ucomisd(kScratch0, Constant(kOverflowValue));
    a_.jae(exit);
  }

  // largest = the larger of it and the magnitude of each parameter the
  // lists read (`scratch` changed).
  void MaxParameterMagnitude(const x86::Xmm& largest, const x86::Xmm& scratch) {
    for (int i = 0; i < 5; ++i) {
      if (!parameters_read_[size_t(i)]) continue;
      a_.movsd(scratch, x86::qword_ptr(parameters_, int32_t(i * sizeof(double))));
      a_.andpd(scratch, Constant128(0x7FFFFFFFFFFFFFFF));
      a_.maxsd(largest, scratch);
    }
  }

  // Where the lists call nothing (a call may change every register) and
  // leave two depths' registers free, the rounding's constants wait there
  // through the steps, and its lowest exponent in r8: loaded once, not at
  // each rounding of every iterate.
  void HoldRoundingConstants() {
    if (calls_ || deepest_ + 2 > kRegisters) return;
    a_.movapd(kHeldHalf, Constant128(0x1000));
    a_.movapd(kHeldKept, Constant128(~kDroppedBits));
    a_.mov(kHeldLowestExponent, kLowestExponent);
    rounding_held_ = true;
  }

  // The parameters do not change in a batch: their test against the
  // overflow value is made once, its outcome the bound x and y are
  // measured against (0 sends every point to the general code).
  void TestParametersOnce() {
    a_.xorpd(kScratch0, kScratch0);
    MaxParameterMagnitude(kScratch0, kScratch1);
    a_.movsd(kScratch1, Constant(kOverflowValue));
    a_.cmpsd(kScratch0, kScratch1, 1);  // all ones where below
    a_.andpd(kScratch0, kScratch1);
    a_.movsd(Slot(kInputBoundSlot), kScratch0);
  }

  // The image in kX and kY plotted where it falls strictly inside the
  // window, as InsideMapping::StrictlyInside, then PixelInside and
  // Plotter::PutPixel do; `plotted` follows.
  void PlotInside(const Label& plotted) {
    auto field = Field;
    const x86::Gp record = kRecord, pixels = kPixels;
    const Label turned = a_.newLabel(), put = a_.newLabel();
    a_.ucomisd(kX, field(offsetof(UserSteps, xmin)));
    a_.jbe(plotted);
    a_.movsd(kScratch0, field(offsetof(UserSteps, xmax)));
    a_.ucomisd(kScratch0, kX);
    a_.jbe(plotted);
    a_.ucomisd(kY, field(offsetof(UserSteps, ymin)));
    a_.jbe(plotted);
    a_.movsd(kScratch1, field(offsetof(UserSteps, ymax)));
    a_.ucomisd(kScratch1, kY);
    a_.jbe(plotted);
    a_.subsd(kScratch1, kY);
    a_.mulsd(kScratch1, field(offsetof(UserSteps, scale_y)));
    a_.addsd(kScratch1, Constant(InsideMapping::kJustBelowHalf));
    a_.cmp(x86::byte_ptr(record, offsetof(UserSteps, x_horizontal)), 0);
    a_.je(turned);
    a_.movapd(kScratch0, kX);
    a_.subsd(kScratch0, field(offsetof(UserSteps, xmin)));
    a_.mulsd(kScratch0, field(offsetof(UserSteps, scale_x)));
    a_.addsd(kScratch0, Constant(InsideMapping::kJustBelowHalf));
    a_.cvttsd2si(x86::eax, kScratch0);
    a_.cvttsd2si(x86::ecx, kScratch1);
    a_.jmp(put);
    a_.bind(turned);
    a_.subsd(kScratch0, kX);
    a_.mulsd(kScratch0, field(offsetof(UserSteps, scale_x)));
    a_.addsd(kScratch0, Constant(InsideMapping::kJustBelowHalf));
    a_.cvttsd2si(x86::eax, kScratch1);
    a_.cvttsd2si(x86::ecx, kScratch0);
    a_.bind(put);
    a_.movsx(x86::eax, x86::ax);  // as the 16-bit pixel coordinates hold them
    a_.movsx(x86::ecx, x86::cx);
    a_.cmp(x86::eax, x86::dword_ptr(record, offsetof(UserSteps, width)));
    a_.jae(plotted);
    a_.cmp(x86::ecx, x86::dword_ptr(record, offsetof(UserSteps, height)));
    a_.jae(plotted);
    // The row and the column are 16-bit, and a screen's width is below
    // 2^16: the index fits 32 bits.
    a_.imul(x86::ecx, x86::dword_ptr(record, offsetof(UserSteps, width)));
    a_.add(x86::ecx, x86::eax);
    a_.mov(x86::byte_ptr(pixels, x86::rcx), x86::bpl);
  }

  // x and y in kX and kY; ends at `finish` (bound right after it) with the
  // image in xmm0 and xmm1. With `parameters_tested` the parameters' test is
  // in the bound of Slot(kInputBoundSlot).
  void Evaluation(const Label& finish, bool parameters_tested = false) {
    const Label general = a_.newLabel();
    done_ = finish;
    finish_follows_ = true;
    // The largest magnitude of the inputs: at the overflow value or above, the general code.
    a_.movapd(kScratch0, kX);
    a_.andpd(kScratch0, Constant128(0x7FFFFFFFFFFFFFFF));
    a_.movapd(kScratch1, kY);
    a_.andpd(kScratch1, Constant128(0x7FFFFFFFFFFFFFFF));
    a_.maxsd(kScratch0, kScratch1);  // no NaN: either order
    if (!parameters_tested) MaxParameterMagnitude(kScratch0, kScratch1);
    a_.ucomisd(kScratch0, parameters_tested ? Slot(kInputBoundSlot) : Constant(kOverflowValue));
    a_.jae(general);
    if (calls_) {
      a_.movsd(Slot(kXSlot), kX);
      a_.movsd(Slot(kYSlot), kY);
    }
    inputs_below_overflow_ = true;
    Body();

    const Label escaped = a_.newLabel();
    cold_.push_back([this, general, escaped, finish, parameters = parameters_, image_x = image_x_,
                     image_y = image_y_, rounding_held = rounding_held_] {
      parameters_ = parameters;
      image_x_ = image_x, image_y_ = image_y;
      rounding_held_ = rounding_held;
      a_.bind(general);
      for (const x86::Xmm& v : {kX, kY}) {
        a_.movapd(kScratch0, v);
        a_.andpd(kScratch0, Constant128(0x7FFFFFFFFFFFFFFF));
        a_.ucomisd(kScratch0, Constant(kOverflowValue));
        a_.ja(escaped);
      }
      if (calls_) {
        a_.movsd(Slot(kXSlot), kX);
        a_.movsd(Slot(kYSlot), kY);
      }
      inputs_below_overflow_ = false;
      done_ = finish;
      finish_follows_ = false;
      Body();
      image_x_ = x86::xmm0, image_y_ = x86::xmm1;
      rounding_held_ = false;
      a_.bind(escaped);
      a_.movsd(image_x, Constant(kEscapeValue));
      a_.movapd(image_y, image_x);
      a_.jmp(finish);
    });
  }

 private:
  static constexpr int kRegisters = 10;
  static constexpr int kMaxDepth = CompiledExpression::kMaxCodes;
  static constexpr int kXSlot = kMaxDepth + 1, kYSlot = kMaxDepth + 2, kNewXSlot = kMaxDepth + 3;
  static constexpr int kInputBoundSlot = kMaxDepth + 4;
  // The slots, and 8 more where their count is even: with the registers
  // pushed (an even count) the stack is then aligned to 16 bytes at each
  // call, as the calling convention asks.
  static constexpr int kFrameBytes = 8 * (kInputBoundSlot + 1) + ((kInputBoundSlot + 1) % 2 == 0 ? 8 : 0);
  static_assert(kFrameBytes % 16 == 8);
  inline static const x86::Xmm kX = x86::xmm10, kY = x86::xmm11, kNewX = x86::xmm12;
  inline static const x86::Xmm kScratch0 = x86::xmm13, kScratch1 = x86::xmm14, kScratch2 = x86::xmm15;
  // The rounding's constants, where the steps hold them: the registers of
  // the two deepest depths.
  inline static const x86::Xmm kHeldHalf = x86::xmm8, kHeldKept = x86::xmm9;
  inline static const x86::Gp kHeldLowestExponent = x86::r8;
  // The doubled bits of 2^-128, the lowest magnitude the rounding's bits
  // need no cold part for.
  static constexpr uint64_t kLowestExponent = uint64_t(1023 - 128) << 53;
  // The lanes' code has one more: the last depth's register, which it never
  // holds a value in (LanesPossible).
  inline static const x86::Xmm kScratch3 = x86::xmm9;

  // Where a value on the stack came from, for the guards of *, and a bound
  // of its magnitude, for the tests of the rounding.
  struct Source {
    enum Kind : uint8_t { kComputed, kInput, kConstant } kind = kComputed;
    double value = 0;  // of a constant
    double bound = kUnbounded;
    int16_t input = 0;  // the code of an input
  };
  static constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  // The bound of a result from its exact value's bound: the double's
  // rounding, the 6-byte real's and the bound's own, with room to spare.
  static double Widened(double bound) { return bound * (1 + 0x1p-30); }
  double BoundAt(int depth) const { return depth >= 1 ? sources_[size_t(depth)].bound : 0; }

  bool Inline(int16_t code) const {
    return code == kOpNeg || code == kOpAbs || code == kOpInv || code == kOpSqr || code == kOpSqrt ||
           (has_round_ && (code == kOpInt || code == kOpFrac));
  }

  static bool InRegister(int depth) { return depth >= 1 && depth <= kRegisters; }
  static x86::Xmm Register(int depth) { return x86::xmm(uint32_t(depth - 1)); }
  static x86::Mem Slot(int slot) { return x86::qword_ptr(x86::rsp, 8 * slot); }

  x86::Mem Constant(double v) {
    auto [it, added] = constants_.try_emplace(Bits(v));
    if (added) it->second = a_.newLabel();
    return x86::qword_ptr(it->second);
  }
  // A 16-byte constant (v in the low half), for the operations on whole registers.
  x86::Mem Constant128(uint64_t v) {
    auto [it, added] = constants128_.try_emplace(v);
    if (added) it->second = a_.newLabel();
    return x86::xmmword_ptr(it->second);
  }
  // The same 8 bytes in both halves, for the lanes.
  x86::Mem BothLanesBits(uint64_t v) {
    auto [it, added] = constants_lanes_.try_emplace(v);
    if (added) it->second = a_.newLabel();
    return x86::xmmword_ptr(it->second);
  }
  x86::Mem BothLanes(double v) { return BothLanesBits(Bits(v)); }
  void EmitConstants() {
    a_.align(asmjit::AlignMode::kData, 16);
    for (const auto& [bits, label] : constants128_) {
      a_.bind(label);
      a_.embedUInt64(bits);
      a_.embedUInt64(0);
    }
    for (const auto& [bits, label] : constants_lanes_) {
      a_.bind(label);
      a_.embedUInt64(bits);
      a_.embedUInt64(bits);
    }
    for (const auto& [bits, label] : constants_) {
      a_.bind(label);
      a_.embedUInt64(bits);
    }
  }

  // The value at a depth in a register: its own, or `scratch` loaded from its slot.
  x86::Xmm Value(int depth, const x86::Xmm& scratch) {
    if (depth == 0) {
      a_.xorpd(scratch, scratch);
      return scratch;
    }
    if (InRegister(depth)) return Register(depth);
    a_.movsd(scratch, Slot(depth));
    return scratch;
  }
  // Puts a value computed in `v` at a depth.
  void Store(int depth, const x86::Xmm& v) {
    if (!InRegister(depth)) a_.movsd(Slot(depth), v);
    else if (Register(depth).id() != v.id()) a_.movapd(Register(depth), v);
  }

  // The lists' image into image_x_ and image_y_.
  void Body() {
    for (int e = 0; e < 2; ++e) {
      expression_ = e;
      Expression(function_.expressions[size_t(e)]);
      a_.movapd(e == 0 ? kNewX : image_y_, Value(depth_, kScratch0));
      if (e == 0 && calls_) a_.movsd(Slot(kNewXSlot), kNewX);
    }
    a_.movapd(image_x_, kNewX);
    if (!finish_follows_) a_.jmp(done_);
  }

  // The value rounded to the 6-byte real as RoundToReal48 rounds it: the
  // fraction's 13 low bits rounded off in place where the exponent leaves
  // room, else (zero, the smallest and the largest magnitudes) in the cold
  // part, on its bits. The test is RoundToReal48's, on the bits without the
  // sign; below 2^126, a bound of |v| tells, only its lower end, and of a
  // value never below 0 that is a compare of the value itself.
  void Round(const x86::Xmm& v, double bound = kUnbounded, bool nonnegative = false) {
    if (lanes_) {
      RoundLanes(v);
      return;
    }
    constexpr uint64_t kExponents = uint64_t(254) << 53;
    const Label cold = a_.newLabel(), back = a_.newLabel();
    if (nonnegative && bound < 0x1p126) {
      a_.ucomisd(v, Constant(0x1p-128));  // the lowest exponent's
      a_.jb(cold);
    } else {
      a_.movq(x86::rax, v);
      a_.add(x86::rax, x86::rax);
      if (bound < 0x1p126) {
        if (rounding_held_) a_.cmp(x86::rax, kHeldLowestExponent);
        else a_.cmp(x86::rax, Constant(std::bit_cast<double>(kLowestExponent)));
        a_.jb(cold);
      } else {
        a_.sub(x86::rax, Constant(std::bit_cast<double>(kLowestExponent)));
        a_.cmp(x86::rax, Constant(std::bit_cast<double>(kExponents)));
        a_.jae(cold);
      }
    }
    if (rounding_held_) {
      a_.paddq(v, kHeldHalf);
      a_.pand(v, kHeldKept);
    } else {
      a_.paddq(v, Constant128(0x1000));
      a_.pand(v, Constant128(~kDroppedBits));
    }
    a_.bind(back);
    cold_.push_back([this, v, cold, back] {
      a_.bind(cold);
      a_.movq(x86::rax, v);
      RoundBitsOfRax();
      a_.movq(v, x86::rax);
      a_.jmp(back);
    });
  }

  // Round in both lanes: the same test on each lane's bits (the exponent
  // of the doubled bits, less the lowest, below 254), and where either
  // lane fails it, each lane's bits in turn as the cold part of Round has
  // them.
  void RoundLanes(const x86::Xmm& v) {
    const Label cold = a_.newLabel(), back = a_.newLabel();
    a_.movapd(kScratch0, v);
    a_.paddq(kScratch0, kScratch0);
    a_.psubq(kScratch0, BothLanesBits(kLowestExponent));
    a_.psrlq(kScratch0, 53);
    a_.pcmpgtd(kScratch0, BothLanesBits(uint64_t(253)));
    a_.movmskps(x86::eax, kScratch0);
    a_.test(x86::eax, 5);  // the low half of either lane
    a_.jnz(cold);
    a_.paddq(v, BothLanesBits(uint64_t(0x1000)));
    a_.pand(v, BothLanesBits(~kDroppedBits));
    a_.bind(back);
    cold_.push_back([this, v, cold, back] {
      a_.bind(cold);
      a_.movq(x86::rax, v);
      RoundBitsOfRax();
      a_.mov(x86::r11, x86::rax);
      a_.movapd(kScratch0, v);
      a_.unpckhpd(kScratch0, kScratch0);
      a_.movq(x86::rax, kScratch0);
      RoundBitsOfRax();
      a_.movq(kScratch0, x86::rax);
      a_.movq(v, x86::r11);
      a_.unpcklpd(v, kScratch0);
      a_.jmp(back);
    });
  }

  // The bits of a double in rax rounded as RoundToReal48 rounds it (rcx
  // and rdx changed).
  void RoundBitsOfRax() {
    const Label nan = a_.newLabel(), zero = a_.newLabel(), largest = a_.newLabel(), store = a_.newLabel();
    a_.mov(x86::rcx, x86::rax);
    a_.btr(x86::rcx, 63);
    a_.mov(x86::rdx, Bits(std::numeric_limits<double>::infinity()));
    a_.cmp(x86::rcx, x86::rdx);
    a_.ja(nan);
    a_.mov(x86::rdx, Bits(kReal48Min));
    a_.cmp(x86::rcx, x86::rdx);
    a_.jb(zero);
    a_.mov(x86::rdx, Bits(kReal48Max));
    a_.cmp(x86::rcx, x86::rdx);
    a_.jae(largest);
    a_.add(x86::rax, 0x1000);
    a_.and_(x86::rax, int32_t(~kDroppedBits));
    a_.mov(x86::rcx, x86::rax);
    a_.btr(x86::rcx, 63);
    a_.cmp(x86::rcx, x86::rdx);
    a_.jbe(store);
    a_.bind(largest);  // the largest magnitude, with the value's sign
    a_.shr(x86::rax, 63);
    a_.shl(x86::rax, 63);
    a_.or_(x86::rax, x86::rdx);
    a_.jmp(store);
    a_.bind(nan);
    a_.mov(x86::rax, Bits(kReal48Max));
    a_.jmp(store);
    a_.bind(zero);
    a_.xor_(x86::eax, x86::eax);
    a_.bind(store);
  }

  // dst = constant in the lanes of `mask`, dst elsewhere (mask and tmp changed).
  void SelectConstant(const x86::Xmm& dst, const x86::Xmm& mask, double constant, const x86::Xmm& tmp) {
    a_.movapd(tmp, BothLanes(constant));
    a_.andpd(tmp, mask);
    a_.andnpd(mask, dst);
    a_.orpd(mask, tmp);
    a_.movapd(dst, mask);
  }

  // Jumps to `target` when v is 0 (either sign).
  void JumpIfZero(const x86::Xmm& v, const Label& target) {
    const Label not_zero = a_.newLabel();
    a_.ucomisd(v, Constant(0.0));
    a_.jp(not_zero);
    a_.je(target);
    a_.bind(not_zero);
  }

  // A call keeps nothing in the xmm registers: the depths below `depth`
  // go to their slots before and come back after, with x, y and x'.
  void SaveBelow(int depth) {
    for (int k = 1; k < depth && k <= kRegisters; ++k) a_.movsd(Slot(k), Register(k));
  }
  void RestoreBelow(int depth) {
    for (int k = 1; k < depth && k <= kRegisters; ++k) a_.movsd(Register(k), Slot(k));
    a_.movsd(kX, Slot(kXSlot));
    a_.movsd(kY, Slot(kYSlot));
    if (expression_ == 1) a_.movsd(kNewX, Slot(kNewXSlot));
  }
  void Call(const void* routine) {
    a_.mov(x86::rax, uint64_t(reinterpret_cast<uintptr_t>(routine)));
    a_.call(x86::rax);
  }

  void Expression(const CompiledExpression& compiled) {
    depth_ = 0;
    int constant = 0;
    const int count = std::min<int>(compiled.code_count, CompiledExpression::kMaxCodes);
    for (int position = 1; position <= count; ++position) {
      const int16_t code = compiled.codes[size_t(position)];
      if (code == kOpNumber && constant < CompiledExpression::kMaxCodes) ++constant;
      const int16_t next = position < count ? compiled.codes[size_t(position + 1)] : int16_t(0);
      const bool taken_at_once = (code == kOpX || code == kOpY) && depth_ >= 1 &&
                                 (next == kOpAdd || next == kOpSubtract || next == kOpMultiply || next == kOpDivide);
      if (IsOperand(code)) Push(code, compiled.constants[size_t(constant)], taken_at_once);
      else if (IsBinary(code)) Binary(code);
      else if (IsFunction(code)) ApplyFunction(code);
    }
  }

  // `taken_at_once`: x or y, which the operator next reads from its own
  // register.
  void Push(int16_t code, double constant, bool taken_at_once = false) {
    const int depth = ++depth_;
    const x86::Xmm target = InRegister(depth) ? Register(depth) : kScratch0;
    Source& source = sources_[size_t(depth)];
    source = {Source::kInput, 0, inputs_below_overflow_ ? kOverflowValue : kUnbounded, code};
    if (taken_at_once) {
      folded_depth_ = depth;
      folded_ = code == kOpX ? kX : kY;
      return;
    }
    switch (code) {
      case kOpX: a_.movapd(target, kX); break;
      case kOpY: a_.movapd(target, kY); break;
      case kOpA: case kOpB: case kOpC: case kOpD: case kOpMu:
        a_.movsd(target, x86::qword_ptr(parameters_, int32_t((code - kOpA) * sizeof(double))));
        if (lanes_) a_.unpcklpd(target, target);
        break;
      case kOpPi: source = {Source::kConstant, guarded::kPi, guarded::kPi}; break;
      case kOpE: source = {Source::kConstant, guarded::kE, guarded::kE}; break;
      case kOpNumber: source = {Source::kConstant, constant, std::fabs(constant)}; break;
      case kOpRn:
        source = {Source::kComputed};
        SaveBelow(depth);
        a_.mov(x86::rdi, x86::r12);
        Call(reinterpret_cast<const void*>(&RandomRoutine));
        Store(depth, x86::xmm0);
        RestoreBelow(depth);
        return;
    }
    if (source.kind == Source::kConstant) {
      if (lanes_) a_.movapd(target, BothLanes(source.value));
      else a_.movsd(target, Constant(source.value));
    }
    Store(depth, target);
  }

  // Whether the value at a depth needs the guard of *.
  bool MayOverflow(int depth) const {
    if (depth == 0) return false;
    const Source& s = sources_[size_t(depth)];
    if (s.kind == Source::kConstant) return std::fabs(s.value) >= kOverflowValue;
    return s.kind == Source::kComputed || !inputs_below_overflow_;
  }

  void Binary(int16_t code) {
    const int right_depth = depth_, left_depth = depth_ - 1;
    const int result_depth = depth_ > 1 ? depth_ - 1 : 1;
    const bool guard_right = MayOverflow(right_depth), guard_left = MayOverflow(std::max(left_depth, 0));
    const double left_bound = BoundAt(left_depth), right_bound = BoundAt(right_depth);
    // An input times itself: never below 0 (+0 for either zero).
    const bool square = code == kOpMultiply && left_depth >= 1 && sources_[size_t(left_depth)].kind == Source::kInput &&
                        sources_[size_t(right_depth)].kind == Source::kInput &&
                        sources_[size_t(left_depth)].input == sources_[size_t(right_depth)].input;
    const bool folded = folded_depth_ == right_depth;
    folded_depth_ = 0;
    double bound = kUnbounded;
    if (code == kOpAdd || code == kOpSubtract) bound = Widened(left_bound + right_bound);
    if (code == kOpMultiply) bound = Widened(std::max(left_bound * right_bound, kOverflowValue));
    depth_ = result_depth;
    sources_[size_t(result_depth)] = {Source::kComputed};
    if (const BinaryPointer routine = BinaryRoutineOf(code)) {
      CallBinary(routine, left_depth, right_depth, result_depth);
      return;
    }
    // The left operand's own register takes the result where it has one;
    // below depth 2 both operands are copies (depth 0 reads 0).
    x86::Xmm left, right;
    if (right_depth >= 2) {
      left = Value(left_depth, kScratch1);
      right = folded ? folded_ : Value(right_depth, kScratch2);
    } else {
      a_.movapd(kScratch2, Value(right_depth, kScratch2));
      right = kScratch2;
      a_.xorpd(kScratch1, kScratch1);
      left = kScratch1;
    }
    const Label done = a_.newLabel();
    if (lanes_) {
      switch (code) {
        case kOpAdd: a_.addpd(left, right); break;
        case kOpSubtract: a_.subpd(left, right); break;
        case kOpMultiply: MultiplyLanes(left, right, guard_left || guard_right); break;
        case kOpDivide: DivideLanes(left, right); break;
      }
      Round(left);
      Store(result_depth, left);
      return;
    }
    switch (code) {
      case kOpAdd: a_.addsd(left, right); break;
      case kOpSubtract: a_.subsd(left, right); break;
      case kOpMultiply: Multiply(left, right, guard_left, guard_right, done); break;
      case kOpDivide: Divide(left, right); break;
    }
    Round(left, bound, square);
    sources_[size_t(result_depth)].bound = bound;
    a_.bind(done);
    Store(result_depth, left);
  }

  // An operation of its own routine: the operands in xmm0 and xmm1, the
  // result from xmm0.
  void CallBinary(BinaryPointer routine, int left_depth, int right_depth, int result_depth) {
    SaveBelow(result_depth);
    const x86::Xmm left = Value(left_depth < 0 ? 0 : left_depth, kScratch1);
    const x86::Xmm right = Value(right_depth, kScratch2);
    a_.movapd(kScratch1, left);
    a_.movapd(x86::xmm1, right);
    a_.movapd(x86::xmm0, kScratch1);
    Call(reinterpret_cast<const void*>(routine));
    Store(result_depth, x86::xmm0);
    RestoreBelow(result_depth);
  }

  // left * right into left; an operand that may reach the overflow value
  // is tested first, and the product of one that does is the held value,
  // which ends at `done` without its rounding.
  void Multiply(const x86::Xmm& left, const x86::Xmm& right, bool guard_left, bool guard_right, const Label& done) {
    const Label saturated = a_.newLabel();
    if (guard_left || guard_right) {
      // Neither is NaN: the larger magnitude decides.
      a_.movapd(kScratch0, guard_right ? right : left);
      a_.andpd(kScratch0, Constant128(0x7FFFFFFFFFFFFFFF));
      if (guard_left && guard_right) {
        const x86::Xmm other = kScratch1.id() == left.id() ? kScratch2 : kScratch1;
        if (other.id() == right.id()) {
          // Both scratch registers are taken by the operands: the two compares.
          a_.ucomisd(kScratch0, Constant(kOverflowValue));
          a_.jae(saturated);
          a_.movapd(kScratch0, left);
          a_.andpd(kScratch0, Constant128(0x7FFFFFFFFFFFFFFF));
        } else {
          a_.movapd(other, left);
          a_.andpd(other, Constant128(0x7FFFFFFFFFFFFFFF));
          a_.maxsd(kScratch0, other);
        }
      }
      a_.ucomisd(kScratch0, Constant(kOverflowValue));
      a_.jae(saturated);
    }
    a_.mulsd(left, right);
    cold_.push_back([this, left, saturated, done] {
      a_.bind(saturated);
      a_.movsd(left, Constant(kOverflowValue));  // a held value
      a_.jmp(done);
    });
  }

  // Multiply in both lanes: the product, or the held value in a lane where
  // an operand reaches the overflow value (whose rounding leaves it as it
  // is). Neither operand is NaN.
  void MultiplyLanes(const x86::Xmm& left, const x86::Xmm& right, bool guarded) {
    if (guarded) {
      a_.movapd(kScratch0, left);
      a_.andpd(kScratch0, BothLanesBits(0x7FFFFFFFFFFFFFFF));
      a_.movapd(kScratch3, right);
      a_.andpd(kScratch3, BothLanesBits(0x7FFFFFFFFFFFFFFF));
      a_.maxpd(kScratch0, kScratch3);
      a_.cmppd(kScratch0, BothLanes(kOverflowValue), 5);  // not below
    }
    a_.mulpd(left, right);
    if (guarded) SelectConstant(left, kScratch0, kOverflowValue, kScratch3);
  }

  // Divide in both lanes, a zero divisor (of either sign) replaced in its lane.
  void DivideLanes(const x86::Xmm& left, const x86::Xmm& right) {
    a_.movapd(kScratch3, right);
    a_.cmppd(kScratch3, BothLanes(0.0), 0);  // equal
    a_.movapd(kScratch0, BothLanes(guarded::kZeroDivisor));
    a_.andpd(kScratch0, kScratch3);
    a_.andnpd(kScratch3, right);
    a_.orpd(kScratch3, kScratch0);
    a_.divpd(left, kScratch3);
  }

  // left / right into left, a zero divisor replaced in the cold part.
  void Divide(const x86::Xmm& left, const x86::Xmm& right) {
    const Label by_zero = a_.newLabel(), divided = a_.newLabel();
    JumpIfZero(right, by_zero);
    a_.divsd(left, right);
    a_.bind(divided);
    cold_.push_back([this, left, by_zero, divided] {
      a_.bind(by_zero);
      a_.divsd(left, Constant(guarded::kZeroDivisor));
      a_.jmp(divided);
    });
  }

  void ApplyFunction(int16_t code) {
    const int depth = depth_ > 0 ? depth_ : 1;
    const double argument_bound = BoundAt(depth_);
    sources_[size_t(depth)] = {Source::kComputed};
    if (!Inline(code)) {
      SaveBelow(depth);
      const x86::Xmm v = Value(depth_, kScratch1);
      a_.movapd(x86::xmm0, v);
      a_.mov(x86::rdi, x86::r12);
      Call(reinterpret_cast<const void*>(kFunctionRoutines[size_t(code)]));
      Store(depth, x86::xmm0);
      RestoreBelow(depth);
      depth_ = depth;
      return;
    }
    x86::Xmm v = Value(depth_, kScratch1);
    depth_ = depth;
    if (lanes_) {
      FunctionLanes(code, v);
      Round(v);
      Store(depth, v);
      return;
    }
    const Label done = a_.newLabel();
    switch (code) {
      case kOpNeg:  // 0 of either sign is 0
        a_.movapd(kScratch0, v);
        a_.cmpsd(kScratch0, Constant(0.0), 4);  // not equal
        a_.xorpd(v, Constant128(0x8000000000000000));
        a_.andpd(v, kScratch0);
        break;
      case kOpAbs: a_.andpd(v, Constant128(0x7FFFFFFFFFFFFFFF)); break;
      case kOpInv: {
        const Label by_zero = a_.newLabel();
        JumpIfZero(v, by_zero);
        a_.movsd(kScratch0, Constant(1.0));
        a_.divsd(kScratch0, v);
        a_.movapd(v, kScratch0);
        cold_.push_back([this, v, by_zero, done] {
          a_.bind(by_zero);
          a_.movsd(v, Constant(kOverflowValue));
          a_.jmp(done);
        });
        break;
      }
      case kOpSqr: a_.mulsd(v, v); break;
      case kOpSqrt:  // 0 for v <= 0
        a_.movapd(kScratch0, v);
        a_.cmpsd(kScratch0, Constant(0.0), 2);
        a_.sqrtsd(v, v);
        a_.andnpd(kScratch0, v);
        a_.movapd(v, kScratch0);
        break;
      case kOpInt: a_.roundsd(v, v, 3); break;  // towards zero
      case kOpFrac:
        a_.roundsd(kScratch0, v, 3);
        a_.subsd(v, kScratch0);
        break;
    }
    double bound = kUnbounded;
    switch (code) {
      case kOpNeg: case kOpAbs: case kOpInt: bound = Widened(argument_bound); break;
      case kOpSqr: bound = Widened(argument_bound * argument_bound); break;
      case kOpSqrt: bound = Widened(std::sqrt(argument_bound) + 1); break;
      case kOpFrac: bound = 1; break;
    }
    Round(v, bound);
    sources_[size_t(depth)].bound = bound;
    a_.bind(done);
    Store(depth, v);
  }

  // A function computed in place, in both lanes, as ApplyFunction computes
  // it in one (kScratch2 is free here: no operator is under way).
  void FunctionLanes(int16_t code, const x86::Xmm& v) {
    switch (code) {
      case kOpNeg:  // 0 of either sign is 0
        a_.movapd(kScratch0, v);
        a_.cmppd(kScratch0, BothLanes(0.0), 4);  // not equal
        a_.xorpd(v, BothLanesBits(0x8000000000000000));
        a_.andpd(v, kScratch0);
        break;
      case kOpAbs: a_.andpd(v, BothLanesBits(0x7FFFFFFFFFFFFFFF)); break;
      case kOpInv:  // the held value for 0
        a_.movapd(kScratch0, v);
        a_.cmppd(kScratch0, BothLanes(0.0), 0);
        a_.movapd(kScratch3, BothLanes(1.0));
        a_.divpd(kScratch3, v);
        SelectConstant(kScratch3, kScratch0, kOverflowValue, kScratch2);
        a_.movapd(v, kScratch3);
        break;
      case kOpSqr: a_.mulpd(v, v); break;
      case kOpSqrt:  // 0 for v <= 0
        a_.movapd(kScratch0, v);
        a_.cmppd(kScratch0, BothLanes(0.0), 2);
        a_.sqrtpd(v, v);
        a_.andnpd(kScratch0, v);
        a_.movapd(v, kScratch0);
        break;
      case kOpInt: a_.roundpd(v, v, 3); break;  // towards zero
      case kOpFrac:
        a_.roundpd(kScratch0, v, 3);
        a_.subpd(v, kScratch0);
        break;
    }
  }

  x86::Assembler& a_;
  const UserFunction& function_;
  const bool has_round_;
  bool calls_ = false, framed_ = false;
  int deepest_ = 0;
  std::array<bool, 5> parameters_read_{};
  x86::Gp parameters_;
  bool inputs_below_overflow_ = false;
  Label done_;
  bool finish_follows_ = false;
  int depth_ = 0;
  int expression_ = 0;
  std::array<Source, kMaxDepth + 1> sources_{};
  std::vector<std::function<void()>> cold_;
  std::map<uint64_t, Label> constants_, constants128_, constants_lanes_;
  bool lanes_ = false;  // the code being made is the lanes'
  bool rounding_held_ = false;  // see HoldRoundingConstants
  // Where the evaluation leaves its image: xmm0 and xmm1, or the steps' point.
  x86::Xmm image_x_ = x86::xmm0, image_y_ = x86::xmm1;
  // A push of x or y right before the operator that takes it: the operator
  // reads x's or y's own register, and the depth holds nothing.
  int folded_depth_ = 0;
  x86::Xmm folded_;
};

// The code's own pages: written while they can be read and written only,
// then made readable and executable only before the code first runs, so no
// page of the process is ever writable and executable at once (nor has a
// writable view elsewhere). They go back when the last copy of the function
// lets them go. Empty where the system refuses a step.
std::shared_ptr<const void> PlaceCode(asmjit::CodeHolder& holder) {
  using asmjit::VirtMem::MemoryFlags;
  if (holder.flatten() != asmjit::kErrorOk || holder.resolveUnresolvedLinks() != asmjit::kErrorOk) return {};
  // The size before the code knows its place is the most it can take.
  const size_t page_bytes = asmjit::VirtMem::info().pageSize;
  const size_t bytes = (holder.codeSize() + page_bytes - 1) / page_bytes * page_bytes;
  void* pages = nullptr;
  if (bytes == 0 || asmjit::VirtMem::alloc(&pages, bytes, MemoryFlags::kAccessRW) != asmjit::kErrorOk) return {};
  std::shared_ptr<const void> placed(
      pages, [bytes](const void* p) { asmjit::VirtMem::release(const_cast<void*>(p), bytes); });
  if (holder.relocateToBase(uint64_t(reinterpret_cast<uintptr_t>(pages))) != asmjit::kErrorOk) return {};
  const size_t code_bytes = holder.codeSize();
  if (code_bytes > bytes || holder.copyFlattenedData(pages, code_bytes) != asmjit::kErrorOk ||
      asmjit::VirtMem::protect(pages, bytes, MemoryFlags::kAccessRX) != asmjit::kErrorOk)
    return {};
  asmjit::VirtMem::flushInstructionCache(pages, code_bytes);
  return placed;
}

// A failure of the library (out of memory) is a function without code.
struct QuietErrors : asmjit::ErrorHandler {
  void handleError(asmjit::Error error, const char*, asmjit::BaseEmitter*) override { failed = failed || error != 0; }
  bool failed = false;
};

}  // namespace

bool MachineCodeAvailable() { return asmjit::CpuInfo::host().features().x86().hasSSE2(); }

void CompileToMachineCode(UserFunction& function) {
  function.machine_code = {};
  if (!MachineCodeAvailable()) return;
  asmjit::CodeHolder holder;
  QuietErrors errors;
  if (holder.init(asmjit::Environment::host()) != asmjit::kErrorOk) return;
  holder.setErrorHandler(&errors);
  x86::Assembler assembler(&holder);
  // Room before the entry: a sanitizer's check of a call through a pointer
  // reads the bytes before the function.
  assembler.embedUInt8(0xCC, 16);
  const Label entry = assembler.newLabel();
  assembler.bind(entry);
  const Label steps = assembler.newLabel(), lanes_steps = assembler.newLabel();
  bool in_lanes = false;
  {
    Compiler compiler(assembler, function, asmjit::CpuInfo::host().features().x86().hasSSE4_1());
    compiler.Entry();
    assembler.align(asmjit::AlignMode::kCode, 16);
    assembler.bind(steps);
    compiler.Steps();
    in_lanes = compiler.LanesPossible();
    if (in_lanes) {
      assembler.align(asmjit::AlignMode::kCode, 16);
      assembler.bind(lanes_steps);
      compiler.LanesSteps();
    }
    compiler.Finish();
  }
  if (errors.failed) return;
  std::shared_ptr<const void> placed = PlaceCode(holder);
  if (!placed) return;
  // Through the address as a number: the code's pages are read-only, and a
  // pointer to const data cannot become a function pointer directly.
  const uintptr_t code = reinterpret_cast<uintptr_t>(placed.get());
  function.machine_code.entry = reinterpret_cast<UserMachineEntry>(code + holder.labelOffsetFromBase(entry));
  function.machine_code.steps = reinterpret_cast<UserStepsEntry>(code + holder.labelOffsetFromBase(steps));
  if (in_lanes) {
    function.machine_code.lanes_steps =
        reinterpret_cast<UserLanesStepsEntry>(code + holder.labelOffsetFromBase(lanes_steps));
  }
  function.machine_code.memory = std::move(placed);
}

#endif

}  // namespace core
