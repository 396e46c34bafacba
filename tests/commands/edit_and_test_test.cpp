// The edit and test commands: U walks along an orbit of the user function,
// E edits the user function file with the built-in editor or an external
// one and puts Function U in use.
#include "commands/edit_and_test.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/user_function.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

// Both formulas use the old x and y: from (1, 0) the new x is 1 - 1.4 + 0 = -0.4 and the new y is
// 0.3 * 1 = 0.3. Had y used the new x, it would be -0.12. The file gives no window lines.
constexpr const char* kHenon = "N Henon\r\na = 1.4\r\nb = 0.3\r\nx = 1 - a*x*x + y\r\ny = b*x\r\n";

// The program in a folder of its own with a user function file T.FRM there,
// every screen it waited on kept.
struct EditRun : FolderRun {
  EditRun(const std::string& content, std::string_view script, pc::MachineConfig config = {})
      : FolderRun(script, std::move(config)) {
    // The function file is written before StartUp, and its name is set afterwards, so the tests
    // start with T.FRM as the current file but not yet loaded.
    folder.Write("T.FRM", content);
    StartUp();
    p.run.vital.user_function_file = "T.FRM";
  }
  void Load() {
    // The idle hook is off while the file loads, so boxes shown by the loading do not end up among
    // the screens a test searches. KeepScreens must come after it.
    host.on_idle = nullptr;
    pc::RunProgram(machine, [&](pc::Machine&) { commands::LoadUserFunctionFileShowingBoxes(p); });
    KeepScreens();
  }
};

// The script accepts the first point, accepts the offered T, accepts the second point and then
// answers d.
TEST(TestUserFunction, AnsweringTWalksAlongTheOrbit) {
  // (0, 0) gives (1, 0); T offers (1, 0), which gives (-0.4, 0.3); D ends.
  EditRun r(kHenon, "key Enter\nkey Enter\nkey Enter\ntype d\nkey Enter\n");
  r.Load();
  // The parameters in use are set to the values in the file, as the expected results depend on
  // them.
  r.p.run.vital.a = 1.4;
  r.p.run.vital.b = 0.3;
  ASSERT_EQ(r.Run([&] { commands::TestUserFunction(r.p); }), 0);
  EXPECT_TRUE(r.Shown("The Current User Function is:"));
  // The file says Henon; the title is kept in capitals.
  EXPECT_EQ(r.p.run.user_function.title, "HENON");
  EXPECT_TRUE(r.Shown("HENON"));
  EXPECT_TRUE(r.Shown("Test the User Function (Function U)"));
  EXPECT_TRUE(r.Shown("Press <Enter> for the result, <Esc> to abort"));
  EXPECT_TRUE(r.Shown("Test another point, or Done? (T/D)"));
  EXPECT_NEAR(double(r.p.last_test_point.x), -0.4, 1e-9);
  EXPECT_NEAR(double(r.p.last_test_point.y), 0.3, 1e-9);
  // The second pass offered the first result.
  int offers_of_1 = 0;
  // A form without a result that already shows 1 can only belong to the second pass, because the
  // first one offers 0. The same form may have been kept more than once, so at least one is
  // enough.
  for (const std::string& s : r.screens)
    if (s.find("X value") != std::string::npos && s.find("X result") == std::string::npos && s.find(" 1 ") != std::string::npos)
      ++offers_of_1;
  EXPECT_GE(offers_of_1, 1);
}

// The stored point is the last result, not the last input: one step from (0, 0) leaves (1, 0),
// while Escape before any result leaves (0, 0). In the third row x is refused and d is taken, and
// the fourth shows that a capital D works as well.
TEST(TestUserFunction, EndsAndEscapes) {
  struct {
    const char* what;
    const char* script;
    double x, y;  // the point kept for the next U
  } cases[] = {
      {"Escape in the first form", "key Esc\n", 0, 0},
      {"Escape in the second form keeps the result", "key Enter\nkey Esc\n", 1, 0},
      {"the answer refuses other letters", "key Enter\ntype xd\nkey Enter\n", 1, 0},
      {"a point beyond 1e16 maps to (1e8, 1e8)", "key Ctrl+End\ntype 2e16\nkey Enter\ntype D\nkey Enter\n", 1e8, 1e8},
  };
  for (const auto& c : cases) {
    EditRun r(kHenon, c.script);
    r.Load();
    r.p.run.vital.a = 1.4;
    r.p.run.vital.b = 0.3;
    ASSERT_EQ(r.Run([&] { commands::TestUserFunction(r.p); }), 0) << c.what;
    EXPECT_NEAR(double(r.p.last_test_point.x), c.x, 1e-9) << c.what;
    EXPECT_NEAR(double(r.p.last_test_point.y), c.y, 1e-9) << c.what;
  }
}

