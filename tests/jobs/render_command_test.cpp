// `zorvane render` as a user meets it: a picture of the saved graph, and bad
// input refused with one line and status 2 before anything is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "support/png_reader.h"
#include "core/maps.h"
#include "render/render.h"
#include "jobs/render_command.h"
#include "support/info_text.h"
#include "support/temp_folder.h"

namespace {

// The folder a render looks for its files in (the current one) while it lives.
struct InFolder {
  // The body runs after the member below has its value, so the old folder is already remembered
  // when the current one changes.
  explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
  // The current folder belongs to the whole process; without this step the code after the scope,
  // and later tests in the same run, would go on in the test's folder.
  ~InFolder() { std::filesystem::current_path(previous); }
  // Its initialiser runs before the constructor's body. Were it assigned after the change of
  // folder, the destructor would return to the wrong place.
  const std::filesystem::path previous = std::filesystem::current_path();
};

// Builds the graph the tests save: function 4 with a = 1.4, b = -0.3 and start points on a line
// through the origin, the third being (0.03, -0.06). Stack entries count from 1. With 0 points the
// loop adds nothing, which gives the file without points; 999 fills the stack.
core::VitalInfo Henon(int points) {
  core::VitalInfo v;
  v.function_id = 4;
  v.a = 1.4;
  v.b = -0.3;
  v.window = {-1.5, 1.5, -1.5, 1.5};
  v.iteration_count = 2000;
  v.stack.point_count = int16_t(points);
  for (int i = 1; i <= points; ++i) v.stack.entry(i).start = {0.01 * i, -0.02 * i};
  return v;
}

// Runs the command as often as a test likes. The folder is held by reference and so must outlive
// this object. The interrupt flag is not reset between calls: once a test sets it, it holds for
// each later run too.
struct RenderRun {
  explicit RenderRun(const TempFolder& folder) : folder(folder) {}
  int operator()(std::vector<std::string> words) {
    // Clears what the run before wrote, so a check after a call sees the messages of that call
    // alone.
    errors.str("");
    // The program's path is given as lying in the test folder, the same folder the tests write
    // their zorvane!.ini into. The last argument is false because the error stream here is a
    // string and no terminal.
    return jobs::RunRender(words, folder.File("zorvane"), interrupt, errors, false);
  }
  const TempFolder& folder;
  std::atomic<bool> interrupt{false};
  std::ostringstream errors;
};

// Without -o the picture takes the information file's name with .png in place of .inf, in the same
// folder. The first run uses three threads so that a later one-thread run can be held against it.
TEST(RenderCommand, WritesThePictureBesideTheInformationFile) {
  TempFolder folder;
  folder.Write("graph.inf", InfoFileText(Henon(12)));
  RenderRun render(folder);
  ASSERT_EQ(render({folder.File("graph.inf"), "--size", "320x200", "--threads", "3"}), 0) << render.errors.str();
  EXPECT_EQ(render.errors.str(), "") << "no progress bar off a terminal";
  const ReadPng png = ReadPngFile(folder.File("graph.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  EXPECT_EQ(png.texts.at("Points"), "12");
  EXPECT_EQ(png.texts.at("Iterations"), "2000");
  // The saved window is 3 wide and 3 high. At 320:200, a ratio of 1.6, the height stays and the
  // width grows to 4.8, so x runs from -2.4 to 2.4. The space at the end of the expected text
  // keeps a value such as -2.45 from matching.
  EXPECT_EQ(png.texts.at("Window").substr(0, 10), "xmin=-2.4 ") << "widened to 320:200";
  int white = 0;
  for (const pc::Rgb& c : png.pixels) white += c == pc::Rgb{255, 255, 255};
  EXPECT_GT(white, 100) << "the plot colour of the default settings";

  // --iterations and -o, and the same picture from one thread.
  ASSERT_EQ(render({folder.File("graph.inf"), "--size", "320x200", "--threads", "1", "-o", folder.File("one.png")}), 0);
  // Compares whole files and not just pixels: neither the thread count nor the output name may
  // leave a trace in the picture's texts.
  EXPECT_EQ(folder.Content("one.png"), folder.Content("graph.png"));
  ASSERT_EQ(render({folder.File("graph.inf"), "--iterations", "10", "--size", "320x200", "-o", folder.File("ten.png"),
                    "--density"}),
            0);
  // The word on the command line wins over the 2000 iterations saved in the file.
  EXPECT_EQ(ReadPngFile(folder.File("ten.png")).texts.at("Iterations"), "10");
  // The text is left out, not written as 0, when no transient was asked for.
  EXPECT_EQ(ReadPngFile(folder.File("ten.png")).texts.count("Transient"), 0u);
  // A transient on a plain render, and the picture says so.
  ASSERT_EQ(render({folder.File("graph.inf"), "--iterations", "10", "--transient", "50", "--size", "32x20",
                    "-o", folder.File("late.png")}),
            0);
  const ReadPng late = ReadPngFile(folder.File("late.png"));
  EXPECT_EQ(late.texts.at("Transient"), "50");
  // The exact set of names also shows that no half-written or temporary file stays behind after a
  // good run.
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"graph.inf", "graph.png", "one.png", "ten.png", "late.png"}));

