#pragma once
// The map catalogue: one row per map with everything the program knows of it
// (id, letter, description, defaults, escape limit, what the kernel runs), and
// the dispatch by id that the batch, the trace and the Julia set use.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "core/map_formulas.h"
#include "core/run_state.h"

namespace core {

// The parameters and the window a map offers as its defaults; kKeep where it
// has none of its own, so that the value in use stays.
inline constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();
struct MapDefaults {
  double a = kKeep, b = kKeep, c = kKeep, d = kKeep, mu = kKeep;
  double xmin, xmax, ymin, ymax;
};

// The description line is the start letter, an arrow, the first piece, and an
// arrow and the second piece where there is one. The function list shows the
// same line, with its own first piece where `listed` gives one.
struct MapDescription {
  const char* start;
  const char* first;
  const char* second = nullptr;
  const char* listed = nullptr;
};

// A map's step: the current point moved in place, guarded by `limit`.
using MapStep = void (*)(RunState&, const maps::MapParams&, WorldPoint&, double limit);
// The same step that also gives the derivatives of the new point by the old
// one (maps::WithJacobian of the step and its Jacobian).
using MapTangent = Jacobian (*)(RunState&, const maps::MapParams&, WorldPoint&, double limit);
// The step of a map made of arithmetic alone, on orbits side by side, as its
// row names it. Whether it has one is a flag of its own: a build that lets a
// function lie at address 0 (the sanitizers') cannot test a step for null at
// compile time.
using LanesStep = void (*)(RunState&, const maps::MapParams&, LanesPoint&, double limit);
struct LanesStepOf {
  constexpr LanesStepOf() = default;
  constexpr LanesStepOf(LanesStep s) : step(s), given(true) {}  // NOLINT: a row names its step
  LanesStep step = nullptr;
  bool given = false;
};

// The step and its Jacobian in plain doubles (maps::PlainWithJacobian), for
// the periodic orbits and the manifolds; and the inverse step where the map
// has one in closed form.
using PlainTangent = Jacobian (*)(RunState&, const maps::MapParams&, PlainPoint&, double limit);
using InverseStep = bool (*)(const maps::MapParams&, PlainPoint&);

struct MapRow {
  int16_t id;  // as graph files and the settings store it
  char letter;
  MapDescription description;  // U: the title of the user function file instead
  MapDefaults defaults;        // U: those of the user function file instead
  double limit;                // escape limit: a coordinate this large has escaped
  // What the batch's kernel runs: the step, inlined into its loop, and
  // whether each iterate's mirror image (-x, -y) is plotted as well.
  MapStep step;
  bool mirrored = false;
  MapTangent tangent;  // for the Lyapunov exponents
  // The same step on orbits side by side, for a loop that needs no stop
  // between iterates (a render): only a map that reads nothing but its
  // point and parameters has one.
  LanesStepOf lanes_step;
  // Empty for a map not written over the point type (F, U): their searches
  // take the step above, in the 6-byte real.
  PlainTangent plain_tangent = nullptr;
  InverseStep inverse = nullptr;
};

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// In the order of the function list. Ids run from 1 without a gap; a new map
// takes the next free id (14 stays U's, as files hold it).
inline constexpr MapRow kMapRows[] = {
    {.id = 1, .letter = 'A',
     .description = {"x", "c\xF9""x+a\xF9""cos(y)             y", "d\xF9""y+b\xF9""sin(x+a\xF9""cos(y))"},
     .defaults = {.a = 1.5, .b = 1.5, .c = 1, .d = 1, .xmin = -6, .xmax = 6, .ymin = -4, .ymax = 4},
     .limit = maps::kLimit, .step = maps::A,
     .tangent = maps::WithJacobian<maps::A, maps::JacobianA>,
     .plain_tangent = maps::PlainWithJacobian<maps::A, maps::JacobianA>, .inverse = maps::InverseA},
    {.id = 2, .letter = 'B',
     .description = {"x", "c\xF9""x+a\xF9""cos(y)             y", "d\xF9""y+b\xF9""sin(x)"},
     .defaults = {.a = 0.3, .b = 0.3, .c = 1, .d = 1, .xmin = -10, .xmax = 10, .ymin = -5, .ymax = 5},
     .limit = maps::kLimit, .step = maps::B,
     .tangent = maps::WithJacobian<maps::B, maps::JacobianB>,
     .plain_tangent = maps::PlainWithJacobian<maps::B, maps::JacobianB>},
    {.id = 3, .letter = 'C',
     .description = {"x", "cos(mu)\xF9""x-sin(mu)\xF9""(y-x\xFD"") y",
                     "sin(mu)\xF9""x+cos(mu)\xF9""(y-x\xFD"")    (area preserving)"},
     .defaults = {.mu = 77, .xmin = -1.08, .xmax = 1.25, .ymin = -0.95, .ymax = 0.95},
     .limit = maps::kLimit, .step = maps::C,
     .tangent = maps::WithJacobian<maps::C, maps::JacobianC>, .lanes_step = maps::C,
     .plain_tangent = maps::PlainWithJacobian<maps::C, maps::JacobianC>, .inverse = maps::InverseC},
    {.id = 4, .letter = 'D',
     .description = {"x", "a-b\xF9""y-x\xFD""                 y", "x                             (the Henon Map)"},
     .defaults = {.a = 1, .b = 1, .xmin = -0.8, .xmax = 1.6, .ymin = -0.9, .ymax = 1.5},
     .limit = maps::kLimit, .step = maps::D,
     .tangent = maps::WithJacobian<maps::D, maps::JacobianD>, .lanes_step = maps::D,
     .plain_tangent = maps::PlainWithJacobian<maps::D, maps::JacobianD>, .inverse = maps::InverseD},
    {.id = 5, .letter = 'E',
     .description = {"z", "z\xFD""+c, c=a+b\xF9""i                  Julia Set Function; on the complex plane)", nullptr,
                     "z\xFD""+c, c=a+b\xF9""i                 (Julia Set Function; on the complex plane)"},
     .defaults = {.a = -0.7537894, .b = 0.0859598, .c = 0.99, .d = 0.8,
                  .xmin = -1.5, .xmax = 1.5, .ymin = -1.1, .ymax = 1.2},
     .limit = maps::kSmallLimit, .step = maps::E,
     .tangent = maps::WithJacobian<maps::E, maps::JacobianE>, .lanes_step = maps::E,
     .plain_tangent = maps::PlainWithJacobian<maps::E, maps::JacobianE>},
    {.id = 6, .letter = 'F',
     .description = {"z", "\xF1\xFB""(z-(a+b\xF9""i))                                    (inverse of Function E)"},
     .defaults = {.a = 0.45, .b = 0.35, .c = 0.8, .d = 0.8, .xmin = -1.6, .xmax = 1.5, .ymin = -1.2, .ymax = 1.2},
     .limit = maps::kSmallLimit, .step = maps::F, .mirrored = true,
     .tangent = maps::WithJacobian<maps::F, maps::JacobianF>},
    {.id = 7, .letter = 'G',
     .description = {"x", "y                        y", "a\xF9""y\xF9""(1-b\xF9""x-(1-b)\xF9""y) (logistic delay equation)"},
     .defaults = {.a = 3, .b = 0.5, .xmin = -0.106, .xmax = 1.55, .ymin = -0.05, .ymax = 1.2},
     .limit = maps::kLimit, .step = maps::G,
     .tangent = maps::WithJacobian<maps::G, maps::JacobianG>, .lanes_step = maps::G,
     .plain_tangent = maps::PlainWithJacobian<maps::G, maps::JacobianG>},
    {.id = 8, .letter = 'H',
     .description = {"x", "y                        y", "a\xF9""x+b\xF9""y+c\xF9""x\xFD""+d\xF9""x\xF9""y+mu\xF9""y\xFD"},
     .defaults = {.a = -1, .b = 1, .c = 0, .d = 0.3, .mu = 0, .xmin = -3.5, .xmax = 3, .ymin = -2.5, .ymax = 2.5},
     .limit = maps::kLimit, .step = maps::H,
     .tangent = maps::WithJacobian<maps::H, maps::JacobianH>, .lanes_step = maps::H,
     .plain_tangent = maps::PlainWithJacobian<maps::H, maps::JacobianH>},
    {.id = 9, .letter = 'I',
     .description = {"x", "a\xF9""x(1-x-y)               y", "b\xF9""x\xF9""y                   (predator-prey model)"},
     .defaults = {.a = 3.5, .b = 3.9, .xmin = 0, .xmax = 0.95, .ymin = 0, .ymax = 0.9},
     .limit = maps::kLimit, .step = maps::I,
     .tangent = maps::WithJacobian<maps::I, maps::JacobianI>, .lanes_step = maps::I,
     .plain_tangent = maps::PlainWithJacobian<maps::I, maps::JacobianI>},
    {.id = 10, .letter = 'J',
     .description = {"x", "a\xF9""x\xF9""exp((1-\xFB""(1+y))/b)    y",
                     "a\xF9""x-a\xF9""x\xF9""exp((1-\xFB""(1+y))/b)   (parasitoid-host)"},
     .defaults = {.a = 4.5, .b = 25, .xmin = -1000, .xmax = 5000, .ymin = 0, .ymax = 5000},
     .limit = maps::kSmallLimit, .step = maps::J,
     .tangent = maps::WithJacobian<maps::J, maps::JacobianJ>,
     .plain_tangent = maps::PlainWithJacobian<maps::J, maps::JacobianJ>},
    {.id = 11, .letter = 'K',
     .description = {"x", "y                        y",
                     "-x+2\xF9""a\xF9""y+4\xF9""(1-a)\xF9""y\xFD""/(1+y\xFD"")  (area preserving)"},
     .defaults = {.a = 0.6, .b = 0.5, .xmin = -7, .xmax = 12, .ymin = -8, .ymax = 10},
     .limit = maps::kLimit, .step = maps::K,
     .tangent = maps::WithJacobian<maps::K, maps::JacobianK>, .lanes_step = maps::K,
     .plain_tangent = maps::PlainWithJacobian<maps::K, maps::JacobianK>, .inverse = maps::InverseK},
    {.id = 12, .letter = 'L',
     .description = {"x", "a\xF9""x\xF9""(1-2\xF9""y)+y            y", "b\xF9""y\xF9""(1-y)     (horseshoe map; try a=1/3, b=4)"},
     .defaults = {.a = 1.0 / 3, .b = 4, .xmin = 0, .xmax = 1, .ymin = 0, .ymax = 1},
     .limit = maps::kLimit, .step = maps::L,
     .tangent = maps::WithJacobian<maps::L, maps::JacobianL>, .lanes_step = maps::L,
     .plain_tangent = maps::PlainWithJacobian<maps::L, maps::JacobianL>},
    {.id = 13, .letter = 'M',
     .description = {"x", "1-y+|x|                  y", "x"},
     .defaults = {.xmin = -9.33, .xmax = 16, .ymin = -7, .ymax = 12},
     .limit = kNoLimit, .step = maps::M,
     .tangent = maps::WithJacobian<maps::M, maps::JacobianM>, .lanes_step = maps::M,
     .plain_tangent = maps::PlainWithJacobian<maps::M, maps::JacobianM>, .inverse = maps::InverseM},
    // The user's own, compiled from the user function file, which gives its
    // title and its defaults.
    {.id = kUserFunction, .letter = 'U', .description = {}, .defaults = {}, .limit = maps::kLimit,
     .step = maps::User,
     .tangent = maps::UserTangent},
};

// Function ids are 1 to kFunctionCount.
inline constexpr int16_t kFunctionCount = int16_t(std::size(kMapRows));

// The row of an id, nullptr for an id that names no map.
constexpr const MapRow* MapRowOf(int16_t function_id) {
  for (const MapRow& row : kMapRows)
    if (row.id == function_id) return &row;
  return nullptr;
}
constexpr bool IsFunctionId(int16_t function_id) {
  for (const MapRow& row : kMapRows)
    if (row.id == function_id) return true;
  return false;
}

// The id of the map with this letter, 0 for none.
constexpr int16_t FunctionIdOf(char letter) {
  for (const MapRow& row : kMapRows)
    if (row.letter == letter) return row.id;
  return 0;
}

inline constexpr int16_t kFunctionE = FunctionIdOf('E');  // the Julia set draws E's with F
inline constexpr int16_t kFunctionF = FunctionIdOf('F');

namespace maps {

constexpr bool RowsAreWellFormed() {
  for (int16_t id = 1; id <= kFunctionCount; ++id) {
    int rows_of_id = 0;
    for (const MapRow& row : kMapRows) rows_of_id += row.id == id;
    if (rows_of_id != 1) return false;
  }
  for (const MapRow& row : kMapRows)
    if (row.id < 1 || row.id > kFunctionCount || FunctionIdOf(row.letter) != row.id) return false;
  return FunctionIdOf('U') == kUserFunction;
}
static_assert(RowsAreWellFormed(), "each id from 1 up and each letter in one row, 14 for U");

}  // namespace maps

// Applies the map with this id to the current point; an id that names no map
// leaves the point unchanged. Function F looks at the picture the point is
// drawn into (without one, a blank picture).
void ApplyMap(RunState& run, const Canvas& picture, int16_t function_id);
void ApplyMap(RunState& run, int16_t function_id);

// The description line of a function, in code page 437, at most 100 characters.
std::string DescribeFunction(const RunState& run, int16_t function_id);
// The same line as the function list shows it.
std::string ListedDescription(const RunState& run, int16_t function_id);

// One map as a type of its own, so that a loop over it is compiled with the
// map inlined: the step of its row is a template argument (a direct call), the
// limit a constant.
template <MapStep Step, size_t Row>
struct MapOf {
  void operator()(RunState& run, const maps::MapParams& k, WorldPoint& p) const { Step(run, k, p, kLimit); }
  Jacobian Tangent(RunState& run, const maps::MapParams& k, WorldPoint& p) const { return kTangent(run, k, p, kLimit); }
  static constexpr MapTangent kTangent = kMapRows[Row].tangent;
  static constexpr double kLimit = kMapRows[Row].limit;
  static constexpr bool kMirrored = kMapRows[Row].mirrored;
  static constexpr LanesStep kLanesStep = kMapRows[Row].lanes_step.step;
  static constexpr bool kInLanes = kMapRows[Row].lanes_step.given;
};

// Whether the map is Function U, whose loops run its machine code where it has some.
template <class Map>
constexpr bool kIsUser = false;
template <size_t Row>
constexpr bool kIsUser<MapOf<maps::User, Row>> = true;

// What an id that names no map runs: nothing.
struct NoMap {
  void operator()(RunState&, const maps::MapParams&, WorldPoint&) const {}
  Jacobian Tangent(RunState&, const maps::MapParams&, WorldPoint&) const { return {1, 0, 0, 1}; }
  static constexpr double kLimit = kNoLimit;
  static constexpr bool kMirrored = false;
  static constexpr bool kInLanes = false;
};

namespace maps {

template <size_t Row>
using MapOfRow = MapOf<kMapRows[Row].step, Row>;

// A test of each row's id in turn, which the compiler makes one jump.
template <size_t Row, class F>
[[gnu::always_inline]] inline decltype(auto) WithMapFrom(int16_t function_id, F& f) {
  if constexpr (Row == std::size(kMapRows)) {
    return f(NoMap{});
  } else {
    if (function_id == kMapRows[Row].id) return f(MapOfRow<Row>{});
    return WithMapFrom<Row + 1>(function_id, f);
  }
}

}  // namespace maps

// Calls `f` with the map of an id (NoMap for an id that names none). A
// map takes the run state, its parameters and the point it moves.
template <class F>
decltype(auto) WithMap(int16_t function_id, F&& f) {
  return maps::WithMapFrom<0>(function_id, f);
}

}  // namespace core
