/*
 * Turns the render command's words into a job ready to draw, and holds the graph reading and word
 * parsing that other commands share. ReadRenderJob parses the words, checks them against each
 * other, reads the files, and then lets one function for the kind of picture fill in the work, the
 * drawing closure, the frame and the extra texts. The checks must come first, because the later
 * steps dereference parsed values without testing them. The closures made here keep copies, so
 * they outlive the words and the graph. StitchedFrame goes the other way and rebuilds a frame from
 * a picture's texts.
 */
#include "render_job.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "commands/errors.h"
#include "commands/user_function.h"
#include "core/info_file.h"
#include "core/maps.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "render/basins.h"
#include "render/cpu_share.h"
#include "render/manifolds.h"
#include "render/picture_png.h"
#include "program/places.h"
#include "program/settings.h"

namespace jobs {
namespace {

// The words as typed. An empty string means the word was not given, which holds because TakeValue
// refuses empty values.
struct RenderWords {
  std::string info_path, out_path, size_text;
  int thread_count = 0;  // 0: one per CPU the process may use
  // Optional because 0 may be typed: unset leaves the count to the information file, or to the
  // orbit diagram's own default.
  std::optional<int32_t> iteration_count;
  bool density = false;
  bool basins = false;
  // The parameter pictures' words, as given.
  std::string plane, orbit_diagram, coordinate, colour, tile, escape, lyapunov_scale, grid;
  // Unset differs from 0 here too: a plane then skips half its iterates, and the plain render
  // writes no Transient text.
  std::optional<int32_t> transient;
  // The manifolds' words.
  bool manifolds = false;
  std::string period, length;
  std::string background;
  bool axes = false;
  std::optional<std::string> title;
};

// A decimal number (the C library reads it: the web's library has no
// from_chars of a double) above 0 and at most `high`.
std::optional<double> PositiveIn(const std::string& text, double high) {
  // The allowed characters keep out what strtod would otherwise accept: leading blanks, "inf",
  // "nan" and hexadecimal. "1e3" passes and gives 1000.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must have been read, so "1e5-3" fails where strtod stops at the minus. "1e999"
  // comes back as infinity and fails the upper bound; "1e-999" comes back as 0 or next to it, and
  // 0 fails the lower one.
  if (end != text.c_str() + text.size() || !(v > 0 && v <= high)) return std::nullopt;
  return v;
}

// The words that take a value, and where each value goes.
struct ValueWord {
  const char* word;
  // A pointer to the member of RenderWords that receives the text, so one assignment in TakeValue
  // serves the whole table.
  std::string RenderWords::*text;
};
// TakesValue and TakeValue both read this table, so a new word whose value is kept as text needs
// only its member and a row here.
constexpr ValueWord kTextWords[] = {
    {"--size", &RenderWords::size_text},     {"--plane", &RenderWords::plane},
    {"--orbit-diagram", &RenderWords::orbit_diagram}, {"--coordinate", &RenderWords::coordinate},
    {"--colour", &RenderWords::colour},     {"--tile", &RenderWords::tile},
    {"--escape", &RenderWords::escape},     {"--lyapunov-scale", &RenderWords::lyapunov_scale},
    {"--period", &RenderWords::period},     {"--length", &RenderWords::length},
    {"--background", &RenderWords::background},
    {"--grid", &RenderWords::grid},
};

// The message of a bad word with its value, or nothing.
std::optional<std::string> TakeValue(const std::string& word, const std::string& value, RenderWords& r) {
  // An empty value would read as the word left out (an unset shell variable
  // after --tile would render the whole picture as if it were a strip).
  if (value.empty()) return word + (word == "-o" ? " needs a file name" : " needs a value") + ", not ''";
  // Values from the table are stored unchecked; CheckModeWords judges them once all the words are
  // known.
  for (const ValueWord& w : kTextWords)
    if (word == w.word) {
      r.*w.text = value;
      return std::nullopt;
    }
  if (word == "-o") {
    r.out_path = value;
  } else if (word == "--title") {
    r.title = value;
  } else if (word == "--threads") {
    const std::optional<int64_t> n = IntegerIn(value, 1, render::kMaxThreads);
    if (!n) return "bad thread count '" + value + "' (1 to " + std::to_string(render::kMaxThreads) + ")";
    r.thread_count = int(*n);
  } else {
    // Reached only by --iterations and --transient. A word added to TakesValue but neither to the
    // table nor to a branch above would land here and be read as the iteration count.
    const std::optional<int64_t> n = IntegerIn(value, 0, INT32_MAX);
    if (!n) return "bad " + std::string(word == "--transient" ? "transient" : "iteration") + " count '" + value +
                   "' (0 to 2147483647)";
    (word == "--transient" ? r.transient : r.iteration_count) = int32_t(*n);
  }
  return std::nullopt;
}

// Decides whether ParseRenderWords uses up the next word as a value, so it must name the same
// words that TakeValue handles.
bool TakesValue(const std::string& w) {
  for (const ValueWord& v : kTextWords)
    if (w == v.word) return true;
  return w == "--threads" || w == "--iterations" || w == "--transient" || w == "--title" || w == "-o";
}

// The message of a bad command line, or nothing.
std::optional<std::string> ParseRenderWords(const std::vector<std::string>& words, RenderWords& r) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (TakesValue(w)) {
      if (i + 1 >= words.size()) return w + " needs a value";
      // The next word is taken whatever it looks like: --title --axes makes the title "--axes" and
      // leaves the axes off.
      if (std::optional<std::string> error = TakeValue(w, words[++i], r)) return error;
    } else if (w == "--density") {
      r.density = true;
    } else if (w == "--manifolds") {
      r.manifolds = true;
    } else if (w == "--axes") {
      r.axes = true;
    } else if (w == "--basins") {
      r.basins = true;
    } else if (std::optional<std::string> error = TakeInformationFile(w, r.info_path)) {
      return error;
    }
  }
  // Only the two things no render can do without are asked for here; which words go together is
  // left to CheckModeWords.
  if (r.info_path.empty()) return "no information file (NAME.inf) given";
  if (r.size_text.empty()) return "no --size WxH given";
  return std::nullopt;
}

