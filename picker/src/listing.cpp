// Reading, ordering and showing the entries of one directory.
#include "picker/listing.h"

#include <cstdio>
#include <utility>

#include "pc/dos.h"
#include "picker/input.h"

namespace picker {
namespace {

constexpr size_t kGridWidth = 12;

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(UpperCode(uint8_t(c)));
  return u;
}

// Packs the first 8 bytes with the first one highest, so that comparing two integers orders them
// as comparing the bytes would. "AB" gives 0x4142000000000000; the zero padding puts it before
// "ABC".
uint64_t Prefix(std::string_view s) {
  uint64_t p = 0;
  for (size_t i = 0; i < 8; ++i) p = p << 8 | (i < s.size() ? uint8_t(s[i]) : 0u);
  return p;
}

// Character by character, as strings compare.
int Compare(uint64_t a_prefix, const std::string& a, uint64_t b_prefix, const std::string& b) {
  // Different prefixes settle the order without touching the strings. Equal ones may still hide a
  // difference after the eighth character, so the whole strings decide then.
  if (a_prefix != b_prefix) return a_prefix < b_prefix ? -1 : 1;
  return a.compare(b);
}

// Compares with NAME.EXT without building that string. The length test comes first and keeps the
// index of the dot within `current`: README and TXT need 6 + 1 + 3 = 10 characters.
bool IsCurrent(const DirEntry& e, std::string_view current) {
  return !current.empty() && e.name.size() + 1 + e.extension.size() == current.size() &&
         current.substr(0, e.name.size()) == e.name && current[e.name.size()] == '.' &&
         current.substr(e.name.size() + 1) == e.extension;
}

}  // namespace

bool DirEntry::is_directory() const { return (attributes & pc::dos_attr::kDirectory) != 0; }

DirEntry MakeEntry(std::string full_name, uint32_t size, uint32_t packed_time, uint8_t attributes) {
  DirEntry e;
  // Searching from position 1 keeps a leading dot in the name: ".profile" has no extension, and
  // "a.tar.gz" splits into "A" and "TAR.GZ". ".." is set apart because its second dot would
  // otherwise be taken for the separator.
  size_t dot = full_name == ".." ? std::string::npos : full_name.find('.', 1);
  e.name = Upper(std::string_view(full_name).substr(0, dot));
  if (dot != std::string::npos) e.extension = Upper(std::string_view(full_name).substr(dot + 1));
  e.name_prefix = Prefix(e.name);
  e.extension_prefix = Prefix(e.extension);
  // The move comes after the name and extension have been cut from full_name, which is not to be
  // read afterwards.
  e.full_name = std::move(full_name);
  // A file of 2 GiB or more keeps the largest size DOS shows.
  e.size = int32_t(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size);
  e.time = packed_time;
  e.attributes = attributes;
  return e;
}

uint16_t ReadEntries(std::string_view mask, uint8_t attributes, bool directories_only, Listing& listing) {
  pc::DirSearch search;
  pc::DirEntry found;
  uint16_t code = search.FindFirst(mask, attributes, found);
  for (; code == pc::dos_error::kOk; code = search.FindNext(found)) {
    if (found.name == ".") continue;
    if (directories_only && (found.attributes & pc::dos_attr::kDirectory) == 0) continue;
    DirEntry e = MakeEntry(std::move(found.name), found.size, found.packed_time, found.attributes);
    // Entries are appended and nothing is cleared first, so the numbers go on from whatever the
    // listing already holds.
    e.number = uint32_t(listing.entries.size() + 1);
    // Adds the size as MakeEntry capped it, so a file of 2 GiB or more counts as 0x7FFFFFFF bytes.
    listing.total_bytes += uint32_t(e.size);
    if (e.is_directory()) ++listing.directory_count;
    listing.entries.push_back(std::move(e));
  }
  // The search ends by returning a code, so running out of entries is turned into success. On a
  // real failure the entries read so far stay in the listing.
  return code == pc::dos_error::kNoMoreFiles || code == pc::dos_error::kFileNotFound ? pc::dos_error::kOk : code;
}

