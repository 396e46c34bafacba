/*
 * Checks how a VitalInfo is turned into the bytes of an info file and back. ThreePoints supplies
 * the sample that most tests encode; they then compare the six-byte Real48 records, decode them
 * again, or first cut or overwrite the bytes to see what the decoder accepts. The records run in a
 * fixed order: eight of header, two per start point, two per endpoint, then plotted count,
 * function id and five parameters. The point count in the header thus decides where all later
 * records lie.
 */
#include "core/info_file.h"

#include <gtest/gtest.h>

#include "core/maps.h"

namespace {

// Three points but only two plotted, so that the two counts cannot be mistaken for each other.
// SetMu is used instead of a plain assignment because it also fills sin_mu, which the round trip
// compares.
core::VitalInfo ThreePoints() {
  core::VitalInfo v;
  v.window = {-2, 2, -1.5, 1.5};
  v.grid_x = 4;
  v.grid_y = 3;
  v.iteration_count = 5000;
  v.stack.point_count = 3;
  v.stack.plotted_count = 2;
  // Stack entries count from 1; entry 2 starts at (0.5, -1) and ends at (0.5, 4).
  for (int i = 1; i <= 3; ++i) v.stack.entry(i) = {{0.25 * i, -0.5 * i}, {1.0 / i, 2.0 * i}};
  v.function_id = core::kUserFunction;
  v.a = 1.4, v.b = 0.3, v.c = -1, v.d = 2;
  core::SetMu(v, 30);
  return v;
}

TEST(InfoFile, LengthIsFifteenRecordsAndFourPerPoint) {
  core::VitalInfo empty;
  EXPECT_EQ(core::EncodeInfoFile(empty).size(), 90u);
  // 15 records and 4 for each of 3 points are 27, at 6 bytes each 162.
  EXPECT_EQ(core::EncodeInfoFile(ThreePoints()).size(), 162u);
  EXPECT_EQ(core::InfoFileBytes(0), 90u);
  EXPECT_EQ(core::InfoFileBytes(3), 162u);
  // 4011 records: 15 and 4 for each of 999 points, the largest count accepted.
  EXPECT_EQ(core::kLongestInfoFileBytes, 24066u);
}

TEST(InfoFile, RecordByRecord) {
  const auto bytes = core::EncodeInfoFile(ThreePoints());
  std::vector<double> records;
  for (size_t at = 0; at + 6 <= bytes.size(); at += 6) {
    core::Real48Bytes r;
    std::copy(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 6), r.begin());
    records.push_back(core::FromReal48Bytes(r));
  }
  // Values such as 1/3 and 1.4 have no exact binary form, so the wanted ones are rounded to Real48
  // as well; a plain double would not compare equal.
  const std::vector<double> want{-2, 2, -1.5, 1.5,                   // window
                                 4, 3, 5000, 3,                      // grid x, grid y, iterations, n
                                 0.25, -0.5, 0.5, -1, 0.75, -1.5,    // start points
                                 1, 2, core::R48(1.0 / 2), 4, core::R48(1.0 / 3), 6,  // endpoints
                                 2, 14,                              // plotted count, function id
                                 core::R48(1.4), core::R48(0.3), -1, 2, 30};
  EXPECT_EQ(records, want);
}

TEST(InfoFile, RoundTripGivesBackEveryRecord) {
  const core::VitalInfo saved = ThreePoints();
  core::VitalInfo read;
  ASSERT_EQ(core::DecodeInfoFile(core::EncodeInfoFile(saved), read), core::InfoFileStatus::kRead);
  EXPECT_EQ(double(read.window.xmin), -2);
  // The working window and, below, function_picked have no records of their own; decoding sets
  // them from the window and the function id.
  EXPECT_EQ(double(read.working_window.ymax), 1.5);
  EXPECT_EQ(read.grid_x, 4);
  EXPECT_EQ(read.iteration_count, 5000);
  EXPECT_EQ(read.stack.point_count, 3);
  EXPECT_EQ(read.stack.plotted_count, 2);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(double(read.stack.entry(i).start.y), double(saved.stack.entry(i).start.y));
    EXPECT_EQ(double(read.stack.entry(i).end.x), double(saved.stack.entry(i).end.x));
  }
  EXPECT_EQ(read.function_id, core::kUserFunction);
  EXPECT_EQ(read.function_picked, core::kUserFunction);
  EXPECT_EQ(double(read.b), double(saved.b));
  // The file holds mu alone, so its sine has to be worked out again on reading.
  EXPECT_EQ(double(read.sin_mu), double(saved.sin_mu));
}