// NAME.png beside NAME.inf (or NAME).
std::string DefaultOutPath(const std::string& info_path) {
  std::string base = info_path;
  const size_t slash = base.rfind(pc::kPathSeparator);
  const size_t dot = base.rfind('.');
  // A dot counts as an extension only after the last separator. With '/' as the separator,
  // "runs.old/map" gives "runs.old/map.png" and "runs.old/map.inf" gives the same.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
  return base + ".png";
}

std::string DosErrorText(uint16_t code) {
  return "DOS error " + std::to_string(code) + " (" + commands::ErrorCodeText(int16_t(code)) + ")";
}

// The vital info of the information file as R reads it, with the checks of
// a file that S wrote; the reason it is refused, or nothing.
std::optional<std::string> ReadInfoFile(const std::string& path, core::VitalInfo& v, bool points_needed) {
  // One byte past the longest file that S writes, to see a longer one.
  std::vector<uint8_t> bytes(core::kLongestInfoFileBytes + 1);
  size_t count = 0;
  pc::DosFile file;
  uint16_t code = file.Open(path);
  if (code == 0) {
    // The limit is the buffer's size, one byte more than the longest valid file, so an overlong
    // file shows itself without being read whole.
    file.LimitReading(bytes.size());
    code = file.Read(bytes, count);
  }
  // Opening and reading share one code, so a failure of either ends in the same message.
  if (code != 0) return "cannot read " + path + ": " + DosErrorText(code);
  // Cut to what was read, so the parser sees the file's true length, or one byte too many for an
  // overlong file.
  bytes.resize(count);
  return core::ReadInfoFileBytes(path, bytes, v, points_needed);
}

