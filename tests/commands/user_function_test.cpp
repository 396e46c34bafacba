// The user function file: preparing and classifying its lines, the boxes of
// its errors, the title, the defaults and Function U as the run uses it.
#include "commands/user_function.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/function_choice.h"
#include "core/function_defaults.h"
#include "core/maps.h"
#include "program/settings.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

// The program with a user function file of the given lines in the current
// folder (a temporary one).
struct UserFileRun : ProgramRun {
  // The body runs in a needed order: T.FRM is written and the current folder changed before
  // anything loads, since the bare name T.FRM is looked up in the current folder. The script
  // supplies the keys that close the boxes, one for each.
  UserFileRun(const std::string& content, std::string_view script, pc::MachineConfig config = {})
      : ProgramRun(script, {"VGA2", "NOMOUSE"}, std::move(config)) {
    folder.Write("T.FRM", content);
    std::filesystem::current_path(folder.path);
    StartUp();
    p.run.vital.user_function_file = "T.FRM";
    // Each box shown, as its two lines.
    host.on_idle = [this] {
      // The scan stops at row 24 because a match also reads the row below it, where the box has
      // its message.
      for (int row = 1; row < 25; ++row) {
        const std::string text = Row(row);
        if (text.find("Line:  ") == std::string::npos && text.find("File:  ") == std::string::npos) continue;
        std::string box = Trimmed(text) + " | " + Trimmed(Row(row + 1));
        // The hook can run many times while one box waits for its key, so a box equal to the last
        // one stored is skipped. Two equal boxes in a row would therefore count as one. The list
        // is not cleared between loads.
        if (boxes.empty() || boxes.back() != box) {
          boxes.push_back(box);
          screens += ScreenText(machine);
        }
        return;
      }
    };
  }
  // The old folder is restored in the destructor's body, which runs before the members are
  // destroyed, so the current folder is no longer the temporary one when TempFolder goes.
  ~UserFileRun() { std::filesystem::current_path(previous); }
  // The text of a box's row, without the frame and the blanks around it.
  static std::string Trimmed(std::string s) {
    // The cast matters where plain char is signed: a frame character above 127 would be negative
    // there and never pass the comparison.
    auto frame = [](char c) { return c == ' ' || uint8_t(c) > 127; };
    while (!s.empty() && frame(s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && frame(s[start])) ++start;
    return s.substr(start);
  }
  // Loads through the variant that shows boxes, inside Run, so that the script's keys and the idle
  // hook are at work while a box waits.
  int Load() {
    return Run([&] { commands::LoadUserFunctionFileShowingBoxes(p); });
  }
  // Coordinate 0 is the X expression, 1 the Y expression.
  const core::CompiledExpression& Codes(int coordinate) const { return p.run.user_function.expressions[size_t(coordinate)]; }

  // Initialised before the constructor's body changes the folder, so it holds the folder to go
  // back to.
  std::filesystem::path previous = std::filesystem::current_path();
  TempFolder folder;
  std::vector<std::string> boxes;
  std::string screens;  // the whole screen of each box
};

TEST(LoadUserFunctionFile, TheTypicalFileLoadsWithoutABox) {
  UserFileRun r("xmin = -5\r\nxmax = 5\r\nymin = -4\r\nymax = 4.5\r\na = 2\r\nb = 1\r\nc = 1\r\nd = 1\r\nmu= 30\r\n"
                "x = a*exp(x) + cos(sqrt(x*y) + b*rn)\r\ny = y^c + int(tan(x#d)) - y + intran(6)\r\n",
                "");
  EXPECT_EQ(r.Load(), 0);
  EXPECT_TRUE(r.boxes.empty());
  const core::UserFunction& f = r.p.run.user_function;
  EXPECT_EQ(f.title, commands::UserFunctionTitleOf("X=A*EXP(X)+COS(SQRT(X*Y)+B*RN)", "Y=Y^C+INT(TAN(X#D))-Y+INTRAN(6)"));
  // One code for each operand, operator and function, in postfix order: a x exp * x y * sqrt b rn
  // * + cos + makes 14. Parentheses cost nothing, and a, b and rn are not counted as constants.
  EXPECT_EQ(r.Codes(0).code_count, 14);
  EXPECT_EQ(r.Codes(0).constant_count, 0);
  // y c ^ x d # tan int + y - 6 intran + is 14 codes too, and the 6 is the one constant.
  EXPECT_EQ(r.Codes(1).code_count, 14);
  EXPECT_EQ(r.Codes(1).constant_count, 1);

  // F's defaults for U are the file's, mu in degrees as written.
  core::Parameters params{9, 9, 9, 9, 9};
  // Parameters and window start at 9, a value the file never gives, so a default that was not
  // copied would show.
  core::GraphicsWindow window{9, 9, 9, 9};
  core::LoadFunctionDefaults(core::kUserFunction, f.defaults, params, window);
  EXPECT_EQ(params, (core::Parameters{2, 1, 1, 1, 30}));
  EXPECT_EQ(double(window.xmin), -5.0);
  EXPECT_EQ(double(window.xmax), 5.0);
  EXPECT_EQ(double(window.ymin), -4.0);
  EXPECT_EQ(double(window.ymax), 4.5);
  EXPECT_EQ(core::DescribeFunction(r.p.run, core::kUserFunction), f.title);
  EXPECT_EQ(commands::FunctionListLine(r.p, core::kUserFunction), f.title);
}

TEST(LoadUserFunctionFile, ErrorBoxesAndEscape) {
  UserFileRun r(
      "; a comment\n\nDESCRIPTION: accepted\nn  My map\nX=Q1\nx = sin(x\nX=\nmap = 1\nY=2*X\nFOO=1\nY=3\n",
      "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Esc\n");
  EXPECT_EQ(r.Load(), 0) << "one key for each box";
  // The boxes quote each line as prepared, in capitals and without its blanks: "x = sin(x" appears
  // as X=SIN(X. The comment, the empty line, DESCRIPTION and the N line raise no box, which leaves
  // five boxes for the five keys.
  const std::vector<std::string> expected = {
      "Line:  X=Q1 | Error is at (or near) the symbol: Q1",
      "Line:  X=SIN(X | Error: Unbalanced Parentheses",
      "Line:  X= | Error is at (or near) the symbol:",
      "Line:  MAP=1 | Error: Unable to understand this line",
      "Line:  FOO=1 | Error: Unable to understand this line",
  };
  EXPECT_EQ(r.boxes, expected);
  EXPECT_NE(r.screens.find("Error In User Function File"), std::string::npos);
  EXPECT_NE(r.screens.find("Press <Enter> to continue, <Esc> to stop reading this file"), std::string::npos);
  const core::UserFunction& f = r.p.run.user_function;
  // The N line gives the title, in capitals, in place of the one otherwise built from the X and Y
  // lines.
  EXPECT_EQ(f.title, "MY MAP");
  // sin x compiled in spite of its parenthesis; Y=2*X before the Escape, Y=3 after it not.
  ASSERT_EQ(r.Codes(0).code_count, 2);
  // Codes count from 1: codes[1] fetches x and codes[2] takes its sine. X=Q1 and the bare X= added
  // none.
  EXPECT_EQ(r.Codes(0).codes[2], core::kOpSin);
  // 2*X is three codes. Had Y=3 been read, its code would have been appended as a fourth.
  EXPECT_EQ(r.Codes(1).code_count, 3);
}

// Without boxes: everything the file gives, read to its end, and no key waited for.
TEST(LoadUserFunctionFile, TheMessagesAreValuesForTheCaller) {
  UserFileRun r("X=Q1\nx = sin(x\nX=\nmap = 1\nY=2*X\nFOO=1\nY=3\n", "");
  std::vector<commands::UserFunctionFileMessage> said;
  EXPECT_EQ(r.Run([&] { said = commands::LoadUserFunctionFile(r.p); }), 0) << "no script line needed";
  using Kind = core::CompileMessage::Kind;
  // A line that is an X or Y formula but fails to compile carries a CompileMessage; one that is
  // not understood at all carries nullopt. The order is that of the file.
  const std::vector<commands::UserFunctionFileMessage> expected = {
      {"X=Q1", core::CompileMessage{Kind::kUnrecognisedSymbol, "Q1"}},
      {"X=SIN(X", core::CompileMessage{Kind::kUnbalancedParentheses, ""}},
      {"X=", core::CompileMessage{Kind::kUnrecognisedSymbol, ""}},
      {"MAP=1", std::nullopt},
      {"FOO=1", std::nullopt},
  };
  EXPECT_EQ(said, expected);
  EXPECT_TRUE(r.boxes.empty());
  std::vector<std::string> texts;
  for (const auto& m : said) texts.push_back(commands::UserFunctionMessageText(m));
  // The text for the empty symbol ends in a blank here; in the boxes Trimmed takes it off.
  EXPECT_EQ(texts, (std::vector<std::string>{"Error is at (or near) the symbol: Q1", "Error: Unbalanced Parentheses",
                                             "Error is at (or near) the symbol: ",
                                             "Error: Unable to understand this line",
                                             "Error: Unable to understand this line"}));
  // Codes of a second Y line are appended to those of the first: three for 2*X and one for 3.
  EXPECT_EQ(r.Codes(1).code_count, 4) << "Y=3 after FOO=1 read too";
}

TEST(LoadUserFunctionFile, EachLoadReplacesTheLastAndAMissingFileIsNotAvailable) {
  UserFileRun r("X=Y\nY=X\nA=3\n", "");
  ASSERT_EQ(r.Load(), 0);
  r.p.run.vital.current = {1, 2};
  core::ApplyMap(r.p.run, core::kUserFunction);
  // Both expressions work from the old point: (1, 2) becomes (2, 1). If Y=X saw the new x, y would
  // come out as 2.
  EXPECT_EQ(r.p.run.vital.current.x, 2.0);
  EXPECT_EQ(r.p.run.vital.current.y, 1.0);
  EXPECT_EQ(double(r.p.run.user_function.defaults.a), 3.0);

  // The same name now holds no formulas, so whatever remained of the first load, such as A=3 or
  // the swap, would show in the checks below.
  r.folder.Write("T.FRM", "; nothing but comments\n\n");
  ASSERT_EQ(r.Load(), 0);
  // 59 blanks and the 15 characters of "(user function)" fill the usual 74.
  EXPECT_EQ(r.p.run.user_function.title, std::string(59, ' ') + "(user function)");
  EXPECT_EQ(r.Codes(0).code_count, 0);
  EXPECT_EQ(double(r.p.run.user_function.defaults.a), 0.0);
  // With no codes to run, the map sends the point (2, 1) to the origin rather than leaving it in
  // place.
  core::ApplyMap(r.p.run, core::kUserFunction);
  EXPECT_EQ(r.p.run.vital.current.x, 0.0);
  EXPECT_EQ(r.p.run.vital.current.y, 0.0);

  // A missing file raises no box; only the title tells of it.
  r.p.run.vital.user_function_file = "MISSING.FRM";
  ASSERT_EQ(r.Load(), 0);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(r.p.run.user_function.title, "User Function not available");
}

// Machine code where the processor has a compiler, unless the environment
// says ZORVANE_JIT=0; the interpreter's orbit either way.
TEST(LoadUserFunctionFile, MachineCodeUnlessTheEnvironmentSaysNo) {
  struct Case {
    std::vector<std::string> environment;
    bool machine_code;
  } cases[] = {{{}, true}, {{"ZORVANE_JIT=1"}, true}, {{"ZORVANE_JIT=0"}, false}};
  std::vector<core::WorldPoint> ends;
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.environment = c.environment;
    UserFileRun r("x = a - b*y - x*x\ny = x\n", "", config);
    ASSERT_EQ(r.Load(), 0);
    // Where no compiler is available all three cases expect a null entry, and the test then
    // compares the interpreter with itself.
    EXPECT_EQ(r.p.run.user_function.machine_code.entry != nullptr, c.machine_code && core::MachineCodeAvailable())
        << (c.environment.empty() ? "" : c.environment[0]);
    // With these values the formulas are the Hénon map, x' = 1.4 + 0.3y - x*x and y' = x. Its
    // orbit is chaotic, so a difference in the last bit of one step would grow over 1000 steps
    // until the ends plainly differ. They are set after the load, which brings its own defaults.
    r.p.run.vital.a = 1.4;
    r.p.run.vital.b = -0.3;
    r.p.run.vital.current = {0.1, 0.1};
    for (int i = 0; i < 1000; ++i) core::ApplyMap(r.p.run, core::kUserFunction);
    ends.push_back(r.p.run.vital.current);
  }
  for (const core::WorldPoint& end : ends) {
    // The comparison is exact on purpose: machine code has to round just as the interpreter does.
    EXPECT_EQ(end.x, ends[0].x);
    EXPECT_EQ(end.y, ends[0].y);
  }
}

