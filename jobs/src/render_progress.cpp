/*
 * Runs a drawing on a worker thread while the calling thread polls for Ctrl-C and redraws a
 * one-line progress bar. The signal handler sets one flag, which the waiting loop copies into the
 * progress object's stop flag; the loop then still waits for the drawing to return. Counts travel
 * the other way, read from that same object without the mutex, which guards only the handover of
 * the canvas.
 */
#include "render_progress.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace jobs {
namespace {

// A signal handler may only set a lock-free flag: the one of the job running.
std::atomic<bool> ctrl_c{false};
extern "C" void OnCtrlC(int) { ctrl_c.store(true); }

// Rounds to the nearest second before splitting: 3661.6 becomes 3662 and prints as 1:01:02.
std::string Clock(double seconds) {
  const long s = long(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

void ShowProgress(std::ostream& out, const render::RenderProgress& progress, RenderWork work, double seconds) {
  const int done = progress.points_done.load();
  const uint64_t made = progress.iterates_done.load();
  // The spared iterates are capped at the total, since this unsigned subtraction would otherwise
  // wrap to a huge count.
  const uint64_t needed = work.iterates - std::min(work.iterates, progress.iterates_spared.load());
  constexpr int kBar = 30;
  // Integer division rounds down, so 50 of 200 parts fill 7 of the 30 cells; a job without parts
  // shows a full bar.
  const int filled = work.points > 0 ? done * kBar / work.points : kBar;
  const double rate = seconds > 0 ? double(made) / seconds : 0;
  // Testing for completion first keeps needed - made from wrapping below zero.
  const std::string left = made >= needed ? Clock(0)
                           : rate > 0     ? Clock(double(needed - made) / rate)
                                          : "-:--:--";
  const int threads = std::clamp(work.thread_count, 1, std::max(1, work.points));
  char text[200];
  std::snprintf(text, sizeof text, "\r[%s%s] %d/%d %s  %.1f M iterates/s on %d thread%s  %s left ",
                std::string(size_t(filled), '#').c_str(), std::string(size_t(kBar - filled), '.').c_str(), done,
                work.points, work.unit, rate / 1e6, threads, threads == 1 ? "" : "s", left.c_str());
  out << text << std::flush;
}

}  // namespace

render::RenderCanvas RunWithProgress(const std::function<render::RenderCanvas(render::RenderProgress&)>& draw,
                                     RenderWork work, std::atomic<bool>& interrupt, std::ostream* bar,
                                     render::RenderProgress& progress) {
  if (interrupt.load()) progress.stop.store(true);  // Ctrl-C came while the files were read
  render::RenderCanvas canvas;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread worker([&] {
    render::RenderCanvas drawn = draw(progress);
    std::lock_guard lock(mutex);
    canvas = std::move(drawn);
    finished = true;
    done.notify_one();
  });
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  // The interrupt (a signal handler's flag) is looked at every 50 ms, the bar
  // redrawn every 200 ms; the end of the drawing ends the wait at once.
  for (int tick = 0;; ++tick) {
    {
      std::unique_lock lock(mutex);
      // The predicate is checked under the mutex before sleeping, so a drawing that has already
      // ended is not missed.
      if (done.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; })) break;
    }
    if (interrupt.load()) progress.stop.store(true);
    if (bar != nullptr && tick % 4 == 0) ShowProgress(*bar, progress, work, elapsed());
  }
  worker.join();
  if (bar != nullptr) {
    // Drawn once more because the loop can end between two redraws, leaving older counts on
    // screen.
    ShowProgress(*bar, progress, work, elapsed());
    *bar << "\n";
  }
  return canvas;
}

int WithCtrlCAsStop(const std::function<int(std::atomic<bool>&)>& job) {
  struct sigaction action {};
  action.sa_handler = OnCtrlC;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  const int status = job(ctrl_c);
  signal(SIGINT, SIG_DFL);
  return status;
}

}  // namespace jobs
