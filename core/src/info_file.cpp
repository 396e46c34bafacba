/*
 * Turns a VitalInfo into a flat run of 6-byte reals and back, with no header or tags: a value is
 * known by its position alone. The order is the window's four bounds, two grid sizes, the
 * iteration count, the point count n, n start points, n end points, the plotted count, the
 * function number, then a, b, c, d and mu. The writer and the reader must therefore change
 * together. Since n sets where the later records lie, decoding checks it before it stores
 * anything.
 */
#include "core/info_file.h"

#include <algorithm>
#include <optional>

#include "core/maps.h"
#include "core/numeric.h"
#include "core/real48.h"

namespace core {

namespace {

constexpr size_t kRecordBytes = 6;

class RecordWriter {
 public:
  void Put(double v) {
    const Real48Bytes b = ToReal48Bytes(v);
    bytes_.insert(bytes_.end(), b.begin(), b.end());
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::optional<double> Next() {
    // at_ moves by whole records and only after this test, so it never passes the size and the
    // unsigned difference cannot wrap. After a failed read it stays put, and later reads fail too.
    if (bytes_.size() - at_ < kRecordBytes) return std::nullopt;
    Real48Bytes b;
    for (auto& byte : b) byte = bytes_[at_++];
    return FromReal48Bytes(b);
  }
  // Reads by record number without moving at_; record 7 needs 48 bytes.
  std::optional<double> At(size_t record) const {
    if (bytes_.size() < (record + 1) * kRecordBytes) return std::nullopt;
    Real48Bytes b;
    for (size_t i = 0; i < kRecordBytes; ++i) b[i] = bytes_[record * kRecordBytes + i];
    return FromReal48Bytes(b);
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

int16_t Low16Round(double v) { return Low16(SaturatingRound(v)); }

}  // namespace

// With 2 points this gives 4 * 2 + 15 = 23 records, 138 bytes.
std::vector<uint8_t> EncodeInfoFile(const VitalInfo& vital) {
  RecordWriter out;
  const GraphicsWindow& w = vital.window;
  for (double v : {double(w.xmin), double(w.xmax), double(w.ymin), double(w.ymax)}) out.Put(v);
  out.Put(vital.grid_x);
  out.Put(vital.grid_y);
  out.Put(vital.iteration_count);
  const IterationStack& stack = vital.stack;
  out.Put(stack.point_count);
  for (int i = 1; i <= stack.point_count; ++i) {
    out.Put(stack.entry(i).start.x);
    out.Put(stack.entry(i).start.y);
  }
  for (int i = 1; i <= stack.point_count; ++i) {
    out.Put(stack.entry(i).end.x);
    out.Put(stack.entry(i).end.y);
  }
  out.Put(stack.plotted_count);
  out.Put(vital.function_id);
  for (double v : {double(vital.a), double(vital.b), double(vital.c), double(vital.d), double(vital.mu)}) out.Put(v);
  return out.Take();
}

// Both kBad results come before vital is written to, while kEndedEarly can leave it partly
// overwritten.
InfoFileStatus DecodeInfoFile(std::span<const uint8_t> bytes, VitalInfo& vital) {
  RecordReader in(bytes);
  if (const auto n = in.At(7)) {
    const int16_t count = Low16Round(*n);
    if (count < 0 || count > IterationStack::kMaxPoints) return InfoFileStatus::kBadPointCount;
    // The function number follows 8 leading records, 4 per point and the plotted count: record 17
    // for 2 points. A file too short to hold it passes here.
    if (const auto id = in.At(9 + 4 * size_t(count))) {
      const int16_t function_id = Low16Round(*id);
      if (!IsFunctionId(function_id)) return InfoFileStatus::kBadFunctionId;
    }
  }
  GraphicsWindow& w = vital.window;
  for (Real48* v : {&w.xmin, &w.xmax, &w.ymin, &w.ymax}) {
    const auto r = in.Next();
    if (!r) return InfoFileStatus::kEndedEarly;
    *v = *r;
  }
  vital.working_window = w;
  const auto grid_x = in.Next(), grid_y = in.Next(), count = in.Next(), n = in.Next();
  if (grid_x) vital.grid_x = Low16Round(*grid_x);
  if (grid_y) vital.grid_y = Low16Round(*grid_y);
  if (count) {
    int32_t c = SaturatingRound(*count);
    // A negative count is raised by 32767: -2767 becomes 30000.
    vital.iteration_count = c < 0 ? c + 32767 : c;
  }
  if (!n) return InfoFileStatus::kEndedEarly;
  IterationStack& stack = vital.stack;
  // Until the plotted count is read, all n points count as plotted, which stands if the file ends
  // first.
  stack.point_count = stack.plotted_count = Low16Round(*n);
  for (int i = 1; i <= stack.point_count; ++i) {
    const auto x = in.Next(), y = in.Next();
    if (!x || !y) return InfoFileStatus::kEndedEarly;
    stack.entry(i).start = {*x, *y};
  }
  for (int i = 1; i <= stack.point_count; ++i) {
    // End points may be missing: each one then takes its start point.
    const auto x = in.Next(), y = in.Next();
    stack.entry(i).end = x && y ? WorldPoint{*x, *y} : stack.entry(i).start;
  }
  // A plotted count outside 0 to n would have the next batch start before
  // entry 1 or skip points that were never drawn.
  if (const auto plotted = in.Next()) stack.plotted_count = std::clamp(Low16Round(*plotted), int16_t(0), stack.point_count);
  const auto id = in.Next();
  // Missing trailing values are filled in: function 1 here, 1 for a to d, 0 for mu.
  vital.function_id = vital.function_picked = id ? Low16Round(*id) : int16_t(1);
  for (Real48* v : {&vital.a, &vital.b, &vital.c, &vital.d}) {
    const auto r = in.Next();
    *v = r ? *r : 1.0;
  }
  const auto mu = in.Next();
  SetMu(vital, mu ? *mu : 0.0);
  return InfoFileStatus::kRead;
}

// Returns the message for a failure, or nullopt on success; v may already be changed when a
// message comes back.
std::optional<std::string> ReadInfoFileBytes(std::string_view name, std::span<const uint8_t> bytes, VitalInfo& v,
                                             bool points_needed) {
  const std::string foreign = std::string(name) + " is not an information file: ";
  switch (DecodeInfoFile(bytes, v)) {
    case InfoFileStatus::kRead: break;
    case InfoFileStatus::kEndedEarly: return foreign + "it ends before its last start point";
    case InfoFileStatus::kBadPointCount: return foreign + "its point count is not 0 to 999";
    case InfoFileStatus::kBadFunctionId: return foreign + "its function is not 1 to " + std::to_string(kFunctionCount);
  }
  // R takes a shorter file, but one longer than S writes was not written by
  // S (a random file can read as a small stack).
  if (bytes.size() > InfoFileBytes(v.stack.point_count))
    return foreign + "it is longer than its " + std::to_string(v.stack.point_count) + " points need";
  if (points_needed && v.stack.point_count == 0) return std::string(name) + " has no points on its stack";
  return std::nullopt;
}

}  // namespace core