// A file is read to its end however long it is, up to 64 MiB; past that it
// is no user function, and says so.
TEST(LoadUserFunctionFile, AFileIsReadToItsEndAndOneTooLargeIsToldOnce) {
  std::string comments;
  while (comments.size() <= (2u << 20)) comments += "; a comment line that takes up room in the file\r\n";
  // The formulas stand behind more than 2 MiB of comments, so they are found only if reading goes
  // on to the end. The key is for the second load's box; the first load shows none.
  UserFileRun r(comments + "N  Past two MiB\r\nX=X+1\r\nY=2*Y\r\n", "key Enter\n");
  ASSERT_EQ(r.Load(), 0);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(r.p.run.user_function.title, "PAST TWO MIB");
  EXPECT_EQ(r.Codes(0).code_count, 3);
  EXPECT_EQ(r.Codes(1).code_count, 3);

  // Its size tells at once: nothing of it is read.
  ASSERT_EQ(truncate(r.folder.File("T.FRM").c_str(), (64 << 20) + 1), 0);
  // The file is now 67,108,865 bytes, one past the limit of 67,108,864.
  EXPECT_EQ(r.Load(), 0) << "one key for the one box";
  EXPECT_EQ(r.boxes,
            (std::vector<std::string>{"File:  T.FRM | Error: File larger than 64 MiB; User Function not available"}));
  EXPECT_NE(r.screens.find("Error In User Function File"), std::string::npos);
  // The blank after "continue" tells this prompt from the one for a bad line, which has a comma
  // there and offers Esc.
  EXPECT_NE(r.screens.find("Press <Enter> to continue "), std::string::npos) << "no reading left to stop";
  EXPECT_EQ(r.p.run.user_function.title, "User Function not available");
  // The three codes of the load before must be gone, not left behind under the new title.
  EXPECT_EQ(r.Codes(0).code_count, 0);
}

