// `zorvane render --basins` and `zorvane dimension` as a user meets them:
// the attractors told on standard error and the picture, the dimensions of
// Henon's attractor against their published values, Ctrl-C, and bad input
// refused with one line and status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/maps.h"
#include "jobs/dimension_command.h"
#include "jobs/render_command.h"
#include "support/info_text.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

// Function U as a cubic map with f(-x, -y) = -f(x, y) and two sinks, at
// +-(sqrt(0.4), sqrt(0.4)), on either side of a saddle at the origin.
core::VitalInfo TwoSinks() {
  // A fixed point has x = y, so x = -0.2x + 1.6x - x^3, which leaves x^2 = 0.4 besides the origin.
  // At the origin the multipliers are about 1.46 and 0.14, a saddle; at the other two both have
  // modulus sqrt(0.2), about 0.45, so orbits near them spiral in quickly.
  core::VitalInfo v;
  v.function_id = core::kUserFunction;
  v.a = 1.6;
  v.b = 0.2;
  v.window = {-2, 2, -2, 2};
  v.stack.point_count = 1;
  v.stack.entry(1).start = {0.3, 0.1};
  return v;
}

// Henon's map (a = 1.4, b = 0.3, as Function D has it) from points near its
// attractor, and one far out.
core::VitalInfo Henon(int points) {
  core::VitalInfo v;
  v.function_id = core::FunctionIdOf('D');
  v.a = 1.4;
  v.b = -0.3;
  v.window = {-2, 2, -2, 2};
  v.iteration_count = 1000;
  v.stack.point_count = int16_t(points);
  // The stack's entry() counts from 1, so the loop runs up to and including points. For four
  // points the starts go from (0.05, -0.05) to (0.2, -0.2), distinct so that each gives an orbit
  // of its own.
  for (int i = 1; i <= points; ++i) v.stack.entry(i).start = {0.05 * i, -0.05 * i};
  return v;
}

// The folder the jobs look for the user function file in (the current one) while it lives.
struct InFolder {
  explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
  ~InFolder() { std::filesystem::current_path(previous); }
  // This initializer runs before the constructor's body, so it holds the folder from before the
  // change. Were it set after current_path(folder), the destructor would have nothing to go back
  // to.
  const std::filesystem::path previous = std::filesystem::current_path();
};

// Keeps only a reference to the folder, so a test declares its TempFolder first and this after it:
// destroyed in reverse order, the folder outlives its user. The constructor writes the input
// files, so the jobs can be run straight away.
struct Commands {
  explicit Commands(const TempFolder& folder) : folder(folder) {
    // The settings name sinks.frm, the file written next. Both lie in the folder that InFolder
    // makes the current one, which is how a graph of kUserFunction gets its formula.
    folder.Write("zorvane!.ini", "7\r\n3\r\n12\r\n 1.3333333333E+00\r\nY\r\nsinks.frm\r\n(none)\r\n11\r\n0\r\nY\r\n");
    folder.Write("sinks.frm", "N Two sinks\r\nx = y\r\ny = -b*x + a*y - y*y*y\r\n");
    folder.Write("sinks.inf", InfoFileText(TwoSinks()));
    folder.Write("henon.inf", InfoFileText(Henon(4)));
    core::VitalInfo escaping = Henon(2);
    // Both points start at (5, 5), far from the attractor, so that no orbit of this graph stays
    // bounded and there is nothing left to measure.
    escaping.stack.entry(1).start = escaping.stack.entry(2).start = {5, 5};
    folder.Write("escaping.inf", InfoFileText(escaping));
  }
  // Empties errors first, so that what a test reads there is this call's alone, and changes the
  // current folder only for as long as the job runs. The result is the job's exit status.
  int Render(std::vector<std::string> words) {
    errors.str("");
    InFolder here(folder.path);
    return jobs::RunRender(words, folder.File("zorvane"), interrupt, errors, false);
  }
  int Dimension(std::vector<std::string> words) {
    out.str(""), errors.str("");
    InFolder here(folder.path);
    return jobs::RunDimension(words, folder.File("zorvane"), interrupt, out, errors, false);
  }
  const TempFolder& folder;
  // Passed by reference and left as it is between runs: a test that sets it must clear it again,
  // or each later run stops at once too.
  std::atomic<bool> interrupt{false};
  std::ostringstream out, errors;
};

