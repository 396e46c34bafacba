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
// of each map by id (nullptr for a map without a lanes step), as it is and
// for a radius whose test finds every orbit that reaches the map's limits.
struct KernelSet {
  int pixels = 0;
  GroupKernel by_id[core::kFunctionCount + 1] = {};
  GroupKernel within_limit_by_id[core::kFunctionCount + 1] = {};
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
  typedef int32_t Counts __attribute__((vector_size(N * sizeof(int32_t))));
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
// in an operation stands in every lane). Where kGuard is false the lanes are
// known to lie within the map's limits (an orbit that reached them has left
// the plane's loop), and the formulas' guards cost nothing.
template <int N, bool kGuard>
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

// A mask of lanes, each all ones or all zeros; none at all where the lanes
// are known to lie within the limits.
template <int N>
struct WideMask {
  typename Types<N>::Mask m;
};
struct NoneEscaped {};

template <int N>
[[gnu::always_inline]] inline typename Types<N>::Doubles AbsOf(typename Types<N>::Doubles v) {
  return (typename Types<N>::Doubles)((typename Types<N>::Mask)v & INT64_MAX);
}
template <int N, bool kGuard>
[[gnu::always_inline]] inline Wide<N, kGuard> Abs(Wide<N, kGuard> v) {
  return {AbsOf<N>(v.v)};
}

// The formulas' escape guard, lane by lane (see core::maps::Escaped).
template <int N>
[[gnu::always_inline]] inline WideMask<N> Escaped(Wide<N, true> v, double limit) {
  return {AbsOf<N>(v.v) >= limit};
}
template <int N>
[[gnu::always_inline]] inline WideMask<N> Escaped(Wide<N, true> x, Wide<N, true> y, double limit) {
  const auto ax = AbsOf<N>(x.v), ay = AbsOf<N>(y.v);
  return {(ax > ay ? ax : ay) >= limit};
}
template <int N>
[[gnu::always_inline]] inline NoneEscaped Escaped(Wide<N, false>, double) {
  return {};
}
template <int N>
[[gnu::always_inline]] inline NoneEscaped Escaped(Wide<N, false>, Wide<N, false>, double) {
  return {};
}

// Whether every lane of the mask is set.
template <class Mask>
[[gnu::always_inline]] inline bool All(Mask m) {
#if defined(__AVX__)
  if constexpr (sizeof(Mask) == 32) return _mm256_testc_si256(__m256i(m), __m256i(Mask{} - 1));
#endif
#if defined(__SSE2__)
  if constexpr (sizeof(Mask) == 16) return _mm_movemask_pd(__m128d(m)) == 3;
#endif
  return !Any(~m);
}

// Whether RoundToReal48 of every lane is its two operations on the bits:
// each magnitude lies in 2^-128 .. below 2^126 (where rounding cannot leave
// the range) or the value is +0, which they keep. On AVX-512, in its mask
// registers.
template <int N>
[[gnu::always_inline]] inline bool AllOrdinary(typename Types<N>::Doubles v) {
  using T = Types<N>;
  constexpr double kLow = 0x1p-128, kHigh = 0x1p126;
  const auto magnitude = AbsOf<N>(v);
#if defined(__AVX512F__)
  if constexpr (N == 8) {
    const __mmask8 in_range = _mm512_mask_cmp_pd_mask(_mm512_cmp_pd_mask(__m512d(magnitude), _mm512_set1_pd(kLow), _CMP_GE_OQ),
                                                      __m512d(magnitude), _mm512_set1_pd(kHigh), _CMP_LT_OQ);
    const __mmask8 zero = _mm512_cmpeq_epi64_mask(__m512i(v), _mm512_setzero_si512());
    return __mmask8(in_range | zero) == 0xFF;
  }
#endif
  const typename T::Mask in_range = (magnitude >= kLow) & (magnitude < kHigh);
#if !defined(__SSE4_1__)
  // Without a 64-bit integer compare, +0 takes the whole rounding too.
  if constexpr (N == 2) return All(in_range);
#endif
  return All(in_range | (typename T::Mask)((typename T::Bits)v == 0));
}

// The lanes of `yes` where the mask is set, of `no` elsewhere. Without a
// 64-bit integer compare (SSE2 alone) the compiler's select would test each
// lane on its own; the mask's bits select as well.
template <class V, class Mask>
[[gnu::always_inline]] inline V Select(Mask m, V yes, V no) {
#if !defined(__SSE4_1__)
  if constexpr (sizeof(Mask) == 16) return V((Mask(yes) & m) | (Mask(no) & ~m));
#endif
  return m ? yes : no;
}

// The whole rounding of every lane, for lanes of which one is not ordinary
// (rare: zero's negative, a tiny value, an overflow).
template <int N>
[[gnu::noinline]] typename Types<N>::Doubles RoundEachLane(typename Types<N>::Doubles v) {
  for (int i = 0; i < N; ++i) v[i] = RoundOne(v[i]);
  return v;
}

// RoundToReal48 of each lane.
template <int N>
[[gnu::always_inline]] inline typename Types<N>::Doubles RoundLanes(typename Types<N>::Doubles v) {
  if (!AllOrdinary<N>(v)) [[unlikely]]
    return RoundEachLane<N>(v);
  return (typename Types<N>::Doubles)(((typename Types<N>::Bits)v + 0x1000) & ~core::kDroppedBits);
}

// A coordinate of each lane's orbit, held as a Real48 holds it.
template <int N, bool kGuard>
class HeldWide {
 public:
  HeldWide(Wide<N, kGuard> v) : value_{RoundLanes<N>(v.v)} {}  // NOLINT: stores round, as Real48's do
  static HeldWide Held(typename Types<N>::Doubles held) {
    HeldWide h;
    h.value_.v = held;
    return h;
  }
  Wide<N, kGuard> value() const { return value_; }