// A box's line as the terminal shows it: code page 437 made UTF-8, no blanks at the end.
std::string TerminalText(const std::string& cp437) {
  std::string text = pc::Cp437ToUtf8(cp437);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The user function file's messages as its box would say them, a line each.
std::vector<std::string> UserFunctionNotes(const std::vector<commands::UserFunctionFileMessage>& messages) {
  // Each note reads title | place | text. They end up in RenderCommandJob's notes and are printed
  // there; they do not stop the job.
  std::vector<std::string> notes;
  for (const commands::UserFunctionFileMessage& m : messages)
    notes.push_back("the user function file: " + std::string(commands::kUserFunctionFileErrorTitle) + " | " +
                    TerminalText(commands::UserFunctionMessagePlace(m)) + " | " +
                    TerminalText(commands::UserFunctionMessageText(m)));
  return notes;
}

// The files of the job, read and found as the program reads and finds them,
// by plain file I/O: no machine, for nothing here shows or waits.
std::optional<std::string> ReadFiles(const std::string& info_path, std::optional<int32_t> iteration_count,
                                     const std::string& argv0, bool points_needed, GraphRead& graph) {
  // Starts from a new run state's vital info, so whatever the file does not set keeps the
  // program's starting value.
  core::VitalInfo v = core::RunState().vital;
  if (std::optional<std::string> refused = ReadInfoFile(info_path, v, points_needed)) return refused;
  // Put in after the file's own checks, so those judge the count in the file and not the one
  // typed.
  if (iteration_count) v.iteration_count = *iteration_count;
  // The graph's copy is taken before the settings are applied to `v`. Of what they change only the
  // plot colour is copied back below, so other settings cannot alter the saved graph.
  graph.vital = v;
  // The places of a program started as `argv0`, as its machine would hold them.
  const pc::MachineConfig config = pc::MachineConfigFor(argv0, {});
  const program::Origin origin = program::OriginOf(config);
  // Of the settings the render takes the plot colour and the user function
  // file; the Julia colour is the information file's, so there is no
  // screen's palette size for its default.
  const program::SettingsRead settings = program::ReadSettingsFile(program::FindSettings(origin).path, 0);
  // Without settings that could be read, `v` keeps its values and the steps below go on with them.
  if (settings.settings) program::TakeSettings(*settings.settings, v);
  graph.vital.plot_colour = v.plot_colour;
  // Uses `v`, not graph.vital, because the name of the user function file may have come from the
  // settings just taken.
  if (v.function_id == core::kUserFunction) {
    commands::UserFunctionFileReader reader(graph.user_function,
                                            program::UserFunctionFileToOpen(origin, v.user_function_file),
                                            pc::EnvironmentValue(config.environment, commands::kMachineCodeVariable));
    // Messages from the user function file become notes, not a refusal: ReadFiles still returns
    // success.
    graph.notes = UserFunctionNotes(commands::LoadUserFunctionFile(reader));
  }
  return std::nullopt;
}

// The texts of the picture: the graph's vital info with the window fitted to
// the picture, and what the parameter picture's words said. A text of the
// mode's under a key of the vital info's (the diagram's Window, which spans
// no window of the map's plane) takes that one's place.
std::vector<pc::PngText> PictureTexts(const GraphRead& graph, render::RenderSize size,
                                      const std::vector<pc::PngText>& more) {
  core::RunState described;
  described.vital = graph.vital;
  // The fitting is done on a run state of its own, so the texts tell the window as drawn while
  // graph.vital keeps the saved one.
  render::FitWindowToPicture(described.vital, size);
  described.user_function = graph.user_function;
  std::vector<pc::PngText> texts = render::VitalInfoTexts(described);
  for (const pc::PngText& m : more) {
    auto same_key = std::find_if(texts.begin(), texts.end(), [&](const pc::PngText& t) { return t.key == m.key; });
    // Replacing the value in place keeps the text's position and leaves one text for the key; a
    // new key goes at the end.
    if (same_key != texts.end()) same_key->value = m.value;
    else texts.push_back(m);
  }
  return texts;
}

using render::Number;

// The saddles' longest period the manifolds take: each is searched for from
// every seed, and each of its points grows two manifolds.
constexpr int kMostManifoldPeriod = 12;

// The message of parameter-picture words that do not go together, or nothing.
std::optional<std::string> CheckModeWords(const RenderWords& r, render::RenderSize size) {
  // The tests run in order and the first failure is the one told. Later code relies on them: the
  // range, tile, length and grid words are parsed again there and dereferenced at once.
  const bool plane = !r.plane.empty(), diagram = !r.orbit_diagram.empty();
  if (plane && diagram) return "--plane and --orbit-diagram are two pictures: give one";
  if (r.manifolds && (plane || diagram))
    return "--manifolds draws over the plain render: not with --plane or --orbit-diagram";
  if (r.manifolds && r.density) return "--manifolds draws over the plain render, not over --density";
  if (!r.manifolds && (!r.period.empty() || !r.length.empty())) return "--period and --length need --manifolds";
  // ManifoldRender parses the period again with the same bounds and without a test, so the two
  // places must change together.
  if (!r.period.empty() && !IntegerIn(r.period, 1, kMostManifoldPeriod))
    return "bad period '" + r.period + "' (1 to " + std::to_string(kMostManifoldPeriod) + ")";
  if (!r.length.empty() && !PositiveIn(r.length, 1e12)) return "bad length '" + r.length + "' (above 0, at most 1e12)";
  if (r.basins && r.manifolds) return "--basins and --manifolds are two pictures: give one";
  if (r.basins && (plane || diagram)) return "--basins and --" + std::string(plane ? "plane" : "orbit-diagram") +
                                             " are two pictures: give one";
  if (r.basins && r.density) return "--density needs --orbit-diagram or a plain render";
  if (!r.basins && !r.grid.empty()) return "--grid needs --basins";
  if (!r.grid.empty() && !IntegerIn(r.grid, 1, render::kMostBasinGridCells))
    return "bad grid '" + r.grid + "' (1 to " + std::to_string(render::kMostBasinGridCells) + " cells a side)";
  if (!r.tile.empty() && !plane && !diagram) return "--tile needs --plane or --orbit-diagram";
  // The width is needed because a strip must hold at least one column: on a picture 100 wide,
  // 0/100 fits and 0/101 does not.
  if (!r.tile.empty() && !render::ParseStrip(r.tile, size.width_px))
    return "bad tile '" + r.tile + "' (K/N: strip K of N, 0 <= K < N <= the width)";
  if (!plane && (!r.colour.empty() || !r.escape.empty() || !r.lyapunov_scale.empty()))
    return "--colour, --escape and --lyapunov-scale need --plane";
  if (plane && r.density) return "--density needs --orbit-diagram or a plain render";
  if (!diagram && !r.coordinate.empty()) return "--coordinate needs --orbit-diagram";
  if (!r.colour.empty() && r.colour != "lyapunov" && r.colour != "escape")
    return "bad colour '" + r.colour + "' (escape or lyapunov)";
  // The plane's escape iterate counts from the start: only its exponents skip iterates.
  if (plane && r.transient && r.colour != "lyapunov") return "--transient with --plane needs --colour lyapunov";
  if (r.axes && !r.tile.empty())
    return "--axes frames the whole picture: give --axes to stitch when it joins the strips";
  if (r.title && !r.axes) return "--title needs --axes";
  if (!r.background.empty() && r.background != "black" && r.background != "white")
    return "bad background '" + r.background + "' (black or white)";
  if (!r.coordinate.empty() && r.coordinate != "x" && r.coordinate != "y")
    return "bad coordinate '" + r.coordinate + "' (x or y)";
  if (!r.escape.empty() && !PositiveIn(r.escape, core::kOverflowValue))
    return "bad escape radius '" + r.escape + "' (above 0, at most 1e16)";
  if (!r.lyapunov_scale.empty() && !PositiveIn(r.lyapunov_scale, 1e6))
    return "bad Lyapunov scale '" + r.lyapunov_scale + "' (above 0, at most 1e6)";
  // Both range words go through one loop, and the pointer tells them apart: the plane has two
  // ranges split at the first comma, the diagram has one.
  for (const std::string* range : {&r.plane, &r.orbit_diagram}) {
    if (range->empty()) continue;
    const bool two = range == &r.plane;
    const size_t comma = range->find(',');
    // The test for a missing comma must come first: npos + 1 wraps to 0, and the whole text would
    // then be read as the second range.
    const bool parsed = two ? comma != std::string::npos && render::ParseParameterRange(range->substr(0, comma)) &&
                                  render::ParseParameterRange(range->substr(comma + 1))
                            : render::ParseParameterRange(*range).has_value();
    if (!parsed) {
      return "bad range '" + *range + (two ? "' (P=LO:HI,Q=LO:HI" : "' (P=LO:HI") +
             " with P one of a, b, c, d, mu and LO < HI)";
    }
    // Both halves are known to parse by now, so they can be dereferenced. One parameter cannot run
    // along both axes.
    if (two && render::ParseParameterRange(range->substr(0, comma))->name ==
                   render::ParseParameterRange(range->substr(comma + 1))->name)
      return "bad range '" + *range + "' (two different parameters)";
  }
  return std::nullopt;
}

// What the parameter pictures share, from the words and the graph.
void FillParameterJob(const RenderWords& r, const GraphRead& graph, const RenderCommandJob& command,
                      render::ParameterJob& job) {
  // Copies from the command, so its size, thread count, plot colour and background must be set
  // before this is called.
  job.vital = graph.vital;
  job.user_function = graph.user_function;
  job.size = command.job.size;
  job.thread_count = command.job.thread_count;
  job.plot_colour = command.plot_colour;
  job.background = command.background;
  // Without --tile the job keeps its default strip.
  if (!r.tile.empty()) job.strip = *render::ParseStrip(r.tile, job.size.width_px);
}

// A tile's place among the strips, 0/1 as well: stitch takes only a picture
// that says which strip it is, and a job split N ways may be split one way.
std::vector<pc::PngText> StripTexts(const RenderWords& r, const render::ParameterJob& job,
                                    std::vector<pc::PngText> texts) {
  if (!r.tile.empty())
    texts.push_back({std::string(render::kStripText), render::StripTextValue(job.strip, job.size)});
  return texts;
}

// A parameter's name as a figure shows it.
std::string FigureName(const render::ParameterRange& range) {
  // ParameterText gives NAME=LO:HI, and the part before the equals sign is the name. Only mu is
  // changed, to its Greek letter.
  const std::string text = render::ParameterText(range);
  const std::string name = text.substr(0, text.find('='));
  return name == "mu" ? "\u03bc" : name;
}

render::FigureAxis ParameterAxis(const render::ParameterRange& range) {
  return {FigureName(range), range.low, range.high};
}

// A run of the palette's colours, `count` from `first`.
std::vector<pc::Rgb> PaletteRun(const std::vector<pc::Rgb>& palette, size_t first, size_t count) {
  // No bounds are checked here: the caller must know that the palette has at least first + count
  // colours.
  return {palette.begin() + ptrdiff_t(first), palette.begin() + ptrdiff_t(first + count)};
}

// Fills the command's work, drawing and frame, and returns the texts that only a plane has. The
// words must have passed CheckModeWords.
std::vector<pc::PngText> PlaneRender(const RenderWords& r, const GraphRead& graph, RenderCommandJob& command) {
  render::PlaneJob job;
  FillParameterJob(r, graph, command, job);
  const size_t comma = r.plane.find(',');
  job.across = *render::ParseParameterRange(r.plane.substr(0, comma));
  job.up = *render::ParseParameterRange(r.plane.substr(comma + 1));
  if (!r.escape.empty()) job.escape_radius = *PositiveIn(r.escape, core::kOverflowValue);
  job.lyapunov = r.colour == "lyapunov";
  // By default half the iterates are skipped: 1000 iterates give a transient of 500. It is written
  // into the texts only when the colours show exponents.
  job.transient = r.transient ? *r.transient : job.vital.iteration_count / 2;
  if (!r.lyapunov_scale.empty()) job.lyapunov_scale = *PositiveIn(r.lyapunov_scale, 1e6);
  // Counted for the strip alone: 100 rows of a strip 50 columns wide at 200 iterates make 1000000.
  // A negative count is raised to 0, since made unsigned it would be enormous.
  command.work = {job.size.height_px,
                  uint64_t(job.size.height_px) * uint64_t(job.strip.EndColumn(job.size.width_px) -
                                                          job.strip.FirstColumn(job.size.width_px)) *
                      uint64_t(std::max(job.vital.iteration_count, 0)),
                  "rows"};
  // The job is a local variable and the drawing starts after this function has returned, so the
  // closure must hold a copy.
  command.draw = [job](render::RenderProgress& progress) { return render::RenderPlane(job, progress); };
  command.frame = [job](const render::RenderCanvas& canvas) {
    return PlaneFrame(job.across, job.up, canvas.palette,
                      job.lyapunov ? std::optional<double>(job.lyapunov_scale) : std::nullopt,
                      job.vital.iteration_count);
  };
  // StitchedFrame reads the Plane text back by splitting it at the comma, so its form must stay
  // the same on both sides. Window replaces the map window's text, which does not describe this
  // picture.
  std::vector<pc::PngText> texts = {
      {"Plane", render::ParameterText(job.across) + "," + render::ParameterText(job.up)},
      {"Window", render::ParameterText(job.across) + " across, " + render::ParameterText(job.up) + " up"},
      {"Escape radius", Number(job.escape_radius)}};
  if (job.lyapunov) {
    // StitchedFrame reads the two numbers at the front, as in "-2:2"; the words after them are for
    // people.
    texts.push_back({"Lyapunov scale", Number(-job.lyapunov_scale) + ":" + Number(job.lyapunov_scale) +
                                           " (largest exponent per iterate, blue to red)"});
    texts.push_back({"Transient", std::to_string(job.transient)});
  }
  return StripTexts(r, job, texts);
}

// Works as PlaneRender does, with columns as the unit of progress, since each column is one value
// of the parameter.
std::vector<pc::PngText> OrbitDiagramRender(const RenderWords& r, const GraphRead& graph, RenderCommandJob& command) {
  render::OrbitDiagramJob job;
  FillParameterJob(r, graph, command, job);
  job.parameter = *render::ParseParameterRange(r.orbit_diagram);
  job.vertical_y = r.coordinate == "y";
  job.density = r.density;
  if (r.transient) job.transient = *r.transient;
  // The diagram's own default: a thousand iterates plotted after the transient.
  if (!r.iteration_count) job.vital.iteration_count = 1000;
  const int columns = job.strip.EndColumn(job.size.width_px) - job.strip.FirstColumn(job.size.width_px);
  // Each column runs every starting point through transient and plotted iterates: 50 columns, 4
  // points and 100 + 1000 iterates make 220000. The sum is formed in 64 bits because two large
  // 32-bit counts would overflow.
  command.work = {columns,
                  uint64_t(columns) * uint64_t(job.vital.stack.point_count) *
                      uint64_t(int64_t(job.transient) + std::max(job.vital.iteration_count, 0)),
                  "columns"};
  command.draw = [job](render::RenderProgress& progress) { return render::RenderOrbitDiagram(job, progress); };
  // Each column's density is on its own scale: there is no one bar for it.
  command.frame = [job](const render::RenderCanvas&) {
    return DiagramFrame(job.parameter, job.vertical_y, render::DiagramPlottedRange(job));
  };
  // The iterates plotted need a text of their own: the default of 1000 is set in the job's copy
  // only, while PictureTexts describes the graph as read.
  return StripTexts(r, job,
                    {{"Window", render::DiagramWindowText(job)},
                     {"Orbit diagram", render::ParameterText(job.parameter) + ", " + (job.vertical_y ? "y" : "x")},
                     {"Transient", std::to_string(job.transient)},
                     {"Iterations plotted", std::to_string(job.vital.iteration_count)}});
}

// The saved graph's orbits as the program draws them, its saddles' manifolds over them.
std::vector<pc::PngText> ManifoldRender(const RenderWords& r, const GraphRead& graph, RenderCommandJob& command) {
  render::ManifoldJob job;
  // Brings over the size and the thread count already set in the command; the graph and the
  // transient are added after it.
  job.picture = command.job;
  job.picture.vital = graph.vital;
  job.picture.user_function = graph.user_function;
  job.picture.transient = r.transient;
  job.plot_colour = command.plot_colour;
  job.background = render::BackgroundColour(command.background);
  // Left alone without --period, so the job's own default holds. The work and the text below both
  // use the resulting value.
  if (!r.period.empty()) job.max_period = int(*IntegerIn(r.period, 1, kMostManifoldPeriod));
  if (!r.length.empty()) job.length = *PositiveIn(r.length, 1e12);
  const int points = job.picture.vital.stack.point_count;
  // Made only to count the seeds and their steps for the progress. It sets nothing but the longest
  // period, so the other fields keep their defaults.
  const core::OrbitSearch search{.max_period = job.max_period};
  const int seeds = search.SeedCount();
  // Orbits and saddle search share one bar: 10 points and 400 seeds would make 410 units, with the
  // iterates of both parts added together.
  command.work = {points + seeds,
                  uint64_t(points) * uint64_t(int64_t(r.transient.value_or(0)) +
                                              std::max(job.picture.vital.iteration_count, 0)) +
                      uint64_t(seeds) * core::SeedStepBudget(search),
                  "points and seeds"};
  command.draw = [job](render::RenderProgress& progress) { return render::RenderManifolds(job, progress); };
  // WindowFrame takes the plot colour and the background out of the command during this call, so
  // both must be set already.
  command.frame = WindowFrame(job.picture.vital, job.picture.size, command);
  // A length of 0 means none was given, and the text then tells the default, measured in window
  // sides instead of the map's units.
  std::vector<pc::PngText> texts{{"Manifolds", "saddles of periods 1 to " + std::to_string(job.max_period) + ", " +
                            (job.length > 0 ? "branches " + Number(job.length) + " long"
                                            : "branches " + Number(render::kDefaultLengthSides) +
                                                  " window sides long") +
                            "; unstable red, stable blue"}};
  if (r.transient) texts.push_back({"Transient", std::to_string(*r.transient)});
  return texts;
}

// A render of the saved graph's orbits, as the program draws them.
std::vector<pc::PngText> OrbitRender(const RenderWords& r, const GraphRead& graph, RenderCommandJob& command) {
  // A reference, so the settings go into the command's own job, which already has its size and
  // thread count.
  render::RenderJob& job = command.job;
  job.vital = graph.vital;
  job.user_function = graph.user_function;
  job.density = r.density;
  job.transient = r.transient;
  const int points = job.vital.stack.point_count;
  // No unit is named, so RenderWork's own default stands.
  command.work = {points, uint64_t(points) * uint64_t(int64_t(job.transient.value_or(0)) +
                                                      std::max(job.vital.iteration_count, 0))};
  // Capturing the reference by value copies the job it refers to, so the closure does not depend
  // on where the command is moved later. Changes made to command.job after this line would not
  // reach the drawing.
  command.draw = [job](render::RenderProgress& progress) { return render::RenderPicture(job, progress); };
  command.frame = WindowFrame(job.vital, job.size, command);
  if (!job.transient) return {};
  return {{"Transient", std::to_string(*job.transient)}};
}

}  // namespace

