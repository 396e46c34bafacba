/*
 * Checks scripted input in three stages: single key names, the parsing of whole scripts, and
 * programs run under a script. For the last, RunUnder parses the text, gives the lines to a
 * ScriptHost and runs a lambda as the program. Input reaches that program mostly through its
 * waits, so the number and order of its Idle calls decide what it sees at each point. A run that
 * ends because the script has nothing left gives status 3, which is why programs that stop
 * themselves halt with another status.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "script/script.h"
#include "support/temp_folder.h"

namespace {

using script::KeyFromName;
using script::ScriptKey;
namespace kf = pc::key_flags;

TEST(ScriptKeys, NamesBecomePcKeystrokes) {
  struct Case {
    const char* name;
    // Scan code in the high byte, character in the low one: "a" is 0x1E and 0x61. Keys without a
    // character have 0 there, as Up does with 0x4800. Alt with one digit is that digit's key, but
    // Alt+133 is a character code typed on the keypad, so it has no scan code: 133 is 0x0085.
    uint16_t word;
    uint8_t flags;
  } cases[] = {
      {"a", 0x1E61, 0},          {"A", 0x1E41, kf::kLeftShift}, {"7", 0x0837, 0},
      {";", 0x273B, 0},          {"Enter", 0x1C0D, 0},          {"Esc", 0x011B, 0},
      {"Tab", 0x0F09, 0},        {"Shift+Tab", 0x0F00, kf::kLeftShift},
      {"Space", 0x3920, 0},      {"Backspace", 0x0E08, 0},      {"Up", 0x4800, 0},
      {"Shift+Up", 0x4800, kf::kLeftShift},                     {"PgDn", 0x5100, 0},
      {"Del", 0x5300, 0},        {"F1", 0x3B00, 0},             {"F10", 0x4400, 0},
      {"Shift+F1", 0x5400, kf::kLeftShift},                     {"Ctrl+F10", 0x6700, kf::kCtrl},
      {"Alt+F1", 0x6800, kf::kAlt},                             {"F11", 0x8500, 0},
      {"Ctrl+W", 0x1117, kf::kCtrl},                            {"Ctrl+End", 0x7500, kf::kCtrl},
      {"Ctrl+Left", 0x7300, kf::kCtrl},                         {"Ctrl+PgUp", 0x8400, kf::kCtrl},
      {"Alt+D", 0x2000, kf::kAlt}, {"Alt+z", 0x2C00, kf::kAlt}, {"Alt+1", 0x7800, kf::kAlt},
      {"Alt+0", 0x8100, kf::kAlt}, {"Alt+133", 0x0085, kf::kAlt}, {"Ctrl+2", 0x0300, kf::kCtrl},
      {"Shift+a", 0x1E41, kf::kLeftShift},
  };
  for (const auto& c : cases) {
    std::optional<ScriptKey> key = KeyFromName(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->keystroke.word(), c.word) << c.name;
    EXPECT_EQ(key->held_flags, c.flags) << c.name;
  }
  // A name is refused as a whole when its key is unknown or missing, its modifier is unknown, its
  // code does not fit a byte (999), or the combination has no keystroke (Ctrl+;).
  for (const char* bad : {"", "Enterr", "Hyper+A", "Ctrl+", "Alt+999", "Ctrl+;", "F13"})
    EXPECT_FALSE(KeyFromName(bad)) << bad;
}

TEST(ScriptParse, EveryKindOfLine) {
  auto parsed = script::ParseScript(
      "# a comment\n\n  key Enter a\r\ntype Hi there\ncaps on\nmouse 10 20\npress left+right\nclick middle\n"
      "release left\nbusy Esc\ntext a.txt\npng b.png\nstate c.json\ntype é\n");
  auto* lines = std::get_if<std::vector<script::ScriptLine>>(&parsed);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 12u);
  EXPECT_EQ((*lines)[0].number, 3);
  EXPECT_EQ(std::get<script::KeyLine>((*lines)[0].action).keys.size(), 2u);
  auto& typed = std::get<script::KeyLine>((*lines)[1].action).keys;
  // One key for each character of "Hi there", the space included.
  ASSERT_EQ(typed.size(), 8u);
  EXPECT_EQ(typed[2].keystroke.word(), 0x3920);
  EXPECT_TRUE(std::get<script::CapsLine>((*lines)[2].action).on);
  EXPECT_EQ(std::get<script::MouseLine>((*lines)[3].action).y, 20);
  // Buttons are bits: left 1 plus right 2.
  EXPECT_EQ(std::get<script::ButtonLine>((*lines)[4].action).buttons, 3);
  EXPECT_EQ(std::get<script::ButtonLine>((*lines)[5].action).kind, script::ButtonLine::kClick);
  EXPECT_EQ(std::get<script::DumpLine>((*lines)[10].action).path, "c.json");
  auto& accented = std::get<script::KeyLine>((*lines)[11].action).keys;
  ASSERT_EQ(accented.size(), 1u);
  EXPECT_EQ(accented[0].keystroke.word(), 0x0082);  // code page 437's e acute, typed on the keypad
}

TEST(ScriptParse, ABadLineIsReportedWithItsNumber) {
  struct Case {
    const char* script;
    int line;
  } cases[] = {{"key Enter\nkey Nope\n", 2}, {"\n\nmouse 1\n", 3}, {"fly away\n", 1},
               {"caps maybe\n", 1},          {"click left+\n", 1}, {"key\n", 1},
               {"text\n", 1},                {"type ☃\n", 1},       {"busy a b\n", 1}};
  for (const Case& c : cases) {
    auto parsed = script::ParseScript(c.script);
    auto* error = std::get_if<script::ParseError>(&parsed);
    ASSERT_TRUE(error) << c.script;
    EXPECT_EQ(error->line, c.line) << c.script;
    EXPECT_FALSE(error->message.empty());
  }
}

// Runs a program under a script given as text.
int RunUnder(const std::string& text, const script::Program& program, pc::MachineConfig config = {}) {
  auto parsed = script::ParseScript(text);
  // A script that does not parse makes std::get throw, so a mistake in a test's own script fails
  // that test.
  script::ScriptHost host(std::get<std::vector<script::ScriptLine>>(std::move(parsed)));
  pc::Machine machine(host, std::move(config));
  return pc::RunProgram(machine, program);
}

TEST(ScriptHost, EachKeyArrivesAtItsOwnWaitWithItsModifiers) {
  std::vector<std::pair<uint16_t, uint8_t>> seen;
  int status = RunUnder("key a Shift+Up Ctrl+W\n", [&](pc::Machine& m) {
    for (int i = 0; i < 3; ++i) {
      while (!m.keyboard.KeyWaiting()) m.Idle();
      // The three keys share one script line, yet none comes before the program waits for it.
      EXPECT_EQ(m.keyboard.waiting_count(), 1);
      uint8_t flags = m.keyboard.flags();
      seen.emplace_back(m.keyboard.Read().word(), flags);
    }
    m.Idle();  // the modifiers are let go at the next wait
    EXPECT_EQ(m.keyboard.flags(), 0);
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, uint8_t>>{{0x1E61, 0}, {0x4800, kf::kLeftShift}, {0x1117, kf::kCtrl}}));
}

TEST(ScriptHost, ABusyKeyArrivesAfterAThousandPollsWithoutAWait) {
  uint32_t polls_when_key_came = 0;
  int status = RunUnder("busy Esc\nkey I\n", [&](pc::Machine& m) {
    while (!m.keyboard.KeyWaiting()) m.Idle();
    EXPECT_EQ(m.keyboard.Read().character, 'I');
    m.mouse.Buttons();  // a read of the mouse is not a poll
    // The loop has no Idle on purpose: KeyWaiting is itself the poll being counted, and a wait
    // would start the count again.
    while (!m.keyboard.KeyWaiting()) {
    }
    polls_when_key_came = m.scheduler.polls_since_wait();
    EXPECT_EQ(m.keyboard.Read().character, 27);
    m.Halt(7);
  });
  EXPECT_EQ(status, 7);
  // Equality, so a key that came even one poll early or late would fail.
  EXPECT_EQ(polls_when_key_came, script::ScriptHost::kBusyPolls);
}

TEST(ScriptHost, AClickIsReleasedOnceTheProgramHasSeenTheButton) {
  std::vector<uint16_t> buttons;
  RunUnder("mouse 104 40\nclick left\nkey x\n", [&](pc::Machine& m) {
    m.Idle();  // the pointer moves
    m.Idle();  // the button goes down
    // This read is what shows the program the button; the release at the next wait depends on it.
    buttons.push_back(m.mouse.Status().buttons);
    m.Idle();  // released here: the release is this wait's input
    buttons.push_back(m.mouse.Status().buttons);
    EXPECT_EQ(m.mouse.Status().x, 104);
    EXPECT_FALSE(m.keyboard.KeyWaiting());
    m.Idle();  // and the key arrives at the next
    EXPECT_TRUE(m.keyboard.KeyWaiting());
    m.Halt(0);
  });
  EXPECT_EQ(buttons, (std::vector<uint16_t>{1, 0}));
}

TEST(ScriptHost, TheClockStartsAtNoonAndMovesWithWaitsAndDelays) {
  RunUnder("caps on\ncaps off\n", [](pc::Machine& m) {
    EXPECT_EQ(m.dos.GetTime().hours, 12);
    m.Delay(1500);
    m.Idle();
    pc::TimeOfDay t = m.dos.GetTime();
    // The delay gives 1.50 s and the wait adds a hundredth, hence 1 second and 51 hundredths.
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(t.hundredths, 51);
    EXPECT_TRUE(m.keyboard.flags() & kf::kCapsLock);
    // Each caps line takes a wait of its own, so the lock set at the first wait goes off only
    // here.
    m.Idle();
    EXPECT_FALSE(m.keyboard.flags() & kf::kCapsLock);
    m.Halt(0);
  });
}

TEST(ScriptHost, AScriptThatRunsOutEndsTheRunWithStatus3WithoutTheExitChain) {
  bool exit_action_ran = false;
  int status = RunUnder("", [&](pc::Machine& m) {
    m.AddExitAction([&] { exit_action_ran = true; });
    // With no key to come, the read has to wait, and the empty script ends the run there, so it
    // never returns.
    m.keyboard.Read();
  });
  EXPECT_EQ(status, 3);
  EXPECT_FALSE(exit_action_ran);
}

TEST(ScriptHost, AScriptThatRunsOutWhileAChildRunsEndsTheRunWithStatus3AndHangsTheChildUp) {
  // The child waits for ever; the run's end reaps it (or, when it ignores the hang-up, kills it
  // after its grace time), so none of the test's children is left.
  TempFolder folder;
  // The trap is set before "ready" is printed, so a script that has seen the text knows that the
  // hang-up is already ignored. An ignored signal stays ignored across exec, which also makes
  // sleep the child itself, with no shell left above it.
  folder.Write("child.sh", "#!/bin/sh\n[ \"$1\" = stubborn ] && trap '' HUP\necho ready\nexec sleep 100000\n", 0755);
  // The child finds sleep through the PATH in the machine's environment, so the test passes its
  // own on, or a usual one if it has none.
  const char* path = std::getenv("PATH");
  struct Case {
    const char* script;
    const char* arguments;
  } cases[] = {
      {"", ""},                        // out as soon as the child starts
      {"wait ready\n", ""},            // out once the child has shown its text
      {"wait ready\ntype x\n", ""},    // out after a key typed to it
      {"wait ready\n", "stubborn"},
  };
  for (const Case& c : cases) {
    bool went_on = false;
    int status = RunUnder(
        c.script,
        [&](pc::Machine& m) {
          m.dos.Exec(folder.File("child.sh"), c.arguments);
          // Reached only if Exec returned to the program, which the end of the run must prevent.
          went_on = true;
        },
        {.environment = {std::string("PATH=") + (path ? path : "/usr/bin:/bin")}});
    EXPECT_EQ(status, 3) << c.script << c.arguments;
    EXPECT_FALSE(went_on) << c.script << c.arguments;
    // Cleared so that an ECHILD left from earlier cannot pass for this call's result.
    errno = 0;
    // With WNOHANG a child still running would give 0 and an unreaped one its process id; -1 with
    // ECHILD means that no child is left at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.script << c.arguments;
    EXPECT_EQ(errno, ECHILD) << c.script << c.arguments;
  }
}

}  // namespace