// Lines of a file as the built-in editor wrote them.
std::vector<std::string> LinesOf(const std::string& content) {
  std::vector<std::string> lines;
  // A closing line end adds no empty line: after it, at equals the size and the loop stops. Text
  // after the last line end still counts as a line, so "a\r\nb" gives a and b.
  for (size_t at = 0; at < content.size();) {
    const size_t end = content.find("\r\n", at);
    // If no line end is left, end is npos and the length is far too large; substr then cuts it to
    // the rest of the content.
    lines.push_back(content.substr(at, end - at));
    at = end == std::string::npos ? content.size() : end + 2;
  }
  return lines;
}

// The return value is the status of the run, and 0 means that the command came back normally. The
// tests assert it before they look at the results.
int Edit(EditRun& r, const std::string& chosen) {
  return r.Run([&] { commands::EditUserFunctionFileFrom(r.p, chosen); });
}

// The form shows 22 lines of 76 characters; what it cannot show (the tails
// of longer lines, the lines after the 22nd) is written back as it was, and a
// field that was edited is its line.
TEST(EditUserFunctionFile, TheBuiltInEditorShows22LinesOf76CharactersAndKeepsTheRest) {
  std::vector<std::string> original;
  std::string content;
  for (int i = 0; i < 30; ++i) {
    // Each line has 110 characters: 10 with its number and 100 dashes. That is 34 more than a
    // field shows, and the numbers 100 to 129 tell the lines apart on the screen.
    original.push_back("; line " + std::to_string(100 + i) + std::string(100, '-'));
    content += original.back() + "\r\n";
  }
  struct Case {
    const char* script;
    int edited_line;  // -1: none
  };
  // The second script moves down one field, empties it and types a new text. An edited field
  // replaces its whole line, so the 34 hidden characters of that line must be gone too.
  for (const Case& c : {Case{"key Enter\n", -1}, Case{"key Down\nkey Ctrl+Home\nkey Ctrl+End\ntype x = 0\nkey Enter\n", 1}}) {
    EditRun r(content, c.script);
    ASSERT_EQ(Edit(r, "t.frm"), 0) << c.script;
    std::vector<std::string> want = original;
    if (c.edited_line >= 0) want[size_t(c.edited_line)] = "x = 0";
    EXPECT_EQ(LinesOf(r.folder.Content("T.FRM")), want) << c.script;
    EXPECT_TRUE(r.Shown(original[21].substr(0, 76))) << c.script;
    EXPECT_FALSE(r.Shown(original[0].substr(0, 77))) << "a field shows 76 characters";
    EXPECT_FALSE(r.Shown("; line 122")) << "the form shows 22 lines";
    EXPECT_TRUE(r.Shown("Edit User Function File T.FRM   <F1> Help"));
    EXPECT_EQ(r.p.run.vital.user_function_file, "T.FRM");
    EXPECT_EQ(r.p.run.vital.function_id, core::kUserFunction);
  }
}

TEST(EditUserFunctionFile, EscapeInTheBuiltInEditorChangesNothing) {
  EditRun r(kHenon, "key Ctrl+End\ntype x = 0\nkey Esc\n");
  core::VitalInfo& v = r.p.run.vital;
  // These values differ from what the file would bring, so a reload after Escape would be seen in
  // the function number, in a or in the window.
  v.function_id = 2;
  v.a = 7;
  v.window = {-1, 1, -1, 1};
  ASSERT_EQ(Edit(r, "T.FRM"), 0);
  EXPECT_EQ(r.folder.Content("T.FRM"), kHenon);
  EXPECT_EQ(v.function_id, 2);
  EXPECT_EQ(double(v.a), 7);
  EXPECT_EQ(double(v.window.xmin), -1);
  EXPECT_TRUE(r.p.run.user_function.title.empty()) << "not reloaded";
}