// Returns a closure because the colour bar needs the hits, which exist only once the picture is
// drawn.
std::function<render::FigureFrame(const render::RenderCanvas&)> WindowFrame(const core::VitalInfo& vital,
                                                                           render::RenderSize size,
                                                                           const RenderCommandJob& command) {
  // Takes the two colours out of the command and does not keep a reference to it: the command is
  // returned from ReadRenderJob, and a reference would then dangle.
  return [vital, size, plot_colour = command.plot_colour,
          background = render::BackgroundColour(command.background)](const render::RenderCanvas& canvas) {
    // The window's ends lie at the centres of the outer pixels: the edges half a pixel beyond.
    core::VitalInfo fitted = vital;
    render::FitWindowToPicture(fitted, size);
    auto axis = [](const char* name, double low, double high, int pixels) {
      // With 100 pixels from 0 to 99 the centres are 1 apart, so the axis runs from -0.5 to 99.5.
      // The max keeps a side of one pixel from dividing by zero.
      const double half = (high - low) / std::max(pixels - 1, 1) / 2;
      return render::FigureAxis{name, low - half, high + half};
    };
    const core::GraphicsWindow& w = fitted.window;
    render::FigureFrame frame{axis("x", double(w.xmin), double(w.xmax), size.width_px),
                              axis("y", double(w.ymin), double(w.ymax), size.height_px), "", std::nullopt};
    // A canvas without hit counts gives 0 and so no bar.
    const uint64_t most = canvas.hits.empty() ? 0 : *std::max_element(canvas.hits.begin(), canvas.hits.end());
    // With no count above 1 the scale from 1 to the most would have no length, so the bar is left
    // out. Colour 0 of the density palette is not part of the run.
    if (most > 1)
      frame.bar = render::ColourBar{"hits", PaletteRun(render::DensityPalette(plot_colour, background), 1, 255), 1,
                                    double(most), true};
    return frame;
  };
}

