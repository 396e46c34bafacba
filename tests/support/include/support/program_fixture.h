#pragma once
// The program on a scripted machine, set up as start-up leaves it: the
// graphics mode chosen, the bands allocated, the window fitted, text showing.
#include <filesystem>
#include <string>
#include <vector>

#include "core/window.h"
#include "program/screen_orbit.h"
#include "program/setup.h"
#include "program/switching.h"
#include "support/scripted.h"
#include "support/temp_folder.h"

struct ProgramRun {
  explicit ProgramRun(std::string_view script, std::vector<std::string> words = {}, pc::MachineConfig config = {})
      : host(Parse(script)), machine(host, Config(std::move(words), std::move(config))), p(machine) {}
  static pc::MachineConfig Config(std::vector<std::string> words, pc::MachineConfig c) {
    c.arguments = {"/opt/zorvane/zorvane"};
    c.arguments.insert(c.arguments.end(), words.begin(), words.end());
    c.printer_command = {"false"};
    return c;
  }
  // Start-up's part that these tests need.
  void StartUp() {
    p.mouse.StartUp();
    p.mouse.MouseCheckCommandLine();
    program::SetUpGraphics(p);
    program::AllocatePictureBands(p);
    core::VitalInfo& v = p.run.vital;
    core::SetOrientation(v, core::Horizontal::kX, program::ScreenExtentOf(machine.graphics));
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
    machine.text.TextMode();
  }
  int Run(const std::function<void()>& body) {
    return pc::RunProgram(machine, [&](pc::Machine&) { body(); });
  }
  std::string Row(int row) const { return ScreenRow(machine, row); }
  int LitPixels() const {
    int n = 0;
    for (uint8_t c : machine.graphics.pixels()) n += c != 0;
    return n;
  }
  uint8_t PixelAt(double x, double y) const {
    core::Pixel px = core::WorldToPixel(p.run.vital, x, y);
    return machine.graphics.GetPixel(px.column, px.row);
  }

  PauseWatchingHost host;
  pc::Machine machine;
  program::Program p;
};

// The program in a temporary folder of its own, the current folder while it
// lives, with every screen it waited on kept (for Shown).
struct FolderRun : ProgramRun {
  explicit FolderRun(std::string_view script, pc::MachineConfig config = {})
      : ProgramRun(script, {"VGA2", "NOMOUSE"}, std::move(config)) {
    std::filesystem::current_path(folder.path);
    KeepScreens();
  }
  ~FolderRun() { std::filesystem::current_path(previous); }
  void KeepScreens() {
    host.on_idle = [this] {
      std::string s = ScreenText(machine);
      if (screens.empty() || screens.back() != s) screens.push_back(std::move(s));
    };
  }
  bool Shown(std::string_view text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path previous = std::filesystem::current_path();
  TempFolder folder;
  std::vector<std::string> screens;
};