// The name is put in capitals, loses its blanks and gets the extension .FRM in place of another
// one. On the disk an existing folder is found whatever its case, while a new file gets the
// capital name. An empty name or a folder that does not exist leads to ZORVANE!.FRM.
TEST(EditUserFunctionFile, TheChosenNameAndTheFileItNames) {
  struct {
    const char* chosen;
    const char* name;   // the user function file afterwards
    const char* on_disk;  // where its lines are
  } cases[] = {
      {"spiral.txt", "SPIRAL.FRM", "SPIRAL.FRM"},
      {"t", "T.FRM", "T.FRM"},
      {"my t.frm", "MYT.FRM", "MYT.FRM"},
      {"maps.old/x.frm", "MAPS.OLD/X.FRM", "maps.old/X.FRM"},
      {"", "ZORVANE!.FRM", "ZORVANE!.FRM"},
      {"nowhere/x.frm", "ZORVANE!.FRM", "ZORVANE!.FRM"},
  };
  for (const auto& c : cases) {
    EditRun r(kHenon, "key Enter\n");
    // This folder makes the name with a path valid; "nowhere" is deliberately not created.
    std::filesystem::create_directory(r.folder.File("maps.old"));
    ASSERT_EQ(Edit(r, c.chosen), 0) << c.chosen;
    EXPECT_EQ(r.p.run.vital.user_function_file, c.name) << c.chosen;
    EXPECT_TRUE(std::filesystem::exists(r.folder.File(c.on_disk))) << c.chosen;
    // A file that was not there is made, and the editor offers 22 blank fields.
    if (std::string(c.chosen) != "t") {
      // Enter writes the 22 blank fields back as a single line with one blank, not as 22 lines.
      EXPECT_EQ(r.folder.Content(c.on_disk), " \r\n") << c.chosen;
    }
  }
}

TEST(EditUserFunctionFile, FunctionUIsPutInUseWithTheFilesParameters) {
  struct {
    const char* what;
    std::string content;
    double a, b, xmin;  // xmin before fitting to the aspect: its sign and size tell
  } cases[] = {
      {"no A= line gives a = 0; no window lines keep the window", kHenon + std::string("d = 2\r\n"), 1.4, 0.3, -6.5},
      {"the file's window", "a = 2\r\nxmin = -1\r\nxmax = 1\r\nymin = -1\r\nymax = 1\r\nx = x\r\ny = y\r\n", 2, 0, -1.3},
  };
  for (const auto& c : cases) {
    EditRun r(c.content, "key Enter\n");
    core::VitalInfo& v = r.p.run.vital;
    // This window already has the shape of the display, near enough for the tolerance below, so in
    // the first row xmin stays at about -6.5.
    v.window = {-6.5, 5.5, -5, 4};
    // A value that no file in the table gives: it has to become 0 and must not survive from the
    // function used before.
    v.c = 9;
    ASSERT_EQ(Edit(r, "T.FRM"), 0) << c.what;
    EXPECT_EQ(v.function_id, core::kUserFunction) << c.what;
    EXPECT_NEAR(double(v.a), c.a, 1e-9) << c.what;
    EXPECT_NEAR(double(v.b), c.b, 1e-9) << c.what;
    EXPECT_EQ(double(v.c), 0) << c.what << ": not in the file";
    // The second file gives x from -1 to 1 and y from -1 to 1. Fitting widens x to the shape of
    // the display, which moves xmin to about -1.3; the tolerance leaves room for the exact aspect.
    EXPECT_NEAR(double(v.window.xmin), c.xmin, 0.05) << c.what;
  }
}

