// `zorvane lyapunov`, the parameter pictures of `zorvane render` and `zorvane
// stitch` as a user meets them: their output, Ctrl-C, and bad input refused
// with one line and status 2 before anything is written.
#include "jobs/parameter_commands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <sstream>

#include "jobs/render_command.h"
#include "support/png_reader.h"
#include "support/info_text.h"
#include "support/temp_folder.h"

namespace {

// Henon's attractor (a = 1.4, b = 0.3) from two points on it and one far out.
core::VitalInfo Henon() {
  core::VitalInfo v;
  v.function_id = 4;
  v.a = 1.4;
  v.b = -0.3;
  // The range shows up again in the diagrams' texts, where the coordinate runs from -1.5 to 1.5; a
  // change here has to be made there too.
  v.window = {-1.5, 1.5, -1.5, 1.5};
  v.iteration_count = 100000;
  v.stack.point_count = 3;
  v.stack.entry(1).start = {0.1, 0.1};
  v.stack.entry(2).start = {5, 5};
  v.stack.entry(3).start = {-0.25, 0.5};
  return v;
}

struct Commands {
  explicit Commands(const TempFolder& folder) : folder(folder) {
    folder.Write("graph.inf", InfoFileText(Henon()));
    core::VitalInfo none = Henon();
    // The count of iterates comes from the file when --iterations is not given, so a file with 0
    // leaves the job nothing to measure. The case that has to ask for --iterations needs this
    // graph.
    none.iteration_count = 0;
    folder.Write("no-iterates.inf", InfoFileText(none));
  }
  int Lyapunov(std::vector<std::string> words) {
    out.str(""), errors.str("");
    // The last argument is false here and in Render, so standard error holds the messages alone
    // and can be compared as it is. The test that stops the job midway passes true to have the bar
    // drawn.
    return jobs::RunLyapunov(words, folder.File("zorvane"), interrupt, out, errors, false);
  }
  int Render(std::vector<std::string> words) {
    errors.str("");
    return jobs::RunRender(words, folder.File("zorvane"), interrupt, errors, false);
  }
  const TempFolder& folder;
  std::atomic<bool> interrupt{false};
  std::ostringstream out, errors;
};

// Splits at tabs only, so a value with a space in it stays whole. The row "2\t5\t5\tescaped" gives
// four fields, a measured point's row five.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

TEST(LyapunovCommand, BothExponentsOfEachPointATabbedLineEach) {
  TempFolder folder;
  Commands run(folder);
  ASSERT_EQ(run.Lyapunov({folder.File("graph.inf"), "--threads", "2"}), 0) << run.errors.str();
  std::istringstream lines(run.out.str());
  std::string header, first, second, third, more;
  // The comma runs the four reads from left to right, so each string gets its own line of the
  // table.
  std::getline(lines, header), std::getline(lines, first), std::getline(lines, second), std::getline(lines, third);
  EXPECT_EQ(header, "# point\tx\ty\tlambda1\tlambda2");
  // This read has to fail: a header and three rows, one for each point of the graph, and nothing
  // after them.
  EXPECT_FALSE(std::getline(lines, more)) << more;
  const std::vector<std::string> f = Fields(first);
  ASSERT_EQ(f.size(), 5u) << first;
  EXPECT_EQ(f[0] + " " + f[1] + " " + f[2], "1 0.1 0.1");
  // 0.419 is the well-known largest exponent of this attractor, in natural logarithms per iterate.
  // The tolerance allows for an orbit of finite length.
  EXPECT_NEAR(std::stod(f[3]), 0.41922, 0.003);
  // The map shrinks areas by the same factor, 0.3, at each point, so the two exponents add up to
  // log 0.3 = -1.204 whatever the orbit. This holds to rounding, hence the far tighter bound than
  // for the first alone.
  EXPECT_NEAR(std::stod(f[3]) + std::stod(f[4]), std::log(0.3), 1e-9);
  // An escaped point keeps its row, with one word in place of the two exponents, so the numbers in
  // the first column still match the graph's points.
  EXPECT_EQ(second, "2\t5\t5\tescaped");
  EXPECT_EQ(Fields(third).size(), 5u) << third;

  // The same for one thread; --iterations and --transient change the numbers.
  const std::string all = run.out.str();
  ASSERT_EQ(run.Lyapunov({folder.File("graph.inf"), "--threads", "1"}), 0);
  EXPECT_EQ(run.out.str(), all);
  // Short enough that neither the number of iterates nor the missing transient can go unnoticed in
  // the printed digits.
  ASSERT_EQ(run.Lyapunov({folder.File("graph.inf"), "--iterations", "50", "--transient", "0"}), 0);
  EXPECT_NE(run.out.str(), all);
  EXPECT_EQ(run.errors.str(), "");
}

TEST(LyapunovCommand, CtrlCPrintsThePointsDoneAndBadInputIsRefused) {
  TempFolder folder;
  Commands run(folder);
  run.interrupt = true;
  EXPECT_EQ(run.Lyapunov({folder.File("graph.inf")}), 130);
  // The header is printed even when no point was finished, so the output is still a table, with no
  // rows.
  EXPECT_EQ(run.out.str(), "# point\tx\ty\tlambda1\tlambda2\n");
  EXPECT_EQ(run.errors.str(), "zorvane lyapunov: stopped after 0 of 3 points\n");
  run.interrupt = false;

  const std::string g = folder.File("graph.inf");
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{}, "no information file"},
      {{folder.File("missing.inf")}, "cannot read"},
      {{g, "--transient"}, "--transient needs a value"},
      {{g, "--iterations", "-1"}, "bad iterations '-1'"},
      {{g, "--iterations", "0"}, "bad iterations '0' (1 to"},
      {{folder.File("no-iterates.inf")}, "gives no iterates to measure: give --iterations N"},
      {{g, "--threads", "0"}, "bad threads '0'"},
      {{g, "--size", "10x10"}, "unknown word '--size'"},
      {{g, g}, "one information file only"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run.Lyapunov(c.words), 2) << c.message;
    EXPECT_EQ(run.out.str(), "") << c.message;
    const std::string said = run.errors.str();
    EXPECT_EQ(said.rfind("zorvane lyapunov: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

// Standard error as a terminal shows it, which presses Ctrl-C (sets the
// interrupt) when a bar is drawn that `stop_at` picks: the job draws and
// flushes its bar on the caller's thread, so the stop comes at an effect.
class CtrlCAtBar : public std::stringbuf {
 public:
  // Keeps a reference to the caller's flag, the same one that the job is given; the flag must live
  // longer than this buffer.
  CtrlCAtBar(std::atomic<bool>& interrupt, std::function<bool(const std::string&)> stop_at)
      : interrupt_(interrupt), stop_at_(std::move(stop_at)) {}
  // The text from the last carriage return up to the next newline, or to the end while the bar is
  // still the last thing drawn. From "\r0/2\r1/2\nstopped" it takes "\r1/2", so a message after
  // the bar does not count as part of it.
  std::string LastBar() const {
    const std::string text = str();
    const size_t start = text.rfind('\r');
    return start == std::string::npos ? "" : text.substr(start, text.find('\n', start) - start);
  }

 protected:
  // Called when the stream on top is flushed, which the job does after drawing. The text is kept,
  // so the test can read all of it afterwards; returning 0 tells the stream that the flush went
  // well.
  int sync() override {
    // The flag is only ever set here, never cleared: once a bar has been picked, later bars that
    // no longer match do not take the stop back.
    if (stop_at_(LastBar())) interrupt_ = true;
    return 0;
  }

 private:
  std::atomic<bool>& interrupt_;
  std::function<bool(const std::string&)> stop_at_;
};

// Ctrl-C while orbits run: Henon's bounded orbits measured over as many
// iterates as a file holds are cut short, the escaping ones end at once.
TEST(LyapunovCommand, CtrlCMidwayPrintsThePointsFinishedWhichTheBarCounts) {
  const std::string header = "# point\tx\ty\tlambda1\tlambda2\n";
  const struct {
    const char* what;
    std::vector<core::WorldPoint> starts;
    const char* threads;
    // Picks the bar by what it shows rather than by a time, so that a slow or busy machine stops
    // at the same state of the work.
    std::function<bool(const std::string&)> stop_at;
    std::string out, message, bar;
  } cases[] = {
      {"the iterates counted before a point ends",
       {{0.1, 0.1}},
       "1",
       [](const std::string& bar) {
         // The count still says 0/1 while a time has taken the place of the dashes, so the bar has
         // moved on by iterates alone, before a point was done.
         return bar.find("] 0/1 points") != std::string::npos && bar.find("-:--:--") == std::string::npos;
       },
       header,
       "stopped after 0 of 1 points",
       "] 0/1 points"},
      // The thread with point 1 is held there, the other finishes 2 and 3 and is held at 4.
      {"points finished after one cut short",
       {{0.1, 0.1}, {5, 5}, {3, 3}, {-0.25, 0.5}},
       "2",
       [](const std::string& bar) { return bar.find("] 2/4 points") != std::string::npos; },
       header + "2\t5\t5\tescaped\n3\t3\t3\tescaped\n",
       "stopped after 2 of 4 points",
       "] 2/4 points"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    core::VitalInfo v = Henon();
    // 2147483647 iterates, far too many for a bounded orbit to end before the stop. Only the
    // escaping starts can finish, which makes the expected output certain.
    v.iteration_count = INT32_MAX;
    v.stack.point_count = int16_t(c.starts.size());
    // The entries array counts from 0, the points in the output from 1: starts[1], which is (5,
    // 5), is printed as point 2.
    for (size_t i = 0; i < c.starts.size(); ++i) v.stack.entries[i].start = c.starts[i];
    folder.Write("long.inf", InfoFileText(v));
    std::atomic<bool> interrupt{false};
    CtrlCAtBar terminal(interrupt, c.stop_at);
    // The stream only passes on to the buffer, so a flush by the job ends up in sync() and may set
    // the interrupt while the job is running.
    std::ostream errors(&terminal);
    std::ostringstream out;
    EXPECT_EQ(jobs::RunLyapunov({folder.File("long.inf"), "--threads", c.threads}, folder.File("zorvane"), interrupt,
                                out, errors, true),
              130)
        << c.what;
    // Points cut short leave no row, rather than exponents over part of their orbit: in the second
    // case points 1 and 4 are missing between and after the finished ones.
    EXPECT_EQ(out.str(), c.out) << c.what;
    const std::string said = terminal.str();
    EXPECT_NE(terminal.LastBar().find(c.bar), std::string::npos) << c.what << ": " << terminal.LastBar();
    // Takes the last line: the search starts before the final newline, so it finds the one that
    // ends the line above. With "bar\nstopped\n" that is the newline at 3, and the line starts at
    // 4.
    EXPECT_EQ(said.substr(said.rfind('\n', said.size() - 2) + 1), "zorvane lyapunov: " + c.message + "\n")
        << c.what << ": " << said;
  }
}

TEST(ParameterRenders, PlaneAndDiagramPicturesWithTheirTexts) {
  TempFolder folder;
  Commands run(folder);
  const std::string g = folder.File("graph.inf");
  ASSERT_EQ(run.Render({g, "--plane", "a=0:1.5,b=-0.4:0.4", "--size", "30x20", "--iterations", "300", "--colour",
                        "lyapunov", "-o", folder.File("plane.png")}),
            0)
      << run.errors.str();
  // Reused for each picture in turn; the checks below a read belong to the picture read last.
  ReadPng png = ReadPngFile(folder.File("plane.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 30);
  EXPECT_EQ(png.texts.at("Plane"), "a=0:1.5,b=-0.4:0.4");
  EXPECT_EQ(png.texts.at("Window"), "a=0:1.5 across, b=-0.4:0.4 up") << "what the plane spans, not the graph's window";
  EXPECT_EQ(png.texts.at("Lyapunov scale"), "-1:1 (largest exponent per iterate, blue to red)");
  EXPECT_EQ(png.texts.at("Transient"), "150") << "half the iterations";

  // --coordinate y must show in two texts below, as the diagram's coordinate and as the name of
  // the upright range.
  ASSERT_EQ(run.Render({g, "--orbit-diagram", "a=0:1.4", "--coordinate", "y", "--size", "40x30", "--transient", "50",
                        "--density", "-o", folder.File("diagram.png")}),
            0)
      << run.errors.str();
  png = ReadPngFile(folder.File("diagram.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.texts.at("Orbit diagram"), "a=0:1.4, y");
  EXPECT_EQ(png.texts.at("Window"), "a=0:1.4 across, y=-1.5:1.5 up");
  // The graph holds 100000 iterates and no --iterations is given, so 1000 shows that a diagram
  // does not take the file's count.
  EXPECT_EQ(png.texts.at("Iterations plotted"), "1000") << "the diagram's own default";
  // A whole picture has no Strip text. The stitched file can equal it byte for byte only if the
  // strips' texts are taken out again.
  EXPECT_EQ(png.texts.count("Strip"), 0u);

  // A tile: its own columns, and its place among the strips.
  ASSERT_EQ(run.Render({g, "--orbit-diagram", "a=0:1.4", "--size", "40x30", "--tile", "2/3", "-o",
                        folder.File("strip.png")}),
            0);
  png = ReadPngFile(folder.File("strip.png"));
  // Tiles count from 0, so 2/3 is the last one. It starts at column 40 * 2 / 3 = 26, rounded down,
  // and has the 14 columns up to the edge.
  EXPECT_EQ(png.width, 40 - 26);
  EXPECT_EQ(png.texts.at("Strip"), "2/3 of 40x30");
  EXPECT_EQ(png.texts.at("Window"), "a=0:1.4 across, x=-1.5:1.5 up")
      << "the file's range of x, not the window widened to 40:30 (x from -2 to 2)";

  run.interrupt = true;
  EXPECT_EQ(run.Render({g, "--plane", "a=0:1.5,b=-0.4:0.4", "--size", "30x20", "-o", folder.File("stopped.png")}), 130);
  EXPECT_NE(run.errors.str().find("stopped after 0 of 20 rows"), std::string::npos) << run.errors.str();
  EXPECT_TRUE(ReadPngFile(folder.File("stopped.png")).ok);
}

TEST(StitchCommand, JoinsStripsAndRefusesWhatIsNoneOfOnePicture) {
  TempFolder folder;
  Commands run(folder);
  const std::string g = folder.File("graph.inf");
  // The picture to write comes first and its strips after it, as the command takes them; strips[1]
  // is therefore tile 0.
  std::vector<std::string> strips = {folder.File("whole.png")};
  // 41 columns can't be shared equally by three tiles, so a column lost or doubled at a seam would
  // show. This unsplit render is what the joined one must equal.
  ASSERT_EQ(run.Render({g, "--orbit-diagram", "a=0:1.4", "--size", "41x30", "-o", folder.File("one.png")}), 0);
  for (const char* k : {"0", "1", "2"}) {
    strips.push_back(folder.File(std::string("s") + k + ".png"));
    ASSERT_EQ(run.Render({g, "--orbit-diagram", "a=0:1.4", "--size", "41x30", "--tile", std::string(k) + "/3", "-o",
                          strips.back()}),
              0);
  }
  std::ostringstream errors;
  ASSERT_EQ(jobs::RunStitch(strips, errors), 0) << errors.str();
  // The files' bytes are compared, not just the pixels, so the texts inside must come out as one
  // render writes them.
  EXPECT_EQ(folder.Content("whole.png"), folder.Content("one.png"));

  // A job split one way: its one strip is the whole picture.
  ASSERT_EQ(run.Render({g, "--orbit-diagram", "a=0:1.4", "--size", "41x30", "--tile", "0/1", "-o",
                        folder.File("only.png")}),
            0);
  EXPECT_EQ(ReadPngFile(folder.File("only.png")).texts.at("Strip"), "0/1 of 41x30");
  ASSERT_EQ(jobs::RunStitch({folder.File("alone.png"), folder.File("only.png")}, errors), 0) << errors.str();
  // The joined picture no longer says that it was a strip, though only.png with the same pixels
  // did a moment ago.
  EXPECT_EQ(folder.Content("alone.png"), folder.Content("one.png"));

  // Writing a file inside it makes "folder" a directory, which the case below gives as a strip.
  folder.Write("folder/x", "");
  // The messages are strings, not literals as elsewhere, since some hold a path in the temporary
  // folder. /dev/zero has no end, so the command must limit how much it reads; and strips are
  // numbered from 0, so with tiles 0 and 1 given it is 2 that is missing.
  const struct {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {{folder.File("out.png")}, "give the picture's name and its strips"},
      {{"", strips[1]}, "OUT.png needs a file name, not ''"},
      {{folder.File("out.png"), folder.File("none.png")}, "cannot read " + folder.File("none.png") + ": No such file"},
      {{folder.File("out.png"), strips[1], folder.File("folder")}, "cannot read " + folder.File("folder") + ": Is a directory"},
      {{folder.File("out.png"), "/dev/zero"}, "/dev/zero is longer than a strip can be"},
      {{folder.File("out.png"), strips[1], strips[2]}, "strip 2 of 3 is missing"},
      {{folder.File("out.png"), g}, "file 1 is not a strip of a render (Not a PNG file)"},
      {{"--title", "T", folder.File("out.png"), strips[1]}, "--title needs --axes"},
      {{"--axes", "--title"}, "--title needs a value"},
      {{"--frame", folder.File("out.png"), strips[1]}, "unknown word '--frame'"},
  };
  for (const auto& c : cases) {
    // Done by hand, since RunStitch is called directly and not through Commands, which empties its
    // streams for each run.
    errors.str("");
    EXPECT_EQ(jobs::RunStitch(c.words, errors), 2) << c.message;
    const std::string said = errors.str();
    EXPECT_EQ(said.rfind("zorvane stitch: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  // Asked once, after the loop, as the cases that name a picture all name this one: none of them
  // may have left it behind.
  EXPECT_EQ(folder.Names().count("out.png"), 0u);
}

// The strips carry what a frame needs: stitch --axes frames their picture
// as one render with --axes frames it, byte for byte, for the plane (its
// escape ramp or its exponents' bar) and the orbit diagram, PNG or PDF.
TEST(StitchCommand, FramesTheJoinedPictureAsOneRenderFramesIt) {
  TempFolder folder;
  Commands run(folder);
  const std::string g = folder.File("graph.inf");
  // Only what tells the three pictures apart stands here; the size, the frame and the names are
  // added below, so the whole render and its strips can't drift apart in these words.
  const std::vector<std::string> pictures[] = {
      {"--plane", "a=0:1.5,b=-0.4:0.4", "--iterations", "100"},
      {"--plane", "a=0:1.5,b=-0.4:0.4", "--iterations", "100", "--colour", "lyapunov", "--background", "white"},
      {"--orbit-diagram", "a=0:1.4", "--coordinate", "y", "--iterations", "100"},
  };
  for (const std::vector<std::string>& words : pictures) {
    // A failure inside the loop also shows these words, which tell the three pictures apart where
    // the line number can't.
    SCOPED_TRACE(words[0] + " " + words.back());
    for (const char* out : {"one.png", "one.pdf"}) {
      std::vector<std::string> whole = words;
      whole.insert(whole.end(), {g, "--size", "90x60", "--axes", "--title", "Joined", "-o", folder.File(out)});
      ASSERT_EQ(run.Render(whole), 0) << run.errors.str();
    }
    // The output's name stands at index 3, behind --axes, --title and the title. The PDF run
    // further down changes just that one entry, so another word before it means another index
    // there.
    std::vector<std::string> stitch = {"--axes", "--title", "Joined", folder.File("joined.png")};
    for (const char* k : {"0", "1"}) {
      std::vector<std::string> strip = words;
      stitch.push_back(folder.File(std::string("s") + k + ".png"));
      // The strips are rendered without --axes and without the title: the frame belongs to the
      // joined picture and is drawn by stitch. Each strip's name was put into stitch just before,
      // so back() is this one's.
      strip.insert(strip.end(), {g, "--size", "90x60", "--tile", std::string(k) + "/2", "-o", stitch.back()});
      ASSERT_EQ(run.Render(strip), 0) << run.errors.str();
    }
    std::ostringstream errors;
    ASSERT_EQ(jobs::RunStitch(stitch, errors), 0) << errors.str();
    EXPECT_EQ(folder.Content("joined.png"), folder.Content("one.png"));
    // The same strips are joined again, now as a PDF: the ending of the output's name picks the
    // format.
    stitch[3] = folder.File("joined.pdf");
    ASSERT_EQ(jobs::RunStitch(stitch, errors), 0) << errors.str();
    // A PDF's bytes hold its time of making: its text instead.
    auto text = [&](const char* name) {
      std::string out;
      // Needs the pdftotext tool. What it says on standard error is read too, so a failure to run
      // it shows in the message of the check below.
      if (FILE* pipe = popen(("pdftotext '" + folder.File(name) + "' - 2>&1").c_str(), "r")) {
        char buffer[4096];
        // Reads until nothing more comes, so a text longer than the buffer is taken in pieces.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
      }
      return out;
    };
    EXPECT_EQ(text("joined.pdf"), text("one.pdf"));
    // Two empty texts, or the same error twice, would be equal as well; finding the title proves
    // that the text was really read from the figure.
    EXPECT_NE(text("one.pdf").find("Joined"), std::string::npos) << text("one.pdf");
  }
}

}  // namespace
