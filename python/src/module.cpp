// The extension module behind the `zorvane` package: the maps of the
// catalogue and the computations of the renders and of the Lyapunov job, the
// same functions the command-line jobs call, their results as NumPy arrays.
// Each call checks its arguments before any work, computes with the GIL
// released on a thread of its own, and stops when Ctrl-C reaches Python.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/info_file.h"
#include "core/maps.h"
#include "core/run_state.h"
#include "core/function_defaults.h"
#include "core/user_function.h"
#include "core/user_function_file.h"
#include "pc/dos.h"
#include "render/cpu_share.h"
#include "render/parameter_render.h"
#include "render/render.h"

namespace py = pybind11;

namespace {

// Stands in the float arrays for an exponent that does not exist because the orbit escaped.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A map with its parameters as the run holds them (6-byte reals, mu with its
// cosine and sine).
struct Map {
  // The function id, the parameters and the window; for a Map taken from an Info, also the file's
  // start points and iteration count.
  core::VitalInfo vital;
  core::UserFunction user_function;
  // Pickling stores this text and reads it again on loading, since the parsed function itself is
  // not stored. Empty for a built-in map.
  std::string user_function_text;  // Function U's file, as given
  char Letter() const { return core::MapRowOf(vital.function_id)->letter; }
};

// An information file as R reads it.
struct Info {
  Map map;
  // All that the file holds, with its start points and iteration count. `map.vital` begins as a
  // copy of it.
  core::VitalInfo vital;
};

// Raises a Python ValueError that names the argument. Being noreturn, it lets a caller go on as if
// the check had passed, without a return of its own.
[[noreturn]] void Refuse(const std::string& argument, const std::string& why) {
  throw py::value_error(argument + ": " + why);
}

// Python's repr gives the shortest text that reads back as the same double, so 0.1 shows as "0.1"
// and 1e-12 does not shrink to "0.000000".
std::string Text(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

std::string TypeName(const py::handle& given) {
  return py::str(py::type::of(given).attr("__name__")).cast<std::string>();
}

// An argument that is to be a whole number (a bool is none, a NumPy integer is one).
int64_t WholeArg(const char* name, const py::object& given) {
  // The bool test comes first because Python's bool is a kind of int and would pass the index
  // test. A float is refused even when it is whole, such as 3.0.
  if (PyBool_Check(given.ptr()) || !PyIndex_Check(given.ptr()))
    throw py::type_error(std::string(name) + ": must be a whole number, not " + TypeName(given));
  // PyNumber_Index returns a new reference, which the steal takes over without counting it twice.
  const py::int_ n = py::reinterpret_steal<py::int_>(PyNumber_Index(given.ptr()));
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
  // Reached for a number beyond 64 bits, such as 2**70. The narrower limits of each argument are
  // checked by the callers, which know them.
  if (overflow != 0) Refuse(name, "must be 0 to " + std::to_string(INT32_MAX) + ", not " + py::repr(n).cast<std::string>());
  return v;
}
std::optional<int64_t> OptionalWholeArg(const char* name, const py::object& given) {
  // None means not given, which callers must keep apart from a given 0.
  if (given.is_none()) return std::nullopt;
  return WholeArg(name, given);
}

// An argument that is to be a real number (an int or a NumPy number too, not a bool or a text).
double RealArg(const char* name, const py::object& given) {
  if (PyBool_Check(given.ptr()) || PyUnicode_Check(given.ptr()) || !PyNumber_Check(given.ptr()))
    throw py::type_error(std::string(name) + ": must be a number, not " + TypeName(given));
  const double v = PyFloat_AsDouble(given.ptr());
  // PyFloat_AsDouble returns -1.0 on failure, which is also a proper value, so the error indicator
  // decides. It is cleared first, because the TypeError takes its place.
  if (PyErr_Occurred()) {
    PyErr_Clear();
    throw py::type_error(std::string(name) + ": must be a number, not " + TypeName(given));
  }
  // NaN and the infinities pass through here; a caller that needs a finite number must test for
  // it.
  return v;
}
std::optional<double> OptionalRealArg(const char* name, const py::object& given) {
  if (given.is_none()) return std::nullopt;
  return RealArg(name, given);
}

bool FlagArg(const char* name, const py::object& given) {
  // Takes Python's own True and False alone: 0, 1 and a NumPy bool are refused.
  if (!PyBool_Check(given.ptr())) throw py::type_error(std::string(name) + ": must be True or False, not " + TypeName(given));
  return given.ptr() == Py_True;
}

Map BuiltInMap(const std::string& letter, std::optional<double> a, std::optional<double> b, std::optional<double> c,
               std::optional<double> d, std::optional<double> mu) {
  // (the parameters checked by the callers: BuiltInMapArgs, or a pickle's held values)
  std::string letters;
  // Gathers the letters for the refusal's message, without Function U's, which needs a file and
  // comes from UserMap.
  for (const core::MapRow& row : core::kMapRows)
    if (row.id != core::kUserFunction) letters += row.letter;
  // The letter may be in either case. It goes through uint8_t because toupper is undefined for a
  // negative char. A text that is not one character long gets id 0 and is refused below with the
  // unknown letters.
  const int16_t id = letter.size() == 1 ? core::FunctionIdOf(char(std::toupper(uint8_t(letter[0])))) : 0;
  if (id == 0 || id == core::kUserFunction)
    Refuse("letter", "'" + letter + "' is no built-in map (one of " + letters + ")");
  const core::MapRow& row = *core::MapRowOf(id);
  Map map;
  map.vital.function_id = map.vital.function_picked = id;
  // The value given comes first, then the catalogue's default. NaN in the catalogue means that the
  // map has no default there, and then the value of a fresh run is kept. The result must be finite
  // whichever of the three it came from.
  const auto take = [](std::optional<double> given, double row_default, core::Real48 keep, const char* name) {
    const double v = given ? *given : std::isnan(row_default) ? double(keep) : row_default;
    if (!std::isfinite(v)) Refuse(name, "must be a finite number, not " + Text(v));
    return v;
  };
  const core::VitalInfo fresh;
  map.vital.a = take(a, row.defaults.a, fresh.a, "a");
  map.vital.b = take(b, row.defaults.b, fresh.b, "b");
  map.vital.c = take(c, row.defaults.c, fresh.c, "c");
  map.vital.d = take(d, row.defaults.d, fresh.d, "d");
  // SetMu and not a plain assignment, because the cosine and sine held beside mu must follow it.
  core::SetMu(map.vital, take(mu, row.defaults.mu, fresh.mu, "mu"));
  map.vital.window = {row.defaults.xmin, row.defaults.xmax, row.defaults.ymin, row.defaults.ymax};
  // The working window starts equal to the window, so the two agree until something changes one of
  // them.
  map.vital.working_window = map.vital.window;
  return map;
}

// Function U's messages, raised as zorvane.UserFunctionError (a ValueError).
py::object user_function_error;

// A user function file's lines as DOS reads a text file: up to LF, the CR
// before it dropped, Ctrl-Z its end, each line cut to the longest it keeps.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  // Without a Ctrl-Z, find gives npos and the minimum takes the whole text. The view points into
  // `text`, while the lines put in the result are copies.
  const std::string_view whole(text.data(), std::min(text.find('\x1A'), text.size()));
  for (size_t start = 0; start < whole.size();) {
    // A last line without a line end counts too, and a final LF adds no empty line: both "a\r\nb"
    // and "a\r\nb\n" give "a" and "b".
    const size_t end = std::min(whole.find('\n', start), whole.size());
    std::string line(whole.substr(start, end - start));
    // The CR goes before the cut to length, so it does not use up one of the characters a line may
    // keep.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > pc::DosFile::kMaxLineLength) line.resize(pc::DosFile::kMaxLineLength);
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Where in the line as written the message points: the symbol it names,
// else the line's first character that is not a blank (columns from 1).
int MessageColumn(const std::string& line, const core::UserFunctionFileMessage& m) {
  // The search runs on an upper-case copy of the line. For the word FOO, the line "x1 = foo(x)"
  // gives column 6.
  if (m.compiled && !m.compiled->word.empty()) {
    std::string upper = line;
    // Changes a to z alone, byte for byte, so a position in the copy is the same position in the
    // line as written.
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (const size_t at = upper.find(m.compiled->word); at != std::string::npos) return int(at) + 1;
  }
  // Two blanks before the text give column 3; a line of nothing but blanks gives the column after
  // its end, so three blanks give 4.
  return int(std::min(line.find_first_not_of(' '), line.size())) + 1;
}

Map UserMap(const py::object& text_or_path, std::optional<double> a, std::optional<double> b,
            std::optional<double> c, std::optional<double> d, std::optional<double> mu) {
  std::string text, name = "the text";
  // A str with a line end in it is the text itself, and one without is a path. A text of one line
  // must therefore end in a line end to be taken as text.
  const bool is_text = py::isinstance<py::str>(text_or_path) &&
                       text_or_path.cast<std::string>().find('\n') != std::string::npos;
  if (is_text) {
    text = text_or_path.cast<std::string>();
  } else {
    std::filesystem::path path;
    // The cast takes a str or a path object; its failure is turned into a TypeError that names the
    // argument.
    try {
      path = text_or_path.cast<std::filesystem::path>();
    } catch (const py::cast_error&) {
      throw py::type_error("text_or_path: must be a user function file's text (its lines) or its path");
    }
    name = path.string();
    std::ifstream file(path, std::ios::binary);
    if (!file) Refuse("text_or_path", "cannot read " + name);
    text.assign(std::istreambuf_iterator<char>(file), {});
    if (text.size() > core::kLongestUserFunctionFile)
      Refuse("text_or_path", name + " is larger than " + std::to_string(core::kLongestUserFunctionFileMiB) +
                                 " MiB: no user function file");
  }
  Map map;
  // Stored as given, before it is split and cut into lines, so that a pickle can go through the
  // same reading again.
  map.user_function_text = text;
  // The parser fills `map.user_function` through this reference while it takes the lines, so the
  // map must stay in place until Finish.
  core::UserFunctionParse parse(map.user_function);
  // Reading goes on after a faulty line, so that the exception can list the messages of the whole
  // file and not just the first.
  py::list messages;
  const std::vector<std::string> lines = TextLines(text);
  for (size_t i = 0; i < lines.size(); ++i)
    for (const core::UserFunctionFileMessage& m : parse.TakeLine(lines[i]))
      messages.append(py::make_tuple(int(i) + 1, MessageColumn(lines[i], m), core::UserFunctionMessageText(m)));
  if (!messages.empty()) {
    // The lines were taken in order, so the first message belongs to the earliest faulty line. It
    // supplies the exception's own line and column.
    const py::tuple first = messages[0].cast<py::tuple>();
    std::string said = name + ", line " + py::str(first[0]).cast<std::string>() + ", column " +
                       py::str(first[1]).cast<std::string>() + ": " + first[2].cast<std::string>();
    if (messages.size() > 1) said += " (and " + std::to_string(messages.size() - 1) + " more)";
    // The exception is built as a Python object first, because its line, column and messages are
    // attributes that a C++ exception could not carry.
    py::object error = user_function_error(said);
    error.attr("line") = first[0];
    error.attr("column") = first[1];
    error.attr("messages") = messages;
    // Sets Python's error indicator, which error_already_set picks up when it is constructed; the
    // two lines must stay together in this order.
    PyErr_SetObject(user_function_error.ptr(), error.ptr());
    throw py::error_already_set();
  }
  // Function U runs interpreted here, with the bits its machine code gives:
  // Debian's asmjit is a static library built to be placed at one address,
  // which a shared object cannot hold.
  parse.Finish(true);
  map.vital.function_id = map.vital.function_picked = core::kUserFunction;
  // The parameters begin with a fresh run's values, the defaults from the file are laid over them,
  // and the arguments given by the caller are taken last, so these win.
  core::Parameters parameters = core::ParametersOf(map.vital);
  core::LoadFunctionDefaults(core::kUserFunction, map.user_function.defaults, parameters, map.vital.window);
  map.vital.working_window = map.vital.window;
  const auto take = [](std::optional<double> given, double file_value, const char* parameter) {
    // The finite check covers the file's values as well as the given ones.
    const double v = given.value_or(file_value);
    if (!std::isfinite(v)) Refuse(parameter, "must be a finite number, not " + Text(v));
    return v;
  };
  map.vital.a = take(a, parameters.a, "a");
  map.vital.b = take(b, parameters.b, "b");
  map.vital.c = take(c, parameters.c, "c");
  map.vital.d = take(d, parameters.d, "d");
  core::SetMu(map.vital, take(mu, parameters.mu, "mu"));
  return map;
}

Map BuiltInMapArgs(const std::string& letter, const py::object& a, const py::object& b, const py::object& c,
                  const py::object& d, const py::object& mu) {
  // None turns into an empty optional here, which BuiltInMap reads as a wish for the default.
  return BuiltInMap(letter, OptionalRealArg("a", a), OptionalRealArg("b", b), OptionalRealArg("c", c),
                    OptionalRealArg("d", d), OptionalRealArg("mu", mu));
}

Map UserMapArgs(const py::object& text_or_path, const py::object& a, const py::object& b, const py::object& c,
                const py::object& d, const py::object& mu) {
  return UserMap(text_or_path, OptionalRealArg("a", a), OptionalRealArg("b", b), OptionalRealArg("c", c),
                 OptionalRealArg("d", d), OptionalRealArg("mu", mu));
}

Info ReadInfo(const std::filesystem::path& file_path, const py::object& user_function) {
  const std::string path = file_path.string();
  std::ifstream file(path, std::ios::binary);
  if (!file) throw py::value_error("cannot read " + path);
  std::vector<uint8_t> bytes;
  bytes.reserve(core::kLongestInfoFileBytes + 1);
  // Stops one byte past the longest file allowed: enough to tell that a file is too long, without
  // reading a huge or endless one into memory.
  for (char ch; bytes.size() <= core::kLongestInfoFileBytes && file.get(ch);) bytes.push_back(uint8_t(ch));
  Info info;
  // The file is read over the values of a fresh run, not over uninitialised ones.
  info.vital = core::RunState().vital;
  if (std::optional<std::string> refused = core::ReadInfoFileBytes(path, bytes, info.vital))
    throw py::value_error(*refused);
  info.map.vital = info.vital;
  // An information file has no formulas, so a graph of Function U needs the user function file as
  // well. For a built-in map the `user_function` argument is not looked at.
  if (info.vital.function_id == core::kUserFunction) {
    if (user_function.is_none())
      Refuse("user_function", path + " is a graph of Function U: give its user function file's text or path");
    const core::VitalInfo& v = info.vital;
    // The information file's parameters are passed as if given by the caller, so they win over the
    // function file's defaults. Just the function and its text are taken from this map; the
    // parameters and the window stay those of the information file.
    const Map user = UserMap(user_function, double(v.a), double(v.b), double(v.c), double(v.d), double(v.mu));
    info.map.user_function = user.user_function;
    info.map.user_function_text = user.user_function_text;
  }
  return info;
}

// The map of a `map` argument: a Map, or an Info's.
const Map& MapOf(const py::object& given) {
  // The reference points into the Python object and holds as long as the caller keeps its
  // argument. The jobs copy what they need before the GIL is released.
  if (py::isinstance<Map>(given)) return given.cast<const Map&>();
  if (py::isinstance<Info>(given)) return given.cast<const Info&>().map;
  throw py::type_error("map: must be a zorvane.Map or a zorvane.Info, not " +
                       py::str(py::type::of(given).attr("__name__")).cast<std::string>());
}
const Info* InfoOf(const py::object& given) {
  // A null result means a plain Map, which brings no start points and no iteration count as
  // defaults.
  return py::isinstance<Info>(given) ? &given.cast<const Info&>() : nullptr;
}

int Threads(const py::object& given) {
  const std::optional<int64_t> threads = OptionalWholeArg("threads", given);
  // An omitted count takes the process's share of the CPUs. A given 0 is refused below and does
  // not mean automatic.
  if (!threads) return render::DefaultThreadCount();
  if (*threads < 1 || *threads > render::kMaxThreads)
    Refuse("threads", "must be 1 to " + std::to_string(render::kMaxThreads) + ", not " + std::to_string(*threads));
  return *threads;
}

int32_t Count(const char* name, int64_t n, int64_t low) {
  // The upper limit makes the narrowing to 32 bits exact. Callers pass 1 as `low` for iterations
  // and 0 for a transient, which may be empty.
  if (n < low || n > INT32_MAX)
    Refuse(name, "must be " + std::to_string(low) + " to " + std::to_string(INT32_MAX) + ", not " + std::to_string(n));
  return int32_t(n);
}

// Start points: a pair, or an array of pairs (k, 2), at most the stack's.
std::vector<core::WorldPoint> Points(const char* name, const py::object& given, bool one_only) {
  py::array_t<double, py::array::c_style | py::array::forcecast> a;
  try {
    // Converts lists, tuples and integer arrays to doubles in row order. A failed conversion
    // leaves `a` empty, whether it threw or not, and the test after it deals with both.
    a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(given);
  } catch (const py::error_already_set&) {
  }
  if (!a) throw py::type_error(std::string(name) + ": must be numbers (x, y) or an array of them");
  // A single pair of shape (2,) becomes (1, 2), so the checks and the loop below have one shape to
  // handle.
  if (a.ndim() == 1 && a.shape(0) == 2) a = a.reshape({1, 2});
  if (a.ndim() != 2 || a.shape(1) != 2)
    Refuse(name, "must be a point (x, y) or an array of shape (k, 2)" + std::string(one_only ? "" : ""));
  const py::ssize_t k = a.shape(0);
  if (k < 1) Refuse(name, "must hold at least one point");
  if (one_only && k != 1) Refuse(name, "must be one point (x, y)");
  // The stack has a fixed number of entries and SetStack writes to it without a check, so this
  // limit must hold before the points get there.
  if (k > core::IterationStack::kMaxPoints)
    Refuse(name, "at most " + std::to_string(core::IterationStack::kMaxPoints) + " points, not " + std::to_string(k));
  std::vector<core::WorldPoint> points;
  // Access without bounds checks, which the shape tests above allow.
  auto r = a.unchecked<2>();
  for (py::ssize_t i = 0; i < k; ++i) {
    // Tested as a double, before the point is made a 6-byte real, so the message can name the
    // point's index, counted from 0.
    if (!std::isfinite(r(i, 0)) || !std::isfinite(r(i, 1)))
      Refuse(name, "point " + std::to_string(i) + " is not finite");
    points.push_back({core::Real48(r(i, 0)), core::Real48(r(i, 1))});
  }
  return points;
}

// The points of `start`, else the information file's.
std::vector<core::WorldPoint> StartPoints(const char* name, const py::object& start, const Info* info,
                                          bool one_only) {
  // Given points win over the file's. With `one_only`, a given array of several points is refused,
  // while an information file with several just supplies its first.
  if (!start.is_none()) return Points(name, start, one_only);
  if (!info) Refuse(name, "give the start points (an information file has its own)");
  std::vector<core::WorldPoint> points;
  for (int i = 0; i < (one_only ? 1 : info->vital.stack.point_count); ++i)
    points.push_back(info->vital.stack.entries[size_t(i)].start);
  return points;
}

void SetStack(core::VitalInfo& vital, const std::vector<core::WorldPoint>& points) {
  // Expects no more points than the stack holds, which Points checks. Both points of an entry are
  // set to the start, since no iterate has been taken yet.
  vital.stack.point_count = vital.stack.plotted_count = int16_t(points.size());
  for (size_t i = 0; i < points.size(); ++i) vital.stack.entries[i] = {points[i], points[i]};
}

int32_t Iterations(const py::object& given_arg, const Info* info, const char* name = "iterations") {
  const std::optional<int64_t> given = OptionalWholeArg(name, given_arg);
  // A given count is checked and used even when an Info has its own, so a given 0 is refused and
  // does not fall back to the file's. A file's count below 1 is treated as none.
  if (given) return Count(name, *given, 1);
  if (info && info->vital.iteration_count >= 1) return info->vital.iteration_count;
  Refuse(name, "give how many iterates");
}

render::ParameterRange Range(const char* argument, const py::object& given) {
  const std::string usage = " must be (name, low, high) with name one of a, b, c, d, mu and low < high";
  // A plain str is a sequence in Python too, so the type is tested before the items are looked at.
  if (!py::isinstance<py::tuple>(given) && !py::isinstance<py::list>(given))
    throw py::type_error(std::string(argument) + ":" + usage);
  const py::sequence s = given.cast<py::sequence>();
  if (s.size() != 3 || !py::isinstance<py::str>(s[0])) throw py::type_error(std::string(argument) + ":" + usage);
  double low = 0, high = 0;
  try {
    low = s[1].cast<double>(), high = s[2].cast<double>();
  } catch (const py::cast_error&) {
    throw py::type_error(std::string(argument) + ":" + usage);
  }
  const std::string name = s[0].cast<std::string>();
  // The command line's reader, so that a range means here what it means there.
  char lo_text[40], hi_text[40];
  // 17 significant digits bring any double back unchanged, so going through text loses nothing:
  // ("a", 0.1, 1) becomes "a=0.10000000000000001:1". The longest such text has 24 characters and
  // fits the 40 of the buffer.
  std::snprintf(lo_text, sizeof lo_text, "%.17g", low);
  std::snprintf(hi_text, sizeof hi_text, "%.17g", high);
  const std::optional<render::ParameterRange> range =
      render::ParseParameterRange(name + "=" + lo_text + ":" + hi_text);
  // The reader's refusals, such as an unknown name or a low end that is not below the high one,
  // surface here as a ValueError with the values as given.
  if (!range) Refuse(argument, "(" + name + ", " + Text(low) + ", " + Text(high) + "):" + usage);
  return *range;
}

render::RenderSize Size(const py::object& given) {
  std::optional<std::pair<int64_t, int64_t>> pair;
  try {
    pair = given.cast<std::pair<int64_t, int64_t>>();
  } catch (const py::cast_error&) {
    throw py::type_error("size: must be (width, height) in pixels");
  }
  const auto [w, h] = *pair;
  // The product is worked out last, when both sides are known to be within their limit, so that
  // huge sides cannot overflow it.
  if (w < 1 || h < 1 || w > render::kMaxSide || h > render::kMaxSide || w * h > render::kMaxPixels)
    Refuse("size", "(" + std::to_string(w) + ", " + std::to_string(h) + ") is not each side 1 to " +
                       std::to_string(render::kMaxSide) + " and at most " + std::to_string(render::kMaxPixels) +
                       " pixels");
  return {int(w), int(h)};
}

// The computations running now, which a test waits for before its Ctrl-C.
std::atomic<int> computations_running{0};

core::GraphicsWindow WindowOf(const py::object& window) {
    std::array<double, 4> w{};
    try {
      // The cast needs exactly four numbers; any other length fails and becomes the TypeError.
      w = window.cast<std::array<double, 4>>();
    } catch (const py::cast_error&) {
      throw py::type_error("window: must be (xmin, xmax, ymin, ymax)");
    }
    // The finite test comes before the order tests. An empty window, with xmin equal to xmax, is
    // refused as well as a reversed one.
    if (!std::all_of(w.begin(), w.end(), [](double v) { return std::isfinite(v); }) || !(w[0] < w[1]) ||
        !(w[2] < w[3]))
      Refuse("window", "must be finite with xmin < xmax and ymin < ymax");
  return {w[0], w[1], w[2], w[3]};
}

// Runs `compute` on a thread of its own with the GIL released, while this
// thread looks for Python's signals: a KeyboardInterrupt (or another
// exception a signal handler raises) sets the stop request and is raised
// once the compute has stopped.
template <class Compute>
void RunReleased(std::atomic<bool>& stop, Compute&& compute) {
  // The mutex guards `done`. `signalled` belongs to the calling thread alone, and `error` is
  // written by the worker and read after the join, so neither needs the lock.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false, signalled = false;
  std::exception_ptr error;
  {
    // Released for the whole block, so `compute` must not touch a Python object. Callers take raw
    // pointers to their arrays beforehand, or make the arrays afterwards.
    py::gil_scoped_release release;
    std::thread worker([&] {
      computations_running.fetch_add(1);
      try {
        compute();
      } catch (...) {
        // An exception that left the thread's function would end the process, so it is kept here
        // and thrown again on the calling thread.
        error = std::current_exception();
      }
      computations_running.fetch_sub(1);
      // `done` is set under the lock; otherwise the notice could fall between the waiting thread's
      // look at `done` and its sleep, and be missed.
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
      finished.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    // Python runs its signal handlers on the main thread only, when asked.
    while (!finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) {
      // After the first signal Python is not asked again: its exception is already pending, and
      // all that remains is to wait for the compute to notice the stop request.
      if (signalled) continue;
      // The lock is let go while this thread waits for the GIL and runs signal handlers, so that
      // the worker can report its end meanwhile.
      lock.unlock();
      {
        py::gil_scoped_acquire gil;
        // A result other than 0 means that a handler raised. The exception stays in this thread's
        // error indicator until it is thrown below.
        signalled = PyErr_CheckSignals() != 0;
      }
      // The stop is a request: the thread is not cut off, so a `compute` that does not look at the
      // flag holds this call until its own end.
      if (signalled) stop.store(true);
      lock.lock();
    }
    lock.unlock();
    // The worker uses this function's locals by reference, so it must have ended before they go
    // out of scope.
    worker.join();
  }
  // The GIL is held again here, which error_already_set needs. A signal goes before an error of
  // the compute, and a result finished in the meantime is dropped.
  if (signalled) throw py::error_already_set();
  if (error) std::rethrow_exception(error);
}

py::array_t<double> Orbit(const py::object& map_arg, const py::object& x0_arg, const py::object& y0_arg,
                          const py::object& n_arg) {
  const Map& map = MapOf(map_arg);
  // Types are checked before values, so an argument of the wrong kind gives a TypeError ahead of
  // the range tests.
  const double x0 = RealArg("x0", x0_arg), y0 = RealArg("y0", y0_arg);
  const int64_t n = WholeArg("n", n_arg);
  if (!std::isfinite(x0)) Refuse("x0", "must be finite, not " + Text(x0));
  if (!std::isfinite(y0)) Refuse("y0", "must be finite, not " + Text(y0));
  if (n < 0 || n > int64_t(1) << 31) Refuse("n", "must be 0 to 2**31, not " + std::to_string(n));
  py::array_t<double> out({py::ssize_t(n), py::ssize_t(2)});
  // The data pointer is fetched while the GIL is held, since the worker may write through it but
  // may not call Python.
  double* values = out.mutable_data();
  // Each call has a run state of its own, so the Map passed in does not change and calls on
  // several threads do not disturb each other.
  auto run = std::make_unique<core::RunState>();
  run->vital = map.vital;
  run->user_function = map.user_function;
  // A fixed seed makes a map that draws random numbers give the same orbit on each call with the
  // same arguments.
  run->random.Seed(1);
  // The start is rounded to 6-byte reals here, so the orbit may begin a little beside the doubles
  // given.
  run->vital.current = {core::Real48(x0), core::Real48(y0)};
  std::atomic<bool> stop{false};
  RunReleased(stop, [&] {
    for (int64_t i = 0; i < n && !stop.load(std::memory_order_relaxed);) {
      // The stop flag is looked at between blocks of 4096 iterates, not at each one. 10000
      // iterates run as blocks of 4096, 4096 and 1808; `i` carries on from block to block.
      for (const int64_t end = std::min(n, i + 4096); i < end; ++i) {
        core::ApplyMap(*run, run->vital.function_id);
        // Stored after the map is applied, so row 0 is the first iterate and the start point
        // itself is not in the array. With n = 0 the array is empty.
        values[2 * i] = run->vital.current.x;
        values[2 * i + 1] = run->vital.current.y;
      }
    }
  });
  return out;
}

py::array_t<double> Lyapunov(const py::object& map_arg, const py::object& points, const py::object& iterations,
                             const py::object& transient_arg, const py::object& threads) {
  const int64_t transient = WholeArg("transient", transient_arg);
  const Map& map = MapOf(map_arg);
  const Info* info = InfoOf(map_arg);
  render::ParameterJob job;
  // An Info supplies its whole state; the start points and the count are then set again below,
  // from the arguments where they are given.
  job.vital = info ? info->vital : map.vital;
  job.user_function = map.user_function;
  SetStack(job.vital, StartPoints("points", points, info, false));
  job.vital.iteration_count = Iterations(iterations, info);
  // The transient has no default from an information file and may be 0, which measures from the
  // start point on.
  const int32_t transient_steps = Count("transient", transient, 0);
  job.thread_count = Threads(threads);
  render::RenderProgress progress;
  std::vector<render::PointExponents> results;
  // The results go to a C++ vector on the worker, and the NumPy array is made from it afterwards,
  // when the GIL is held again.
  RunReleased(progress.stop, [&] { results = render::StartPointExponents(job, transient_steps, progress); });
  py::array_t<double> out({py::ssize_t(results.size()), py::ssize_t(2)});
  auto w = out.mutable_unchecked<2>();
  for (size_t i = 0; i < results.size(); ++i) {
    // An empty result marks an orbit that escaped, and both of its columns become NaN. Rows keep
    // the order of the results.
    const std::optional<core::LyapunovExponents>& e = results[i].exponents;
    w(py::ssize_t(i), 0) = e ? e->largest : kNaN;
    w(py::ssize_t(i), 1) = e ? e->smallest : kNaN;
  }
  return out;
}

render::PlaneJob PlaneJobOf(const py::object& map_arg, const py::object& p, const py::object& q,
                             const py::object& size, const py::object& iterations, const py::object& escape_arg,
                             const py::object& start, const py::object& lyapunov_arg,
                             const py::object& transient_arg, const py::object& threads) {
  const double escape = RealArg("escape", escape_arg);
  const bool lyapunov = FlagArg("lyapunov", lyapunov_arg);
  const std::optional<int64_t> transient = OptionalWholeArg("transient", transient_arg);
  const Map& map = MapOf(map_arg);
  const Info* info = InfoOf(map_arg);
  render::PlaneJob job;
  // Just the map's state is taken; the iteration count and the start point are put in below, with
  // an Info's as their defaults.
  job.vital = map.vital;
  job.user_function = map.user_function;
  job.across = Range("p", p);
  job.up = Range("q", q);
  // Both ranges are laid on the one map, so with the same name twice one axis would overwrite the
  // other.
  if (job.across.name == job.up.name) Refuse("q", "must be another parameter than p's");
  job.size = Size(size);
  job.vital.iteration_count = Iterations(iterations, info);
  // Written as a negated condition so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(escape > 0 && escape <= core::kOverflowValue))
    Refuse("escape", "must be above 0, at most 1e16, not " + Text(escape));
  job.escape_radius = escape;
  // A plain Map without `start` begins at (0, 0), and an Info at its first point. Each pixel
  // follows one orbit, so a given start must be a single point.
  SetStack(job.vital, start.is_none() && !info ? std::vector<core::WorldPoint>{{0, 0}}
                                               : StartPoints("start", start, info, true));
  job.lyapunov = lyapunov;
  // Refused and not ignored, because the transient has no effect on the plane of escape times.
  if (transient && !lyapunov) Refuse("transient", "needs lyapunov=True");
  // Half the iterations, rounded down, unless given: 1001 iterations leave out the first 500.
  job.transient = transient ? Count("transient", *transient, 0) : job.vital.iteration_count / 2;
  job.thread_count = Threads(threads);
  return job;
}

// The cells' part of the plane, an array of their own.
py::array PlaneCellsArray(const render::PlaneJob& job, const render::PlaneCells& cells) {
  // The end column and end row are not part of the tile, so columns 10 to 30 make a width of 20.
  const py::ssize_t w = cells.end_column - cells.first_column, h = cells.end_row - cells.first_row;
  render::RenderProgress progress;
  // Written once for both element types: the caller passes the array's data and the function that
  // turns an outcome into a value.
  const auto compute = [&](auto* values, auto value_of) {
    RunReleased(progress.stop, [&] {
      render::ComputePlane(job, cells, progress, [&](int row, std::span<const render::PlaneOutcome> outcomes) {
        // Rows come numbered within the whole plane, so the tile's first row is taken off: in a
        // tile from row 100 with a width of 20, row 103 starts at value 60. Each row has its own
        // stretch of the array, so the order they arrive in does not matter.
        auto* line = values + size_t(row - cells.first_row) * size_t(w);
        for (size_t i = 0; i < outcomes.size(); ++i) line[i] = value_of(outcomes[i]);
      });
    });
  };
  if (job.lyapunov) {
    py::array_t<double> out({h, w});
    // An `escaped_at` above 0 is the iterate at which the orbit escaped. Such a cell has no
    // exponent to give and becomes NaN.
    compute(out.mutable_data(), [](const render::PlaneOutcome& o) { return o.orbit.escaped_at > 0 ? kNaN : o.largest; });
    return out;
  }
  // The plane of escape times counts from 1, which leaves -1 free to mark a bounded orbit.
  py::array_t<int32_t> out({h, w});
  compute(out.mutable_data(),
          [](const render::PlaneOutcome& o) { return o.orbit.escaped_at > 0 ? o.orbit.escaped_at : int32_t(-1); });
  return out;
}

py::array Plane(const py::object& map_arg, const py::object& p, const py::object& q, const py::object& size,
                const py::object& iterations, const py::object& escape, const py::object& start,
                const py::object& lyapunov, const py::object& transient, const py::object& threads) {
  const render::PlaneJob job = PlaneJobOf(map_arg, p, q, size, iterations, escape, start, lyapunov, transient, threads);
  // The whole plane is computed as one tile that covers all the columns and rows.
  return PlaneCellsArray(job, {0, job.size.width_px, 0, job.size.height_px});
}

// A tile of the plane of `size`: columns [c0, c1) and rows [r0, r1); with
// check_only, the arguments checked and nothing computed.
py::object PlaneTile(const py::object& map_arg, const py::object& p, const py::object& q, const py::object& size,
                     std::pair<int, int> columns, std::pair<int, int> rows, const py::object& iterations,
                     const py::object& escape, const py::object& start, const py::object& lyapunov,
                     const py::object& transient, const py::object& threads, bool check_only) {
  // The job is built for the full size and not for the tile's, so a cell keeps the parameter
  // values it has in the whole plane, and tiles computed apart fit together.
  const render::PlaneJob job = PlaneJobOf(map_arg, p, q, size, iterations, escape, start, lyapunov, transient, threads);
  // The end may equal the width, as it is not part of the tile; an empty or reversed range is
  // refused.
  if (!(0 <= columns.first && columns.first < columns.second && columns.second <= job.size.width_px))
    Refuse("columns", "must be (first, end) within the width");
  if (!(0 <= rows.first && rows.first < rows.second && rows.second <= job.size.height_px))
    Refuse("rows", "must be (first, end) within the height");
  // Comes after all the checks, so a caller can have the arguments refused before it starts any
  // tile.
  if (check_only) return py::none();
  return PlaneCellsArray(job, {columns.first, columns.second, rows.first, rows.second});
}

py::array_t<double> OrbitDiagram(const py::object& map_arg, const py::object& param, const py::object& columns_arg,
                                 const py::object& transient, const py::object& iterations,
                                 const py::object& coordinate_arg, const py::object& start, const py::object& threads) {
  const int64_t columns = WholeArg("columns", columns_arg);
  // Tested by hand so that a value of another type gives a TypeError, while a text other than 'x'
  // or 'y' gives a ValueError further down.
  if (!py::isinstance<py::str>(coordinate_arg))
    throw py::type_error("coordinate: must be 'x' or 'y', not " + TypeName(coordinate_arg));
  const std::string coordinate = coordinate_arg.cast<std::string>();
  const Map& map = MapOf(map_arg);
  const Info* info = InfoOf(map_arg);
  render::OrbitDiagramJob job;
  job.vital = map.vital;
  job.user_function = map.user_function;
  job.parameter = Range("param", param);
  if (columns < 1 || columns > render::kMaxSide)
    Refuse("columns", "must be 1 to " + std::to_string(render::kMaxSide) + ", not " + std::to_string(columns));
  job.size = {int(columns), 1};
  job.transient = Count("transient", WholeArg("transient", transient), 0);
  // Without an argument this is 1000 even for an Info; its own iteration count is not used here,
  // unlike in the other calls.
  job.vital.iteration_count = iterations.is_none() ? 1000 : Count("iterations", WholeArg("iterations", iterations), 1);
  if (coordinate != "x" && coordinate != "y") Refuse("coordinate", "must be 'x' or 'y', not '" + coordinate + "'");
  job.vertical_y = coordinate == "y";
  // Decides whether the result has an axis for the points. A bare pair (x, y) leaves it out, while
  // an array of shape (1, 2) keeps it with length 1, so code that passes arrays gets three axes
  // for one point too.
  const bool one_point = start.is_none() ? !info || info->vital.stack.point_count == 1
                                         : py::array::ensure(start) && py::array::ensure(start).ndim() == 1;
  SetStack(job.vital, start.is_none() && !info ? std::vector<core::WorldPoint>{{0, 0}}
                                               : StartPoints("start", start, info, false));
  const size_t per_column = size_t(job.vital.stack.point_count) * size_t(job.vital.iteration_count);
  // Worked out in double, where the product cannot wrap around. Each value takes 8 bytes, so 2**31
  // values just reach the limit of 16 GiB; the default 400 columns of 1000 iterates need 3.2
  // million bytes.
  if (double(per_column) * double(columns) * 8 > double(int64_t(1) << 34))
    Refuse("iterations", "columns x points x iterations values would pass 16 GiB");
  job.thread_count = Threads(threads);
  // The values lie column by column, then point by point, then iterate by iterate, so leaving out
  // an axis of length 1 does not change the layout that the compute writes.
  py::array_t<double> out(one_point ? std::vector<py::ssize_t>{py::ssize_t(columns), job.vital.iteration_count}
                                    : std::vector<py::ssize_t>{py::ssize_t(columns), job.vital.stack.point_count,
                                                               job.vital.iteration_count});
  double* values = out.mutable_data();
  render::RenderProgress progress;
  RunReleased(progress.stop, [&] { render::OrbitDiagramValues(job, progress, values); });
  return out;
}

py::array_t<uint32_t> Hits(const py::object& map_arg, const py::object& window, const py::object& size,
                           const py::object& iterations, const py::object& start, const py::object& threads) {
  const Map& map = MapOf(map_arg);
  const Info* info = InfoOf(map_arg);
  render::RenderJob job;
  job.vital = info ? info->vital : map.vital;
  job.user_function = map.user_function;
  if (!window.is_none()) {
    // Both windows are set together; otherwise the render would start with a working window that
    // belongs to the old one.
    job.vital.window = WindowOf(window);
    job.vital.working_window = job.vital.window;
  }
  job.size = Size(size);
  job.vital.iteration_count = Iterations(iterations, info);
  SetStack(job.vital, StartPoints("start", start, info, false));
  job.thread_count = Threads(threads);
  // Asks the render to count the hits of each pixel, which are read from the canvas below.
  job.density = true;
  render::RenderProgress progress;
  render::RenderCanvas canvas;
  // The canvas is moved into place on the worker thread, and this thread reads it after
  // RunReleased has returned, so the two do not meet.
  RunReleased(progress.stop, [&] { canvas = render::RenderPicture(job, progress); });
  py::array_t<uint32_t> out({py::ssize_t(job.size.height_px), py::ssize_t(job.size.width_px)});
  // The counts are 64 bits wide and the array's 32, so a larger count stops at UINT32_MAX and does
  // not wrap round to a small number.
  std::transform(canvas.hits.begin(), canvas.hits.end(), out.mutable_data(),
                 [](uint64_t h) { return uint32_t(std::min<uint64_t>(h, UINT32_MAX)); });
  return out;
}

// An information file as S writes one: the map, its window, the start
// points and the iteration count, for the commands to read.
void WriteInfo(const std::filesystem::path& file_path, const py::object& map_arg, const py::object& points,
               const py::object& iterations, const py::object& window) {
  const Map& map = MapOf(map_arg);
  const Info* info = InfoOf(map_arg);
  // A copy, so the changes below reach the file and not the Map or Info passed in.
  core::VitalInfo vital = info ? info->vital : map.vital;
  SetStack(vital, StartPoints("points", points, info, false));
  vital.iteration_count = Iterations(iterations, info);
  if (!window.is_none()) {
    vital.window = WindowOf(window);
  }
  // Set whether or not a window was given, so the file's working window equals its window even
  // when an Info held two different ones.
  vital.working_window = vital.window;
  // The arguments are checked and the bytes made before the file is opened, because opening cuts
  // an existing file to nothing.
  const std::vector<uint8_t> bytes = core::EncodeInfoFile(vital);
  std::ofstream file(file_path, std::ios::binary | std::ios::trunc);
  // The flush is part of the test, since a full disk may show itself only when the buffered bytes
  // go out.
  if (!file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) || !file.flush())
    throw py::value_error("cannot write " + file_path.string());
}

py::tuple WindowTuple(const core::GraphicsWindow& w) {
  return py::make_tuple(double(w.xmin), double(w.xmax), double(w.ymin), double(w.ymax));
}

}  // namespace

PYBIND11_MODULE(_zorvane, m) {
  m.doc() = "The maps of zorvane and what its command-line jobs compute from them, as NumPy arrays.";

  // Must come before any user function file is read, as UserMap raises its errors through this
  // object. The call returns a new reference, which the steal takes over.
  user_function_error = py::reinterpret_steal<py::object>(
      PyErr_NewExceptionWithDoc("zorvane.UserFunctionError",
                                "What reading a user function file found: .line and .column (from 1) of the\n"
                                "first thing, .messages all of them as (line, column, text).",
                                PyExc_ValueError, nullptr));
  m.attr("UserFunctionError") = user_function_error;

  py::class_<Map>(m, "Map", "A built-in map of the catalogue with its parameters, as the program holds them.")
      .def(py::init(&BuiltInMapArgs), py::arg("letter"), py::kw_only(), py::arg("a") = py::none(),
           py::arg("b") = py::none(), py::arg("c") = py::none(), py::arg("d") = py::none(),
           py::arg("mu") = py::none(),
           "Map(letter, *, a=None, b=None, c=None, d=None, mu=None): the map of the function list with this\n"
           "letter; a parameter not given takes the catalogue's default. Each is held as the program holds it,\n"
           "a 6-byte real (mu in degrees).")
      .def_static("user", &UserMapArgs, py::arg("text_or_path"), py::kw_only(), py::arg("a") = py::none(),
                  py::arg("b") = py::none(), py::arg("c") = py::none(), py::arg("d") = py::none(),
                  py::arg("mu") = py::none(),
                  "Map.user(text_or_path, *, a=None, b=None, c=None, d=None, mu=None): Function U from a user\n"
                  "function file, its text (a str of lines) or its path, read as the program reads it; the\n"
                  "parameters not given are the file's (0 where it gives none). What the program's boxes would\n"
                  "say is raised as zorvane.UserFunctionError (a ValueError) with its line and column (from 1)\n"
                  "and every message in .messages as (line, column, text).")
      .def_property_readonly("title", [](const Map& map) {
        // The title is kept as raw bytes in the DOS code page 437, and decoding them gives a
        // proper Python str for box and accented characters.
        if (map.vital.function_id == core::kUserFunction) return py::bytes(map.user_function.title).attr("decode")("cp437");
        // DescribeFunction needs a run state, so a temporary one is filled with this map's values.
        core::RunState run;
        run.vital = map.vital;
        return py::bytes(core::DescribeFunction(run, map.vital.function_id)).attr("decode")("cp437");
      }, "Function U's title, or the description line of a built-in map.")
      .def_property_readonly("letter", [](const Map& map) { return std::string(1, map.Letter()); },
                             "The map's letter in the function list.")
      .def_property_readonly("a", [](const Map& map) { return double(map.vital.a); }, "Parameter a, as held.")
      .def_property_readonly("b", [](const Map& map) { return double(map.vital.b); }, "Parameter b, as held.")
      .def_property_readonly("c", [](const Map& map) { return double(map.vital.c); }, "Parameter c, as held.")
      .def_property_readonly("d", [](const Map& map) { return double(map.vital.d); }, "Parameter d, as held.")
      .def_property_readonly("mu", [](const Map& map) { return double(map.vital.mu); },
                             "Parameter mu in degrees, as held.")
      .def_property_readonly("window", [](const Map& map) { return WindowTuple(map.vital.window); },
                             "The catalogue's window (xmin, xmax, ymin, ymax).")
      .def_property_readonly("description",
                             [](const Map& map) {
                               core::RunState run;
                               run.vital = map.vital;
                               return py::bytes(core::DescribeFunction(run, map.vital.function_id))
                                   .attr("decode")("cp437");
                             },
                             "The map's description line as the program shows it.")
      .def(py::pickle(
          [](const Map& map) {
            // The order of these seven items is the stored form, which the loader below reads by
            // index; a change to one must be made in both.
            return py::make_tuple(std::string(1, map.Letter()), double(map.vital.a), double(map.vital.b),
                                  double(map.vital.c), double(map.vital.d), double(map.vital.mu),
                                  map.user_function_text);
          },
          // The held values are 6-byte reals already, which holding again keeps.
          [](const py::tuple& t) {
            const std::string letter = t[0].cast<std::string>();
            const double a = t[1].cast<double>(), b = t[2].cast<double>(), c = t[3].cast<double>(),
                         d = t[4].cast<double>(), mu = t[5].cast<double>();
            // The added line end makes UserMap take the string as text even when the file had a
            // single line; without it, such a text would be opened as a path. The held parameters
            // are passed as given values, so they win over the file's defaults.
            if (letter == "U") return UserMap(py::str(t[6].cast<std::string>() + "\n"), a, b, c, d, mu);
            return BuiltInMap(letter, a, b, c, d, mu);
          }))
      .def("__eq__", [](const Map& x, const Map& y) {
        // Compares the held 6-byte reals, so two doubles that round to the same real make equal
        // maps.
        return x.vital.function_id == y.vital.function_id && x.vital.a == y.vital.a && x.vital.b == y.vital.b &&
               x.vital.c == y.vital.c && x.vital.d == y.vital.d && x.vital.mu == y.vital.mu;
      })
      .def("__repr__", [](const Map& map) {
        return "zorvane.Map('" + std::string(1, map.Letter()) + "', a=" + Text(map.vital.a) +
               ", b=" + Text(map.vital.b) + ", c=" + Text(map.vital.c) + ", d=" + Text(map.vital.d) +
               ", mu=" + Text(map.vital.mu) + ")";
      });

  py::class_<Info>(m, "Info", "An information file as the program's R command reads it.")
      .def_property_readonly("map", [](const Info& info) { return info.map; }, "The map and its parameters.")
      .def_property_readonly("window", [](const Info& info) { return WindowTuple(info.vital.window); },
                             "The window (xmin, xmax, ymin, ymax).")
      .def_property_readonly("iterations", [](const Info& info) { return info.vital.iteration_count; },
                             "The iteration count of each start point.")
      .def_property_readonly(
          "points",
          [](const Info& info) {
            // The array is made anew at each access, so writing into it does not change the Info.
            const py::ssize_t k = info.vital.stack.point_count;
            py::array_t<double> out({k, py::ssize_t(2)});
            auto w = out.mutable_unchecked<2>();
            for (py::ssize_t i = 0; i < k; ++i) {
              w(i, 0) = info.vital.stack.entries[size_t(i)].start.x;
              w(i, 1) = info.vital.stack.entries[size_t(i)].start.y;
            }
            return out;
          },
          "The start points, an array (k, 2).")
      .def("__repr__", [](const Info& info) {
        return "<zorvane.Info map " + std::string(1, info.map.Letter()) + ", " +
               std::to_string(info.vital.stack.point_count) + " points, " +
               std::to_string(info.vital.iteration_count) + " iterations>";
      });

  m.def("read_info", &ReadInfo, py::arg("path"), py::arg("user_function") = py::none(),
        "read_info(path, user_function=None) -> Info: the information file (NAME.inf) as the program's R\n"
        "command reads it, with the checks of one that S wrote; ValueError saying why where it is refused.\n"
        "A graph of Function U takes its user function file's text or path as user_function (Map.user).");
  // Points and iterations may be left out for an Info alone; a plain Map has neither, and the call
  // is then refused.
  m.def("write_info", &WriteInfo, py::arg("path"), py::arg("map"), py::arg("points") = py::none(),
        py::arg("iterations") = py::none(), py::arg("window") = py::none(),
        "write_info(path, map, points=None, iterations=None, window=None): an information file as S writes\n"
        "one, of the map (or an Info: its points, iterations and window are the defaults), for the commands\n"
        "(zorvane render, lyapunov) to read; the map's own window unless one is given.");
  m.def("_computations_running", [] { return computations_running.load(); },
        "How many calls are computing now (their arguments checked, the GIL released).");
  m.def("default_threads", &render::DefaultThreadCount,
        "The threads a call starts without threads=: the CPUs this process may use (its affinity cut to its\n"
        "cgroup's quota), as the command-line jobs count them.");
  m.def("orbit", &Orbit, py::arg("map"), py::arg("x0"), py::arg("y0"), py::arg("n"),
        "orbit(map, x0, y0, n) -> ndarray (n, 2) float64: the n iterates of (x0, y0), each the 6-byte real\n"
        "the program holds. Function F sees a blank screen.");
  m.def("lyapunov", &Lyapunov, py::arg("map"), py::arg("points") = py::none(), py::arg("iterations") = py::none(),
        py::arg("transient") = 1000, py::kw_only(), py::arg("threads") = py::none(),
        "lyapunov(map, points=None, iterations=None, transient=1000, *, threads=None) -> ndarray (k, 2):\n"
        "both Lyapunov exponents (per iterate, natural logarithm) of each start point's orbit, measured over\n"
        "`iterations` steps after `transient`; NaN where the orbit escaped. With an Info, its points and\n"
        "iteration count are the defaults: the numbers `zorvane lyapunov` prints.");
  // The default tuples are made once, when the module is loaded, and shared by later calls, which
  // is sound because a tuple cannot change.
  m.def("plane", &Plane, py::arg("map"), py::arg("p") = py::make_tuple("a", 0.0, 1.0),
        py::arg("q") = py::make_tuple("b", 0.0, 1.0), py::arg("size") = py::make_tuple(200, 200),
        py::arg("iterations") = py::none(), py::arg("escape") = 1e4, py::arg("start") = py::none(),
        py::arg("lyapunov") = false, py::arg("transient") = py::none(), py::arg("threads") = py::none(),
        "plane(map, p=('a', lo, hi), q=('b', lo, hi), size=(w, h), iterations, escape=1e4, start=(0, 0),\n"
        "lyapunov=False, transient=None, threads=None) -> ndarray (h, w): the parameter plane as\n"
        "`zorvane render --plane` computes it, p across and q up (row 0 the top). int32: the iterate each\n"
        "pixel's orbit escaped at, -1 where bounded; with lyapunov=True float64: the largest exponent of a\n"
        "bounded orbit after `transient` iterates (half the iterations unless given), NaN where it escaped.");
  // Size, columns and rows have no defaults and must be given by keyword, so that the three pairs
  // cannot be mixed up by position.
  m.def("_plane_tile", &PlaneTile, py::arg("map"), py::arg("p"), py::arg("q"), py::kw_only(), py::arg("size"),
        py::arg("columns"), py::arg("rows"), py::arg("iterations") = py::none(), py::arg("escape") = 1e4,
        py::arg("start") = py::none(), py::arg("lyapunov") = false, py::arg("transient") = py::none(),
        py::arg("threads") = py::none(), py::arg("check_only") = false,
        "The tile of columns [c0, c1) and rows [r0, r1) (row 0 the top) of plane(map, p, q, size=size, ...);\n"
        "with check_only=True, the arguments checked and nothing computed.");
  // The default of `iterations` is None in the signature and becomes 1000 inside the call.
  m.def("orbit_diagram", &OrbitDiagram, py::arg("map"), py::arg("param") = py::make_tuple("a", 0.0, 1.0),
        py::arg("columns") = 400, py::arg("transient") = 1000, py::arg("iterations") = py::none(),
        py::arg("coordinate") = "x", py::arg("start") = py::none(), py::arg("threads") = py::none(),
        "orbit_diagram(map, param=('a', lo, hi), columns=400, transient=1000, iterations=1000,\n"
        "coordinate='x', start=None, threads=None) -> ndarray (columns, iterations) float64: column i's\n"
        "parameter at its centre, the coordinate of each iterate after the transient, NaN from where the\n"
        "orbit escaped; as `zorvane render --orbit-diagram` plots them. Several start points give\n"
        "(columns, points, iterations).");
  // A plain Map needs `iterations` and `start` here although both default to None, since it has no
  // values of its own for them.
  m.def("hits", &Hits, py::arg("map"), py::arg("window") = py::none(),
        py::arg("size") = py::make_tuple(640, 480), py::arg("iterations") = py::none(), py::arg("start") = py::none(),
        py::arg("threads") = py::none(),
        "hits(map, window=None, size=(w, h), iterations=None, start=None, threads=None) -> ndarray (h, w)\n"
        "uint32: how many iterates of the start points' orbits fell on each pixel (row 0 the top), the\n"
        "counts `zorvane render --density` colours; the window fitted to the picture as the render fits it.");
}
