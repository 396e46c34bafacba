#pragma once
// A folder of the fuzzer's own under /tmp, made once and removed with all it
// holds when the fuzzer ends: a target writes nowhere else.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzz {

class TempFolder {
 public:
  // `stem`: a few letters naming the target (the user function loader keeps
  // 35 characters of a path, so names stay short).
  explicit TempFolder(const std::string& stem) {
    std::string pattern = "/tmp/" + stem + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace fuzz