uint16_t ReadFilesThenDirectories(const std::string& directory, std::string_view file_mask, uint8_t file_attributes,
                                  Listing& listing) {
  constexpr uint8_t kSpecial = pc::dos_attr::kHidden | pc::dos_attr::kSystem | pc::dos_attr::kDirectory;
  pc::DirSearch search;
  pc::DirEntry found;
  std::vector<pc::DirEntry> directories;
  // The search takes every name and adds the directory bit, so that one pass meets both kinds;
  // file_mask is then applied to the files alone, and directories are listed whatever their names.
  uint16_t code = search.FindFirst(directory + "*.*", uint8_t(file_attributes | pc::dos_attr::kDirectory), found);
  for (; code == pc::dos_error::kOk; code = search.FindNext(found)) {
    if (found.name == ".") continue;
    if ((found.attributes & pc::dos_attr::kDirectory) != 0) {
      // The directories' own search asks for the directory bit alone.
      if ((found.attributes & kSpecial) == pc::dos_attr::kDirectory) directories.push_back(std::move(found));
      continue;
    }
    if (!pc::DosWildcardMatch(file_mask, found.name)) continue;
    DirEntry e = MakeEntry(std::move(found.name), found.size, found.packed_time, found.attributes);
    e.number = uint32_t(listing.entries.size() + 1);
    listing.total_bytes += uint32_t(e.size);
    listing.entries.push_back(std::move(e));
  }
  // On a failed search the files found stay in the listing, but the directories held back are not
  // added.
  if (code != pc::dos_error::kNoMoreFiles && code != pc::dos_error::kFileNotFound) return code;
  for (pc::DirEntry& d : directories) {
    DirEntry e = MakeEntry(std::move(d.name), d.size, d.packed_time, d.attributes);
    // Directories are numbered only now, so that DOS order puts them behind the files: after 3
    // files the first directory gets 4.
    e.number = uint32_t(listing.entries.size() + 1);
    ++listing.directory_count;
    listing.entries.push_back(std::move(e));
  }
  return pc::dos_error::kOk;
}

// The order is strict: entries that tie give false both ways. An exchange sort that repeats until
// nothing moves relies on this, since a true answer both ways would swap the pair without end.
// KeyComesAfter must give the same answers.
bool ComesAfter(const DirEntry& a, const DirEntry& b, SortOrder order, std::string_view current) {
  switch (order) {
    case SortOrder::kDos: return a.number > b.number;
    case SortOrder::kName: {
      int by_name = Compare(a.name_prefix, a.name, b.name_prefix, b.name);
      return by_name > 0 || (by_name == 0 && Compare(a.extension_prefix, a.extension, b.extension_prefix, b.extension) > 0);
    }
    case SortOrder::kExtension: {
      int by_ext = Compare(a.extension_prefix, a.extension, b.extension_prefix, b.extension);
      return by_ext > 0 || (by_ext == 0 && Compare(a.name_prefix, a.name, b.name_prefix, b.name) > 0);
    }
    case SortOrder::kSize: return a.size > b.size;
    case SortOrder::kTime: return a.time > b.time;
    case SortOrder::kDosCurrentFirst: {
      // Two entries may both be the current file on a host whose names differ
      // in case only: neither goes before the other then, or the sort would
      // exchange them for ever.
      bool a_current = IsCurrent(a, current), b_current = IsCurrent(b, current);
      if (a_current != b_current) return b_current;
      return a.number > b.number;
    }
  }
  return false;
}

namespace {

// What the sort compares, packed small so that 10 000 of them stay in the
// cache: the first key (a number, or a string's first 8 characters) decides
// unless it ties, and only the string orders then look at whole strings.
struct SortKey {
  // `first` decides and `second` breaks ties in the name and extension orders; the number orders
  // leave `second` at 0.
  uint64_t first, second;
  // Points into the vector being sorted, which must not grow or be reordered while keys are in
  // use.
  DirEntry* entry;
  bool first_whole;  // the first string has at most 8 characters: its key is all of it
};

SortKey KeyOf(DirEntry& e, SortOrder order, std::string_view current) {
  switch (order) {
    case SortOrder::kDos: return {e.number, 0, &e, true};
    case SortOrder::kName: return {e.name_prefix, e.extension_prefix, &e, e.name.size() <= 8};
    case SortOrder::kExtension: return {e.extension_prefix, e.name_prefix, &e, e.extension.size() <= 8};
    case SortOrder::kSize: return {uint32_t(e.size), 0, &e, true};  // never negative
    case SortOrder::kTime: return {e.time, 0, &e, true};
    // The flag sits in bit 32, above any 32-bit number: a current file numbered 7 has key 7, while
    // another entry numbered 1 has 2^32 + 1 and comes after it.
    case SortOrder::kDosCurrentFirst: return {uint64_t(IsCurrent(e, current) ? 0 : 1) << 32 | e.number, 0, &e, true};
  }
  return {0, 0, &e, true};
}

// ComesAfter on the keys.
bool KeyComesAfter(const SortKey& a, const SortKey& b, SortOrder order) {
  if (a.first != b.first) return a.first > b.first;
  if (order != SortOrder::kName && order != SortOrder::kExtension) return false;
  const bool by_name = order == SortOrder::kName;
  const DirEntry &x = *a.entry, &y = *b.entry;
  // Equal keys prove equal strings only when both have at most 8 characters. "LONGNAME1" and
  // "LONGNAME2" share the key of "LONGNAME", so the full strings must be compared before the
  // second key may decide.
  if (!a.first_whole || !b.first_whole) {
    int c = by_name ? x.name.compare(y.name) : x.extension.compare(y.extension);
    if (c != 0) return c > 0;
  }
  if (a.second != b.second) return a.second > b.second;
  return (by_name ? x.extension.compare(y.extension) : x.name.compare(y.name)) > 0;
}

}  // namespace

