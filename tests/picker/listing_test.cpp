// The listing's entries: their parts, their text and their orders.
#include <gtest/gtest.h>

#include <random>

#include "picker/listing.h"

namespace {

using picker::DirEntry;
using picker::MakeEntry;
using picker::SortOrder;

// Builds a DOS time stamp with the date in the high 16 bits and the time in the low ones, seconds
// left at 0. Noon on 4 July 1996 is 16 << 9 | 7 << 5 | 4 = 0x20E4 and 12 << 11 = 0x6000, together
// 0x20E46000. Seven bits hold the year, so it must lie in 1980..2107.
uint32_t Packed(int year, int month, int day, int hour, int minute) {
  return uint32_t((year - 1980) << 9 | month << 5 | day) << 16 | uint32_t(hour << 11 | minute << 5);
}

// A dot in first place does not split: ".hidden.txt" divides at its second dot and ".bashrc" has
// no extension. The two parts are upper-cased, while full_name keeps the spelling on disk.
TEST(PickerEntries, NameAndExtensionSplitAtTheFirstDot) {
  struct {
    const char* full;
    const char* name;
    const char* extension;
  } cases[] = {
      {"spiral.gph", "SPIRAL", "GPH"}, {"archive.tar.gz", "ARCHIVE", "TAR.GZ"}, {"noext", "NOEXT", ""},
      {".bashrc", ".BASHRC", ""},      {".hidden.txt", ".HIDDEN", "TXT"},       {"..", "..", ""},
      {"a-very-long-name.frm", "A-VERY-LONG-NAME", "FRM"},
  };
  for (const auto& c : cases) {
    DirEntry e = MakeEntry(c.full, 0, 0, 0x20);
    EXPECT_EQ(e.name, c.name) << c.full;
    EXPECT_EQ(e.extension, c.extension) << c.full;
    EXPECT_EQ(e.full_name, c.full);
  }
}

// The name is cut to 12 characters and the size to its first 8 digits. A size above the signed
// 32-bit maximum is shown as that maximum first, so 0xFFFFFFFF becomes 2147483647 and then
// 21474836.
TEST(PickerEntries, ZoomedLines) {
  struct {
    const char* name;
    uint32_t size;
    uint32_t time;
    uint8_t attributes;
    const char* line;
  } cases[] = {
      {"a.txt", 0, Packed(1996, 7, 4, 12, 0), 0x20, "a.txt              0    Jul 04,1996    12:00a     A"},
      {"a.txt", 7, Packed(2024, 12, 31, 13, 5), 0x20, "a.txt              7    Dec 31,2024     1:05p     A"},
      {"a.txt", 7, Packed(2001, 2, 3, 0, 7), 0x21, "a.txt              7    Feb 03,2001     0:07a  R  A"},
      {"big", 123456789, Packed(1980, 1, 1, 23, 59), 0x27, "big         12345678    Jan 01,1980    11:59p  RHSA"},
      {"d", 0, Packed(2107, 12, 31, 1, 0), 0x10, "d              <DIR>    Dec 31,2107     1:00a      "},
      {"twelve-chars-and-more.x", 5, Packed(2000, 5, 9, 9, 9), 0, "twelve-chars       5    May 09,2000     9:09a      "},
      {"huge", 0xFFFFFFFFu, Packed(2000, 5, 9, 9, 9), 0, "huge        21474836    May 09,2000     9:09a      "},
  };
  for (const auto& c : cases) {
    std::string line = picker::ZoomedText(MakeEntry(c.name, c.size, c.time, c.attributes));
    EXPECT_EQ(line, c.line) << c.name;
    EXPECT_EQ(line.size(), 51u);
  }
  EXPECT_EQ(picker::GridText(MakeEntry("..", 0, 0, 0x10)), "..          ");
}

// Entries with many ties and long names, in DOS order.
std::vector<DirEntry> Mixed() {
  std::mt19937 random(3);
  // Some names differ only in case or only after the eighth character; with few sizes and times as
  // well, many entries tie.
  const char* names[] = {"a", "B", "abcdefgh", "abcdefghi", "abcdefghj", "ABCDEFGH", "zz", "m.n"};
  const char* exts[] = {"", "gph", "GPH", "abcdefghij", "abcdefghik", "x"};
  std::vector<DirEntry> entries;
  for (int i = 0; i < 400; ++i) {
    std::string name = std::string(names[random() % 8]) + (random() % 3 ? "" : std::to_string(random() % 5));
    std::string ext = exts[random() % 6];
    uint32_t time = random() % 2 ? Packed(2050, 1, 1, 1, 1) : Packed(1999, 1, 1, 1, random() % 60);
    DirEntry e = MakeEntry(ext.empty() ? name : name + "." + ext, random() % 7, time, 0x20);
    // The place in DOS order, given before any shuffling, so that a sort can return to it.
    e.number = uint32_t(i + 1);
    entries.push_back(e);
  }
  return entries;
}

TEST(PickerSort, EachOrderSortsByItsRule) {
  for (int order = 1; order <= 6; ++order) {
    std::vector<DirEntry> entries = Mixed();
    std::shuffle(entries.begin(), entries.end(), std::mt19937(order));
    picker::SortEntries(entries, SortOrder(order), "ABCDEFGH.GPH");
    ASSERT_EQ(entries.size(), 400u);
    // Ties are allowed, so each neighbour pair is only required not to be the wrong way round.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
      ASSERT_FALSE(picker::ComesAfter(entries[i], entries[i + 1], SortOrder(order), "ABCDEFGH.GPH"))
          << "order " << order << " at " << i << ": " << entries[i].full_name << " before " << entries[i + 1].full_name;
  }
}

TEST(PickerSort, OrderSixKeepsTheOthersInDosOrder) {
  std::vector<DirEntry> entries = Mixed();
  picker::SortEntries(entries, SortOrder::kDosCurrentFirst, "ABCDEFGH.GPH");
  size_t current = 0;
  while (current < entries.size() && entries[current].name == "ABCDEFGH" && entries[current].extension == "GPH") ++current;
  ASSERT_GT(current, 1u);  // several, as names differing in case are on a Linux host
  for (size_t i = current; i + 1 < entries.size(); ++i) ASSERT_LT(entries[i].number, entries[i + 1].number);
}

// 2044 is 64 years after 1980, and 64 << 9 sets the top bit of the stamp: 0x80210000 against
// 0x7F9F0000 for the last day of 2043. Compared as signed numbers, the newer file would come
// first.
TEST(PickerSort, DatesFrom2044OnComeAfterTheEarlierOnes) {
  std::vector<DirEntry> entries = {MakeEntry("new", 0, Packed(2044, 1, 1, 0, 0), 0), MakeEntry("old", 0, Packed(2043, 12, 31, 0, 0), 0)};
  picker::SortEntries(entries, SortOrder::kTime, "");
  EXPECT_EQ(entries[0].full_name, "old");
}

}  // namespace
