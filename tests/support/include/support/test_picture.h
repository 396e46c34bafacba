#pragma once
// A picture for the numeric core's tests: 640 x 480 pixels of 16 colours, as
// the machine's VGA screen holds them, with no machine around it.
#include <cstdint>
#include <limits>
#include <vector>

#include "core/canvas.h"
#include "core/orbit.h"
#include "core/window.h"

struct TestPicture {
  static constexpr core::ScreenExtent kExtent{639, 479};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480);
  core::Canvas canvas() { return {pixels.data(), 640, 480, 15}; }
  // The pixel of a world point in the window (0 off it).
  uint8_t At(const core::VitalInfo& v, double x, double y) {
    const core::Pixel p = core::WorldToPixel(v, x, y);
    return canvas().GetPixel(p.column, p.row);
  }
};

// The batch's polls where no input ever comes: every poll a quiet one.
struct NeverStops final : core::OrbitPoll {
  uint32_t QuietPolls() override { return std::numeric_limits<uint32_t>::max(); }
  void CountQuietPolls(uint32_t polls) override { counted += polls; }
  bool Stop() override { return false; }
  uint64_t counted = 0;
};
