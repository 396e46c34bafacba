// A crash of the program becomes a run-time error. The jump back from the
// signal leaves the frames between unwound, so this test runs on its own,
// without the leak check.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "main_program/main_program.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

TEST(Program, ACrashSignalBecomesItsRunTimeError) {
  struct {
    int signal, code;
    const char* text;
  } cases[] = {{SIGFPE, 200, "error 200: division by zero"}, {SIGSEGV, 216, "error 216: General Protection fault"}};
  for (auto& c : cases) {
    TempFolder folder;
    pc::MachineConfig config;
    config.arguments = {folder.File("zorvane")};
    PauseWatchingHost host(Parse("key x\nkey n\n"));
    pc::Machine m(host, config);
    bool raised = false;
    host.on_idle = [&] {
      if (!raised) {
        raised = true;
        std::raise(c.signal);
      }
    };
    EXPECT_EQ(pc::RunProgram(m, main_program::RunZorvane), c.code);
    EXPECT_NE(ScreenText(m).find(c.text), std::string::npos) << c.code;
    signal(c.signal, SIG_DFL);
  }
}

volatile sig_atomic_t handler_before_saw = 0;
void HandlerBefore(int signal) { handler_before_saw = signal; }

TEST(Program, ACrashOnAnotherThreadGoesToTheHandlerThereBeforeTheProgram) {
  // A host's thread cannot jump back into the program; its host's handler
  // (the terminal's gives the terminal back) takes the crash.
  signal(SIGSEGV, HandlerBefore);
  TempFolder folder;
  pc::MachineConfig config;
  config.arguments = {folder.File("zorvane")};
  PauseWatchingHost host(Parse("key x\nkey q\nkey y\n"));
  pc::Machine m(host, config);
  bool raised = false;
  host.on_idle = [&] {
    if (!raised) {
      raised = true;
      std::thread([] { std::raise(SIGSEGV); }).join();
    }
  };
  EXPECT_EQ(pc::RunProgram(m, main_program::RunZorvane), 0) << ScreenText(m);
  EXPECT_EQ(handler_before_saw, SIGSEGV);
  EXPECT_EQ(ScreenText(m).find("runtime"), std::string::npos) << ScreenText(m);
  signal(SIGSEGV, SIG_DFL);
}

TEST(Program, TheOfferAfterACrashSavesTheGraphForReal) {
  TempFolder folder;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path);
  pc::MachineConfig config;
  config.arguments = {folder.File("zorvane")};
  PauseWatchingHost host(Parse("key y\nkey Enter\nkey x\n"));
  pc::Machine m(host, config);
  bool raised = false;
  std::string screens;
  host.on_idle = [&] {
    if (!raised) {
      raised = true;
      std::raise(SIGSEGV);
    }
    screens += ScreenText(m);
  };
  EXPECT_EQ(pc::RunProgram(m, main_program::RunZorvane), 216);
  signal(SIGSEGV, SIG_DFL);
  std::filesystem::current_path(previous);
  EXPECT_NE(screens.find("Graph saved as 'Zorvane1.gph' and 'Zorvane1.inf'"), std::string::npos) << screens;
  EXPECT_TRUE(std::filesystem::exists(folder.File("Zorvane1.gph")));
  EXPECT_EQ(std::filesystem::file_size(folder.File("Zorvane1.inf")), 90u);
}

}  // namespace
