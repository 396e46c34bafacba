// A small program for the machine's end-to-end tests: it reads command lines
// from the keyboard (no echo) and carries each out on the machine.
//
//   write TEXT | writeln TEXT | window L T R B | clrscr | gotoxy C R | where
//   color F | background B | textmode | cursor START END | bios | direct
//   graph DRIVER MODE | setgraphmode M | closegraph | pixel X Y C | bar X1 Y1 X2 Y2
//   out X Y TEXT | palette I V | rgb R G B REG | beep | keys N | mouse | poll
//   time | exec PROGRAM ARGS | exit CODE
#include <sstream>
#include <string>

#include "pc/machine.h"
#include "script/script.h"

namespace {

std::string ReadCommand(pc::Machine& m) {
  std::string line;
  for (;;) {
    pc::Keystroke k = m.keyboard.Read();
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
    else if (verb == "writeln") m.text.WriteLn(rest);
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
      if (int16_t r = m.graphics.GraphResult()) m.text.WriteLn("error " + std::to_string(r));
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
        pc::Keystroke k = m.keyboard.ExtendedRead();
        m.text.WriteLn(Hex2(k.character) + ":" + Hex2(k.scan_code) + " " + Hex2(m.keyboard.flags()));
      }
    } else if (verb == "mouse") {
      uint16_t buttons = 0;
      uint16_t present = m.mouse.Reset(buttons);
      m.mouse.Show();
      m.text.WriteLn("mouse " + std::to_string(present) + " " + std::to_string(buttons));
      // Report each change until the right button is pressed.
      pc::MouseStatus last{-1, -1, 0};
      for (;;) {
        pc::MouseStatus s = m.mouse.Status();
        if (s.x != last.x || s.y != last.y || s.buttons != last.buttons) {
          pc::MouseMotion motion = m.mouse.ReadMotion();
          m.text.WriteLn("at " + std::to_string(s.x) + "," + std::to_string(s.y) + " buttons " +
                         std::to_string(s.buttons) + " motion " + std::to_string(motion.dx) + "," +
                         std::to_string(motion.dy));
          last = s;
        }
        if (s.buttons & pc::mouse_button::kRight) break;
        m.Idle();
      }
    } else if (verb == "poll") {
      // Computes without waiting until a key arrives; tells after how many polls.
      uint32_t polls = 1;
      while (!m.keyboard.KeyWaiting()) ++polls;
      m.text.WriteLn("key after " + std::to_string(polls) + " polls");
    } else if (verb == "time") {
      pc::TimeOfDay t = m.dos.GetTime();
      m.text.WriteLn(std::to_string(t.hours) + ":" + std::to_string(t.minutes) + ":" + std::to_string(t.seconds) +
                     "." + std::to_string(t.hundredths));
    } else if (verb == "exec") {
      std::string program, args;
      in >> program;
      std::getline(in >> std::ws, args);
      uint16_t code = m.dos.Exec(program, args);
      m.text.WriteLn("exec " + std::to_string(code) + " " + std::to_string(m.dos.DosExitCode()));
    } else if (verb == "exit" && in >> a) m.Halt(a);
    else m.text.WriteLn("? " + line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> status = script::ScriptMain(argc, argv, Demo)) return *status;
  return 2;
}
