#pragma once
// A picture written to a file of the host, or one read from it, for the
// command-line jobs: their paths are the host's as the user's shell gave
// them, and so are the words of their failures.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace render {

// Writes the bytes in place of the file at `path`: into a new file beside it
// that is then renamed over it, so that on any failure an old file stays as
// it was and nothing else is left behind. A link is followed to the file it
// names; an old file keeps its permissions; a device or a pipe is written
// into as it is. 0, or the errno of what failed (for strerror).
int WritePictureFile(const std::string& path, std::span<const uint8_t> bytes);

// Reads the whole file at `path` into `bytes`, at most `longest_bytes` of
// it: a longer one (a device that never ends among them) is given up as
// soon as that many have passed. 0, EFBIG for a longer file, or the errno of
// what failed (a folder, a read error).
int ReadPictureFile(const std::string& path, size_t longest_bytes, std::vector<uint8_t>& bytes);

}  // namespace render
