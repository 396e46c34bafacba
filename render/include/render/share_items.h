#pragma once
// Work shared among threads: the items are taken one at a time from a common
// count, so which thread runs an item never changes what the item computes.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "render/render.h"

namespace render {

// Runs `work(item, state)` for items 0 .. count - 1, each once, on up to
// `thread_count` threads (this one among them; at most one an item and
// kMaxThreads), until `stop`. Each thread works on a state of its own, what
// `make_state()` returns.
template <class MakeState, class Work>
void ShareItems(int count, int thread_count, const std::atomic<bool> &stop, const MakeState &make_state,
                const Work &work) {
  std::atomic<int> next{0};
  auto run = [&] {
    auto state = make_state();
    for (int i; !stop.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) work(i, state);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < std::clamp(thread_count, 1, std::clamp(count, 1, kMaxThreads)); ++t) helpers.emplace_back(run);
  run();
  for (std::thread &t : helpers) t.join();
}

}  // namespace render