// Serves both the render, with its canvas's palette, and StitchedFrame, with the palette found in
// the strips, so the two frames come out alike. An unset Lyapunov scale means escape colours.
render::FigureFrame PlaneFrame(const render::ParameterRange& across, const render::ParameterRange& up,
                               const std::vector<pc::Rgb>& palette, std::optional<double> lyapunov_scale,
                               int32_t iterations) {
  render::FigureFrame frame{ParameterAxis(across), ParameterAxis(up), "", std::nullopt};
  // The palette holds the escape colours first and the Lyapunov colours after them. One too short
  // for the run gets no bar, which keeps PaletteRun within its bounds.
  if (lyapunov_scale && palette.size() >= size_t(render::kEscapeLevels + render::kLyapunovLevels)) {
    frame.bar = render::ColourBar{"\u03bb\u2081", PaletteRun(palette, render::kEscapeLevels, render::kLyapunovLevels),
                                  -*lyapunov_scale, *lyapunov_scale, false};
  } else if (!lyapunov_scale && iterations > 1 && palette.size() >= size_t(render::kEscapeLevels)) {
    // The bar starts at iterate 1, so it needs more than one iterate to have any length.
    frame.bar = render::ColourBar{"escape iterate", PaletteRun(palette, 0, render::kEscapeLevels), 1,
                                  double(iterations), true};
  }
  return frame;
}

