// The directory picker on a folder of 10 000 files: reading it (beside a bare
// readdir and stat of the same folder), each of the six orders' Shell sort
// (beside std::sort of the same entries with the same comparison; the goal is
// at most 3 times its time; also beside std::sort of references to them),
// drawing a page (beside bare stores of the same
// cells), and the whole listing as PickFile shows it to the callers (read,
// order 6, box, info and list; the goal is well under a tenth of a second).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "picker/listing.h"
#include "picker/picker.h"
#include "picker/screen.h"
#include "script/script.h"
#include "support/quiet_host.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 10000;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The folder, made once: names of mixed length and case, sizes and times spread.
void MakeFiles(const TempFolder& folder) {
  std::mt19937 random(15);
  const char* extensions[] = {"gph", "INF", "frm", "txt", "dat", ""};
  for (int i = 0; i < kEntries; ++i) {
    std::string name = (random() % 2 ? "Map" : "orbit") + std::to_string(random() % 1000000) + "-" + std::to_string(i);
    std::string ext = extensions[random() % 6];
    if (!ext.empty()) name += "." + ext;
    std::string path = folder.File(name);
    if (FILE* out = std::fopen(path.c_str(), "w")) {
      std::fwrite(path.data(), 1, random() % 64 < path.size() ? random() % 64 % path.size() : 0, out);
      std::fclose(out);
    }
    time_t when = time_t(500000000 + random() % 1000000000);
    timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
}

// Made once for the run, removed at its end.
const TempFolder& Folder() {
  static const TempFolder folder("zorvane-bench");
  static const bool made = (MakeFiles(folder), true);
  (void)made;
  return folder;
}

picker::Listing Read() {
  picker::Listing listing;
  picker::ReadEntries(Folder().path + "/*.*", 0x21, false, listing);
  return listing;
}

void BM_ReadDirectory(benchmark::State& state) {
  const std::string dir = Folder().path;
  double read_s = 0, bare_s = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    picker::Listing listing = Read();
    auto t1 = Clock::now();
    size_t bare_count = 0;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        struct stat st;
        std::string full = dir + "/" + e->d_name;
        if (stat(full.c_str(), &st) == 0) ++bare_count;
      }
      closedir(d);
    }
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(bare_count);
    if (listing.entries.size() != size_t(kEntries)) state.SkipWithError("the folder is not complete");
    read_s += Seconds(t0, t1);
    bare_s += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["vs_bare_readdir"] = bare_s > 0 ? read_s / bare_s : 0;
}
BENCHMARK(BM_ReadDirectory)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each order from the same shuffled listing: the Shell sort, then std::sort.
void BM_Sort(benchmark::State& state) {
  const auto order = picker::SortOrder(state.range(0));
  const std::string current = "MAP1234.GPH";
  std::vector<picker::DirEntry> shuffled = Read().entries;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  shuffled[size_t(kEntries / 2)] = picker::MakeEntry("Map1234.gph", 1, 1, 0x20);
  auto after = [&](const picker::DirEntry& x, const picker::DirEntry& y) {
    return picker::ComesAfter(y, x, order, current);
  };
  double shell_s = 0, std_s = 0, pointers_s = 0;
  for (auto _ : state) {
    std::vector<picker::DirEntry> a = shuffled, b = shuffled, c = shuffled;
    auto t0 = Clock::now();
    picker::SortEntries(a, order, current);
    auto t1 = Clock::now();
    std::sort(b.begin(), b.end(), after);
    auto t2 = Clock::now();
    // std::sort of references to the entries, then the entries moved once,
    // as the Shell sort does with its keys.
    std::vector<picker::DirEntry*> refs;
    for (picker::DirEntry& e : c) refs.push_back(&e);
    std::sort(refs.begin(), refs.end(), [&](const picker::DirEntry* x, const picker::DirEntry* y) { return after(*x, *y); });
    std::vector<picker::DirEntry> moved;
    moved.reserve(refs.size());
    for (picker::DirEntry* e : refs) moved.push_back(std::move(*e));
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
    benchmark::DoNotOptimize(moved.data());
    shell_s += Seconds(t0, t1);
    std_s += Seconds(t1, t2);
    pointers_s += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["shell_over_std_sort"] = std_s > 0 ? shell_s / std_s : 0;
  state.counters["shell_over_std_sort_of_refs"] = pointers_s > 0 ? shell_s / pointers_s : 0;
}
BENCHMARK(BM_Sort)->DenseRange(1, 6)->UseManualTime()->Unit(benchmark::kMillisecond);

// A full grid page (5 x 15) and a zoomed one (15) of the 10 000, as the
// picker draws them through its screen layer.
void BM_DrawPage(benchmark::State& state) {
  const bool zoomed = state.range(0) != 0;
  QuietHost host;
  pc::Machine machine(host, {});
  picker::PickerScreen screen(machine);
  const picker::Listing listing = Read();
  const int columns = zoomed ? 1 : 5, rows = 15, cell = 14;
  double draw_s = 0, bare_s = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    screen.FramedArea(4, 3, 75, 23, 7, 1, 1);
    screen.ClearArea(5, 8, 74, 22, 15, 0);
    for (int k = 0; k < columns * rows; ++k) {
      const picker::DirEntry& e = listing.entries[size_t(k)];
      screen.PutText(5 + k % columns * cell, 8 + k / columns, 0x0F,
                     " " + (zoomed ? picker::ZoomedText(e) : picker::GridText(e)) + " ");
    }
    auto t1 = Clock::now();
    for (int row = 3; row <= 23; ++row)
      for (int column = 4; column <= 75; ++column) machine.video.Put(column - 1, row - 1, uint8_t(row + column), 0x1F);
    for (int row = 8; row <= 22; ++row)
      for (int column = 5; column <= 74; ++column) machine.video.Put(column - 1, row - 1, uint8_t(row * column), 0x0F);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(machine.video.cells().data());
    draw_s += Seconds(t0, t1);
    bare_s += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["vs_bare_stores"] = bare_s > 0 ? draw_s / bare_s : 0;
}
BENCHMARK(BM_DrawPage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// PickFile with the callers' options, left with Escape once it is shown.
void BM_WholeListing(benchmark::State& state) {
  picker::PickerOptions options;
  picker::ResetPickerOptions(options);
  options.top = 3;
  options.rows = 15;
  options.start_zoomed = false;
  options.sort_order = 6;
  options.current_file_name = "MAP1234.GPH";
  const std::string mask = Folder().path + "/*.*";
  double whole_s = 0;
  for (auto _ : state) {
    auto parsed = script::ParseScript("key Esc\n");
    script::ScriptHost host(std::get<std::vector<script::ScriptLine>>(parsed));
    pc::Machine machine(host, {});
    picker::PickResult result;
    auto t0 = Clock::now();
    pc::RunProgram(machine, [&](pc::Machine& m) { result = picker::PickFile(m, options, mask); });
    auto t1 = Clock::now();
    if (result.status != 1) state.SkipWithError("the picker did not end with Escape");
    whole_s += Seconds(t0, t1);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["of_a_tenth_second"] = state.iterations() ? whole_s / double(state.iterations()) / 0.1 : 0;
}
BENCHMARK(BM_WholeListing)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