// Gives the lines without their newlines. A newline at the end adds no empty line, so "a\nb\n"
// gives two, and empty text gives none; the checks on the number of lines rest on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BasinsRender, TellsEachAttractorAndWritesTheSameBytesForAnyThreads) {
  TempFolder folder;
  Commands run(folder);
  const std::string inf = folder.File("sinks.inf");
  ASSERT_EQ(run.Render({inf, "--basins", "--size", "90x60", "--threads", "4", "-o", folder.File("4.png")}), 0)
      << run.errors.str();
  // The whole list is compared, so the order, the numbering and the colours must not depend on
  // which thread found a sink first. The coordinate is sqrt(0.4) = 0.632455532034 to twelve
  // decimals.
  EXPECT_EQ(Lines(run.errors.str()),
            (std::vector<std::string>{
                "zorvane render: attractor 1 at (-0.632455532034, -0.632455532034), period 1, 1 cell, #e63c32",
                "zorvane render: attractor 2 at (0.632455532034, 0.632455532034), period 1, 1 cell, #3c78e6"}));
  ASSERT_EQ(run.Render({inf, "--basins", "--size", "90x60", "--threads", "1", "-o", folder.File("1.png")}), 0);
  const ReadPng four = ReadPngFile(folder.File("4.png")), one = ReadPngFile(folder.File("1.png"));
  // A fatal check, as the comparisons below mean nothing for a picture that could not be read: two
  // unread ones could well be equal.
  ASSERT_TRUE(four.ok && one.ok);
  EXPECT_EQ(four.width, 90);
  EXPECT_EQ(four.pixels, one.pixels);
  // Equal pixels could still be packed differently, so the files themselves are compared, opened
  // as binary to keep their bytes unchanged. The empty braces are end-of-stream iterators, with
  // which std::equal also demands equal lengths.
  std::ifstream four_file(folder.File("4.png"), std::ios::binary), one_file(folder.File("1.png"), std::ios::binary);
  EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(four_file), {}, std::istreambuf_iterator<char>(one_file), {}))
      << "the same bytes";
  EXPECT_NE(four.texts.at("Basins").find("at most 10000 iterates"), std::string::npos) << four.texts.at("Basins");
  // Every pixel is a start point: a graph with an empty stack has the same basins.
  core::VitalInfo no_points = TwoSinks();
  // Only the count is changed; function, parameters and window stay those of sinks.inf, so a
  // difference in the picture could come only from the stack.
  no_points.stack.point_count = 0;
  folder.Write("empty.inf", InfoFileText(no_points));
  ASSERT_EQ(run.Render({folder.File("empty.inf"), "--basins", "--size", "90x60", "-o", folder.File("e.png")}), 0)
      << run.errors.str();
  EXPECT_EQ(ReadPngFile(folder.File("e.png")).pixels, one.pixels);
  // A grid too coarse to keep the sinks apart makes them one, on both.
  ASSERT_EQ(run.Render({inf, "--basins", "--size", "90x60", "--grid", "1", "-o", folder.File("g.png")}), 0);
  // One line on standard error is one attractor: the two sinks share the single cell of a 1 x 1
  // grid and can't be told apart.
  EXPECT_EQ(Lines(run.errors.str()).size(), 1u) << run.errors.str();
  EXPECT_NE(ReadPngFile(folder.File("g.png")).texts.at("Basins").find("a grid of 1 x 1 cells"), std::string::npos);

  // Henon's one strange attractor, and its escape.
  ASSERT_EQ(run.Render({folder.File("henon.inf"), "--basins", "--size", "60x60", "--iterations", "20000"}), 0);
  // Two things are seen in the one line: a chaotic attractor is not broken up into several, and
  // the start points that escape, such as those at the window's left edge, add no line of their
  // own.
  const std::vector<std::string> said = Lines(run.errors.str());
  ASSERT_EQ(said.size(), 1u) << run.errors.str();
  // Searching backwards from position 0 can match only at the start, so this asks whether the line
  // begins so. The coordinates after it are left open, as a strange attractor has no one point to
  // expect.
  EXPECT_EQ(said[0].rfind("zorvane render: attractor 1 at (", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("no period"), std::string::npos) << said[0];
}