TEST(InfoFile, FileWithoutEndpointsTakesStartPointsAndDefaults) {
  const core::VitalInfo saved = ThreePoints();
  auto bytes = core::EncodeInfoFile(saved);
  // 87 bytes: 14 whole records and 3 bytes that are ignored. Each endpoint then takes its start
  // point, and all three points count as plotted.
  bytes.resize(6 * (8 + 2 * 3) + 3);  // start points and half a record
  core::VitalInfo read;
  ASSERT_EQ(core::DecodeInfoFile(bytes, read), core::InfoFileStatus::kRead);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(double(read.stack.entry(i).end.x), double(saved.stack.entry(i).start.x));
  EXPECT_EQ(read.stack.plotted_count, 3);
  EXPECT_EQ(read.function_id, 1);
  EXPECT_EQ(double(read.a), 1.0);
  EXPECT_EQ(double(read.mu), 0.0);
}

TEST(InfoFile, FileEndingInTheStartPointsKeepsWhatCameBefore) {
  auto bytes = core::EncodeInfoFile(ThreePoints());
  // 66 bytes end after the x of the second start point. The status reports it, yet the header
  // already read stays in place.
  bytes.resize(6 * (8 + 3));
  core::VitalInfo read;
  EXPECT_EQ(core::DecodeInfoFile(bytes, read), core::InfoFileStatus::kEndedEarly);
  EXPECT_EQ(read.iteration_count, 5000);
  EXPECT_EQ(read.stack.point_count, 3);
}

TEST(InfoFile, OutOfRangeCountsChangeNothing) {
  struct Case {
    // Counted from 0: record 7 is the point count, and record 21, after 8 of header, 12 of points
    // and the plotted count, is the function id.
    int record;
    double value;
    core::InfoFileStatus expected;
  };
  for (const Case& c : {Case{7, -1, core::InfoFileStatus::kBadPointCount}, Case{7, 1000, core::InfoFileStatus::kBadPointCount},
                        Case{9 + 12, 0, core::InfoFileStatus::kBadFunctionId},
                        Case{9 + 12, core::kFunctionCount + 1, core::InfoFileStatus::kBadFunctionId}}) {
    auto bytes = core::EncodeInfoFile(ThreePoints());
    const auto r = core::ToReal48Bytes(c.value);
    std::copy(r.begin(), r.end(), bytes.begin() + 6 * c.record);
    core::VitalInfo read;
    EXPECT_EQ(core::DecodeInfoFile(bytes, read), c.expected) << c.record << " " << c.value;
    // 300 is what a new VitalInfo holds; the file says 5000.
    EXPECT_EQ(read.iteration_count, 300) << "nothing is taken from a refused file";
  }
}

TEST(InfoFile, APlottedCountOutsideTheStackIsHeldToIt) {
  // Unlike a bad point count, this one is not refused but brought into 0 to 3: -5 becomes 0 and 40
  // becomes 3.
  for (const auto& [plotted, want] : {std::pair{-5.0, 0}, std::pair{40.0, 3}, std::pair{2.0, 2}}) {
    auto bytes = core::EncodeInfoFile(ThreePoints());
    const auto r = core::ToReal48Bytes(plotted);
    // Record 20, at byte 120, is the first after the points.
    std::copy(r.begin(), r.end(), bytes.begin() + 6 * (8 + 12));
    core::VitalInfo read;
    ASSERT_EQ(core::DecodeInfoFile(bytes, read), core::InfoFileStatus::kRead);
    EXPECT_EQ(read.stack.plotted_count, want) << plotted;
  }
}

}  // namespace