  // A picture that cannot be written: the host's reason, status 1.
  const struct {
    // Each target fails at a different moment: the first has no folder to be created in, the
    // second is a folder itself, and /dev/full opens well but refuses the data, so a failure while
    // writing must be noticed as well as one on opening.
    std::string out;
    const char* reason;
  } unwritable[] = {
      {folder.File("no/such/folder/x.png"), "No such file or directory"},
      {folder.path, "Is a directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const auto& c : unwritable) {
    // Status 1 marks a failure to write, apart from the 2 for bad input: the words and the graph
    // were good here.
    EXPECT_EQ(render({folder.File("graph.inf"), "--size", "32x20", "-o", c.out}), 1) << c.out;
    EXPECT_EQ(render.errors.str(), "zorvane render: cannot write " + c.out + ": " + c.reason + "\n");
  }
  // The failed runs must add nothing to the folder, not even a leftover beside the target.
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"graph.inf", "graph.png", "one.png", "ten.png", "late.png"}));
}

// R's reading: the records after the start points may be missing, and take
// the values they start with (endpoints the start points, Function A, 1.0).
TEST(RenderCommand, AFileCutAfterItsStartPointsIsReadAsRReadsIt) {
  TempFolder folder;
  const int points = 12;
  // For 12 points this keeps 6 * 32 + 3 = 195 bytes: eight items of six bytes, two more for each
  // start point, and half of the item that follows. The half item has to count as missing and not
  // as damage.
  folder.Write("cut.inf", InfoFileText(Henon(points)).substr(0, 6 * (8 + 2 * points) + 3));
  RenderRun render(folder);
  ASSERT_EQ(render({folder.File("cut.inf"), "--size", "64x48"}), 0) << render.errors.str();
  const ReadPng png = ReadPngFile(folder.File("cut.png"));
  ASSERT_TRUE(png.ok);
  // The saved graph had function 4, so A can only come from the value the record starts with.
  EXPECT_EQ(png.texts.at("Function").substr(0, 2), "A:");
  // a and b read 1 although the graph was saved with 1.4 and -0.3; nothing behind the cut may be
  // guessed from the rest.
  EXPECT_EQ(png.texts.at("Parameters"), "a=1 b=1 c=1 d=1 mu=0");
  EXPECT_EQ(png.texts.at("Points"), "12");
}