void SortEntries(std::vector<DirEntry>& entries, SortOrder order, std::string_view current) {
  // The exchanges move keys; the entries move once, at the end.
  const size_t count = entries.size();
  std::vector<SortKey> keys(count);
  for (size_t i = 0; i < count; ++i) keys[i] = KeyOf(entries[i], order, current);
  // Ten entries use gaps 5, 2 and 1. The final gap of 1 repeats until no neighbours are out of
  // order, which is what makes the result sorted. With no entries or one, the gap starts at 0 and
  // the loop is skipped.
  for (size_t gap = count / 2; gap > 0; gap /= 2) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (size_t i = 0; i + gap < count; ++i) {
        if (KeyComesAfter(keys[i], keys[i + gap], order)) {
          std::swap(keys[i], keys[i + gap]);
          exchanged = true;
        }
      }
    }
  }
  std::vector<DirEntry> sorted;
  sorted.reserve(count);
  // Entries may be moved out only after the last comparison, because KeyComesAfter reads their
  // strings through the pointers.
  for (const SortKey& k : keys) sorted.push_back(std::move(*k.entry));
  entries = std::move(sorted);
}

std::string GridText(const DirEntry& entry) {
  std::string text = entry.full_name.substr(0, kGridWidth);  // cut for the display only
  text.resize(kGridWidth, ' ');
  return text;
}

// The pieces add up to the 51 columns of the zoomed view: name 12, size 8, gap 4, month 4, day to
// time 19, attributes 4. Changing a format string below shifts this sum.
std::string ZoomedText(const DirEntry& entry) {
  static constexpr const char* kMonths[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                            "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  std::string text = GridText(entry);
  char size[16];
  if (entry.is_directory()) {
    std::snprintf(size, sizeof size, "%8s", "<DIR>");
  } else {
    std::snprintf(size, sizeof size, "%8d", int(entry.size));
    // 2147483647 is therefore shown as 21474836, which keeps the later columns in place.
    size[8] = '\0';  // a longer number keeps its first 8 digits
  }
  text += size;
  text += "    ";
  uint32_t packed = entry.time;
  unsigned date = packed >> 16, time = packed & 0xFFFF;
  unsigned month = (date >> 5) & 0x0F, day = date & 0x1F, year = 1980 + (date >> 9);
  // Time word 0x68A0 gives hour 13 and minute 5, shown as " 1:05p".
  unsigned hour = time >> 11, minute = (time >> 5) & 0x3F;
  // The month field can hold 0 to 15, so the check keeps the index inside the table.
  text += month >= 1 && month <= 12 ? kMonths[month - 1] : "??? ";
  // Noon is "12:00a" and midnight " 0:00a": only hours above 12 are afternoon.
  bool afternoon = hour > 12;
  char rest[32];
  std::snprintf(rest, sizeof rest, "%02u,%04u    %2u:%02u%c  ", day, year, afternoon ? hour - 12 : hour, minute % 100,
                afternoon ? 'p' : 'a');
  text += rest;
  // A missing attribute leaves a blank, so each letter keeps its own column.
  text += entry.attributes & pc::dos_attr::kReadOnly ? 'R' : ' ';
  text += entry.attributes & pc::dos_attr::kHidden ? 'H' : ' ';
  text += entry.attributes & pc::dos_attr::kSystem ? 'S' : ' ';
  text += entry.attributes & pc::dos_attr::kArchive ? 'A' : ' ';
  return text;
}

}  // namespace picker