TEST(BasinsRender, CtrlCWritesThePictureSoFarAndBadWordsAreRefused) {
  TempFolder folder;
  Commands run(folder);
  const std::string inf = folder.File("sinks.inf");
  // Set before the job starts, so the stop comes before the first row whatever the machine's
  // speed, and the count in the message is exactly 0.
  run.interrupt = true;
  // 130 is the shell's convention for a program ended by Ctrl-C: 128 plus SIGINT's number, 2.
  EXPECT_EQ(run.Render({inf, "--basins", "--size", "40x30"}), 130);
  EXPECT_NE(run.errors.str().find("stopped after 0 of 30 rows"), std::string::npos) << run.errors.str();
  // No -o was given, so the picture takes the information file's name with .png. It must be a
  // readable PNG even with no row finished.
  EXPECT_TRUE(ReadPngFile(folder.File("sinks.png")).ok);
  run.interrupt = false;

  // The message is a part of the line to expect, enough to tell which rule refused the words. An
  // empty value and a wrong one are told apart: --grid '' needs a value, while --grid 0 is a bad
  // grid with its range.
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{inf, "--basins", "--size", "40x30", "--plane", "a=0:1,b=0:1"}, "--basins and --plane are two pictures"},
      {{inf, "--basins", "--size", "40x30", "--orbit-diagram", "a=0:1"}, "--basins and --orbit-diagram are two"},
      {{inf, "--basins", "--size", "40x30", "--density"}, "--density needs"},
      {{inf, "--basins", "--size", "40x30", "--manifolds"}, "--basins and --manifolds are two pictures"},
      {{inf, "--basins", "--size", "40x30", "--transient", "x"}, "bad transient count 'x'"},
      {{inf, "--basins"}, "no --size WxH given"},
      {{inf, "--size", "40x30", "--grid", "16"}, "--grid needs --basins"},
      {{inf, "--basins", "--size", "40x30", "--grid", "0"}, "bad grid '0' (1 to 65536 cells a side)"},
      {{inf, "--basins", "--size", "40x30", "--grid", ""}, "--grid needs a value, not ''"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run.Render(c.words), 2) << c.message;
    const std::string said = run.errors.str();
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    // Exactly one newline: the refusal is a single line, with no usage text or second complaint
    // after it.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

// Henon's attractor: capacity 1.26 (box counting down to small boxes), and
// correlation dimension 1.22, both to 0.02. Four million points: the
// default's count, where the capacity's fit has come within reach of its
// value (it grows towards it as the points fill the finest boxes).
TEST(DimensionCommand, HenonsAttractorHasItsPublishedDimensions) {
  TempFolder folder;
  Commands run(folder);
  // Four starts in henon.inf times 1000000 iterates make the 4000000 points that both rows must
  // report below.
  ASSERT_EQ(run.Dimension({folder.File("henon.inf"), "--iterations", "1000000"}), 0) << run.errors.str();
  const std::vector<std::string> lines = Lines(run.out.str());
  ASSERT_EQ(lines.size(), 3u) << run.out.str();
  EXPECT_EQ(lines[0], "# dimension\tvalue\terror\tfrom\tto\tscales\tpoints");
  // Zero lies far outside both ranges checked at the end, so a row that is missing or shown twice
  // fails there, where one of the two stays 0.
  double capacity = 0, correlation = 0;
  for (const std::string& line : {lines[1], lines[2]}) {
    std::istringstream fields(line);
    std::string name;
    double value, error, from, to;
    int scales;
    size_t points;
    fields >> name >> value >> error >> from >> to >> scales >> points;
    // One field that is missing or no number puts the stream in a failed state, so this one check
    // covers the seven reads and must come before their values are used.
    ASSERT_TRUE(fields) << line;
    EXPECT_EQ(points, 4000000u) << line;
    EXPECT_GE(scales, 5) << line;
    // Asks for a ratio of more than 30 between the largest and the smallest scale: a fit from
    // 0.001 has to reach beyond 0.03. A slope over a narrow range could come near the value by
    // chance.
    EXPECT_LT(from, to / 30) << line << ": over more than a decade of scales";
    // A fit to real data has some scatter, so an error of exactly 0 would mean that it was not
    // worked out. Only the sink further down, a single point, has 0.0000.
    EXPECT_GT(error, 0) << line;
    EXPECT_LT(error, 0.02) << line;
    (name == "capacity" ? capacity : correlation) = value;
  }
  EXPECT_NEAR(capacity, 1.26, 0.02);
  EXPECT_NEAR(correlation, 1.22, 0.02);
  EXPECT_EQ(run.errors.str(), "");
}

