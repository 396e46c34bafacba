// The render command in its three steps: the job read from the words and
// the files (render_job), drawn with progress (render_progress), and the
// picture written (render_picture).
#include "jobs/render_command.h"

#include <unistd.h>

#include <iostream>

#include "render_job.h"
#include "render_picture.h"
#include "render_progress.h"

namespace jobs {

// Returns the refusal's own status, 1 when the picture cannot be written, 130 after a stop and 0
// otherwise.
int RunRender(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
              std::ostream& errors, bool show_progress) {
  const std::string prefix = "zorvane render: ";
  std::variant<RenderCommandJob, RenderRefusal> read = ReadRenderJob(words, argv0);
  if (const RenderRefusal* refusal = std::get_if<RenderRefusal>(&read)) {
    errors << prefix << refusal->message << "\n";
    return refusal->status;
  }
  const RenderCommandJob& command = std::get<RenderCommandJob>(read);
  for (const std::string& note : command.notes) errors << prefix << note << "\n";

  render::RenderProgress progress;
  const render::RenderCanvas canvas =
      RunWithProgress(command.draw, command.work, interrupt, show_progress ? &errors : nullptr, progress);
  // Looked up only after the run, so that anything the drawing adds to the findings is printed
  // too.
  for (const std::string& finding : *command.findings) errors << prefix << finding << "\n";

  // The picture is written after a stop as well, and before the stop is reported. If writing fails
  // the status is 1, not 130, because the message below promises a file.
  if (std::optional<std::string> reason = WriteRenderPicture(command, canvas)) {
    errors << prefix << "cannot write " << command.out_path << ": " << *reason << "\n";
    return 1;
  }
  if (canvas.stopped) {
    errors << prefix << "stopped after " << progress.points_done.load() << " of " << command.work.points << " "
           << command.work.unit << "; the picture so far is in " << command.out_path << "\n";
    return 130;
  }
  return 0;
}

// The command's words start at argv[2], so this must be called only with the program's name and
// the command word both present.
int RenderMain(int argc, char** argv) {
  return WithCtrlCAsStop([&](std::atomic<bool>& interrupted) {
    return RunRender({argv + 2, argv + argc}, argv[0], interrupted, std::cerr, isatty(STDERR_FILENO) == 1);
  });
}

}  // namespace jobs