// The vertical ends are used as given, without the half pixel that WindowFrame adds.
render::FigureFrame DiagramFrame(const render::ParameterRange& parameter, bool vertical_y, render::PlottedRange up) {
  // Each column's density is on its own scale: there is no one bar for it.
  return {ParameterAxis(parameter), {vertical_y ? "y" : "x", up.bottom, up.top}, "", std::nullopt};
}

// Returns the frame, or the reason the texts do not give one. It reads what PlaneRender and
// OrbitDiagramRender write, so a change to the form of those texts must be made here too.
std::variant<render::FigureFrame, std::string> StitchedFrame(const render::StitchedPicture& picture) {
  auto text = [&](std::string_view key) -> std::optional<std::string> {
    for (const pc::PngText& t : picture.texts)
      if (t.key == key) return t.value;
    return std::nullopt;
  };
  if (const std::optional<std::string> plane = text("Plane")) {
    // Without a comma the first half is the whole text and `up` stays unset, which the test below
    // turns into a refusal.
    const size_t comma = plane->find(',');
    const std::optional<render::ParameterRange> across = render::ParseParameterRange(plane->substr(0, comma));
    const std::optional<render::ParameterRange> up =
        comma == std::string::npos ? std::nullopt : render::ParseParameterRange(plane->substr(comma + 1));
    // A missing text becomes an empty one, which IntegerIn refuses, so missing and unreadable
    // counts end alike.
    const std::optional<int64_t> iterations = IntegerIn(text("Iterations").value_or(""), 0, INT32_MAX);
    std::optional<double> scale;
    if (const std::optional<std::string> lyapunov = text("Lyapunov scale")) {
      double low = 0, high = 0;
      // A missing scale means the picture has escape colours, but one that is there and unreadable
      // is refused. Of "-2:2" only the upper end is kept, since PlaneFrame mirrors it.
      if (std::sscanf(lyapunov->c_str(), "%lf:%lf", &low, &high) == 2 && high > 0) scale = high;
      else return "its Lyapunov scale '" + *lyapunov + "' is not -L:L";
    }
    if (!across || !up || !iterations) return "its Plane '" + *plane + "' or Iterations do not read as a render's";
    return PlaneFrame(*across, *up, picture.palette, scale, int32_t(*iterations));
  }
  // This text only shows which kind of picture it is; the numbers come from Window.
  if (text("Orbit diagram")) {
    // "P=LO:HI across, x=LO:HI up"
    const std::string window = text("Window").value_or("");
    const size_t across_end = window.find(" across, ");
    const std::optional<render::ParameterRange> parameter = render::ParseParameterRange(window.substr(0, across_end));
    double bottom = 0, top = 0;
    char coordinate = 0;
    // The missing separator is tested before its position is used in the pointer sum; 9 is the
    // length of " across, ". From "a=1:1.4 across, x=-2:2 up" the scan takes x, -2 and 2. The
    // closing "up" is not verified, as it adds nothing to the count of 3.
    if (!parameter || across_end == std::string::npos ||
        std::sscanf(window.c_str() + across_end + 9, "%c=%lf:%lf up", &coordinate, &bottom, &top) != 3 ||
        (coordinate != 'x' && coordinate != 'y') || !(bottom < top))
      return "its Window '" + window + "' does not read as an orbit diagram's";
    return DiagramFrame(*parameter, coordinate == 'y', {bottom, top});
  }
  return std::string("its texts name no plane and no orbit diagram");
}