// The flag is up before the run begins, the earliest a stop can come. Even then a readable PNG has
// to be written, together with a message and status 130, the shell's usual 128 plus signal 2.
TEST(RenderCommand, CtrlCWritesThePictureSoFar) {
  TempFolder folder;
  folder.Write("graph.inf", InfoFileText(Henon(12)));
  RenderRun render(folder);
  render.interrupt = true;
  EXPECT_EQ(render({folder.File("graph.inf"), "--size", "64x48"}), 130);
  EXPECT_NE(render.errors.str().find("stopped after"), std::string::npos) << render.errors.str();
  EXPECT_TRUE(ReadPngFile(folder.File("graph.png")).ok);
}

TEST(RenderCommand, BadInputGetsOneLineAndStatusTwoAndWritesNothing) {
  TempFolder folder;
  const std::string info = InfoFileText(Henon(12));
  folder.Write("graph.inf", info);
  // 48 + 30 = 78 bytes: the eight leading items and five coordinates, so the file stops halfway
  // through the third of its 12 start points. Unlike a cut after the start points, this one is an
  // error.
  folder.Write("cut.inf", info.substr(0, 6 * 8 + 6 * 5));  // ends inside the start points
  // Reads as one point and function A, but is longer than that: not S's.
  folder.Write("random.inf", std::string(200, '\xA7'));
  folder.Write("empty.inf", InfoFileText(Henon(0)));
  // 999 points is the most a stack holds. The one extra byte tests the upper limit of the length,
  // where the cut file tests the lower.
  folder.Write("full.inf", InfoFileText(Henon(999)) + "!");  // a full stack's file and a byte more
  core::VitalInfo bad_function = Henon(2);
  // Just past the last valid id, so a check that is off by one would let it through.
  bad_function.function_id = int16_t(core::kFunctionCount + 1);  // the first id no map has
  folder.Write("function.inf", InfoFileText(bad_function));
  const std::string g = folder.File("graph.inf");
  const struct {
    std::vector<std::string> words;
    // A piece that must occur somewhere in the line; the prefix and the number of lines are
    // checked separately for each case.
    const char* message;
  } cases[] = {
      {{folder.File("missing.inf"), "--size", "64x48"}, "cannot read"},
      {{folder.File("cut.inf"), "--size", "64x48"}, "ends before its last start point"},
      {{folder.File("random.inf"), "--size", "64x48"}, "is not an information file"},
      {{folder.File("full.inf"), "--size", "64x48"}, "longer than its 999 points need"},
      {{folder.File("function.inf"), "--size", "64x48"}, "its function is not 1 to "},
      {{folder.File("empty.inf"), "--size", "64x48"}, "has no points"},
      {{"C:GRAPH.INF", "--size", "64x48"}, "DOS error 15"},
      {{g, "--size", "0x0"}, "bad size '0x0'"},
      {{g, "--size", "100000x100000"}, "bad size"},
      {{g, "--size"}, "--size needs a value"},
      {{g}, "no --size"},
      {{"--size", "64x48"}, "no information file"},
      {{g, "--size", "64x48", "--frobnicate"}, "unknown word '--frobnicate'"},
      {{g, "--size", "64x48", "other.inf"}, "unknown word 'other.inf'"},
      {{g, "--size", "64x48", "--threads", "0"}, "bad thread count"},
      {{g, "--size", "64x48", "--threads", "lots"}, "bad thread count"},
      {{g, "--size", "64x48", "--iterations", "-1"}, "bad iteration count"},
      {{g, "--size", "64x48", "-o", ""}, "-o needs a file name"},
      {{g, "--size", "64x48", "--plane", "a=0:1"}, "bad range 'a=0:1'"},
      {{g, "--size", "64x48", "--plane", "a=0:1,a=0:1"}, "two different parameters"},
      {{g, "--size", "64x48", "--plane", "a=1:0,b=0:1"}, "LO < HI"},
      {{g, "--size", "64x48", "--orbit-diagram", "q=0:1"}, "bad range 'q=0:1'"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--orbit-diagram", "a=0:1"}, "give one"},
      {{g, "--size", "64x48", "--tile", "0/2"}, "--tile needs --plane or --orbit-diagram"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--tile", "2/2"}, "bad tile '2/2'"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--tile", "0/65"}, "bad tile"},
      {{g, "--size", "64x48", "--colour", "lyapunov"}, "need --plane"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--colour", "red"}, "bad colour 'red'"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--escape", "0"}, "bad escape radius"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--density"}, "--density needs"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--transient", "10"},
       "--transient with --plane needs --colour lyapunov"},
      {{g, "--size", "64x48", "--orbit-diagram", "a=0:1", "--coordinate", "z"}, "bad coordinate 'z'"},
      {{g, "--size", "64x48", "--coordinate", "x"}, "--coordinate needs --orbit-diagram"},
      {{g, "--size", "64x48", "--orbit-diagram", "a=0:1", "--transient", "-5"}, "bad transient count"},
      {{g, "--size", "64x48", "--background", "grey"}, "bad background 'grey' (black or white)"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--tile", "0/2", "--axes"}, "give --axes to stitch"},
      {{g, "--size", "64x48", "--title", "Henon"}, "--title needs --axes"},
      {{g, "--size", "64x48", "--axes", "--title", ""}, "--title needs a value, not ''"},
      // An empty value is no value: it would read as the word left out.
      {{g, "--size", ""}, "--size needs a value, not ''"},
      {{g, "--size", "64x48", "--plane", ""}, "--plane needs a value, not ''"},
      {{g, "--size", "64x48", "--orbit-diagram", ""}, "--orbit-diagram needs a value, not ''"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--tile", ""}, "--tile needs a value, not ''"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--escape", ""}, "--escape needs a value, not ''"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--colour", ""}, "--colour needs a value, not ''"},
      {{g, "--size", "64x48", "--plane", "a=0:1,b=0:1", "--lyapunov-scale", ""},
       "--lyapunov-scale needs a value, not ''"},
      {{g, "--size", "64x48", "--orbit-diagram", "a=0:1", "--coordinate", ""}, "--coordinate needs a value, not ''"},
  };
  for (const auto& c : cases) {
    // Each case gets its own run object, while the folder is shared, so a file written by any case
    // shows up in the check after the loop.
    RenderRun render(folder);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(render(c.words), 2);
    const std::string said = render.errors.str();
    // rfind with position 0 can match at the very start and nowhere else, which makes this a test
    // that the message begins with the prefix.
    EXPECT_EQ(said.rfind("zorvane render: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    // One newline means one line: a second complaint about the same words, or a usage text after
    // the first, would fail here.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  // Checked once after all cases: the folder holds the six inputs and nothing else. A graph.png
  // here would mean that some refused command had still drawn its picture.
  EXPECT_EQ(folder.Names(),
            (std::set<std::string>{"graph.inf", "cut.inf", "random.inf", "empty.inf", "full.inf", "function.inf"}));
}

// A user function file that cannot be used does not stop the render: the reason goes to the error
// stream and the command still ends with status 0.
TEST(RenderCommand, AUserFunctionFileTooLargeIsALineOnStandardError) {
  TempFolder folder;
  folder.Write("zorvane!.ini", "7\r\n3\r\n12\r\n 1.3333333333E+00\r\nY\r\nbig.frm\r\n(none)\r\n11\r\n0\r\nY\r\n");
  folder.Write("big.frm", "N Big\r\nx = y\r\ny = x\r\n");
  // Lengthens the small file written above to one byte over 64 MiB, the first size that is
  // refused. The added part reads as zero bytes, and the test need not hold that much text in
  // memory.
  ASSERT_EQ(truncate(folder.File("big.frm").c_str(), (64 << 20) + 1), 0);
  core::VitalInfo v = Henon(6);
  v.function_id = core::kUserFunction;
  folder.Write("u.inf", InfoFileText(v));
  RenderRun render(folder);
  // The lambda bounds the time spent in the folder: the old current folder is back before the
  // result is checked, even if a check ends the test early.
  const int status = [&] {
    InFolder here(folder.path);
    return render({"u.inf", "--size", "200x100"});
  }();
  EXPECT_EQ(status, 0);
  // The lines of the error box are joined with " | ", so the whole box takes one line of output.
  EXPECT_EQ(render.errors.str(),
            "zorvane render: the user function file: Error In User Function File | File:  big.frm | "
            "Error: File larger than 64 MiB; User Function not available\n");
}

TEST(RenderCommand, FunctionUIsTheUserFunctionFileOfTheSettings) {
  TempFolder folder;
  // The settings name the file (line 6); it is looked for in the current folder.
  folder.Write("zorvane!.ini", "7\r\n3\r\n12\r\n 1.3333333333E+00\r\nY\r\nmine.frm\r\n(none)\r\n11\r\n0\r\nY\r\n");
  // The name and both formulas are good and the last line is not. The file must still serve for
  // the picture, and the bad line must still be reported.
  folder.Write("mine.frm", "N Mine\r\nx = y + 1 - a*x*x\r\ny = b*x\r\nwhat is this\r\n");
  core::VitalInfo v = Henon(6);
  v.function_id = core::kUserFunction;
  // The formula adds y and sets y = b*x, so with a = 1.4 and b = 0.3 this is the classic Hénon
  // map. The helper's -0.3 would give a different one.
  v.b = 0.3;
  folder.Write("u.inf", InfoFileText(v));
  RenderRun render(folder);
  const int status = [&] {
    InFolder here(folder.path);
    // Both names are bare, so the graph and the user function file are found through the current
    // folder, and u.png is written there too.
    return render({"u.inf", "--size", "200x100"});
  }();
  ASSERT_EQ(status, 0) << render.errors.str();
  const ReadPng png = ReadPngFile(folder.File("u.png"));
  ASSERT_TRUE(png.ok);
  // The file says "N Mine"; the title comes out in capitals after the function's letter.
  EXPECT_EQ(png.texts.at("Function"), "U: MINE") << "the title as F lists it";
  int lit = 0;
  // 12 is the third line of the settings written above, the plot colour.
  for (const pc::Rgb& c : png.pixels) lit += c == pc::TextModeColour(12);
  EXPECT_GT(lit, 50) << "plotted in the settings' plot colour";
  // An exact comparison: one bad line gives one message, and the line is quoted in capitals with
  // its spaces removed.
  EXPECT_EQ(render.errors.str(),
            "zorvane render: the user function file: Error In User Function File | Line:  WHATISTHIS | "
            "Error: Unable to understand this line\n")
      << "each box the file gave, on standard error";
}

// On white the default plot colour, white, is drawn black: each picture of
// the graph's orbits is then the black one's negative, level for level of a
// density; the plane's bounded pixels stay the same pixels.
TEST(RenderCommand, AWhiteBackgroundDrawsTheBrightPlotColoursDark) {
  TempFolder folder;
  folder.Write("graph.inf", InfoFileText(Henon(12)));
  const std::string g = folder.File("graph.inf");
  RenderRun render(folder);
  const struct {
    const char* what;
    std::vector<std::string> words;
  } negatives[] = {
      {"plot", {}},
      {"density", {"--density"}},
      {"diagram", {"--orbit-diagram", "a=0:1.4", "--iterations", "200", "--transient", "100"}},
      {"diagram's density", {"--orbit-diagram", "a=0:1.4", "--iterations", "200", "--transient", "100", "--density"}},
  };
  // Takes the words by value, so the common options are added to a copy and the case's own list
  // can serve for both backgrounds. It uses EXPECT because an ASSERT cannot stand in a function
  // that returns a value; callers test ok before they touch the pixels.
  auto picture = [&](std::vector<std::string> words, const char* background, const char* name) {
    words.insert(words.end(), {g, "--size", "120x80", "--background", background, "-o", folder.File(name)});
    EXPECT_EQ(render(words), 0) << render.errors.str();
    return ReadPngFile(folder.File(name));
  };
  for (const auto& c : negatives) {
    SCOPED_TRACE(c.what);
    const ReadPng black = picture(c.words, "black", "black.png"), white = picture(c.words, "white", "white.png");
    ASSERT_TRUE(black.ok && white.ok);
    EXPECT_EQ(white.texts.at("Background"), "white");
    // Black is the default and goes unmentioned, even when asked for by name.
    EXPECT_EQ(black.texts.count("Background"), 0u);
    int plotted = 0, negative = 0;
    for (size_t i = 0; i < black.pixels.size(); ++i) {
      const pc::Rgb b = black.pixels[i], w = white.pixels[i];
      // Counts what was really drawn. Two empty pictures, one all black and one all white, would
      // also be perfect negatives, so the negative count alone proves nothing.
      plotted += b != pc::Rgb{0, 0, 0};
      // Each channel of the pair must add up to 255: a density level of 100 on black has to be 155
      // on white.
      negative += b.red + w.red == 255 && b.green + w.green == 255 && b.blue + w.blue == 255;
    }
    EXPECT_GT(plotted, 50);
    EXPECT_EQ(negative, int(black.pixels.size()));
  }
  // The plane: the same bounded pixels, in the plot colour as drawn on each;
  // the escaped ones on a ramp that starts near the background.
  const std::vector<std::string> plane = {"--plane", "a=0:3,b=-0.5:0.5", "--iterations", "100"};
  // The escaped pixels need not be negatives of each other, so the plane is checked in two parts:
  // the same pixels are bounded in both pictures, and the others do not get darker on white.
  const ReadPng black = picture(plane, "black", "black.png"), white = picture(plane, "white", "white.png");
  ASSERT_TRUE(black.ok && white.ok);
  int bounded = 0, differing = 0, lighter = 0, darker = 0;
  auto lightness = [](pc::Rgb c) { return c.red + c.green + c.blue; };
  for (size_t i = 0; i < black.pixels.size(); ++i) {
    // In the default plot colour a bounded pixel is pure white on black and pure black on white,
    // which is how the two pictures are matched.
    const bool bounded_here = black.pixels[i] == pc::Rgb{255, 255, 255};
    bounded += bounded_here;
    // Counts a pixel that is bounded in one picture but not in the other, whichever way round.
    differing += bounded_here != (white.pixels[i] == pc::Rgb{0, 0, 0});
    if (bounded_here) continue;
    lighter += lightness(white.pixels[i]) > lightness(black.pixels[i]);
    darker += lightness(white.pixels[i]) < lightness(black.pixels[i]);
  }
  EXPECT_GT(bounded, 50);
  EXPECT_EQ(differing, 0);
  // Of the 120 * 80 = 9600 pixels more than 2400 must be lighter. Equal ones are allowed, darker
  // ones are not.
  EXPECT_GT(lighter, int(black.pixels.size()) / 4) << "the escape ramp starts near white";
  EXPECT_EQ(darker, 0);

  // A bright colour of the settings (light red) becomes its dark half (red).
  folder.Write("zorvane!.ini", "7\r\n3\r\n12\r\n 1.3333333333E+00\r\nY\r\n(none)\r\n(none)\r\n11\r\n0\r\nY\r\n");
  // The settings file is written as late as this because the checks above rely on the default
  // white plot colour.
  const ReadPng red = picture({}, "white", "red.png");
  ASSERT_TRUE(red.ok);
  int dark_red = 0, other = 0;
  for (const pc::Rgb& c : red.pixels) {
    dark_red += c == pc::TextModeColour(4);
    // A plain plot has two colours and no shades between, so each pixel is either the dark red or
    // the background.
    other += c != pc::TextModeColour(4) && c != pc::Rgb{255, 255, 255};
  }
  EXPECT_GT(dark_red, 50);
  EXPECT_EQ(other, 0);
}

// --axes frames every kind of picture, and inside the frame the picture is
// that of the same render without it, pixel for pixel; the frame's words
// are the picture's: x and y, the parameters' names, the coordinate.
TEST(RenderCommand, AxesFrameEveryPictureAroundItsOwnPixels) {
  TempFolder folder;
  folder.Write("graph.inf", InfoFileText(Henon(12)));
  const std::string g = folder.File("graph.inf");
  RenderRun render(folder);
  const struct {
    const char* what;
    std::vector<std::string> words;
    // Words that must stand in the text of the PDF figure. The Greek letters and the subscript are
    // there to show that they come out as text and not merely as shapes.
    std::vector<const char*> names;
  } modes[] = {
      {"plot", {"--transient", "10"}, {"x", "y"}},
      {"density", {"--density", "--background", "white"}, {"x", "y", "hits"}},
      {"plane", {"--plane", "a=0:1.4,mu=-0.5:0.5", "--iterations", "100"}, {"a", "\u03bc", "escape", "iterate"}},
      {"Lyapunov plane",
       {"--plane", "a=0:1.4,b=-0.5:0.5", "--iterations", "100", "--colour", "lyapunov"},
       {"a", "b", "\u03bb\u2081"}},
      {"diagram", {"--orbit-diagram", "a=0:1.4", "--iterations", "100", "--transient", "100"}, {"a", "x"}},
  };
  for (const auto& c : modes) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> words = c.words;
    // The output name has to come last, since the framed run below replaces the last word.
    words.insert(words.end(), {g, "--size", "150x100", "-o", folder.File("plain.png")});
    ASSERT_EQ(render(words), 0) << render.errors.str();
    words.back() = folder.File("framed.png");
    words.insert(words.end(), {"--axes", "--title", "Figure 1"});
    ASSERT_EQ(render(words), 0) << render.errors.str();
    const ReadPng plain = ReadPngFile(folder.File("plain.png")), framed = ReadPngFile(folder.File("framed.png"));
    ASSERT_TRUE(plain.ok && framed.ok);
    int left = 0, top = 0, width = 0, height = 0;
    // The picture says where its plot lies within the frame, as left,top,widthxheight. All four
    // numbers must be read before they are used to find pixels.
    ASSERT_EQ(std::sscanf(framed.texts.at("Picture area").c_str(), "%d,%d,%dx%d", &left, &top, &width, &height), 4);
    // --size gives the size of the plot itself; the frame is added around it and takes nothing
    // from it.
    ASSERT_EQ(width, 150);
    ASSERT_EQ(height, 100);
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) differing += framed.At(left + x, top + y) != plain.At(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(framed.texts.at("Window"), plain.texts.at("Window"));
    // A missing tool is a failure and not a silent pass, but the loop goes on so that the pixels
    // of the remaining modes are still compared.
    if (std::system("command -v pdftotext >/dev/null") != 0) {
      ADD_FAILURE() << "needs pdftotext (Debian package poppler-utils)";
      continue;
    }
    // Nothing but the output name changes between the two runs, so the ending .pdf is what asks
    // for a PDF.
    std::replace(words.begin(), words.end(), folder.File("framed.png"), folder.File("figure.pdf"));
    ASSERT_EQ(render(words), 0) << render.errors.str();
    std::string text;
    // The final "-" sends the text to standard output. If the pipe cannot be opened, the text
    // stays empty and the checks for the names fail.
    if (FILE* pipe = popen(("pdftotext '" + folder.File("figure.pdf") + "' -").c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
      pclose(pipe);
    }
    std::istringstream in(text);
    std::set<std::string> have;
    // Splits at white space into whole words, so "x" or "a" must stand alone and is not found
    // inside a longer word.
    for (std::string w; in >> w;) have.insert(w);
    for (const char* name : c.names) EXPECT_TRUE(have.count(name)) << name << " in: " << text;
    // The title was split at its space like the rest, so its two parts are looked up one by one.
    EXPECT_TRUE(have.count("Figure") && have.count("1")) << text;
  }
}

}  // namespace