// Each row names an editor and says what is stored, which box appears, what goes to standard error
// and which a is loaded. Rows with a null box_line expect no box. The value of a tells whether an
// external editor changed the file: 3 if the added line was read, 1.4 otherwise.
TEST(EditUserFunctionFile, TheEditorsNameTheExternalEditorAndWhereItWasLookedFor) {
  struct {
    const char* what;
    const char* editor;
    const char* stored;
    const char* box_line;  // none: no box
    const char* box_line_2;
    double a;  // after the reload
    std::string error_line;  // on standard error; "": none
  } cases[] = {
      {"(none) is the built-in editor", "(none)", "(NONE)", nullptr, nullptr, 1.4, ""},
      {"none too", " n o n e ", "NONE", nullptr, nullptr, 1.4, ""},
      {"an editor that adds a line", "./ed.sh", "./ED.SH", nullptr, nullptr, 3, ""},
      {"its own exit code is not looked at", "./fails.sh", "./FAILS.SH", nullptr, nullptr, 1.4, ""},
      {"a drive letter", "c:\\dos\\edit.exe", "C:\\DOS\\EDIT.EXE", "Dos Error #15: Invalid drive number",
       "occurred when Zorvane! tried to run your text editor", 1.4,
       "zorvane: the text editor could not be started (DOS error 15: Invalid drive number): looked for the file "
       "C:\\DOS\\EDIT.EXE, in any case\n"},
      {"an editor that is not there", "nosuch-editor", "NOSUCH-EDITOR", "Dos Error #2: File not found or invalid filename",
       "occurred when Zorvane! tried to run your text editor", 1.4,
       "zorvane: the text editor could not be started (DOS error 2: File not found or invalid filename): looked for "
       "NOSUCH-EDITOR in each folder of PATH (" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/local/bin:/usr/bin:/bin") +
       "), in any case\n"},
      {"a file that may not be run", "./plain.txt", "./PLAIN.TXT", "Dos Error #5: File access denied",
       "occurred when Zorvane! tried to run your text editor", 1.4,
       "zorvane: the text editor could not be started (DOS error 5: File access denied): looked for the file "
       "./PLAIN.TXT, in any case\n"},
      {"an editor ended by a signal", "./killed.sh", "./KILLED.SH", "When Zorvane! attempted to run your text editor",
       "it returned error #2: Device error", 1.4, ""},
  };
  for (const auto& c : cases) {
    // The editors run on a terminal: the keys are for the program after they end.
    EditRun r(kHenon, "settle\nkey Enter\nkey x\n");
    // The file on the disk is named in lower case: the editor must get that one.
    std::filesystem::rename(r.folder.File("T.FRM"), r.folder.File("t.frm"));
    // The script appends to the path it is given. The later a = 3 wins over the a = 1.4 at the top
    // of the file. Given a name in the wrong case, it would create a second file, which the last
    // check of the loop would find.
    r.folder.Write("ed.sh", "#!/bin/sh\nprintf 'a = 3\\r\\n' >> \"$1\"\n", 0755);
    r.folder.Write("fails.sh", "#!/bin/sh\nexit 1\n", 0755);
    // The shell sends the signal to itself, so the child has no exit code of its own. This ending
    // is reported as error 2, unlike the plain exit code 1 of fails.sh.
    r.folder.Write("killed.sh", "#!/bin/sh\nkill -TERM $$\n", 0755);
    // Mode 0644 lacks the permission to execute, so the file is found but refused, which gives
    // error 5 instead of 2.
    r.folder.Write("plain.txt", "not a program\n", 0644);
    r.p.run.vital.text_editor = c.editor;
    // The capture covers just the command and is ended before the ASSERT, which would otherwise
    // leave the test with the capture still running.
    testing::internal::CaptureStderr();
    const int status = Edit(r, "t.frm");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error_line) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_EQ(r.p.run.vital.text_editor, c.stored) << c.what;
    // This checks both directions: the box must appear in the rows that name its text and must be
    // absent in the others.
    EXPECT_EQ(r.Shown("Error Running Editor"), c.box_line != nullptr) << c.what;
    if (c.box_line) {
      EXPECT_TRUE(r.Shown(c.box_line)) << c.what;
      EXPECT_TRUE(r.Shown(c.box_line_2)) << c.what;
      EXPECT_TRUE(r.Shown("If you leave out any part of the pathname, or the extension, it won't work.")) << c.what;
    }
    EXPECT_EQ(r.p.run.vital.function_id, core::kUserFunction) << c.what << ": reloaded whatever the editor did";
    EXPECT_NEAR(double(r.p.run.vital.a), c.a, 1e-9) << c.what;
    EXPECT_EQ(r.folder.Names().count("T.FRM"), 0u) << c.what << ": no second file";
  }
}