 private:
  HeldWide() = default;
  Wide<N, kGuard> value_;
};

template <int N, bool kGuard>
struct WidePoint {
  HeldWide<N, kGuard> x, y;
};

// A map's parameters, each lane's own.
template <int N, bool kGuard>
struct WideParams {
  Wide<N, kGuard> a, b, c, d, mu, cos_mu, sin_mu;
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
  if constexpr (std::is_same_v<decltype(formula()), WidePoint<N, true>>) {
    return {HeldWide<N, true>::Held(Select(escaped.m, at_limit, image.x.value().v)),
            HeldWide<N, true>::Held(Select(escaped.m, at_limit, image.y.value().v))};
  } else {
    return Wide<N, true>{Select(escaped.m, at_limit, image.v)};
  }
}
template <class Formula>
[[gnu::always_inline]] inline auto GuardedBy(NoneEscaped, double, const Formula& formula) -> decltype(formula()) {
  return formula();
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
// iterating and the iterates each has made while it was.
template <int N>
struct Lane {
  using D = typename Types<N>::Doubles;
  D a, b, c, d, mu, cos_mu, sin_mu;
  D x, y;
  typename Types<N>::Mask active, steps;
};

// One iterate of a lane group: lanes that are done keep their point and
// their count; a lane escapes as the one-pixel path's pixel does, beyond the
// radius or at the map's limit (a test the radius makes where it lies
// within the limit: kLimitTest false).
template <int N, size_t Row, bool kGuard, bool kLimitTest>
[[gnu::always_inline]] inline void Step(core::RunState& run, Lane<N>& l, double radius_squared) {
  using W = Wide<N, kGuard>;
  using Held = HeldWide<N, kGuard>;
  constexpr double kLimit = core::kMapRows[Row].limit;
  const double limit = kLimit;
  const WideParams<N, kGuard> v{W{l.a},  W{l.b},      W{l.c},     W{l.d},
                                W{l.mu}, W{l.cos_mu}, W{l.sin_mu}};
  WidePoint<N, kGuard> q{Held::Held(l.x), Held::Held(l.y)};
  LanesFormula<core::kMapRows[Row].letter>::Step(run, v, q, limit);
  const auto x = Select(l.active, q.x.value().v, l.x);
  const auto y = Select(l.active, q.y.value().v, l.y);
  l.x = x, l.y = y;
  typename Types<N>::Mask out = x * x + y * y > radius_squared;
  if constexpr (kLimitTest) {
    const auto ax = AbsOf<N>(x), ay = AbsOf<N>(y);
    out |= (ax > ay ? ax : ay) >= kLimit;
  }
  l.steps -= l.active;
  l.active &= ~out;
}

template <int N>
[[gnu::always_inline]] inline typename Types<N>::Doubles Load(const double* from) {
  typename Types<N>::Doubles v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

// G groups of N lanes side by side, so that each one's arithmetic fills the
// others' waits for their results. The first iterate is guarded as the
// formulas are (the start may lie beyond the limits); after it every lane
// still iterating lies within them.
template <int N, int G, size_t Row, bool kLimitTest>
[[gnu::flatten]] void RunGroups(core::RunState& run, Group& io, double x0, double y0, int32_t iterations,
                                double radius_squared) {
  static_assert(N * G <= Group::kMaxPixels);
  using D = typename Types<N>::Doubles;
  Lane<N> g[G];
#pragma GCC unroll 8
  for (int k = 0; k < G; ++k) {
    const int at = k * N;
    g[k].a = Load<N>(io.a + at), g[k].b = Load<N>(io.b + at), g[k].c = Load<N>(io.c + at);
    g[k].d = Load<N>(io.d + at), g[k].mu = Load<N>(io.mu + at);
    g[k].cos_mu = Load<N>(io.cos_mu + at), g[k].sin_mu = Load<N>(io.sin_mu + at);
    g[k].x = x0 - D{}, g[k].y = y0 - D{};
    g[k].active = ~typename Types<N>::Mask{};
    g[k].steps = typename Types<N>::Mask{};
  }
  if (iterations >= 1) {
#pragma GCC unroll 8
    for (int k = 0; k < G; ++k) Step<N, Row, true, true>(run, g[k], radius_squared);
  }
  for (int32_t n = 2; n <= iterations; ++n) {
    typename Types<N>::Mask active{};
#pragma GCC unroll 8
    for (int k = 0; k < G; ++k) {
      Step<N, Row, false, kLimitTest>(run, g[k], radius_squared);
      active |= g[k].active;
    }
    if (!Any(active)) break;
  }
  // Stored a whole vector at a time: read lane by lane, the vectors would
  // live in memory throughout the loop.
  using Counts = typename Types<N>::Counts;
#pragma GCC unroll 8
  for (int k = 0; k < G; ++k) {
    const Counts escaped_at = __builtin_convertvector(g[k].steps & ~g[k].active, Counts);
    std::memcpy(io.escaped_at + k * N, &escaped_at, sizeof escaped_at);
    std::memcpy(io.end_x + k * N, &g[k].x, sizeof g[k].x);
    std::memcpy(io.end_y + k * N, &g[k].y, sizeof g[k].y);
  }
}

template <int N, int G, size_t... Row>
KernelSet MakeKernels(std::index_sequence<Row...>) {
  KernelSet set;
  set.pixels = N * G;
  (
      [&] {
        if constexpr (core::kMapRows[Row].lanes_step.given) {
          set.by_id[core::kMapRows[Row].id] = RunGroups<N, G, Row, true>;
          set.within_limit_by_id[core::kMapRows[Row].id] = RunGroups<N, G, Row, false>;
        }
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
