/*
 * Writes a picture's bytes to a path and reads a file back, reporting 0 or an errno value. A new
 * or regular target is written to a temporary file in the same folder, which is synced, closed and
 * then renamed over it, so a write that fails leaves the old contents standing. A target that is
 * neither a regular file nor a folder is written into directly. Reading gathers blocks up to the
 * caller's limit and hands back no bytes on failure.
 */
#include "render/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace render {
namespace {

int WriteAll(int fd, std::span<const uint8_t> bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes 0 bytes sets no errno, so it is reported as EIO instead of being tried
    // for ever.
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
  }
  return 0;
}

// The file a link names, else the path itself.
std::string Target(const std::string& path) {
  std::error_code error;
  // Renaming onto a link would replace the link itself, so the file it names becomes the target.
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path named = std::filesystem::weakly_canonical(path, error);
  return error ? path : named.string();
}

int WriteInto(const std::string& target, std::span<const uint8_t> bytes) {
  const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

// A new file beside `target` under a name no other file has.
int CreateBeside(const std::string& target, mode_t mode, std::string& created) {
  static std::atomic<unsigned> serial{0};
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(serial++);
    const int fd = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

int WritePictureFile(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty()) return ENOENT;
  const std::string target = Target(path);
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && S_ISDIR(old.st_mode)) return EISDIR;
  if (exists && !S_ISREG(old.st_mode)) return WriteInto(target, bytes);
  // A rename needs write permission on the folder only, so without this a read-only file would be
  // replaced.
  if (exists && access(target.c_str(), W_OK) != 0) return errno;
  std::string beside;
  // When replacing a file, the new one stays closed to other users until fchmod copies the old
  // mode; a wholly new file gets 0666 less the umask.
  const int fd = CreateBeside(target, exists ? 0600 : 0666, beside);
  if (fd < 0) return errno;
  int error = exists && fchmod(fd, old.st_mode & 07777) != 0 ? errno : 0;
  if (error == 0) error = WriteAll(fd, bytes);
  // The bytes are on the disk before the new name replaces the old file.
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(beside.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) unlink(beside.c_str());
  return error;
}

int ReadPictureFile(const std::string& path, size_t longest_bytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  // A regular file says its length: room for all of it at once.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= longest_bytes)
    bytes.reserve(size_t(st.st_size));
  int error = 0;
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    // Compared by subtraction, which cannot wrap because `bytes` never grows beyond the limit.
    if (size_t(n) > longest_bytes - bytes.size()) {
      error = EFBIG;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  close(fd);
  if (error != 0) bytes.clear();
  return error;
}

}  // namespace render
