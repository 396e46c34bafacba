#pragma once
// The parameter plane's group kernels: a map's own step (its template in
// core/map_formulas.h) on the points of N orbits side by side, a lane each, in
// GCC's vector types of N doubles, with parameters of each lane's own. The
// file is included by one file per instruction set (plane_vector.cpp for the
// two lanes every x86-64 processor has, plane_vector_avx2.cpp for four,
// plane_vector_avx512.cpp for eight), each compiled for its own target: the
// lane count is the width of that target's registers, so that each compare
// and select is one instruction. Everything compiled here is internal to the
// file that includes it, so that no copy compiled for a wider target can stand
// in for another's; the one function they share, the whole rounding of a rare
// lane, is compiled for every processor (plane_vector.cpp).
// Contracting a product and a sum into one fused operation would change the
// bits, so those files are compiled without it (CMakeLists.txt).
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/maps.h"
#include "core/real48.h"

namespace render::lanes {

// One call of a group kernel: the parameters of up to kMaxPixels pixels in,
// the iterate each escaped at (0: bounded) and where its orbit ended out.
struct Group {
  static constexpr int kMaxPixels = 32;
  double a[kMaxPixels], b[kMaxPixels], c[kMaxPixels], d[kMaxPixels];
  double mu[kMaxPixels], cos_mu[kMaxPixels], sin_mu[kMaxPixels];
  int32_t escaped_at[kMaxPixels];
  double end_x[kMaxPixels], end_y[kMaxPixels];
};
// The orbits of a group's pixels from (x0, y0), held values, `iterations`
// iterates at most, escaped beyond the radius or at the map's limit.
using GroupKernel = void (*)(core::RunState& run, Group& group, double x0, double y0, int32_t iterations,
                             double radius_squared);
// The kernels of one instruction set: the pixels a call takes, and the kernel
// of each map by id (nullptr for a map without a lanes step).
struct KernelSet {
  int pixels = 0;
  GroupKernel by_id[core::kFunctionCount + 1] = {};
};
KernelSet KernelsSse2();
KernelSet KernelsAvx2();
KernelSet KernelsAvx512();

// RoundToReal48, compiled for every processor.
double RoundOne(double v);

namespace {

template <int N>
struct Types {
  typedef double Doubles __attribute__((vector_size(N * sizeof(double))));
  typedef int64_t Mask __attribute__((vector_size(N * sizeof(double))));
  typedef uint64_t Bits __attribute__((vector_size(N * sizeof(double))));
};

// Whether any lane of the mask is set: one test of the register where the
// target has it.
template <class Mask>
[[gnu::always_inline]] inline bool Any(Mask m) {
#if defined(__AVX512F__)
  if constexpr (sizeof(Mask) == 64) return _mm512_test_epi64_mask(__m512i(m), __m512i(m)) != 0;
#endif
#if defined(__AVX__)
  if constexpr (sizeof(Mask) == 32) return !_mm256_testz_si256(__m256i(m), __m256i(m));
#endif
#if defined(__SSE4_1__)
  if constexpr (sizeof(Mask) == 16) return !_mm_testz_si128(__m128i(m), __m128i(m));
#elif defined(__SSE2__)
  if constexpr (sizeof(Mask) == 16) return _mm_movemask_pd(__m128d(m)) != 0;
#endif
  int64_t any = 0;
  for (size_t i = 0; i < sizeof(Mask) / sizeof(int64_t); ++i) any |= m[i];
  return any != 0;
}

// N lanes of doubles, the operations of a map's formula on them (a double
// in an operation stands in every lane).
template <int N>
struct Wide {
  using V = typename Types<N>::Doubles;
  V v;
  friend Wide operator+(Wide p, Wide q) { return {p.v + q.v}; }
  friend Wide operator-(Wide p, Wide q) { return {p.v - q.v}; }
  friend Wide operator*(Wide p, Wide q) { return {p.v * q.v}; }
  friend Wide operator/(Wide p, Wide q) { return {p.v / q.v}; }
  friend Wide operator+(Wide p, double s) { return {p.v + s}; }
  friend Wide operator-(Wide p, double s) { return {p.v - s}; }
  friend Wide operator*(Wide p, double s) { return {p.v * s}; }
  friend Wide operator/(Wide p, double s) { return {p.v / s}; }
  friend Wide operator+(double s, Wide p) { return {s + p.v}; }
  friend Wide operator-(double s, Wide p) { return {s - p.v}; }
  friend Wide operator*(double s, Wide p) { return {s * p.v}; }
  friend Wide operator/(double s, Wide p) { return {s / p.v}; }
};

// A mask of lanes, each all ones or all zeros.
template <int N>
struct WideMask {
  typename Types<N>::Mask m;
};

template <int N>
[[gnu::always_inline]] inline typename Types<N>::Doubles AbsOf(typename Types<N>::Doubles v) {
  return (typename Types<N>::Doubles)((typename Types<N>::Mask)v & INT64_MAX);
}
template <int N>
[[gnu::always_inline]] inline Wide<N> Abs(Wide<N> v) {
  return {AbsOf<N>(v.v)};
}

// The formulas' escape guard, lane by lane (see core::maps::Escaped).
template <int N>
[[gnu::always_inline]] inline WideMask<N> Escaped(Wide<N> v, double limit) {
  return {AbsOf<N>(v.v) >= limit};
}
template <int N>
[[gnu::always_inline]] inline WideMask<N> Escaped(Wide<N> x, Wide<N> y, double limit) {
  const auto ax = AbsOf<N>(x.v), ay = AbsOf<N>(y.v);
  return {(ax > ay ? ax : ay) >= limit};
}

// The whole rounding of each lane that is not ordinary, the others' bits
// as rounded: rare (zero's negative, a tiny value, an overflow).
template <int N>
[[gnu::noinline]] typename Types<N>::Doubles RoundRareLanes(typename Types<N>::Doubles v,
                                                            typename Types<N>::Mask ordinary,
                                                            typename Types<N>::Doubles rounded) {
  for (int i = 0; i < N; ++i)
    if (!ordinary[i]) rounded[i] = RoundOne(v[i]);
  return rounded;
}

// RoundToReal48 of each lane: its two operations on the bits where the
// magnitude lies in 2^-128 .. below 2^126 (where rounding cannot leave the
// range) or the value is +0, which they keep.
template <int N>
[[gnu::always_inline]] inline typename Types<N>::Doubles RoundLanes(typename Types<N>::Doubles v) {
  using T = Types<N>;
  constexpr double kLow = 0x1p-128, kHigh = 0x1p126;
  const auto bits = (typename T::Bits)v;
  const auto rounded = (typename T::Doubles)((bits + 0x1000) & ~core::kDroppedBits);
  const auto magnitude = AbsOf<N>(v);
  const typename T::Mask ordinary = ((magnitude >= kLow) & (magnitude < kHigh)) | (typename T::Mask)(bits == 0);
  if (Any(~ordinary)) [[unlikely]]
    return RoundRareLanes<N>(v, ordinary, rounded);
  return rounded;
}

// A coordinate of each lane's orbit, held as a Real48 holds it.
template <int N>
class HeldWide {
 public:
  HeldWide(Wide<N> v) : value_{RoundLanes<N>(v.v)} {}  // NOLINT: stores round, as Real48's do
  static HeldWide Held(typename Types<N>::Doubles held) {
    HeldWide h;
    h.value_.v = held;
    return h;
  }
  HeldWide() = default;  // zero in every lane
  Wide<N> value() const { return value_; }

