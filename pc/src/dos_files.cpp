// Files, paths and directory search: DOS's view of the host's file system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <utility>

#include "pc/dos.h"

namespace pc {
namespace {

// Maps DOS file work onto the host: ResolveDosPath turns a DOS path into a host path, the
// operations act on that, and DosErrorFromErrno turns failures into DOS codes. DosFile wraps one
// stdio stream and tracks its read position, a read limit and whether a Ctrl-Z has ended the text.
// A file opened by Replace is written under a temporary name that Close renames into place, while
// destroying the object without Close leaves the old file as it was. DirSearch reads and sorts a
// whole folder in FindFirst, and FindNext hands out that list.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// There are no drives: "C:..." names one that does not exist.
bool HasDriveLetter(std::string_view p) {
  // A host file called "a:b" is taken for a drive too; "./a:b" still reaches it.
  return p.size() >= 2 && p[1] == ':' && Upper(p[0]) >= 'A' && Upper(p[0]) <= 'Z';
}

std::string Join(const std::string& dir, std::string_view name) {
  // An empty folder is the start of a relative path; a slash added here would make it absolute.
  if (dir.empty()) return std::string(name);
  if (dir == "/") return "/" + std::string(name);
  return dir + "/" + std::string(name);
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

// The name in `dir` that equals `name` ignoring case (the first in byte order).
uint16_t FindNamesake(const std::string& dir, std::string_view name, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) {
    int e = errno;
    // It is the folder that is missing here, so ENOENT means path not found rather than file not
    // found.
    return (e == ENOENT || e == ENOTDIR) ? dos_error::kPathNotFound : DosErrorFromErrno(e);
  }
  found.clear();
  while (dirent* entry = readdir(d)) {
    std::string_view n = entry->d_name;
    // readdir has no fixed order; taking the smallest name makes the choice repeatable, README
    // before Readme.
    if (EqualIgnoringCase(n, name) && (found.empty() || n < found)) found = n;
  }
  closedir(d);
  return dos_error::kOk;
}

// '?' takes one character, or none once the name is used up (as the
// blank-padded names of DOS let it); '*' takes any run of characters. The
// backtracking goes back to the last star only, so a mask of many stars
// costs no more than mask length times name length.
bool Glob(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      // Remembers the star and first lets it take nothing; each later mismatch lets it take one
      // character more. For "A*C" and "ABCBC" the first C matches too early, the next B sends the
      // mask back behind the star, and the last C ends the match.
      star = m++;
      resume = n;
    } else if (m < mask.size() && (mask[m] == '?' || Upper(mask[m]) == Upper(name[n]))) {
      ++m;
      ++n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && (mask[m] == '*' || mask[m] == '?')) ++m;
  return m == mask.size();
}

// The file a path names once its links are followed; a dangling link names
// the file it would make.
uint16_t FollowLinks(std::string path, std::string& target) {
  // The hop limit ends a ring of links.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = path;
      return dos_error::kOk;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(path.c_str(), link, sizeof link);
    if (n < 0) return DosErrorFromErrno(errno);
    // readlink cuts a long target without an error, so a full buffer may hold only part of it.
    if (n == 0 || size_t(n) == sizeof link) return DosErrorFromErrno(ENAMETOOLONG);
    size_t slash = path.rfind('/');
    // A relative link counts from the folder it lies in: /a/b linking to "c" leads to /a/c.
    if (link[0] == '/' || slash == std::string::npos) path.assign(link, size_t(n));
    else path = path.substr(0, slash + 1) + std::string(link, size_t(n));
  }
  return DosErrorFromErrno(ELOOP);
}