// Wraps the reason in a refusal with its default status. The notes stay in the graph for the
// caller to print.
std::variant<GraphRead, RenderRefusal> ReadGraph(const std::string& info_path, std::optional<int32_t> iteration_count,
                                                 const std::string& argv0, bool points_needed) {
  GraphRead graph;
  if (std::optional<std::string> refused = ReadFiles(info_path, iteration_count, argv0, points_needed, graph))
    return RenderRefusal{*refused};
  return graph;
}

// Everything that can be judged from the words alone is refused before a file is opened.
std::variant<RenderCommandJob, RenderRefusal> ReadRenderJob(const std::vector<std::string>& words,
                                                            const std::string& argv0) {
  RenderWords r;
  if (std::optional<std::string> error = ParseRenderWords(words, r)) return RenderRefusal{*error};
  // Parsed before the other words are checked, because a tile is judged against the width.
  const std::optional<render::RenderSize> size = render::ParseRenderSize(r.size_text);
  if (!size) {
    return RenderRefusal{"bad size '" + r.size_text + "' (WxH, each 1 to " + std::to_string(render::kMaxSide) +
                         ", at most " + std::to_string(render::kMaxPixels) + " pixels)"};
  }
  if (std::optional<std::string> error = CheckModeWords(r, *size)) return RenderRefusal{*error};
  // The basins start from every pixel: the stack may be empty.
  std::variant<GraphRead, RenderRefusal> read = ReadGraph(r.info_path, r.iteration_count, argv0, !r.basins);
  if (RenderRefusal* refusal = std::get_if<RenderRefusal>(&read)) return *refusal;
  const GraphRead& graph = std::get<GraphRead>(read);
  // The function is known only from the file, so this refusal cannot be made with the word checks.
  if (r.manifolds)
    if (std::optional<std::string> none = NoPeriodicOrbits(graph.vital.function_id)) return RenderRefusal{*none};

  // The fields down to the thread count must be set before the choice of picture below, because
  // those functions copy them into their own jobs and closures.
  RenderCommandJob command;
  command.out_path = r.out_path.empty() ? DefaultOutPath(r.info_path) : r.out_path;
  command.notes = graph.notes;
  command.background = r.background == "white" ? render::Background::kWhite : render::Background::kBlack;
  // The plot colour depends on the background, which is why the background is settled first.
  command.plot_colour = render::PlotColourOn(graph.vital.plot_colour, command.background);
  command.job.size = *size;
  command.axes = r.axes;
  command.title = r.title.value_or("");
  command.job.thread_count = r.thread_count > 0 ? r.thread_count : render::DefaultThreadCount();
  std::vector<pc::PngText> more;
  // CheckModeWords has refused every pair of these modes, so the order of the tests does not
  // decide anything; the plain render is what remains.
  if (!r.plane.empty()) more = PlaneRender(r, graph, command);
  else if (!r.orbit_diagram.empty()) more = OrbitDiagramRender(r, graph, command);
  else if (r.manifolds) more = ManifoldRender(r, graph, command);
  else if (r.basins)
    more = BasinsRender(graph, r.iteration_count, r.transient,
                        r.grid.empty() ? render::kBasinGridCells : int(*IntegerIn(r.grid, 1, render::kMostBasinGridCells)),
                        command);
  else more = OrbitRender(r, graph, command);
  // Set after the picture's function, because that assigns the whole work at once and would undo
  // an earlier value.
  command.work.thread_count = command.job.thread_count;
  // Black is not written down; RunStitch takes a missing text as black.
  if (command.background == render::Background::kWhite) more.push_back({"Background", "white"});
  command.texts = PictureTexts(graph, *size, more);
  return command;
}

