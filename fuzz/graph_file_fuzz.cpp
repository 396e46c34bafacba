// Any bytes as a graph file and as an information file: the layout readers
// never read outside the bytes, and R never fails, never leaves the stack
// beyond its 999 entries or the held bands smaller than the screen's, and
// takes only a function id that names a map.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands/graph_files.h"
#include "core/graph_file.h"
#include "core/info_file.h"
#include "core/maps.h"
#include "program/setup.h"
#include "program/switching.h"
#include "support/scripted.h"
#include "temp_folder.h"

namespace {

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The layout readers alone.
  core::GraphFileHeader header;
  std::array<std::span<const uint8_t>, 4> bands;
  if (core::DecodeGraphFile({data, size}, header, bands) == core::GraphFileStatus::kRead) {
    size_t total = core::kGraphHeaderBytes;
    for (size_t i = 0; i < 4; ++i) total += bands[i].size();
    if (total > size || header.horizontal > 1) __builtin_trap();
  }
  core::VitalInfo vital;
  const core::InfoFileStatus status = core::DecodeInfoFile({data, size}, vital);
  if (status == core::InfoFileStatus::kRead &&
      (vital.stack.point_count < 0 || vital.stack.point_count > core::IterationStack::kMaxPoints ||
       vital.stack.plotted_count < 0 || vital.stack.plotted_count > vital.stack.point_count || !core::IsFunctionId(vital.function_id)))
    __builtin_trap();

  // R on them: the bytes as the graph file (the first byte even), or a graph
  // file of this screen and the bytes as its information file.
  // A folder of this process's, removed when the fuzzer ends.
  static const fuzz::TempFolder own("zgf");
  const std::string& folder = own.path();
  script::ScriptHost host(Parse("key x\nkey x\nkey x\nkey x\n"));
  pc::MachineConfig config;
  config.arguments = {"/opt/zorvane/zorvane", "VGA0", "NOMOUSE"};
  pc::Machine machine(host, config);
  program::Program p(machine);
  pc::RunProgram(machine, [&](pc::Machine&) {
    program::SetUpGraphics(p);
    program::AllocatePictureBands(p);
    machine.text.TextMode();
    const bool info = size > 0 && (data[0] & 1);
    if (info) {
      std::array<std::span<const uint8_t>, 4> own;
      for (size_t i = 0; i < 4; ++i) own[i] = p.screen.bands[i].image;
      core::GraphFileHeader h;
      h.driver = machine.graphics.GetDriver();
      h.mode = machine.graphics.GetGraphMode();
      const auto graph = core::EncodeGraphFile(h, own);
      WriteFile(folder + "/F.GPH", graph.data(), graph.size());
      WriteFile(folder + "/F.INF", data, size);
    } else {
      std::filesystem::remove(folder + "/F.INF");
      WriteFile(folder + "/F.GPH", data, size);
    }
    commands::RetrieveGraphFrom(p, folder + "/f.gph");
  });
  const core::IterationStack& st = p.run.vital.stack;
  if (st.point_count < 0 || st.point_count > core::IterationStack::kMaxPoints || st.plotted_count < 0 ||
      st.plotted_count > st.point_count || !core::IsFunctionId(p.run.vital.function_id))
    __builtin_trap();
  pc::Graphics& g = machine.graphics;
  for (const program::ScreenState::Band& band : p.screen.bands)
    if (band.image.size() < g.ImageSize(0, band.first_row, g.GetMaxX(), band.last_row)) __builtin_trap();
  return 0;
}
