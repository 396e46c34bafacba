#pragma once
// The batch's inner loop: the kernel that every batch and the map benchmarks
// run, compiled once in the core.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/run_state.h"

namespace core {

// The caller's poll after an iterate, which says whether the batch stops. It
// makes the poll itself: one key peek (`KeyWaiting`, a poll the machine
// counts) and a read of the mouse buttons, and it says stop only when a key
// or a button was waiting. A reference to a callable: it must outlive the
// call it is passed to.
class StopTest {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, StopTest> && std::is_invocable_r_v<bool, F&>)
  StopTest(F&& test)  // NOLINT: made from the caller's lambda
      : context_(const_cast<void*>(static_cast<const void*>(std::addressof(test)))),
        call_([](void* context) -> bool { return (*static_cast<std::remove_reference_t<F>*>(context))(); }) {}
  bool operator()() const { return call_(context_); }

 private:
  void* context_;
  bool (*call_)(void*);
};

// `count` steps of the map with this id from the current point (none when
// count < 1), each iterate that lies strictly inside the window plotted in
// the plot colour, and with Function F its mirror image (-x, -y) as well.
// After every iterate comes the poll: one that would find nothing (no key
// waiting, no mouse button down, the host not due: `pc::Machine::QuietPolls`)
// the kernel counts itself as a key peek; at any other it asks `stop`, and
// stops there when that says true. The current point is the last iterate.
// Returns the steps made.
int32_t IterateOrbit(RunState& run, int16_t function_id, int32_t count, StopTest stop);

}  // namespace core
