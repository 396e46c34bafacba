// Any words after `zorvane render` or `zorvane lyapunov`, on a saved graph
// of any map (Function U's file from the input too): the job is read, drawn
// or measured, and written, or refused with a message and status 2; nothing
// else comes out. The harness keeps the files in its own folder and the work
// small: every name the words give is its own file, sizes and counts are cut.
#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/info_file.h"
#include "core/maps.h"
#include "core/run_state.h"
#include "jobs/parameter_commands.h"
#include "jobs/render_command.h"
#include "render/render.h"
#include "temp_folder.h"

namespace {

void WriteFile(const std::string& path, std::string_view bytes) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// A small function file, for the inputs that bring none.
constexpr std::string_view kUserFunction =
    "Fuzz\nX= y 1 + x x * a * -\nY= x b *\nxmin = -2\nxmax = 2\nymin = -2\nymax = 2\n";

// A value cut to `high` where it is a number above it, as given otherwise.
std::string Cut(const std::string& value, int64_t high) {
  int64_t n = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc{} || end != value.data() + value.size() || n <= high) return value;
  return std::to_string(n % (high + 1));
}

// WxH with each side cut to a small picture, as given where it is no size.
std::string CutSize(const std::string& value) {
  const std::optional<render::RenderSize> size = render::ParseRenderSize(value);
  if (!size) return value;
  return std::to_string(size->width_px % 48 + 1) + "x" + std::to_string(size->height_px % 24 + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::TempFolder folder("zjw");
  static const std::string info = folder.File("g.inf"), out = folder.File("o.png"), frm = folder.File("u.frm");
  static const std::string argv0 = folder.File("zorvane");
  static const bool settings = [] {
    // Beside the program, so that no settings of the user's are read.
    WriteFile(folder.File("Zorvane!.ini"), "15\n0\n14\n1.333\nY\n" + frm + "\n(none)\n13\n0\nY\n");
    return true;
  }();
  (void)settings;
  if (size == 0) return 0;
  const bool lyapunov = (data[0] & 3) == 2;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t zero = rest.find('\0');
  WriteFile(frm, zero == std::string_view::npos ? kUserFunction : rest.substr(zero + 1));

  // The graph: two start points of the map the first byte names, a few iterations.
  core::VitalInfo vital;
  vital.function_id = int16_t((data[0] >> 2) % core::kFunctionCount + 1);
  vital.iteration_count = 40;
  vital.stack.point_count = 2;
  vital.stack.entries[0].start = {0.1, 0.2};
  vital.stack.entries[1].start = {-0.3, 0.05};
  const std::vector<uint8_t> graph = core::EncodeInfoFile(vital);
  WriteFile(info, {reinterpret_cast<const char*>(graph.data()), graph.size()});

  // The words, a line each: a name is the graph, -o the harness's picture.
  std::vector<std::string> words;
  std::string_view text = rest.substr(0, zero);
  while (!text.empty() && words.size() < 24) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string w(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::string* before = words.empty() ? nullptr : &words.back();
    if (before && *before == "-o") w = w.empty() ? w : out;
    else if (before && *before == "--size") w = CutSize(w);
    else if (before && (*before == "--iterations" || *before == "--transient")) w = Cut(w, 60);
    else if (before && *before == "--threads") w = Cut(w, 3);
    else if (!w.empty() && w[0] != '-') w = info;
    words.push_back(std::move(w));
  }

  std::atomic<bool> interrupt{false};
  std::ostringstream table, errors;
  const int status = lyapunov ? jobs::RunLyapunov(words, argv0, interrupt, table, errors, false)
                              : jobs::RunRender(words, argv0, interrupt, errors, false);
  if (status != 0 && status != 2) __builtin_trap();
  if (status == 2 && errors.str().empty()) __builtin_trap();
  if (lyapunov && status == 0 && table.str().find("# point") != 0) __builtin_trap();
  std::error_code ignored;
  std::filesystem::remove(out, ignored);
  std::filesystem::remove(folder.File("g.png"), ignored);
  return 0;
}
