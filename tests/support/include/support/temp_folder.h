#pragma once
// A fresh folder of one test's own, made under the system's temporary folder
// with a unique name, and removed afterwards with everything in it (what the
// test made unwritable too); and children for what a test must not do in its
// own process (give up root, limit file sizes).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

struct TempFolder {
  explicit TempFolder(const std::string& tag = "zorvane") {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    path = pattern;
    chmod(path.c_str(), 0755);
  }
  ~TempFolder() {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      if (it->is_directory(ignored) && !it->is_symlink(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& relative) const { return path + "/" + relative; }
  // Writes a file, with the folders on its way.
  void Write(const std::string& relative, const std::string& content, mode_t mode = 0644) const {
    std::filesystem::create_directories(std::filesystem::path(File(relative)).parent_path());
    std::ofstream(File(relative), std::ios::binary) << content;
    chmod(File(relative).c_str(), mode);
  }
  std::string Content(const std::string& relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every name under the folder, links and folders too.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path))
      names.insert(e.path().lexically_relative(path).string());
    return names;
  }

  std::string path;
};

// What a child gives when it could not set itself up.
constexpr int kChildCannot = 255;
// Runs `body` in a child process: its result, or kChildCannot.
inline int RunInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kChildCannot;
}
// Root may write any file: a child that runs as root becomes an ordinary
// user (nobody) to meet the permissions a user meets. False when it cannot.
inline bool BecomeOrdinaryUser() { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }
