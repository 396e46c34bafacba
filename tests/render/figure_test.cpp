// A picture made a figure: the picture's pixels inside the frame untouched,
// the frame's numbers, names and title text in a PDF and an SVG, and a
// picture without a frame embedded alone.
#include "render/figure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

// A picture of every pixel's own colour (so that a shifted, scaled or
// smoothed copy shows), in an indexed palette as the renders make it.
struct TestPicture {
  TestPicture() {
    // Red alone tells the 200 colours apart, so equal colours mean equal indices. Blue wraps at
    // 256: entry 37 has 259 - 256 = 3.
    for (int i = 0; i < 200; ++i) palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    // A step right adds 13 to the index and a step down adds 7, modulo 200, so direct neighbours
    // never share a colour and a copy one pixel off differs everywhere. The remainder also keeps
    // each index inside the palette.
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 160; ++x) indices.push_back(uint8_t((x * 13 + y * 7) % 200));
    picture.width_px = 160;
    picture.height_px = 90;
    picture.palette = palette;
    picture.indices = indices;
    picture.pixels_per_unit_x = picture.pixels_per_unit_y = 1;
    // The PNG test reads this text back from the framed file, so the frame must keep the picture's
    // own texts.
    picture.texts = {{"Function", "D: Henon"}};
  }
  std::vector<pc::Rgb> palette;
  std::vector<uint8_t> indices;
  pc::PngPicture picture;
};

// The ampersand in the title has to be escaped in an SVG, and the range from -2 gives a tick with
// a minus sign. The bar runs from 1 to 1000, whose decades the PDF test looks for.
render::FigureFrame Frame() {
  render::ColourBar bar{"hits", {}, 1, 1000, true};
  for (int i = 0; i < 50; ++i) bar.colours.push_back({uint8_t(i * 5), 0, 0});
  return {{"x", 0, 1}, {"y", -2, 2}, "Tent & fold", bar};
}

// Runs the command through the shell and returns its standard output. The exit status is dropped
// and a pipe that can't be opened gives an empty string, so callers check the text itself.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // Appending n bytes keeps short reads and zero bytes right; fread gives 0 at the end of the
    // output or on an error.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The shell's own lookup exits with 0 when it finds the program; its printed path is thrown away.
bool Have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

// Splits at whitespace, which includes the form feed pdftotext puts after a page, so a page
// without text gives no words.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The string is built from a range, not from a C string, so zero bytes in the binary formats
// survive.
void Save(const TempFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  folder.Write(name, std::string(bytes.begin(), bytes.end()));
}

TEST(Figure, APngsPictureAreaIsThePictureByteForByte) {
  TempFolder folder;
  const TestPicture t;
  for (const pc::Rgb paper : {pc::Rgb{0, 0, 0}, pc::Rgb{255, 255, 255}}) {
    SCOPED_TRACE(paper.red);
    Save(folder, "alone.png", pc::EncodePng(t.picture));
    Save(folder, "framed.png", render::DrawFigure(t.picture, Frame(), render::FigureFormat::kPng, paper));
    const ReadPng alone = ReadPngFile(folder.File("alone.png")), framed = ReadPngFile(folder.File("framed.png"));
    ASSERT_TRUE(alone.ok && framed.ok);
    EXPECT_EQ(framed.texts.at("Function"), "D: Henon");
    int left = 0, top = 0, width = 0, height = 0;
    // The area's text reads "left,top,widthxheight". All four numbers must be read before they
    // serve as offsets into the framed picture below.
    ASSERT_EQ(std::sscanf(framed.texts.at(std::string(render::kPictureAreaText)).c_str(), "%d,%d,%dx%d", &left, &top,
                          &width, &height),
              4);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 90);
    // Strictly greater, so there is at least one column to the right of the picture and one row
    // below it; the look at row top + height further down relies on that.
    ASSERT_GT(framed.width, left + width);
    ASSERT_GT(framed.height, top + height);
    // Counting the differing pixels gives one failure with a total instead of up to 14400 of them.
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) differing += framed.At(left + x, top + y) != alone.At(x, y);
    EXPECT_EQ(differing, 0);
    // Just outside it, the frame's line in the paper's opposite.
    const pc::Rgb ink = paper.red == 0 ? pc::Rgb{255, 255, 255} : pc::Rgb{0, 0, 0};
    EXPECT_EQ(framed.At(left - 1, top + 45), ink);
    EXPECT_EQ(framed.At(left + 80, top + height), ink);
    EXPECT_EQ(framed.At(1, 1), paper);
  }
}