TEST(LoadUserFunctionFile, ADeviceWithoutEndIsReadAsFarAsAFileCouldBeAndToldTooLarge) {
  // /dev/zero has no size to check beforehand, so the limit is met only by reading. Its zero bytes
  // hold no line end and so make one huge line that is not understood; that is the first box, the
  // size the second.
  UserFileRun r("", "key Enter\nkey Enter\n");
  r.p.run.vital.user_function_file = "/dev/zero";
  EXPECT_EQ(r.Load(), 0) << "one line, one box; then the size";
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_NE(r.boxes[0].find("Error: Unable to understand this line"), std::string::npos);
  EXPECT_EQ(r.boxes[1], "File:  /dev/zero | Error: File larger than 64 MiB; User Function not available");
  EXPECT_EQ(r.p.run.user_function.title, "User Function not available");
}

// The name the settings give is opened whole: one at a path past the DOS
// program's 35 characters (the settings folder's), past the 50 its settings
// line held, past a DOS string's 255.
TEST(LoadUserFunctionFile, TheSettingsNameAFileAtAnyLengthOfPath) {
  UserFileRun r("", "");
  // A stand-by with a title of its own: were it loaded instead of the named file, the title check
  // would fail.
  r.folder.Write("ZORVANE!.FRM", "N  the default one\r\nX=0\r\nY=0\r\n");
  // 302 characters in all, while each folder name stays at 100, within the 255 that common file
  // systems allow for one name.
  const std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
  for (const std::string& relative : {std::string("home/.config/zorvane/LOGISTIC.FRM"),
                                      std::string("a-folder-name-long-enough/to-go-past-fifty/LOGISTIC.FRM"),
                                      deep + "/LOGISTIC.FRM"}) {
    const std::string path = r.folder.File(relative);
    SCOPED_TRACE(path);
    ASSERT_GT(path.size(), 35u);
    r.folder.Write(relative, "N  Logistic\r\nX=A*X*(1-X)\r\nY=Y\r\n");
    // The path is the sixth line of the settings.
    r.folder.Write("Zorvane!.ini",
                   "7\r\n3\r\n15\r\n 1.3333333333E+00\r\nY\r\n" + path + "\r\n(none)\r\n14\r\n0\r\nY\r\n");
    program::ReadSettings(r.p, r.folder.File("Zorvane!.ini"));
    // Checked before the load, so a name cut short by the settings reader is told apart from one
    // that fails to open.
    EXPECT_EQ(r.p.run.vital.user_function_file, path);
    ASSERT_EQ(r.Load(), 0);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(r.p.run.user_function.title, "LOGISTIC");
    // A X * 1 X - * is seven codes.
    EXPECT_EQ(r.Codes(0).code_count, 7);
  }
}

