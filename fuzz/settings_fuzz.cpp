// Any bytes as the settings file: reading never fails, and what it keeps is
// inside the ranges the corrections promise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/real48.h"
#include "program/program.h"
#include "program/settings.h"
#include "support/quiet_host.h"
#include "temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both statics are built on the first input and kept for the whole process, so each later input
  // overwrites the same file: "wb" cuts it to nothing first, and no bytes of a longer earlier
  // input remain.
  static const fuzz::TempFolder folder("zsf");
  static const std::string path = folder.File("settings.ini");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // A file that can't be opened says nothing about ReadSettings, so the input is passed over
  // instead of trapping.
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  QuietHost host;
  pc::Machine machine(host, {});
  program::Program p(machine);
  program::ReadSettings(p, path);
  const core::VitalInfo& v = p.run.vital;
  if (v.menu_text_colour < 0 || v.menu_text_colour > 15 || v.plot_colour < 0 || v.plot_colour > 255) __builtin_trap();
  if (!(v.aspect_ratio >= core::R48(1e-8) && v.aspect_ratio <= core::R48(1e8))) __builtin_trap();
  if ((v.save_screen_default != 'Y' && v.save_screen_default != 'N') || v.user_function_file.empty() ||
      v.text_editor.empty() || v.text_editor.size() > 50)
    __builtin_trap();
  return 0;
}
