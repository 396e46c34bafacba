#pragma once
// An information file's bytes as the text a temporary folder writes.
#include <string>
#include <vector>

#include "core/info_file.h"

inline std::string InfoFileText(const core::VitalInfo& v) {
  const std::vector<uint8_t> bytes = core::EncodeInfoFile(v);
  return std::string(bytes.begin(), bytes.end());
}
