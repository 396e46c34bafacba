// The jobs' usage and help texts, one row a job: the program's --help shows
// the rows in turn, a job's --help its own row, so the two never differ.
#include "jobs/job_usage.h"

#include <vector>

namespace jobs {
namespace {

// The views own no text. They may point only at string literals or other storage that lasts as
// long as the program; a view of a temporary string would dangle once the table is built.
struct JobText {
  // The word typed after the program's name. JobHelp compares it whole and case by case, so it
  // must be spelt exactly as the command is.
  std::string_view name;
  // Its lines of the usage, each as it follows the program's name.
  std::vector<std::string_view> usage;
  // Printed as it stands. The parts follow one another in JobsHelp with nothing put between them,
  // so each has to end with its own newline.
  std::string_view help;
};

// The table is built at the first call and kept until the program ends, so the reference stays
// good and callers copy no rows. Its initialisation is guarded by the language, even if two
// threads make the first call together. The order of the rows is the order in which the usage and
// the help show the jobs.
const std::vector<JobText>& JobTexts() {
  // Commas matter here: usage entries are separate strings, one a line, while the pieces of a help
  // text have no commas and join into one literal. A comma lost between two usage entries would
  // silently run them together. The defaults and limits quoted are plain text that nothing checks
  // against the code: the 4000000 points of dimension repeat kDefaultPoints in dimension_job.cpp,
  // and the 10000 iterates of --basins repeat the number in BasinsRender, so each pair has to be
  // changed together. A row adds text only; it does not make a command run.
  static const std::vector<JobText> texts = {
      {"render",
       {"render NAME.inf --size WxH [--threads N] [--iterations N] [--transient N] [--density] [-o OUT.png]",
        "render NAME.inf --plane P=LO:HI,Q=LO:HI --size WxH [--escape R] [--colour lyapunov] [--tile K/N]",
        "render NAME.inf --orbit-diagram P=LO:HI --size WxH [--coordinate x|y] [--transient N] [--tile K/N]",
        "render NAME.inf --manifolds --size WxH [--period N] [--length L]",
        "render NAME.inf --basins --size WxH [--iterations N] [--transient N] [--grid N] [-o OUT.png]",
        "render ... [--background black|white] [--axes [--title TEXT]] [-o OUT.png|OUT.svg|OUT.pdf]"},
       "render NAME.inf  draw a saved graph again as a PNG of W x H pixels (each 1 to 16384,\n"
       "                 at most 67108864 in all), without a display: its stack's start points,\n"
       "                 function, parameters and window (widened to the shape W:H)\n"
       "  --threads N      threads that share the points (default: the CPUs it may run on, its\n"
       "                 affinity cut to its cgroup's CPU quota rounded up)\n"
       "  --iterations N   iterations of each point in place of the graph's count\n"
       "  --transient N    the start point and its first N iterates not plotted, then\n"
       "                 --iterations more plotted\n"
       "  --density        each pixel by how many iterates fell on it (a logarithmic ramp)\n"
       "  -o OUT.png       the picture's name (default: NAME.png beside NAME.inf)\n"
       "                 Ctrl-C stops it and writes the picture so far. Exit status: 0 written,\n"
       "                 2 bad input (nothing written), 1 not written, 130 stopped.\n"
       "render --plane P=LO:HI,Q=LO:HI  each pixel sets P (across) and Q (up) and iterates the\n"
       "                 first start point: bounded orbits in the plot colour, escaped ones by when\n"
       "  --escape R       the distance from the origin that counts as escaped (default 1e4)\n"
       "  --colour lyapunov  bounded pixels by their largest Lyapunov exponent, blue < 0 < red\n"
       "  --lyapunov-scale L the exponent at each end of that ramp (default 1)\n"
       "  --transient N    iterates left out of the exponent (default: half of them)\n"
       "render --orbit-diagram P=LO:HI  each column sets P and plots every start point's attractor\n"
       "  --coordinate x|y the coordinate plotted up, over the window's range of it (default x)\n"
       "  --transient N    iterates not plotted first (default 1000); --iterations: plotted (1000)\n"
       "  --density        each column's hits on a logarithmic ramp\n"
       "  --tile K/N       with either: render only vertical strip K of N (0-based), for stitch\n"
       "render --manifolds  the plain render with its saddle orbits' unstable manifolds over it in\n"
       "                 red and, where the map has an inverse, their stable ones in blue\n"
       "  --period N       the saddles of prime periods 1 to N (default 1, at most 12)\n"
       "  --length L       each branch's arc length in the map's coordinates (default: 10 times\n"
       "                 the window's larger side)\n"
       "render --basins  each pixel a start point, coloured by the attractor its orbit settles on\n"
       "                 (found on a grid of cells over the window), escaped ones black, unsettled\n"
       "                 grey; the attractors a line each on standard error\n"
       "  --iterations N   the most iterates of each pixel (default 10000)\n"
       "  --grid N         the grid's cells along each side (default 256; fewer for a chaotic\n"
       "                 attractor that fills the window)\n"
       "  --transient N    iterates before its cells are tracked (default 100)\n"
       "  --background black|white  with any: what it is drawn on (default black); on white\n"
       "                 the plot colour white or light grey is drawn black, 9 to 14 dark (1 to 6)\n"
       "  --axes           with any but --tile: the picture in a frame, ticks and numbers along\n"
       "                 its edges (x and y, the parameters, the coordinate), their names, and a\n"
       "                 colour bar where colour is a number (hits, escape iterate, lambda1)\n"
       "  --title TEXT     with --axes: the figure's title\n"
       "  -o NAME.svg|NAME.pdf  a vector figure, the picture embedded pixel for pixel\n"},
      {"lyapunov",
       {"lyapunov NAME.inf [--iterations N] [--transient N] [--threads N]"},
       "lyapunov NAME.inf  both Lyapunov exponents of each start point's orbit (per iterate), a line\n"
       "                 each: number, x, y, lambda1, lambda2 (or 'escaped'), tab-separated\n"
       "  --transient N    iterates skipped first (default 1000); --iterations N: measured\n"
       "  --threads N      threads that share the points (default: the CPUs it may run on, its\n"
       "                 affinity cut to its cgroup's CPU quota rounded up)\n"},
      {"orbits",
       {"orbits NAME.inf --period N [--seeds N] [--threads N]"},
       "orbits NAME.inf  every periodic orbit of prime period 1 to N inside the window (Newton's\n"
       "                 method on f^n(x) - x with stabilising transformations, in doubles), a\n"
       "                 line per point: orbit, period, point, x, y, the two eigenvalues of the\n"
       "                 cycle's Jacobian (a+bi where complex), sink, saddle, source or neutral\n"
       "  --period N       the longest prime period sought (1 to 30)\n"
       "  --seeds N        Newton's starts: the centres of an N x N grid over the window (48)\n"
       "  --threads N      threads that share the seeds (default: the CPUs it may run on, its\n"
       "                 affinity cut to its cgroup's CPU quota rounded up)\n"},
      {"dimension",
       {"dimension NAME.inf [--iterations N] [--transient N] [--threads N]"},
       "dimension NAME.inf  the capacity (box-counting) and correlation dimensions of the attractor\n"
       "                 of the start points' orbits, each with its fit's standard error, range of\n"
       "                 scales and count of them, tab-separated\n"
       "  --transient N    iterates skipped first (default 1000)\n"
       "  --iterations N   points of each orbit (default: the file's count, 4000000 in all at most)\n"
       "  --threads N      threads that share the orbits and the pairs (default as lyapunov)\n"},
      {"stitch",
       {"stitch [--axes [--title TEXT]] OUT.png STRIP.png..."},
       "stitch OUT.png STRIP...  joins the strips of a --tile render into the one picture\n"
       "  --axes, --title  frame it as render --axes frames the whole picture; OUT.svg or\n"
       "                 OUT.pdf: a vector figure, as render -o writes one\n"},
  };
  return texts;
}

// The job's lines, the first after `first_lead` and the rest under it.
std::string UsageLines(const JobText& job, std::string_view program_name, std::string_view first_lead) {
  // With the lead "Usage: " and the name zorvane, the render row begins "Usage: zorvane render
  // NAME.inf --size", and its next line is seven spaces and "zorvane render NAME.inf --plane".
  std::string text;
  for (const std::string_view line : job.usage) {
    // The text is empty only before the first line, as each line added ends in a newline, so no
    // counter is needed. The seven spaces are as wide as "Usage: ", which keeps the program's name
    // in one column; a lead of another width would need the indent changed with it.
    text += text.empty() ? first_lead : std::string_view("       ");
    text += std::string(program_name) + " " + std::string(line) + "\n";
  }
  // A row without usage lines gives an empty string, with no lead either.
  return text;
}

}  // namespace

// The caller prints its own "Usage:" line first, so even a job's first line gets the seven-space
// indent here, where JobHelp passes "Usage: " instead. Every line ends in a newline, and the jobs
// follow one another without a blank line.
std::string JobsUsage(std::string_view program_name) {
  std::string text;
  for (const JobText& job : JobTexts()) text += UsageLines(job, program_name, "       ");
  return text;
}

// Takes no program name, unlike JobsUsage, because the help parts start with the job's word and
// never hold the name. The rows are joined unchanged, so what JobHelp shows for one job is also
// found here word for word.
std::string JobsHelp() {
  std::string text;
  for (const JobText& job : JobTexts()) text += job.help;
  return text;
}

// Looks through the rows in order and builds the text from the first whose name matches. For
// stitch that is one "Usage: " line, a blank line and the three lines of its help. UsageLines
// already ends its last line, so the single newline added after it is what makes the blank one.
std::optional<std::string> JobHelp(std::string_view job, std::string_view program_name) {
  for (const JobText& row : JobTexts())
    if (row.name == job) return UsageLines(row, program_name, "Usage: ") + "\n" + std::string(row.help);
  // Reached only when no row matched, as with an empty word or a misspelt job. The caller can tell
  // this from a text and answer in its own way.
  return std::nullopt;
}

}  // namespace jobs
