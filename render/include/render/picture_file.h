#pragma once
// A picture written to a file of the host, for the command-line jobs: their
// paths are the host's as the user's shell gave them, and so are the words
// of their failures.
#include <cstdint>
#include <span>
#include <string>

namespace render {

// Writes the bytes in place of the file at `path`: into a new file beside it
// that is then renamed over it, so that on any failure an old file stays as
// it was and nothing else is left behind. A link is followed to the file it
// names; an old file keeps its permissions; a device or a pipe is written
// into as it is. 0, or the errno of what failed (for strerror).
int WritePictureFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace render
