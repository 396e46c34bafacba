/*
 * Moves the display between the text and graphics screens and carries the picture across in
 * memory. AllocatePictureBands must run first, with a graphics mode open, as it sizes the buffers
 * that the others fill and draw. Leaving saves the picture and entering draws it again;
 * `graphics_active` and `picture_held` make repeated calls harmless.
 */
#include "program/switching.h"

namespace program {
namespace {

void ArmMouse(Program& p) {
  if (!p.mouse.mouse_in_use()) return;
  p.mouse.MouseResetKeepingPresence();
  p.mouse.MouseCrosshairCursor();
}

}  // namespace

void AllocatePictureBands(Program& p) {
  pc::Graphics& g = p.machine().graphics;
  const int max_x = g.GetMaxX(), max_y = g.GetMaxY();
  // With max_y 479 the bounds are -1, 119, 239, 359 and 479, giving rows 0-119, 120-239, 240-359
  // and 360-479 without gap or overlap.
  const int bounds[5] = {-1, max_y / 4, max_y / 2, (3 * max_y) / 4, max_y};
  for (int i = 0; i < 4; ++i) {
    ScreenState::Band& band = p.screen.bands[size_t(i)];
    band.first_row = bounds[i] + 1;
    band.last_row = bounds[i + 1];
    band.image.assign(g.ImageSize(0, band.first_row, max_x, band.last_row), 0);
  }
}

void SavePicture(Program& p) {
  // On the text screen there is no picture to read, so the copy held earlier is kept.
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
  // Setting the mode clears the screen, so RestorePicture has to come after it.
  m.graphics.SetGraphMode(m.graphics.GetGraphMode());
  m.text.set_direct_video(false);
  RestorePicture(p);
  if (m.graphics.GetDriver() == pc::driver::kHercMono) p.mouse.SetHerculesMouseFix(true);
  // The driver learns the new mode from a reset, after every change of mode.
  ArmMouse(p);
  p.screen.graphics_active = true;
}

void LeaveGraphicsMode(Program& p) {
  // Puts the first band back over the status line, so that the line does not get into the copy
  // saved next.
  if (p.screen.status_line_mode && p.screen.graphics_active) RestorePicture(p);
  SavePicture(p);
  pc::TextOutput& out = p.machine().text;
  out.TextMode();
  out.TextBackground(0);
  out.TextColor(7);
  out.ClrScr();
  p.mouse.SetHerculesMouseFix(false);
  if (p.mouse.mouse_in_use()) p.mouse.MouseResetKeepingPresence();
  p.screen.graphics_active = false;
  // Left set, it would make the next RestorePicture stop after the first band on a cleared screen.
  p.screen.status_line_mode = false;
}

void OpenBlankGraphicsScreen(Program& p) {
  pc::Machine& m = p.machine();
  m.graphics.SetGraphMode(m.graphics.GetGraphMode());
  m.text.set_direct_video(false);
  p.mouse.SetHerculesMouseFix(true);
  ArmMouse(p);
  p.screen.graphics_active = true;
  // The bands keep their old bytes, but RestorePicture will not draw them until a new save.
  p.screen.picture_held = false;
  p.run.vital.screen_blank = true;
}

}  // namespace program