TEST(EditUserFunctionFile, WhereNoProgramsRunTheBuiltInEditorTakesOver) {
  pc::MachineConfig config;
  config.child_programs = false;
  // The first x dismisses the message. Then the first field is emptied, typed anew and stored,
  // which replaces the title line and leaves a = 1.4 alone.
  EditRun r(kHenon, "key x\nkey Ctrl+End\ntype ; edited\nkey Enter\n", config);
  r.folder.Write("ed.sh", "#!/bin/sh\nprintf 'a = 3\\r\\n' >> \"$1\"\n", 0755);
  r.p.run.vital.text_editor = "./ed.sh";
  ASSERT_EQ(Edit(r, "T.FRM"), 0);
  EXPECT_TRUE(r.Shown("Other programs cannot be run here: the built-in editor edits the file."));
  EXPECT_FALSE(r.Shown("Error Running Editor"));
  EXPECT_EQ(LinesOf(r.folder.Content("T.FRM"))[0], "; edited") << "the built-in editor wrote the file";
  EXPECT_NEAR(double(r.p.run.vital.a), 1.4, 1e-9) << "the external editor never ran";
  EXPECT_EQ(r.p.run.vital.text_editor, "./ED.SH") << "the setting is kept for a machine that runs programs";
}

TEST(EditUserFunctionFile, AFullDiskShowsTheBoxAndKeepsTheFile) {
  // The size limit applies to the whole process and would disturb later tests, so the case runs in
  // a child that reports its result as a number.
  const int code = RunInChild([] {
    // The run is set up before the limit, because T.FRM itself has 55 bytes and could not be
    // written under it. The typed line alone has 42 characters, so the new content cannot fit in
    // 40 bytes.
    EditRun r(kHenon, "key Ctrl+End\ntype ; a much longer line than the limit allows\nkey Enter\nkey x\n");
    // By default a write beyond the limit ends the process with this signal. Ignored, it makes the
    // write fail with an error, which the program can then show.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{40, 40};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kChildCannot;
    if (Edit(r, "T.FRM") != 0) return 1;
    if (!r.Shown("DOS Error") || !r.Shown("Error number 101: Disk Write error") || !r.Shown("'T.FRM'.")) return 2;
    if (r.folder.Content("T.FRM") != kHenon) return 3;
    if (r.p.run.vital.function_id == core::kUserFunction) return 4;
    // A partly written helper file would appear here as a second name.
    if (r.folder.Names() != std::set<std::string>{"T.FRM"}) return 5;
    return 0;
  });
  ASSERT_NE(code, kChildCannot);
  EXPECT_EQ(code, 0) << "1 the run stopped, 2 no box, 3 the file changed, 4 reloaded, 5 something left behind";
}

// The script holds no keys and no file is chosen, so the options stay behind for inspection while
// the file name and the function keep their values.
TEST(EditUserFunctionFile, ThePickerIsSetUpAsRSetsItAndNothingChosenChangesNothing) {
  EditRun r(kHenon, "");
  r.p.run.vital.user_function_file = "maps/spiral.frm";
  ASSERT_EQ(r.Run([&] { commands::EditUserFunctionFile(r.p); }), 0);
  const picker::PickerOptions& o = r.p.picker_options;
  EXPECT_EQ(o.top, 3);
  EXPECT_EQ(o.columns, 5);
  EXPECT_EQ(o.rows, 15);
  EXPECT_FALSE(o.start_zoomed);
  EXPECT_EQ(o.sort_order, 6);
  // The picker gets the bare file name in capitals, without its folder, while the stored setting
  // keeps the path as it was.
  EXPECT_EQ(o.current_file_name, "SPIRAL.FRM");
  EXPECT_EQ(r.p.run.vital.user_function_file, "maps/spiral.frm");
  EXPECT_EQ(r.p.run.vital.function_id, 1);
}

}  // namespace