 private:
  Wide<N> value_{};
};

template <int N>
struct WidePoint {
  HeldWide<N> x, y;
};

// A map's parameters, each lane's own.
template <int N>
struct WideParams {
  Wide<N> a, b, c, d, mu, cos_mu, sin_mu;
};

// The guard of a formula on lanes: the formula in every lane (formulas have
// no side effects), the limit as held in those that escaped.
template <int N, class Formula>
[[gnu::always_inline]] inline auto GuardedBy(WideMask<N> escaped, double limit, const Formula& formula)
    -> decltype(formula()) {
  const auto image = formula();
  if (!Any(escaped.m)) [[likely]]
    return image;
  const typename Types<N>::Doubles at_limit = RoundOne(limit) - typename Types<N>::Doubles{};
  if constexpr (std::is_same_v<decltype(formula()), WidePoint<N>>) {
    return {HeldWide<N>::Held(escaped.m ? at_limit : image.x.value().v),
            HeldWide<N>::Held(escaped.m ? at_limit : image.y.value().v)};
  } else {
    return Wide<N>{escaped.m ? at_limit : image.v};
  }
}

// Each map's lanes step as the template it is (its row names one instance of
// it, for two lanes and the run's parameters).
template <char Letter>
struct LanesFormula {
  static constexpr bool kGiven = false;
};
#define ZORVANE_LANES_FORMULA(L)                                                  \
  template <>                                                                     \
  struct LanesFormula<#L[0]> {                                                    \
    static constexpr bool kGiven = true;                                          \
    template <class... A>                                                         \
    [[gnu::always_inline]] static void Step(A&... a) { core::maps::L(a...); }     \
  };
ZORVANE_LANES_FORMULA(C)
ZORVANE_LANES_FORMULA(D)
ZORVANE_LANES_FORMULA(E)
ZORVANE_LANES_FORMULA(G)
ZORVANE_LANES_FORMULA(H)
ZORVANE_LANES_FORMULA(I)
ZORVANE_LANES_FORMULA(K)
ZORVANE_LANES_FORMULA(L)
ZORVANE_LANES_FORMULA(M)
#undef ZORVANE_LANES_FORMULA

template <size_t... Row>
constexpr bool FormulasMatchRows(std::index_sequence<Row...>) {
  return ((LanesFormula<core::kMapRows[Row].letter>::kGiven == core::kMapRows[Row].lanes_step.given) && ...);
}
static_assert(FormulasMatchRows(std::make_index_sequence<std::size(core::kMapRows)>()),
              "a formula here for each row that names a lanes step, and for no other");

// N pixels in flight: their parameters, their points, the lanes still
// iterating and the iterate each escaped at.
template <int N>
struct Lane {
  WideParams<N> v;
  WidePoint<N> p;
  typename Types<N>::Mask active, when;
};

// One iterate of a lane group: lanes that are done keep their point and
// their iterate; a lane escapes as the one-pixel path's pixel does, beyond
// the radius or at the map's limit.
template <int N, size_t Row>
[[gnu::always_inline]] inline void Step(core::RunState& run, Lane<N>& l, int32_t n, double radius_squared) {
  constexpr double kLimit = core::kMapRows[Row].limit;
  const double limit = kLimit;
  WidePoint<N> q = l.p;
  LanesFormula<core::kMapRows[Row].letter>::Step(run, l.v, q, limit);
  const auto x = l.active ? q.x.value().v : l.p.x.value().v;
  const auto y = l.active ? q.y.value().v : l.p.y.value().v;
  l.p = {HeldWide<N>::Held(x), HeldWide<N>::Held(y)};
  const auto ax = AbsOf<N>(x), ay = AbsOf<N>(y);
  const typename Types<N>::Mask out = (x * x + y * y > radius_squared) | ((ax > ay ? ax : ay) >= kLimit);
  const typename Types<N>::Mask now = l.active & out;
  l.when = now ? (typename Types<N>::Mask{} + n) : l.when;
  l.active &= ~now;
}

template <int N>
[[gnu::always_inline]] inline Wide<N> Load(const double* from) {
  Wide<N> w;
  std::memcpy(&w.v, from, sizeof w.v);
  return w;
}

// G groups of N lanes side by side, so that each one's arithmetic fills the
// others' waits for their results.
template <int N, int G, size_t Row>
[[gnu::flatten]] void RunGroups(core::RunState& run, Group& io, double x0, double y0, int32_t iterations,
                                double radius_squared) {
  static_assert(N * G <= Group::kMaxPixels);
  using D = typename Types<N>::Doubles;
  Lane<N> g[G] = {};
#pragma GCC unroll 8
  for (int k = 0; k < G; ++k) {
    const int at = k * N;
    g[k].v = {Load<N>(io.a + at),  Load<N>(io.b + at),      Load<N>(io.c + at),     Load<N>(io.d + at),
              Load<N>(io.mu + at), Load<N>(io.cos_mu + at), Load<N>(io.sin_mu + at)};
    g[k].p = {HeldWide<N>::Held(x0 - D{}), HeldWide<N>::Held(y0 - D{})};
    g[k].active = ~typename Types<N>::Mask{};
    g[k].when = typename Types<N>::Mask{};
  }
  for (int32_t n = 1; n <= iterations; ++n) {
    typename Types<N>::Mask active{};
#pragma GCC unroll 8
    for (int k = 0; k < G; ++k) {
      Step<N, Row>(run, g[k], n, radius_squared);
      active |= g[k].active;
    }
    if (!Any(active)) break;
  }
#pragma GCC unroll 8
  for (int k = 0; k < G; ++k)
    for (int i = 0; i < N; ++i) {
      io.escaped_at[k * N + i] = int32_t(g[k].when[i]);
      io.end_x[k * N + i] = g[k].p.x.value().v[i];
      io.end_y[k * N + i] = g[k].p.y.value().v[i];
    }
}

template <int N, int G, size_t... Row>
KernelSet MakeKernels(std::index_sequence<Row...>) {
  KernelSet set;
  set.pixels = N * G;
  (
      [&] {
        if constexpr (core::kMapRows[Row].lanes_step.given) set.by_id[core::kMapRows[Row].id] = RunGroups<N, G, Row>;
      }(),
      ...);
  return set;
}

// The kernels of N lanes, G groups interleaved.
template <int N, int G>
KernelSet Kernels() {
  return MakeKernels<N, G>(std::make_index_sequence<std::size(core::kMapRows)>());
}

}  // namespace
}  // namespace render::lanes
