// Number texts and the string tools.
#include <gtest/gtest.h>

#include "core/real48.h"
#include "tui/char_set.h"
#include "tui/number_text.h"
#include "tui/string_tools.h"

namespace {

// With -1 decimals the fixed form is used for zero and for sizes above 0.01 and below 1e9, and the
// scientific form otherwise. With decimals given, the fixed form reaches further: 1e13 still has
// it, 1e16 does not.
TEST(FormatReal, FixedAutomaticAndScientificForms) {
  struct {
    double x;
    int decimals;
    const char* text;
  } cases[] = {
      {3.5, -1, "3.5"},
      {100, -1, "100"},
      {0, -1, "0"},
      {-0.25, -1, "-0.25"},
      {1e9, -1, "1.0000000000E+09"},
      {999999999.5, -1, "999999999.5"},
      {0.01, -1, "1.0000000000E-02"},  // the bound is strict
      {-0.0025, -1, "-2.5000000000E-03"},
      {2.5, 2, "2.50"},
      {1e16, 2, "1.0000000000E+16"},
      {-0.5, 0, "-1"},  // a half away from zero
      {2.5, 0, "3"},
      {-0.4, 0, "0"},   // no minus before a zero
      {7, 0, "7"},
      {0.3, -1, "0.3"},  // a held 0.3 is not quite 0.3: no noise reaches the screen
      {1234.3, -1, "1234.3"},
      {123456789.123, 5, "123456789.12300"},  // 12 significant digits, then zeros
      {1e13, 2, "10000000000000.00"},
  };
  for (auto& c : cases) EXPECT_EQ(tui::FormatReal(core::RoundToReal48(c.x), c.decimals), c.text) << c.x;
  EXPECT_EQ(tui::FormatRealWide(1.5), " 1.5000000000E+00");
  EXPECT_EQ(tui::FormatRealWide(-1.5), "-1.5000000000E+00");
  // The wide form keeps one cell for the sign, blank when positive, so its length stays 17 and
  // columns of numbers line up.
  EXPECT_EQ(tui::FormatRealWide(0).size(), 17u);
  EXPECT_EQ(tui::FormatInteger(-42), "-42");
}

// The whole text must be a number. One stray character, or an exponent without digits, gives 0,
// which a caller cannot tell from a typed zero.
TEST(ReadNumber, DecimalAndScientificTextsElseZero) {
  struct {
    const char* text;
    double value;
  } cases[] = {
      {"1000", 1000}, {"1e3", 1000},  {"-2.5E-1", -0.25}, {"+7", 7},  {".5", 0.5}, {"5.", 5},
      {"--5", 0},     {"", 0},        {"abc", 0},         {"1e", 0},  {"1.2.3", 0}, {"inf", 0},
      {"0x10", 0},    {"e3", 0},      {"-", 0},
  };
  for (auto& c : cases) EXPECT_EQ(tui::ReadNumber(c.text), c.value) << c.text;
}

TEST(StringTools, TrimRemoveAndUpperCase) {
  std::string s = "  a b  ";
  tui::TrimLeft(s);
  EXPECT_EQ(s, "a b  ");
  tui::TrimRight(s);
  EXPECT_EQ(s, "a b");
  tui::RemoveSpaces(s);
  EXPECT_EQ(s, "ab");
  // The brace follows z directly in ASCII and 0x85 lies beyond it; both must stay as they are.
  std::string u = "abz\x85{";
  tui::UpperCase(u);
  EXPECT_EQ(u, "ABZ\x85{");
  std::string blank = "   ";
  tui::TrimLeft(blank);
  EXPECT_EQ(blank, "");
}

// The sets hold what a field refuses, so Contains is false for a character that may be typed.
TEST(CharSet, TheNumericSetsAcceptOnlyNumbers) {
  tui::CharSet real = tui::CharSet::RealRejected(), integer = tui::CharSet::IntegerRejected();
  for (char c : std::string("0123456789+-. Ee")) EXPECT_FALSE(real.Contains(uint8_t(c))) << c;
  for (char c : std::string("xaZ,/")) EXPECT_TRUE(real.Contains(uint8_t(c))) << c;
  EXPECT_TRUE(integer.Contains('e'));
  EXPECT_TRUE(integer.Contains('.'));
  EXPECT_FALSE(integer.Contains('7'));
  EXPECT_TRUE(real.Contains(200));
  EXPECT_FALSE(real.Contains(0));
}

}  // namespace