TEST(LoadUserFunctionFile, ThousandsOfXLinesOneBoxForWhatIsDropped) {
  std::string content;
  for (int i = 0; i < 3000; ++i) content += "X=X+" + std::to_string(i) + "\n";
  content += "Y=2*X\n";
  UserFileRun r(content, "key Enter\n");
  EXPECT_EQ(r.Load(), 0) << "one key for the one box";
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_NE(r.boxes[0].find("the rest is dropped"), std::string::npos);
  // Each line adds three codes, so the first 50 lines fill the 150 and the other 2950 are dropped,
  // with a single box for them all.
  EXPECT_EQ(r.Codes(0).code_count, 150);
  // The Y expression has room of its own and still compiles after X is full.
  EXPECT_EQ(r.Codes(1).code_count, 3);
}

TEST(LoadUserFunctionFile, TwoXLinesTheSecondCountsAndNamesTheTitle) {
  UserFileRun r("X=1\nX = 2 * x\nY=Y\n", "");
  ASSERT_EQ(r.Load(), 0);
  EXPECT_EQ(r.p.run.user_function.title, commands::UserFunctionTitleOf("X=2*X", "Y=Y"));
  r.p.run.vital.current = {5, 7};
  core::ApplyMap(r.p.run, core::kUserFunction);
  // Both X lines are compiled, but the value of the last one is the result: 2*5 = 10, not 1.
  EXPECT_EQ(r.p.run.vital.current.x, 10.0);
  EXPECT_EQ(r.p.run.vital.current.y, 7.0);
}