// Reads the graph for a command that prints its own messages: returns the graph, or the exit
// status after the refusal has been told. Notes are printed but do not end the command.
std::variant<GraphRead, int> ReadGraphTelling(const std::string& prefix, const std::string& info_path,
                                              std::optional<int32_t> iteration_count, const std::string& argv0,
                                              bool points_needed, std::ostream& errors) {
  std::variant<GraphRead, RenderRefusal> read = ReadGraph(info_path, iteration_count, argv0, points_needed);
  if (const RenderRefusal* refusal = std::get_if<RenderRefusal>(&read)) {
    errors << prefix << refusal->message << "\n";
    return refusal->status;
  }
  GraphRead& graph = std::get<GraphRead>(read);
  for (const std::string& note : graph.notes) errors << prefix << note << "\n";
  // `graph` refers into the local variant, so without the move the whole graph would be copied
  // into the result.
  return std::move(graph);
}

// The whole text must be one decimal number within the bounds, both included. "12x" stops early,
// and " 5" and "+5" are not numbers to from_chars; a value too large for 64 bits comes back as an
// error instead of wrapping.
std::optional<int64_t> IntegerIn(const std::string& text, int64_t low, int64_t high) {
  int64_t v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || v < low || v > high)
    return std::nullopt;
  return v;
}

// Meant as the last branch of a parser, after the known options, so a word that starts with a dash
// is an unknown one. An empty word leaves the path empty, and the callers then report that no
// information file was given.
std::optional<std::string> TakeInformationFile(const std::string& word, std::string& info_path) {
  if (!word.empty() && word[0] == '-') return "unknown word '" + word + "'";
  if (!info_path.empty()) return "unknown word '" + word + "' (one information file only)";
  info_path = word;
  return std::nullopt;
}

// Returns the message of the first bad word, or nothing. The iteration count is optional, since
// the information file has one of its own.
std::optional<std::string> ParseOrbitJobWords(const std::vector<std::string>& words, OrbitJobWords& r) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--iterations" || w == "--transient" || w == "--threads") {
      if (i + 1 >= words.size()) return w + " needs a value";
      const std::string& value = words[++i];
      // An exponent or a dimension is measured on the iterates: there must be one.
      const int64_t high = w == "--threads" ? render::kMaxThreads : INT32_MAX, low = w == "--transient" ? 0 : 1;
      // The bounds depend on the word: a transient may be 0, while iterations and threads start at
      // 1, so "--iterations 0" gives "bad iterations '0' (1 to 2147483647)".
      const std::optional<int64_t> n = IntegerIn(value, low, high);
      if (!n)
        return "bad " + w.substr(2) + " '" + value + "' (" + std::to_string(low) + " to " + std::to_string(high) + ")";
      if (w == "--iterations") r.iteration_count = int32_t(*n);
      else if (w == "--transient") r.transient = int32_t(*n);
      else r.thread_count = int(*n);
    } else if (std::optional<std::string> error = TakeInformationFile(w, r.info_path)) {
      return error;
    }
  }
  if (r.info_path.empty()) return "no information file (NAME.inf) given";
  return std::nullopt;
}

}  // namespace jobs
