// The lyapunov and stitch commands: the first reads its graph as render does
// and shares its points among threads; the second reads strips and writes one picture.
#include "jobs/parameter_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "jobs/dimension_command.h"
#include "jobs/orbits_command.h"
#include "render/cpu_share.h"
#include "render/parameter_render.h"
#include "render/picture_file.h"
#include "render/picture_png.h"
#include "render/strips.h"
#include "render_job.h"
#include "render_progress.h"

namespace jobs {
namespace {

using render::Number;

}  // namespace

// Returns 2 for bad words or no iterates, the reader's own status for a refused graph, 130 when
// some points were left unfinished and 0 otherwise.
int RunLyapunov(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
                std::ostream& out, std::ostream& errors, bool show_progress) {
  const std::string prefix = "zorvane lyapunov: ";
  OrbitJobWords r;
  if (std::optional<std::string> error = ParseOrbitJobWords(words, r)) {
    errors << prefix << *error << "\n";
    return 2;
  }
  std::variant<GraphRead, int> read = ReadGraphTelling(prefix, r.info_path, r.iteration_count, argv0, true, errors);
  if (const int* status = std::get_if<int>(&read)) return *status;
  const GraphRead& graph = std::get<GraphRead>(read);
  // --iterations itself takes nothing below 1, so this catches a count that came from the
  // information file.
  if (graph.vital.iteration_count < 1) {
    errors << prefix << "the information file gives no iterates to measure: give --iterations N\n";
    return 2;
  }
  const int points = graph.vital.stack.point_count;
  render::ParameterJob job;
  job.vital = graph.vital;
  job.user_function = graph.user_function;
  job.thread_count = r.thread_count > 0 ? r.thread_count : render::DefaultThreadCount();
  std::vector<render::PointExponents> results;
  // The work is counted in iterates, transient included: 10 points with 100 transient and 1000
  // measured iterates make 11000. The factors are widened first so that the product is not formed
  // in 32 bits.
  const RenderWork work{points, uint64_t(points) * (uint64_t(r.transient) + uint64_t(graph.vital.iteration_count)),
                        "points", job.thread_count};
  render::RenderProgress progress;
  RunWithProgress(
      [&](render::RenderProgress& shared) {
        // Assigned through the captured reference, because the table below needs the results after
        // the run; the canvas returned is only a placeholder.
        results = render::StartPointExponents(job, r.transient, shared);
        return render::RenderCanvas{};
      },
      work, interrupt, show_progress ? &errors : nullptr, progress);

  // Every point finished, after a stop too, when a thread may have finished
  // points after the one another was cut short in: those the bar counted.
  out << "# point\tx\ty\tlambda1\tlambda2\n";
  int printed = 0;
  for (int i = 0; i < points; ++i) {
    // Unfinished points can lie between finished ones, so they are skipped one by one, and the
    // printed number stays the point's own place in the stack.
    if (!results[size_t(i)].done) continue;
    ++printed;
    const core::WorldPoint start = graph.vital.stack.entries[size_t(i)].start;
    // No exponents for a finished point means the row carries the one word "escaped" in their
    // place.
    const std::optional<core::LyapunovExponents>& e = results[size_t(i)].exponents;
    out << i + 1 << "\t" << Number(start.x) << "\t" << Number(start.y) << "\t"
        << (e ? Number(e->largest) + "\t" + Number(e->smallest) : std::string("escaped")) << "\n";
  }
  out << std::flush;
  if (printed < points) {
    errors << prefix << "stopped after " << printed << " of " << points << " points\n";
    return 130;
  }
  return 0;
}

// The output is written last, after every strip has been read and joined, so a refusal leaves no
// new picture behind. Returns 2 for bad words or strips, 1 when the picture cannot be written and
// 0 on success.
int RunStitch(const std::vector<std::string>& all_words, std::ostream& errors) {
  const std::string prefix = "zorvane stitch: ";
  // The options first: --axes, --title TEXT.
  bool axes = false;
  std::optional<std::string> title;
  size_t first = 0;
  // The options end at the first word that does not start with two dashes. From there on each word
  // is a file name, even one that looks like an option.
  for (; first < all_words.size() && all_words[first].starts_with("--"); ++first) {
    const std::string& w = all_words[first];
    if (w == "--axes") {
      axes = true;
    } else if (w == "--title") {
      if (first + 1 >= all_words.size() || all_words[first + 1].empty()) {
        errors << prefix << "--title needs a value\n";
        return 2;
      }
      // Steps onto the value here, and the loop's own step then passes it, so a title may itself
      // start with dashes.
      title = all_words[++first];
    } else {
      errors << prefix << "unknown word '" << w << "'\n";
      return 2;
    }
  }
  // Tested after the loop, so --title may stand before --axes.
  if (title && !axes) {
    errors << prefix << "--title needs --axes\n";
    return 2;
  }
  const std::vector<std::string> words(all_words.begin() + ptrdiff_t(first), all_words.end());
  if (words.size() < 2) {
    errors << prefix << "give the picture's name and its strips: OUT.png STRIP...\n";
    return 2;
  }
  if (words[0].empty()) {
    errors << prefix << "OUT.png needs a file name, not ''\n";
    return 2;
  }
  // words[0] is the output, so strip i of the words goes into place i - 1.
  std::vector<std::vector<uint8_t>> strips(words.size() - 1);
  for (size_t i = 1; i < words.size(); ++i) {
    // The result is an errno value, 0 for success. EFBIG is told apart so that the message can
    // give the limit.
    const int error = render::ReadPictureFile(words[i], render::kLongestStripBytes, strips[i - 1]);
    if (error == EFBIG) {
      errors << prefix << words[i] << " is longer than a strip can be (at most " << render::kLongestStripBytes
             << " bytes)\n";
      return 2;
    }
    if (error != 0) {
      errors << prefix << "cannot read " << words[i] << ": " << std::strerror(error) << "\n";
      return 2;
    }
  }
  std::variant<render::StitchedPicture, std::string> stitched = render::StitchPicture(strips);
  if (const std::string* refusal = std::get_if<std::string>(&stitched)) {
    errors << prefix << *refusal << "\n";
    return 2;
  }
  const render::StitchedPicture& picture = std::get<render::StitchedPicture>(stitched);
  const render::FigureFormat format = render::FigureFormatOf(words[0]);
  std::vector<uint8_t> bytes;
  // A plain PNG is encoded straight from the joined picture. Axes or another file format go
  // through DrawFigure, which gets an unset frame when there are no axes.
  if (!axes && format == render::FigureFormat::kPng) {
    bytes = pc::EncodePng(picture.Picture());
  } else {
    std::optional<render::FigureFrame> frame;
    if (axes) {
      // The strips' own texts say what the axes span, so a picture without readable ones cannot be
      // framed.
      std::variant<render::FigureFrame, std::string> read = StitchedFrame(picture);
      if (const std::string* refusal = std::get_if<std::string>(&read)) {
        errors << prefix << "the strips cannot be framed: " << *refusal << "\n";
        return 2;
      }
      frame = std::get<render::FigureFrame>(read);
      frame->title = title.value_or("");
    }
    // ReadRenderJob writes a Background text for white only, so a picture without one is drawn as
    // black.
    const bool white = std::any_of(picture.texts.begin(), picture.texts.end(), [](const pc::PngText& t) {
      return t.key == "Background" && t.value == "white";
    });
    bytes = render::DrawFigure(picture.Picture(), frame, format,
                               render::BackgroundColour(white ? render::Background::kWhite : render::Background::kBlack));
  }
  // Empty bytes stand for a picture that could not be made: it is reported as out of memory, and
  // no file is opened for it.
  if (const int error = bytes.empty() ? ENOMEM : render::WritePictureFile(words[0], bytes)) {
    errors << prefix << "cannot write " << words[0] << ": " << std::strerror(error) << "\n";
    return 1;
  }
  return 0;
}

// Returns the exit status, or nothing when the command is not one of these, so that the caller can
// try others.
std::optional<int> ParameterCommandMain(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view command = argv[1];
  // Stitch takes no interrupt flag, so it runs outside the Ctrl-C wrapper that the long commands
  // use.
  if (command == "stitch") return RunStitch({argv + 2, argv + argc}, std::cerr);
  if (command == "orbits")
    return WithCtrlCAsStop([&](std::atomic<bool>& interrupted) {
      // Progress is shown only when standard error is a terminal, which keeps it out of a
      // redirected log.
      return RunOrbits({argv + 2, argv + argc}, argv[0], interrupted, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    });
  // Tested before the wrapper below, so a command of some other kind does not get its Ctrl-C
  // handling changed here.
  if (command != "lyapunov" && command != "dimension") return std::nullopt;
  return WithCtrlCAsStop([&](std::atomic<bool>& interrupted) {
    if (command == "dimension")
      return RunDimension({argv + 2, argv + argc}, argv[0], interrupted, std::cout, std::cerr,
                          isatty(STDERR_FILENO) == 1);
    return RunLyapunov({argv + 2, argv + argc}, argv[0], interrupted, std::cout, std::cerr,
                       isatty(STDERR_FILENO) == 1);
  });
}

}  // namespace jobs
