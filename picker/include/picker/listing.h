#pragma once
// The picker's listing of one directory: its entries as DOS finds them,
// their orders and the text each shows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace picker {

// One listed entry. The host's name is kept whole; `name` and `extension`
// are its parts before and after the first "." (a leading dot belongs to the
// name), as the orders compare them.
struct DirEntry {
  std::string full_name;
  std::string name, extension;  // upper-cased, for the orders
  uint64_t name_prefix = 0, extension_prefix = 0;  // their first 8 characters, big-endian
  int32_t size = 0;
  // DOS packed date and time, date in the high word; unsigned, so that the
  // years from 2044 on (bit 31) still sort after the earlier ones.
  uint32_t time = 0;
  uint8_t attributes = 0;
  uint32_t number = 0;  // place in DOS order, 1 = first found (no wrap past 65535)
  bool is_directory() const;
  bool is_parent() const { return full_name == ".."; }
};

DirEntry MakeEntry(std::string full_name, uint32_t size, uint32_t packed_time, uint8_t attributes);

enum class SortOrder : uint8_t { kDos = 1, kName = 2, kExtension = 3, kSize = 4, kTime = 5, kDosCurrentFirst = 6 };

struct Listing {
  std::vector<DirEntry> entries;
  int directory_count = 0;
  uint64_t total_bytes = 0;
};

// Reads `mask` (directory + file mask) into the listing with DOS find-first
// and find-next: the "." entry is skipped, and with `directories_only` all
// but directories. Gives the DOS code of a failed search (2 and 18, nothing
// found, are not failures).
uint16_t ReadEntries(std::string_view mask, uint8_t attributes, bool directories_only, Listing& listing);

// The files of `directory` (ending in the separator) that match `file_mask`
// with `file_attributes` (no directory bit), then its subdirectories, as a
// search for the files and a search of "*.*" for directories would list
// them; in one search of the directory.
uint16_t ReadFilesThenDirectories(const std::string& directory, std::string_view file_mask, uint8_t file_attributes,
                                  Listing& listing);

// Whether `a` must come after `b` in the order; `current` is the upper-case
// name of sort order 6.
bool ComesAfter(const DirEntry& a, const DirEntry& b, SortOrder order, std::string_view current);

// The Shell sort of the listing: gaps halving from count div 2, passes of
// exchanges repeated at each gap until one exchanges nothing. Always
// ascending; the shown order walks the result from either end.
void SortEntries(std::vector<DirEntry>& entries, SortOrder order, std::string_view current);

// The text of an entry in the grid (12 characters) and zoomed (51) views.
std::string GridText(const DirEntry& entry);
std::string ZoomedText(const DirEntry& entry);

}  // namespace picker