TEST(Figure, APdfHoldsTheNumbersNamesAndTitleAsText) {
  // A missing tool fails the test rather than skipping it, and FAIL also returns from the test
  // here.
  if (!Have("pdftotext")) FAIL() << "needs pdftotext (Debian package poppler-utils)";
  TempFolder folder;
  const TestPicture t;
  Save(folder, "f.pdf", render::DrawFigure(t.picture, Frame(), render::FigureFormat::kPdf, {255, 255, 255}));
  const std::string text = Output("pdftotext '" + folder.File("f.pdf") + "' -");
  const std::vector<std::string> words = Words(text);
  const std::set<std::string> have(words.begin(), words.end());
  // pdftotext's words are split at spaces, so the title is looked for as three words. The negative
  // tick is written with U+2212, the minus sign, not with a hyphen.
  for (const char* word : {"Tent", "&", "fold", "x", "y", "hits", "0", "1", "\u22122", "2", "10", "100", "1000"})
    EXPECT_TRUE(have.count(word)) << word << " in: " << text;
  // The picture alone: one page of its size, no text.
  Save(folder, "alone.pdf", render::DrawFigure(t.picture, std::nullopt, render::FigureFormat::kPdf, {0, 0, 0}));
  EXPECT_TRUE(Words(Output("pdftotext '" + folder.File("alone.pdf") + "' -")).empty());
  // One point for each pixel: 160 by 90.
  EXPECT_NE(Output("pdfinfo '" + folder.File("alone.pdf") + "'").find("160 x 90 pts"), std::string::npos);
}

TEST(Figure, AnSvgParsesAndItsTextsAreTheTicksNamesAndTitle) {
  if (!Have("python3")) FAIL() << "needs python3 (Debian package python3)";
  TempFolder folder;
  const TestPicture t;
  Save(folder, "f.svg", render::DrawFigure(t.picture, Frame(), render::FigureFormat::kSvg, {255, 255, 255}));
  Save(folder, "alone.svg", render::DrawFigure(t.picture, std::nullopt, render::FigureFormat::kSvg, {0, 0, 0}));
  // Each text element on a line, and the embedded images' sizes.
  const std::string script =
      "import sys, xml.etree.ElementTree as ET\n"
      "root = ET.parse(sys.argv[1]).getroot()\n"
      "ns = '{http://www.w3.org/2000/svg}'\n"
      "for e in root.iter(ns + 'text'): print('text', e.text)\n"
      "for e in root.iter(ns + 'image'): print('image', e.get('width'), e.get('height'))\n";
  folder.Write("texts.py", script);
  const std::string figure = Output("python3 '" + folder.File("texts.py") + "' '" + folder.File("f.svg") + "'");
  std::istringstream lines(figure);
  std::vector<std::string> texts;
  // The script starts a text element's line with "text ", five characters; the rest is kept whole,
  // so the title stays one string with its spaces.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("text ", 0) == 0) texts.push_back(line.substr(5));
  const std::set<std::string> have(texts.begin(), texts.end());
  for (const char* text : {"Tent & fold", "x", "y", "hits", "0", "1", "\u22122", "2", "1000"})
    EXPECT_TRUE(have.count(text)) << text << " in:\n" << figure;
  // Every other text is a tick's number.
  for (const std::string& text : texts) {
    if (text == "Tent & fold" || text == "x" || text == "y" || text == "hits") continue;
    // U+2212 takes three bytes in UTF-8 and strtod doesn't read it as a sign, so it is swapped for
    // a hyphen: the minus sign and 2 become "-2".
    std::string ascii = text.rfind("\u2212", 0) == 0 ? "-" + text.substr(3) : text;
    char* end = nullptr;
    std::strtod(ascii.c_str(), &end);
    // strtod must have stopped at the string's end, so a number with anything after it fails.
    EXPECT_EQ(*end, '\0') << text;
  }
  EXPECT_NE(figure.find("image 160 90"), std::string::npos) << "the picture at full resolution:\n" << figure;
  const std::string alone = Output("python3 '" + folder.File("texts.py") + "' '" + folder.File("alone.svg") + "'");
  // The whole output is compared, so a text element or a second image would fail here.
  EXPECT_EQ(alone, "image 160 90\n");
}

}  // namespace
