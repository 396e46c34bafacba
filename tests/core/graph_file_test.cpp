// The graph file's bytes: the header field by field, the bands after it, the
// wide sizes of 256-colour bands, and files that end early.
#include "core/graph_file.h"

#include <gtest/gtest.h>

#include "core/real48.h"

namespace {

core::GraphFileHeader Header() {
  core::GraphFileHeader h;
  h.window = {-2, 2, -1.5, 1.5};
  h.driver = 9;
  h.mode = 2;
  h.format = 1;
  h.horizontal = 1;
  return h;
}

TEST(GraphFile, LayoutByteByByte) {
  // The bands differ in length and one is empty, so a swapped size or a wrong offset would show in
  // the bytes.
  const std::vector<uint8_t> b1{1, 2, 3}, b2{4}, b3{}, b4{5, 6};
  const auto bytes = core::EncodeGraphFile(Header(), {b1, b2, b3, b4});
  // The header takes 142 bytes: four 6-byte reals up to 24, three 16-bit words and one byte for
  // the orientation up to 31, reserved bytes up to 134, and four 16-bit sizes. The bands add 3 + 1
  // + 0 + 2 = 6.
  ASSERT_EQ(bytes.size(), 142u + 6);
  const double window[] = {-2, 2, -1.5, 1.5};
  for (int i = 0; i < 4; ++i) {
    const core::Real48Bytes r = core::ToReal48Bytes(window[i]);
    EXPECT_TRUE(std::equal(r.begin(), r.end(), bytes.begin() + 6 * i)) << "window value " << i;
  }
  const std::vector<uint8_t> words(bytes.begin() + 24, bytes.begin() + 31);
  EXPECT_EQ(words, (std::vector<uint8_t>{9, 0, 2, 0, 1, 0, 1})) << "driver, mode, format, horizontal";
  for (size_t i = 31; i < 134; ++i) EXPECT_EQ(bytes[i], 0) << "reserved byte " << i;
  const std::vector<uint8_t> sizes(bytes.begin() + 134, bytes.begin() + 142);
  // The sizes are stored low byte first, so 3, 1, 0 and 2 become 3 0 1 0 0 0 2 0.
  EXPECT_EQ(sizes, (std::vector<uint8_t>{3, 0, 1, 0, 0, 0, 2, 0}));
  const std::vector<uint8_t> images(bytes.begin() + 142, bytes.end());
  EXPECT_EQ(images, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  core::GraphFileHeader read;
  std::array<std::span<const uint8_t>, 4> bands;
  ASSERT_EQ(core::DecodeGraphFile(bytes, read, bands), core::GraphFileStatus::kRead);
  EXPECT_EQ(double(read.window.ymin), -1.5);
  EXPECT_EQ(read.driver, 9);
  EXPECT_EQ(read.mode, 2);
  EXPECT_EQ(read.horizontal, 1);
  EXPECT_EQ(read.band_sizes, (std::array<uint32_t, 4>{3, 1, 0, 2}));
  EXPECT_EQ(std::vector<uint8_t>(bands[3].begin(), bands[3].end()), b4);
}

TEST(GraphFile, BandsAbove64KTakeTheWideSizesOfTheReservedBytes) {
  // 76804 does not fit in 16 bits: 65536 go over, and 11268 remain in the old size field. The
  // marker SZ32 at byte 31 tells the reader to use the wide sizes.
  const std::vector<uint8_t> big(76804, 7), small(10, 1);
  const auto bytes = core::EncodeGraphFile(Header(), {big, small, big, small});
  EXPECT_EQ(std::string(bytes.begin() + 31, bytes.begin() + 35), "SZ32");
  EXPECT_EQ(bytes[134] | bytes[135] << 8, 76804 & 0xFFFF) << "the low half in the 16-bit size";
  core::GraphFileHeader read;
  std::array<std::span<const uint8_t>, 4> bands;
  ASSERT_EQ(core::DecodeGraphFile(bytes, read, bands), core::GraphFileStatus::kRead);
  EXPECT_EQ(read.band_sizes, (std::array<uint32_t, 4>{76804, 10, 76804, 10}));
  EXPECT_EQ(bands[2].size(), big.size());
  // The last band begins after both big ones, so its first byte is right only if the offsets are
  // added up from the wide sizes.
  EXPECT_EQ(bands[3][0], 1);
}

TEST(GraphFile, EndedEarlyOrBadOrientationIsNoGraph) {
  const std::vector<uint8_t> b(5, 3);
  const auto whole = core::EncodeGraphFile(Header(), {b, b, b, b});
  core::GraphFileHeader read;
  std::array<std::span<const uint8_t>, 4> bands;
  // The lengths are an empty file, one byte less than the header, the header without its bands,
  // and one byte less than the whole. The third has a complete header, but its sizes promise 20
  // bytes that do not follow.
  for (size_t length : {size_t(0), size_t(141), size_t(142), whole.size() - 1}) {
    const std::span<const uint8_t> part(whole.data(), length);
    EXPECT_EQ(core::DecodeGraphFile(part, read, bands), core::GraphFileStatus::kTooShort) << length;
  }
  auto turned = whole;
  // Byte 30 is the orientation. All the lengths in this copy are right, so only the value 2 can be
  // the reason for refusing it.
  turned[30] = 2;
  EXPECT_EQ(core::DecodeGraphFile(turned, read, bands), core::GraphFileStatus::kBadHorizontal);
}

}  // namespace