TEST(DimensionCommand, SameForAnyThreadsLeavesEscapedOrbitsOutAndRefusesBadInput) {
  TempFolder folder;
  Commands run(folder);
  const std::string henon = folder.File("henon.inf");
  // Five threads for four orbits, so there are more threads than orbits to share out.
  ASSERT_EQ(run.Dimension({henon, "--iterations", "10000", "--threads", "5"}), 0) << run.errors.str();
  const std::string five = run.out.str();
  ASSERT_EQ(run.Dimension({henon, "--iterations", "10000", "--threads", "1"}), 0);
  EXPECT_EQ(run.out.str(), five);
  ASSERT_EQ(run.Dimension({henon, "--iterations", "10000", "--transient", "0"}), 0);
  // Without a transient the iterates on the way to the attractor are counted too, which must show
  // in the numbers; otherwise the option would have been read and not used.
  EXPECT_NE(run.out.str(), five);

  // Status 1, not 2: the words and the file are in order, but the orbits give nothing to measure.
  // The cases at the end have 2, for input that is refused.
  EXPECT_EQ(run.Dimension({folder.File("escaping.inf")}), 1);
  EXPECT_EQ(run.out.str(), "");
  EXPECT_EQ(Lines(run.errors.str()), (std::vector<std::string>{
                                         "zorvane dimension: point 1 escaped: its orbit is left out",
                                         "zorvane dimension: point 2 escaped: its orbit is left out",
                                         "zorvane dimension: every orbit escaped: no attractor to measure"}));
  // A sink is a point, of dimension 0.
  EXPECT_EQ(run.Dimension({folder.File("sinks.inf"), "--iterations", "1000"}), 0) << run.errors.str();
  // The number is the length of the expected text: 8 letters, two values of 6 characters and three
  // tabs make 23. The columns after it are left open; "correlation" has 11 letters, hence 26
  // below.
  EXPECT_EQ(Lines(run.out.str())[1].substr(0, 23), "capacity\t0.0000\t0.0000\t");
  EXPECT_EQ(Lines(run.out.str())[2].substr(0, 26), "correlation\t0.0000\t0.0000\t");
  // Eight points fill no box with twenty.
  EXPECT_EQ(run.Dimension({henon, "--iterations", "2"}), 1);
  EXPECT_EQ(run.errors.str(),
            "zorvane dimension: too few points to fit the capacity dimension over three scales: give more "
            "--iterations\n");

  run.interrupt = true;
  EXPECT_EQ(run.Dimension({henon}), 130);
  // A dimension needs the whole set of points, so a stopped run prints no table at all, not even
  // its header.
  EXPECT_EQ(run.out.str(), "");
  EXPECT_EQ(run.errors.str(), "zorvane dimension: stopped after 0 of 4 points\n");
  run.interrupt = false;

  // The count 25000001 is refused for its product with the file's 4 points, 100000004, so this
  // check can come only once the file has been read.
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{}, "no information file"},
      {{folder.File("missing.inf")}, "cannot read"},
      {{henon, "--iterations"}, "--iterations needs a value"},
      {{henon, "--iterations", "0"}, "bad iterations '0' (1 to"},
      {{henon, "--iterations", "25000001"}, "bad iterations '25000001': 4 orbits of it are 100000004 points, more"},
      {{henon, "--transient", "-1"}, "bad transient '-1'"},
      {{henon, "--threads", "65"}, "bad threads '65'"},
      {{henon, "--size", "10x10"}, "unknown word '--size'"},
      {{henon, henon}, "one information file only"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run.Dimension(c.words), 2) << c.message;
    EXPECT_EQ(run.out.str(), "") << c.message;
    const std::string said = run.errors.str();
    EXPECT_EQ(said.rfind("zorvane dimension: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

}  // namespace
