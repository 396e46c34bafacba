/*
 * Moves the program between its text and graphics screens without losing the picture. Leaving
 * graphics copies the screen into four bands of memory before the mode changes, and entering puts
 * them back. `graphics_active` says which screen is up and `picture_held` whether the bands hold a
 * picture worth restoring. The bands need their rows and buffers from AllocatePictureBands before
 * the first save.
 */
#include "screen/screen.h"

namespace screen {
namespace {

void ArmMouse(Program& p) {
  if (!p.tui.mouse_in_use()) return;
  p.tui.MouseResetKeepingPresence();
  p.tui.MouseCrosshairCursor();
}

}  // namespace

void AllocatePictureBands(Program& p) {
  pc::Graphics& g = p.machine().graphics;
  const int max_x = g.GetMaxX(), max_y = g.GetMaxY();
  // Each band starts one row below the last bound, so -1 makes the first start at row 0. With
  // max_y = 479 the bands are rows 0-119, 120-239, 240-359 and 360-479, with no gap or overlap.
  const int bounds[5] = {-1, max_y / 4, max_y / 2, (3 * max_y) / 4, max_y};
  for (int i = 0; i < 4; ++i) {
    ScreenState::Band& band = p.screen.bands[size_t(i)];
    band.first_row = bounds[i] + 1;
    band.last_row = bounds[i + 1];
    band.image.assign(g.ImageSize(0, band.first_row, max_x, band.last_row), 0);
  }
}

void SavePicture(Program& p) {
  if (!p.screen.graphics_active) return;
  pc::Graphics& g = p.machine().graphics;
  for (ScreenState::Band& band : p.screen.bands) g.GetImage(0, band.first_row, g.GetMaxX(), band.last_row, band.image);
  p.screen.picture_held = true;
}

void RestorePicture(Program& p) {
  if (!p.screen.picture_held) return;
  pc::Graphics& g = p.machine().graphics;
  for (const ScreenState::Band& band : p.screen.bands) {
    g.PutImage(0, band.first_row, band.image, pc::PutOp::kCopy);
    // The status line lies in the first band: only it can differ then.
    if (p.screen.status_line_mode) break;
  }
}

void EnterGraphicsMode(Program& p) {
  if (p.screen.graphics_active) return;
  pc::Machine& m = p.machine();
  m.graphics.SetGraphMode(m.graphics.GetGraphMode());
  m.text.set_direct_video(false);
  RestorePicture(p);
  if (m.graphics.GetDriver() == pc::driver::kHercMono) p.tui.SetHerculesMouseFix(true);
  // The driver learns the new mode from a reset, after every change of mode.
  ArmMouse(p);
  p.screen.graphics_active = true;
}

void LeaveGraphicsMode(Program& p) {
  // Puts the held first band back over the status line, so that the save below does not take the
  // line into the picture.
  if (p.screen.status_line_mode && p.screen.graphics_active) RestorePicture(p);
  SavePicture(p);
  pc::TextOutput& out = p.machine().text;
  out.TextMode();
  out.TextBackground(0);
  out.TextColor(7);
  out.ClrScr();
  p.tui.SetHerculesMouseFix(false);
  if (p.tui.mouse_in_use()) p.tui.MouseResetKeepingPresence();
  p.screen.graphics_active = false;
  p.screen.status_line_mode = false;
}

void NewGraphicsScreen(Program& p) {
  core::VitalInfo& v = p.run.vital;
  uint8_t answer = 0;
  // A Y whose save does not succeed leaves `picture_saved` false and asks again; N gives the
  // picture up.
  while (!v.picture_saved && !v.screen_blank && answer != 'N') {
    if (p.screen.graphics_active) LeaveGraphicsMode(p);
    do {
      p.tui.BiosGotoXY(1, 9);
      answer = p.tui.AskYesNoBox("Current Graphics Screen has not been saved. Save it? (Y/N)",
                                 uint8_t(v.save_screen_default));
    } while (answer != 'Y' && answer != 'N');
    if (answer == 'Y' && p.save_graph && p.save_graph(p)) v.picture_saved = true;
  }
  pc::Machine& m = p.machine();
  m.graphics.SetGraphMode(m.graphics.GetGraphMode());
  m.text.set_direct_video(false);
  p.tui.SetHerculesMouseFix(true);
  ArmMouse(p);
  p.screen.graphics_active = true;
  // The old picture is dropped here, or the next RestorePicture would draw it over the new screen.
  p.screen.picture_held = false;
  v.screen_blank = true;
}

}  // namespace screen
