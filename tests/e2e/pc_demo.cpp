// A small program for the machine's end-to-end tests: it reads command lines
// from the keyboard (no echo) and carries each out on the machine.
//
//   write TEXT | writeln TEXT | window L T R B | clrscr | gotoxy C R | where
//   color F | background B | textmode | cursor START END | bios | direct
//   graph DRIVER MODE | setgraphmode M | closegraph | pixel X Y C | bar X1 Y1 X2 Y2
//   out X Y TEXT | palette I V | rgb R G B REG | beep | keys N | repeats | mouse
//   poll | time | exec PROGRAM ARGS | run PROGRAM ARGS | status | exit CODE
//   typematic DELAY RATE | fill COLOUR | spin | busyclock | pause MS | hold
//
// With the word "echo" every line it writes also goes to standard output, so
// that a test of the window sees what the machine received. Closing the
// window ends it.
#include <iostream>
#include <sstream>
#include <string>

#include "app/launch.h"
#include "pc/machine.h"

namespace {

bool echo = false;
uint16_t last_exec = 0;

void Say(pc::Machine& m, const std::string& line) {
  m.text.WriteLn(line);
  if (echo) std::cout << line << std::endl;
}

pc::Keystroke ReadKey(pc::Machine& m) {
  // Looks at the buffer without a poll, so that a poll count starts at the command.
  while (m.keyboard.waiting_count() == 0) {
    if (m.exit_requested()) m.Halt(0);
    m.Idle();
  }
  return m.keyboard.Read();
}

std::string ReadCommand(pc::Machine& m) {
  std::string line;
  for (;;) {
    pc::Keystroke k = ReadKey(m);
    if (k.character == '\r') return line;
    if (k.character == '\b') {
      if (!line.empty()) line.pop_back();
    } else if (k.character != 0) {
      line += char(k.character);
    }
  }
}

std::string Hex2(unsigned v) {
  const char* digits = "0123456789ABCDEF";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

void Demo(pc::Machine& m) {
  echo = m.dos.ParamCount() >= 1 && m.dos.ParamStr(1) == "echo";
  m.text.TextMode();
  for (pc::HeldDriver held : pc::kHeldDrivers) m.graphics.RegisterBGIdriver(held);
  for (;;) {
    std::string line = ReadCommand(m);
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::string rest = line.size() > verb.size() + 1 ? line.substr(verb.size() + 1) : "";
    int a = 0, b = 0, c = 0, d = 0;
    if (verb == "write") m.text.Write(rest);
    else if (verb == "writeln") Say(m, rest);
    else if (verb == "window" && in >> a >> b >> c >> d) m.text.Window(a, b, c, d);
    else if (verb == "clrscr") m.text.ClrScr();
    else if (verb == "gotoxy" && in >> a >> b) m.text.GotoXY(a, b);
    else if (verb == "where") m.text.Write(std::to_string(m.text.WhereX()) + "," + std::to_string(m.text.WhereY()));
    else if (verb == "color" && in >> a) m.text.TextColor(uint8_t(a));
    else if (verb == "background" && in >> a) m.text.TextBackground(uint8_t(a));
    else if (verb == "textmode") m.text.TextMode();
    else if (verb == "cursor" && in >> a >> b) m.video.SetCursorShape(uint8_t(a), uint8_t(b));
    else if (verb == "bios") m.text.set_direct_video(false);
    else if (verb == "direct") m.text.set_direct_video(true);
    else if (verb == "graph" && in >> a >> b) {
      int16_t driver = int16_t(a), mode = int16_t(b);
      m.graphics.InitGraph(driver, mode, "");
      if (int16_t r = m.graphics.GraphResult()) Say(m, "error " + std::to_string(r));
    } else if (verb == "setgraphmode" && in >> a) m.graphics.SetGraphMode(int16_t(a));
    else if (verb == "closegraph") m.graphics.CloseGraph();
    else if (verb == "pixel" && in >> a >> b >> c) m.graphics.PutPixel(a, b, uint8_t(c));
    else if (verb == "bar" && in >> a >> b >> c >> d) m.graphics.Bar(a, b, c, d);
    else if (verb == "out" && in >> a >> b) {
      std::string text;
      std::getline(in >> std::ws, text);
      m.graphics.OutTextXY(a, b, text);
    } else if (verb == "palette" && in >> a >> b) m.graphics.SetPalette(uint16_t(a), int16_t(b));
    else if (verb == "rgb" && in >> a >> b >> c >> d) m.graphics.SetRGBPalette(int16_t(d), int16_t(a), int16_t(b), int16_t(c));
    else if (verb == "beep") {
      m.speaker.Sound(440);
      m.Delay(100);
      m.speaker.NoSound();
    } else if (verb == "keys" && in >> a) {
      for (int i = 0; i < a; ++i) {
        while (m.keyboard.waiting_count() == 0) m.Idle();
        pc::Keystroke k = m.keyboard.ExtendedRead();
        // The flag byte as it was when this key was typed, however late it is read.
        Say(m, Hex2(k.character) + ":" + Hex2(k.scan_code) + " " + Hex2(m.keyboard.last_read().flags));
      }
    } else if (verb == "repeats") {
      // Each keystroke until Enter with the time it was typed, in ms of the
      // machine's day (a held key's repeats).
      for (;;) {
        pc::Keystroke k = ReadKey(m);
        if (k.character == '\r') break;
        Say(m, Hex2(k.character) + ":" + Hex2(k.scan_code) + " at " + std::to_string(m.keyboard.last_read().clock_ms));
      }
      Say(m, "repeats end");
    } else if (verb == "mouse") {
      uint16_t buttons = 0;
      uint16_t present = m.mouse.Reset(buttons);
      m.mouse.Show();
      Say(m, "mouse " + std::to_string(present) + " " + std::to_string(buttons));
      // Report each change until the right button is pressed.
      pc::MouseStatus last{-1, -1, 0};
      for (;;) {
        pc::MouseStatus s = m.mouse.Status();
        if (s.x != last.x || s.y != last.y || s.buttons != last.buttons) {
          pc::MouseMotion motion = m.mouse.ReadMotion();
          Say(m, "at " + std::to_string(s.x) + "," + std::to_string(s.y) + " buttons " +
                         std::to_string(s.buttons) + " motion " + std::to_string(motion.dx) + "," +
                         std::to_string(motion.dy));
          last = s;
        }
        if ((s.buttons & pc::mouse_button::kRight) || m.exit_requested()) break;
        m.Idle();
      }
    } else if (verb == "poll") {
      // Computes without waiting until a key arrives; tells after how many polls.
      uint32_t polls = 1;
      while (!m.keyboard.KeyWaiting()) ++polls;
      Say(m, "key after " + std::to_string(polls) + " polls");
    } else if (verb == "time") {
      pc::TimeOfDay t = m.dos.GetTime();
      Say(m, std::to_string(t.hours) + ":" + std::to_string(t.minutes) + ":" + std::to_string(t.seconds) +
                     "." + std::to_string(t.hundredths));
    } else if (verb == "exec" || verb == "run") {
      // "run" says nothing, so that the screen is left as the child left it; "status" tells.
      std::string program, args;
      in >> program;
      std::getline(in >> std::ws, args);
      last_exec = m.dos.Exec(program, args);
      if (verb == "exec") Say(m, "exec " + std::to_string(last_exec) + " " + std::to_string(m.dos.DosExitCode()));
    } else if (verb == "status") {
      Say(m, "exec " + std::to_string(last_exec) + " " + std::to_string(m.dos.DosExitCode()));
    } else if (verb == "typematic" && in >> a >> b) {
      m.keyboard.SetTypematic(uint8_t(a), uint8_t(b));
    } else if (verb == "fill" && in >> a) {
      m.graphics.SetFillStyle(1, uint16_t(a));
      m.graphics.Bar(0, 0, m.graphics.GetMaxX(), m.graphics.GetMaxY());
    } else if (verb == "spin") {
      // Computes and draws without waiting until a key arrives.
      uint32_t n = 0;
      while (!m.keyboard.KeyWaiting()) {
        ++n;
        if (m.graphics.shown()) m.graphics.PutPixel(int(n % 640), int(n / 640 % 480), uint8_t(n / 307200 % 15 + 1));
        else if (n % 4096 == 0) m.video.Put(0, 24, uint8_t('0' + n / 4096 % 10), 7);
      }
      Say(m, "spun");
    } else if (verb == "busyclock") {
      // Computes until a key arrives and tells the time it arrived, in ms of the day.
      while (!m.keyboard.KeyWaiting()) {
      }
      Say(m, "key at " + std::to_string(m.scheduler.ClockMs()));
    } else if (verb == "pause" && in >> a) {
      m.Delay(uint32_t(a));
    } else if (verb == "hold") {
      // Waits, without reading the keyboard, until the left mouse button is
      // down, so that what is typed meanwhile waits however long it takes.
      while (!(m.mouse.Status().buttons & pc::mouse_button::kLeft)) {
        if (m.exit_requested()) m.Halt(0);
        m.Idle();
      }
    } else if (verb == "exit" && in >> a) m.Halt(a);
    else Say(m, "? " + line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return app::RunOnDesktop(
      {argv, argv + argc},
      {.title = "pc_demo",
       .usage = {.words = "WORDS: echo, to write what it carries out to standard output too.\n"},
       .program = Demo});
}
