// The edit and test commands: U walks along an orbit of the user function,
// E edits the user function file with the built-in editor or an external
// one and puts Function U in use.
#include "commands/edit_and_test.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/user_function.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kHenon = "N Henon\r\na = 1.4\r\nb = 0.3\r\nx = 1 - a*x*x + y\r\ny = b*x\r\n";

// The program in a folder of its own with a user function file T.FRM there,
// every screen it waited on kept.
struct EditRun : ProgramRun {
  EditRun(const std::string& content, std::string_view script) : ProgramRun(script, {"VGA2", "NOMOUSE"}) {
    folder.Write("T.FRM", content);
    std::filesystem::current_path(folder.path);
    StartUp();
    p.run.vital.user_function_file = "T.FRM";
    host.on_idle = [this] {
      std::string s = ScreenText(machine);
      if (screens.empty() || screens.back() != s) screens.push_back(std::move(s));
    };
  }
  ~EditRun() { std::filesystem::current_path(previous); }
  bool Shown(std::string_view text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  void Load() {
    host.on_idle = nullptr;
    pc::RunProgram(machine, [&](pc::Machine&) { commands::LoadUserFunctionFile(p); });
    host.on_idle = [this] {
      std::string s = ScreenText(machine);
      if (screens.empty() || screens.back() != s) screens.push_back(std::move(s));
    };
  }

  std::filesystem::path previous = std::filesystem::current_path();
  TempFolder folder;
  std::vector<std::string> screens;
};

TEST(TestUserFunction, AnsweringTWalksAlongTheOrbit) {
  // (0, 0) gives (1, 0); T offers (1, 0), which gives (-0.4, 0.3); D ends.
  EditRun r(kHenon, "key Enter\nkey Enter\nkey Enter\ntype d\nkey Enter\n");
  r.Load();
  r.p.run.vital.a = 1.4;
  r.p.run.vital.b = 0.3;
  ASSERT_EQ(r.Run([&] { commands::TestUserFunction(r.p); }), 0);
  EXPECT_TRUE(r.Shown("The Current User Function is:"));
  EXPECT_EQ(r.p.run.user_function.title, "HENON");
  EXPECT_TRUE(r.Shown("HENON"));
  EXPECT_TRUE(r.Shown("Test the User Function (Function U)"));
  EXPECT_TRUE(r.Shown("Press <Enter> for the result, <Esc> to abort"));
  EXPECT_TRUE(r.Shown("Test another point, or Done? (T/D)"));
  EXPECT_NEAR(double(r.p.last_test_point.x), -0.4, 1e-9);
  EXPECT_NEAR(double(r.p.last_test_point.y), 0.3, 1e-9);
  // The second pass offered the first result.
  int offers_of_1 = 0;
  for (const std::string& s : r.screens)
    if (s.find("X value") != std::string::npos && s.find("X result") == std::string::npos && s.find(" 1 ") != std::string::npos)
      ++offers_of_1;
  EXPECT_GE(offers_of_1, 1);
}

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

}  // namespace