TEST(UserFunctionTitle, BuiltFromTheLines) {
  struct Case {
    // The X line is cut to 25 characters and padded to 27, and the Y line is padded to 30; two
    // blanks and "(user function)" bring it to 27 + 30 + 2 + 15 = 74. A 45-character Y line is cut
    // to 39 and gets the shorter "(user)": 27 + 39 + 2 + 6 = 74 again.
    std::string x_line, y_line, title;
  } cases[] = {
      {"X=X*X-Y*Y+A", "Y=2*X*Y+B",
       "X=X*X-Y*Y+A" + std::string(16, ' ') + "Y=2*X*Y+B" + std::string(21, ' ') + "  (user function)"},
      {"", "", std::string(59, ' ') + "(user function)"},
      {std::string(30, 'X'), std::string(45, 'Y'),
       std::string(25, 'X') + "  " + std::string(39, 'Y') + "  (user)"},
      {"X=X", "", "X=X" + std::string(56, ' ') + "(user function)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commands::UserFunctionTitleOf(c.x_line, c.y_line), c.title) << c.x_line;
  }
  EXPECT_EQ(commands::UserFunctionTitleOf("X=X*X-Y*Y+A", "Y=2*X*Y+B").size(), 74u);
}

TEST(UserFunctionTitle, LinePreparation) {
  // Preparation makes capitals and drops blanks, except in an N line, whose blanks are part of the
  // title. A line of blanks becomes empty.
  struct Case {
    const char* line;
    const char* prepared;
  } cases[] = {
      {"  x = a * x  ", "X=A*X"}, {"N  My map", "N  MY MAP"}, {" mu= 0", "MU=0"}, {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(commands::PrepareUserFunctionLine(c.line), c.prepared) << c.line;
}

}  // namespace