// A new file beside `target` under a name no other file has, hidden as the
// directory search sees names.
int CreateBeside(const std::string& target, mode_t mode, std::string& created) {
  static std::atomic<unsigned> serial{0};
  size_t slash = target.rfind('/');
  // The new file shares the target's folder because rename cannot move a file from one file system
  // to another.
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id and the counter keep processes and threads apart: "report.txt" gives a name
    // like ".report.txt.1234-0".
    created = folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(serial++);
    // O_EXCL makes open fail on a name already taken, so no existing file is opened or cut short.
    int fd = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

uint32_t PackDosTime(time_t t) {
  struct tm local;
  localtime_r(&t, &local);
  if (local.tm_year < 80) return (1 << 5 | 1) << 16;  // 1 January 1980, the first DOS date
  // The date holds years since 1980 from bit 9, the month from bit 5 and the day below; the time
  // holds hours from bit 11, minutes from bit 5 and seconds halved. 5 March 2024, 14:30:21 gives
  // 0x5865 and 0x73CA, so an odd second is lost.
  uint32_t date = uint32_t((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  uint32_t time = uint32_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
}

}  // namespace

// `writing` matters only for errors without a case of their own, which become a write or a read
// error. Zero gives kOk, which lets Close pass its result through unchecked.
uint16_t DosErrorFromErrno(int error, bool writing) {
  switch (error) {
    case 0: return dos_error::kOk;
    case ENOENT: return dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE: return dos_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return dos_error::kAccessDenied;
    case EBADF: return dos_error::kInvalidHandle;
    case ENOMEM: return dos_error::kNotEnoughMemory;
    case EROFS: return dos_error::kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos_error::kDiskWriteError;
    case ESPIPE: return dos_error::kSeekError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return dos_error::kDriveNotReady;
    default: return writing ? dos_error::kDiskWriteError : dos_error::kDiskReadError;
  }
}

// Walks the path part by part; a name that exists exactly wins, and otherwise the folder is
// searched ignoring case. With Docs/notes.txt on disk, "docs\NOTES.TXT" gives "Docs/notes.txt".
// ".." is kept as a part for the host to follow, and `host_path` is set only on success.
uint16_t ResolveDosPath(std::string_view path, bool creating, std::string& host_path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', kPathSeparator);
  if (HasDriveLetter(p)) return dos_error::kInvalidDrive;
  if (p.empty()) return dos_error::kFileNotFound;
  // The parts are views into `p`, which must not change from here on.
  std::vector<std::string_view> parts;
  std::string_view rest = p;
  while (!rest.empty()) {
    size_t slash = rest.find(kPathSeparator);
    std::string_view part = rest.substr(0, slash);
    if (!part.empty() && part != ".") parts.push_back(part);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  std::string current = p[0] == kPathSeparator ? "/" : "";
  if (parts.empty()) {
    host_path = current.empty() ? "." : current;
    return dos_error::kOk;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string exact = Join(current, parts[i]);
    if (Exists(exact)) {
      current = exact;
      continue;
    }
    std::string namesake;
    if (uint16_t code = FindNamesake(current, parts[i], namesake)) return code;
    if (!namesake.empty()) {
      // This holds when creating too: an existing file in another case is used instead of a second
      // one being made beside it.
      current = Join(current, namesake);
    } else if (last && creating) {
      // Only the last part may be missing, and only when creating; the folders before it must
      // exist.
      current = exact;
    } else {
      return last ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    }
  }
  host_path = current;
  return dos_error::kOk;
}

bool SameDosFile(std::string_view a, std::string_view b) {
  std::string host_a, host_b;
  struct stat st_a, st_b;
  // Device and inode identify the file, so different case, links and hard links to one file
  // compare equal. If either path cannot be resolved or read, the answer is false.
  return ResolveDosPath(a, false, host_a) == 0 && ResolveDosPath(b, false, host_b) == 0 &&
         stat(host_a.c_str(), &st_a) == 0 && stat(host_b.c_str(), &st_b) == 0 && st_a.st_dev == st_b.st_dev &&
         st_a.st_ino == st_b.st_ino;
}

uint16_t DosRename(std::string_view from, std::string_view to) {
  std::string host_from, host_to;
  if (uint16_t code = ResolveDosPath(from, false, host_from)) return code;
  // The new name need not exist yet, but its folder must.
  if (uint16_t code = ResolveDosPath(to, true, host_to)) return code;
  if (std::rename(host_from.c_str(), host_to.c_str()) != 0) return DosErrorFromErrno(errno, true);
  return dos_error::kOk;
}

uint16_t DosErase(std::string_view path) {
  std::string host;
  if (uint16_t code = ResolveDosPath(path, false, host)) return code;
  struct stat st;
  // lstat looks at the name itself, so a link to a folder can be erased while a folder is refused.
  if (lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dos_error::kAccessDenied;
  if (unlink(host.c_str()) != 0) return DosErrorFromErrno(errno, true);
  return dos_error::kOk;
}

uint16_t DosMkDir(std::string_view path, unsigned permissions) {
  std::string host;
  if (uint16_t code = ResolveDosPath(path, true, host)) return code;
  // A name that already exists gives access denied, through EEXIST.
  if (mkdir(host.c_str(), mode_t(permissions)) != 0) return DosErrorFromErrno(errno, true);
  return dos_error::kOk;
}

// The source loses its stream and its temporary name, so its destructor neither closes the stream
// nor deletes the file now owned here. A plain move would not promise an empty string, hence the
// exchange.
DosFile::DosFile(DosFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      writing_(other.writing_),
      host_path_(std::move(other.host_path_)),
      replacement_path_(std::exchange(other.replacement_path_, {})),
      read_position_(other.read_position_),
      read_limit_(other.read_limit_),
      text_ended_(other.text_ended_) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    // This must come before Close, which would rename an unfinished replacement into place;
    // assigning over it abandons it instead.
    DropReplacement();
    Close();
    file_ = std::exchange(other.file_, nullptr);
    writing_ = other.writing_;
    host_path_ = std::move(other.host_path_);
    replacement_path_ = std::exchange(other.replacement_path_, {});
    read_position_ = other.read_position_;
    read_limit_ = other.read_limit_;
    text_ended_ = other.text_ended_;
  }
  return *this;
}

uint16_t DosFile::OpenAs(std::string_view path, bool writing) {
  // A file still open is closed first, which also puts a pending replacement in its place.
  Close();
  std::string host;
  if (uint16_t code = ResolveDosPath(path, writing, host)) return code;
  struct stat st;
  // Opening a folder for reading can succeed on the host and fail only at the first read, so it is
  // refused here.
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dos_error::kAccessDenied;
  errno = 0;
  file_ = std::fopen(host.c_str(), writing ? "wb" : "rb");
  if (file_ == nullptr) return DosErrorFromErrno(errno ? errno : EIO, writing);
  writing_ = writing;
  host_path_ = host;
  read_position_ = 0;
  // The largest value means no limit.
  read_limit_ = UINT64_MAX;
  text_ended_ = false;
  return dos_error::kOk;
}

uint16_t DosFile::Open(std::string_view path) { return OpenAs(path, false); }
uint16_t DosFile::Create(std::string_view path) { return OpenAs(path, true); }

DosFile::~DosFile() {
  // A replacement never closed is thrown away and the old file stays; Close first would put it in
  // place.
  DropReplacement();
  Close();
}

// Opens a new file beside the one that `path` names; the old content stays visible under its name
// until Close succeeds. Links are followed first, so the file behind a link is replaced and the
// link itself remains.
uint16_t DosFile::Replace(std::string_view path) {
  Close();
  std::string host, target;
  if (uint16_t code = ResolveDosPath(path, true, host)) return code;
  if (uint16_t code = FollowLinks(host, target)) return code;
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return DosErrorFromErrno(errno, true);
  // A file this user may not write stays as it is; a folder or a device is no
  // file to put another in the place of.
  if (exists && !S_ISREG(old.st_mode)) return dos_error::kAccessDenied;
  // The rename in Close needs write permission on the folder, not on the file, so a read-only file
  // must be stopped here.
  if (exists && access(target.c_str(), W_OK) != 0) return DosErrorFromErrno(errno, true);
  std::string beside;
  // While it stands in for an existing file, the new one is open to its owner alone until the old
  // mode is copied; a wholly new file gets the usual mode, cut by the umask.
  int fd = CreateBeside(target, exists ? 0600 : 0666, beside);
  if (fd < 0) return errno == ENOENT ? dos_error::kPathNotFound : DosErrorFromErrno(errno, true);
  if (exists) {
    // Only root may give a file away: for anyone else the new file stays theirs.
    [[maybe_unused]] int given = fchown(fd, old.st_uid, old.st_gid);
    // The mode is set after the owner because a change of owner can clear the set-user-ID and
    // set-group-ID bits.
    if (fchmod(fd, old.st_mode & 07777) != 0) {
      int e = errno;
      close(fd);
      unlink(beside.c_str());
      return DosErrorFromErrno(e, true);
    }
  }
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    // errno is saved because close and unlink may change it. The descriptor is still ours, as
    // fdopen takes it over only on success.
    int e = errno;
    close(fd);
    unlink(beside.c_str());
    return DosErrorFromErrno(e, true);
  }
  writing_ = true;
  host_path_ = target;
  replacement_path_ = beside;
  read_position_ = 0;
  read_limit_ = UINT64_MAX;
  text_ended_ = false;
  return dos_error::kOk;
}

void DosFile::DropReplacement() {
  // Does nothing for files from Open or Create, which have no temporary name; Close handles those.
  if (replacement_path_.empty()) return;
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  unlink(replacement_path_.c_str());
  replacement_path_.clear();
}

uint16_t DosFile::Flush() {
  if (file_ == nullptr) return dos_error::kFileNotOpen;
  if (!writing_) return dos_error::kOk;
  errno = 0;
  int e = std::ferror(file_) ? EIO : 0;
  if (e == 0 && std::fflush(file_) != 0) e = errno != 0 ? errno : EIO;
  // EINVAL means that the target, such as a pipe, cannot be synced, which is no failure. For a
  // replacement this syncs the temporary file; its final name still waits for Close.
  if (e == 0 && fsync(fileno(file_)) != 0 && errno != EINVAL) e = errno != 0 ? errno : EIO;
  return e != 0 ? DosErrorFromErrno(e, true) : dos_error::kOk;
}

uint16_t DosFile::Close() {
  if (file_ == nullptr) return dos_error::kFileNotOpen;
  if (!replacement_path_.empty()) {
    // `e` keeps the first failure, and later steps still run so that the stream is released. The
    // rename happens only if all went well; otherwise the temporary file is deleted and the old
    // one stays.
    int e = std::ferror(file_) ? EIO : 0;
    auto failure = [] { return errno != 0 ? errno : EIO; };
    if (e == 0 && std::fflush(file_) != 0) e = failure();
    // The new file's bytes are on the disk before its name replaces the old one.
    if (e == 0 && fsync(fileno(file_)) != 0 && errno != EINVAL) e = failure();
    if (std::fclose(file_) != 0 && e == 0) e = failure();
    file_ = nullptr;
    if (e == 0 && std::rename(replacement_path_.c_str(), host_path_.c_str()) != 0) e = failure();
    if (e != 0) unlink(replacement_path_.c_str());
    replacement_path_.clear();
    return DosErrorFromErrno(e, true);
  }
  errno = 0;
  // An error from an earlier read or write still fails the close; its errno is long gone, so it is
  // reported as EIO.
  bool failed = std::ferror(file_) != 0;
  int e = errno;
  if (std::fclose(file_) != 0 && !failed) {
    failed = true;
    e = errno;
  }
  file_ = nullptr;
  return failed ? DosErrorFromErrno(e ? e : EIO, writing_) : dos_error::kOk;
}

int DosFile::ReadByte() {
  // The limit and a Ctrl-Z seen earlier look like the end of the file to the caller.
  if (text_ended_ || read_position_ >= read_limit_) return EOF;
  int c = std::getc(file_);
  if (c != EOF) ++read_position_;
  return c;
}

// Reads through the line feed even when the line is longer than `max_length`; the excess is lost,
// not left for the next call. At the end of the file it gives an empty line and kOk, so Eof must
// be asked to tell this from a blank line.
uint16_t DosFile::ReadLine(std::string& line, size_t max_length) {
  line.clear();
  if (file_ == nullptr) return dos_error::kFileNotOpen;
  if (writing_) return dos_error::kNotOpenForInput;
  errno = 0;
  // One more than kept, so that a line cut just before its CR still loses the CR.
  const size_t held = max_length == SIZE_MAX ? max_length : max_length + 1;
  for (;;) {
    int c = ReadByte();
    if (c == EOF) break;
    if (c == 0x1A) {  // Ctrl-Z ends a DOS text file
      // Later reads stop here too, until a Seek or a new opening clears the mark.
      text_ended_ = true;
      break;
    }
    if (c == '\n') break;
    if (line.size() < held) line += char(c);
  }
  if (std::ferror(file_)) return DosErrorFromErrno(errno ? errno : EIO);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > max_length) line.resize(max_length);
  return dos_error::kOk;
}

uint16_t DosFile::Read(std::span<uint8_t> bytes, size_t& read_count) {
  read_count = 0;
  if (file_ == nullptr) return dos_error::kFileNotOpen;
  if (writing_) return dos_error::kNotOpenForInput;
  errno = 0;
  // With a limit of 100 and the position at 90, a request for 16 bytes reads 10. A Ctrl-Z among
  // them is plain data, but one already met by ReadLine leaves nothing to read.
  uint64_t left = !text_ended_ && read_limit_ > read_position_ ? read_limit_ - read_position_ : 0;
  read_count = std::fread(bytes.data(), 1, size_t(std::min<uint64_t>(bytes.size(), left)), file_);
  read_position_ += read_count;
  if (std::ferror(file_)) return DosErrorFromErrno(errno ? errno : EIO);
  return dos_error::kOk;
}

uint16_t DosFile::ReadRecord(std::span<uint8_t> record) {
  size_t got = 0;
  if (uint16_t code = Read(record, got)) return code;
  // A short read is no error to Read, but a record must be complete.
  return got == record.size() ? dos_error::kOk : dos_error::kDiskReadError;
}

bool DosFile::Eof() {
  if (file_ == nullptr || writing_ || text_ended_ || read_position_ >= read_limit_) return true;
  // Looks one byte ahead and puts it back, so the position stays unchanged. A Ctrl-Z next in line
  // counts as the end, even though Read would still deliver it.
  int c = std::getc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return c == 0x1A;
}

bool DosFile::GoesOnPastLimit() {
  // True only when the limit has been reached and the file holds at least one more byte.
  if (file_ == nullptr || writing_ || text_ended_ || read_position_ < read_limit_) return false;
  int c = std::getc(file_);
  if (c == EOF) return false;
  std::ungetc(c, file_);
  return true;
}

uint16_t DosFile::Write(std::span<const uint8_t> bytes) {
  if (file_ == nullptr) return dos_error::kFileNotOpen;
  if (!writing_) return dos_error::kNotOpenForOutput;
  errno = 0;
  // The stream buffers, so a full disk may show up only at a later Write, Flush or Close.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::ferror(file_))
    return DosErrorFromErrno(errno ? errno : EIO, true);
  return dos_error::kOk;
}

uint16_t DosFile::WriteText(std::string_view text) {
  return Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

uint16_t DosFile::WriteLine(std::string_view text) {
  if (uint16_t code = WriteText(text)) return code;
  return WriteText("\r\n");
}

uint16_t DosFile::Seek(uint64_t position) {
  if (file_ == nullptr) return dos_error::kFileNotOpen;
  errno = 0;
  if (fseeko(file_, off_t(position), SEEK_SET) != 0) return DosErrorFromErrno(errno ? errno : EIO, writing_);
  // The read limit stays in force: after a seek to or past it, reads find the end at once.
  read_position_ = position;
  text_ended_ = false;
  return dos_error::kOk;
}

uint16_t DosFile::Size(uint64_t& size) {
  size = 0;
  if (file_ == nullptr) return dos_error::kFileNotOpen;
  // Bytes still in the write buffer would be missing from the size fstat reports.
  std::fflush(file_);
  struct stat st;
  if (fstat(fileno(file_), &st) != 0) return DosErrorFromErrno(errno);
  size = uint64_t(st.st_size);
  return dos_error::kOk;
}

// With a dot in the mask, the base and the extension are matched apart, each split at the last
// dot. So "*.*" also takes README, whose extension is empty, and "*." refuses a.txt. Without a dot
// the mask must fit the whole name.
bool DosWildcardMatch(std::string_view mask, std::string_view name) {
  size_t mask_dot = mask.rfind('.');
  if (mask_dot == std::string_view::npos) return Glob(mask, name);
  size_t name_dot = name.rfind('.');
  std::string_view base = name_dot == std::string_view::npos ? name : name.substr(0, name_dot);
  std::string_view ext = name_dot == std::string_view::npos ? std::string_view{} : name.substr(name_dot + 1);
  return Glob(mask.substr(0, mask_dot), base) && Glob(mask.substr(mask_dot + 1), ext);
}

uint16_t DirSearch::FindFirst(std::string_view mask, uint8_t attributes, DirEntry& entry) {
  entries_.clear();
  next_ = 0;
  std::string m(mask);
  std::replace(m.begin(), m.end(), '\\', kPathSeparator);
  if (HasDriveLetter(m)) return dos_error::kInvalidDrive;
  size_t slash = m.rfind(kPathSeparator);
  // The slash is kept so that "/x" searches the root and not an empty path.
  std::string dir_part = slash == std::string::npos ? "." : m.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? m : m.substr(slash + 1);
  std::string dir;
  if (uint16_t code = ResolveDosPath(dir_part, false, dir)) {
    return code == dos_error::kFileNotFound ? dos_error::kPathNotFound : code;
  }
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    int e = errno;
    return (e == ENOENT || e == ENOTDIR) ? dos_error::kPathNotFound : DosErrorFromErrno(e);
  }
  char resolved[PATH_MAX];
  bool is_root = realpath(dir.c_str(), resolved) != nullptr && std::strcmp(resolved, "/") == 0;
  std::vector<DirEntry> dots;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    bool dot_entry = name == "." || name == "..";
    // The root folder of a DOS disk has no "." and ".." entries.
    if (dot_entry && is_root) continue;
    struct stat st;
    std::string full = Join(dir, name);
    // A dangling link fails stat and is listed as the link itself; an entry that fails both calls
    // is left out.
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
    DirEntry found;
    found.name = name;
    // The size field has 32 bits, so a 5 GB file shows 4294967295.
    found.size = S_ISDIR(st.st_mode) ? 0 : uint32_t(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    found.packed_time = PackDosTime(st.st_mtime);
    if (S_ISDIR(st.st_mode)) found.attributes |= dos_attr::kDirectory;
    else found.attributes |= dos_attr::kArchive;
    if (!dot_entry && name[0] == '.') found.attributes |= dos_attr::kHidden;
    if (access(full.c_str(), W_OK) != 0) found.attributes |= dos_attr::kReadOnly;
    uint8_t special = found.attributes & (dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory);
    // Hidden, system and folder entries appear only if asked for, and plain files come along in
    // any case; read-only and archive never keep an entry out.
    if ((special & ~attributes) != 0) continue;
    if (!DosWildcardMatch(pattern, name)) continue;
    (dot_entry ? dots : entries_).push_back(std::move(found));
  }
  closedir(d);
  auto by_name = [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; };
  std::sort(dots.begin(), dots.end(), by_name);
  std::sort(entries_.begin(), entries_.end(), by_name);
  // "." and ".." are sorted apart to stay in front, since a name such as "!x" sorts before a dot.
  entries_.insert(entries_.begin(), dots.begin(), dots.end());
  return FindNext(entry);
}

uint16_t DirSearch::FindNext(DirEntry& entry) {
  // At the end, or when nothing matched, `entry` is left untouched, and further calls give the
  // same result.
  if (next_ >= entries_.size()) return dos_error::kNoMoreFiles;
  entry = entries_[next_++];
  return dos_error::kOk;
}

}  // namespace pc
