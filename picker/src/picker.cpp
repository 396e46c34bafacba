// The directory picker: a listing of one directory in a box, moved through
// with the keys and the mouse, re-read, re-ordered and typed into.
#include "picker/picker.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "pc/machine.h"
#include "picker/input.h"
#include "picker/listing.h"
#include "picker/screen.h"

namespace picker {
namespace {

// Twelve characters hold a name in the 8.3 form, and DrawList adds the two blanks, so neighbouring
// cells fill the row without a gap.
constexpr int kCellWidth = 14;      // a blank, 12 characters, a blank
// Distance from the left frame to the right one, not a count of columns: the inside of a zoomed
// box is 53 cells wide.
constexpr int kZoomedWidth = 54;
constexpr int kMaxColumns = 5;      // 5 x 14 + 1 = 71: the widest grid on 80 columns
// The frame stands on columns 11 and 65, which leaves columns 12 to 64, exactly kInputWidth cells,
// for the field. Change the three together.
constexpr int kInputLeft = 11, kInputRight = 65, kInputWidth = 53;
constexpr uint8_t kInputFrame = 2, kHelpFrame = 1;
// Bit 7 of a text-mode attribute byte; it is joined to a text colour before the attribute is made.
constexpr uint8_t kBlink = 0x80;
constexpr uint32_t kBadDirectoryHz = 800, kBadDirectoryMs = 200;
const std::string kEnterHint = {char(17), char(217)};  // "◄┘"

// Directories are kept with a closing separator so that a name or mask can be appended directly.
// An empty string becomes the root.
std::string WithSlash(std::string d) {
  if (d.empty() || d.back() != pc::kPathSeparator) d += pc::kPathSeparator;
  return d;
}

// One character is swapped for one, so the text keeps its length and SplitMask can take its
// positions from the result.
std::string Slashes(std::string_view text) {
  std::string t(text);
  std::replace(t.begin(), t.end(), '\\', pc::kPathSeparator);
  return t;
}

// One run of the picker from first drawing to result. Run reads keys and hands them to Act, which
// moves current_ and first_ or starts a box or a new listing; the drawing methods then paint from
// those fields. End is the way out of the key loop. An object serves a single Run, since done_ is
// not cleared again.
class Dialog {
 public:
  Dialog(pc::Machine& machine, const PickerOptions& options)
      : machine_(machine), options_(options), screen_(machine), input_(machine, screen_) {
    // Upper-cased once here because SortEntries is given this name each time Sort calls it.
    for (char c : options.current_file_name) current_name_ += char(UpperCode(uint8_t(c)));
  }

  PickResult Run(std::string_view mask);

 private:
  // Colours of the options record.
  uint8_t FrameAttribute() const { return Attribute(options_.colours[0], options_.colours[1]); }
  uint8_t TitleAttribute() const { return Attribute(options_.colours[2], options_.colours[1]); }
  uint8_t list_background() const { return options_.colours[3]; }

  int entry_count() const { return int(listing_.entries.size()); }
  int page() const { return columns_ * rows_; }
  // An empty listing gives 0, so with first_ at 1 a loop from first_ to here does nothing.
  int last_visible() const { return std::min(first_ + page() - 1, entry_count()); }
  // Turns a position on display, counted from 1, into an entry. Descending order reads the same
  // vector from its end: with 10 entries, k = 1 gives index 9. k must lie in 1 to entry_count(),
  // as nothing is checked.
  const DirEntry& Shown(int k) const {
    return listing_.entries[size_t(ascending_ ? k - 1 : entry_count() - k)];
  }

  void SplitMask(std::string_view text, std::string& directory, std::string& mask) const;
  std::string Absolute(std::string directory) const;
  void ComputeGeometry();
  uint16_t Fetch(const std::string& directory, const std::string& mask, Listing& listing) const;
  void Sort();
  bool ChangeTo(const std::string& directory, const std::string& mask, bool tone_when_empty);
  void Tone();

  void DrawBox();
  void DrawInfo();
  void DrawList();
  void DrawAll() {
    DrawBox();
    DrawInfo();
    DrawList();
  }
  void BlinkInList(std::string_view text);
  void PutHint(int column, int row, std::string_view key, std::string_view text);
  // Puts back the screen as it was before the picker drew. It is needed before the box changes its
  // size, because the new box may not cover the cells of the old one.
  void RestoreUnderBox() { screen_.CopyScreenIn(saved_screen_, saved_screen_.size()); }

  void Act(int c, bool special);
  void Choose();
  void KeepVisible();
  void PlaceLastAtBottom(int n);
  void PageDown();
  void ToggleZoom();
  void ToggleLongBox();
  void SetOrder(SortOrder order);
  void FileNameBox(int first_character, bool empty_list);
  void ChangeDirectoryBox();
  void KeyHelp();
  // Records the result and lets Run's loop stop at its next test; the caller still runs on to its
  // own return. Status 0 carries a path, 1 is an escape, 3 an empty answer on an empty list, 99 a
  // directory that could not be read. Run returns 2 by itself when memory is short.
  void End(int status, std::string path = {}) {
    status_ = status;
    path_ = std::move(path);
    done_ = true;
  }

  pc::Machine& machine_;
  // A reference, so the caller's record must outlive the dialog.
  const PickerOptions& options_;
  PickerScreen screen_;
  // Built from screen_, so it has to stay declared after it.
  PickerInput input_;
  std::string current_name_;

  // directory_ ends in a separator, and the code that builds full names relies on that.
  std::string directory_, file_mask_;
  Listing listing_;
  SortOrder order_ = SortOrder::kDos;
  bool ascending_ = true;
  bool zoomed_ = false;
  int columns_ = 1;
  // Screen positions count from 1 and include the frame. list_top_ is the row above the first
  // entry: the separator when there is an info area, otherwise the top frame, equal to top_. rows_
  // is bottom_ - list_top_ - 1.
  int left_ = 0, right_ = 0, top_ = 0, list_top_ = 0, bottom_ = 0, rows_ = 0, normal_bottom_ = 0;
  bool long_box_ = false;
  // Positions in display order, counted from 1. first_ is the entry at the top left and begins a
  // row, so it moves by whole rows.
  int first_ = 1, current_ = 1;
  // The screen before the first drawing; its size also serves as the word count when the smaller
  // boxes save what is under them.
  std::vector<uint16_t> saved_screen_;

  bool done_ = false;
  int status_ = 0;
  std::string path_;
};

// Relative to the process's current directory, as DOS takes a path; "." and
// ".." taken out, each component as the host spells it where one matches.
std::string Dialog::Absolute(std::string directory) const {
  // A drive stays in the path, for DOS to refuse (there are no drives here).
  const bool drive = directory.size() >= 2 && directory[1] == ':' && std::isalpha(uint8_t(directory[0]));
  if (drive) return WithSlash(directory);
  if (directory.empty() || directory[0] != pc::kPathSeparator) {
    std::string cwd;
    // If the current directory cannot be had, the path stays relative and is still normalised
    // below.
    if (machine_.dos.GetCurrentDir(0, cwd) == pc::dos_error::kOk) directory = WithSlash(cwd) + directory;
  }
  // Works on the text alone, so "/a/b/.." becomes "/a/" even if b does not exist.
  std::string normal = std::filesystem::path(directory).lexically_normal().string();
  std::string host;
  // A path that does not resolve keeps its normalised spelling, and the failure shows up later
  // when Fetch reads it.
  if (pc::ResolveDosPath(normal, false, host) == pc::dos_error::kOk) normal = host;
  return WithSlash(normal);
}

void Dialog::SplitMask(std::string_view given, std::string& directory, std::string& mask) const {
  const std::string text = Slashes(given);
  const size_t slash = text.rfind(pc::kPathSeparator);
  const size_t colon = text.find(':');
  if (slash == std::string::npos && colon == std::string::npos) {
    mask = text;
    directory = directory_;
  } else if (!text.empty() && text.back() == pc::kPathSeparator) {
    mask = "*.*";
    directory = Absolute(text);
  } else if (slash != std::string::npos || colon != 1) {
    // The mask is kept whole: a long name cut to 12 would match other files.
    std::string part = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    mask = slash == std::string::npos ? text : text.substr(slash + 1);
    directory = part.empty() ? directory_ : Absolute(part);
  } else {
    // A drive and a mask: the drive's current directory, or the picker's
    // own where that drive cannot be read (on this host, any drive).
    mask = text.substr(2);
    std::string drive_directory;
    // DOS numbers drives from 1 and keeps 0 for the current one: "c" becomes 'C' - 'A' + 1 = 3.
    uint8_t drive = uint8_t(UpperCode(uint8_t(text[0])) - 'A' + 1);
    directory = machine_.dos.GetCurrentDir(drive, drive_directory) == pc::dos_error::kOk ? Absolute(drive_directory)
                                                                                        : directory_;
  }
}

// Works out the box from the options, the zoom state and columns_, so set those first. Options out
// of range fall back to a centred box, 8 rows and top row 5. Three columns give a width of 43, a
// left edge of 18 and a right edge of 61.
void Dialog::ComputeGeometry() {
  const int screen_rows = screen_.screen_rows();
  const int width = zoomed_ ? kZoomedWidth : columns_ * kCellWidth + 1;
  // The left edge is held to 80 - width so that right_ does not pass column 80.
  left_ = options_.left >= 1 && options_.left <= 80 ? std::min<int>(options_.left, 80 - width) : (80 - width) / 2;
  left_ = std::max(left_, 1);
  right_ = left_ + width;
  rows_ = options_.rows >= 1 && options_.rows <= 23 ? options_.rows : 8;
  top_ = options_.top >= 1 && options_.top <= screen_rows - 2 ? options_.top : 5;
  // The info area takes four rows including its separator, and is dropped when the list would
  // start too near the bottom of the screen.
  const bool info = options_.info_area && top_ + 4 < screen_rows - 2;
  list_top_ = info ? top_ + 4 : top_;
  bottom_ = list_top_ + rows_ + 1;
  // A box that runs off the screen slides up with its row count kept. On 25 rows, top 18 with 10
  // rows and the info area would end at 33; it is moved to bottom 25, list top 14, top 10.
  if (bottom_ > screen_rows) {
    bottom_ = screen_rows;
    list_top_ = bottom_ - rows_ - 1;
    top_ = info ? list_top_ - 4 : list_top_;
    // Many rows and the info area do not fit together: the list gives way.
    if (top_ < 1) {
      top_ = 1;
      list_top_ = info ? 5 : 1;
      // With 23 rows and the info area on a 25-row screen this leaves 25 - 5 - 1 = 19 rows.
      rows_ = bottom_ - list_top_ - 1;
    }
  }
  // Kept before the long box replaces it, so that ToggleLongBox can go back even after a zoom has
  // recomputed everything.
  normal_bottom_ = bottom_;
  if (long_box_) {
    bottom_ = options_.long_box_bottom;
    rows_ = bottom_ - list_top_ - 1;
  }
}

// Reads into the caller's listing and leaves the dialog's own fields alone, which lets ChangeTo
// throw away a failed read.
uint16_t Dialog::Fetch(const std::string& directory, const std::string& mask, Listing& listing) const {
  // Clears bit 3, the DOS volume label bit, along with the two highest bits.
  const uint8_t attributes = options_.attribute_mask & 0x37;
  const uint8_t files = attributes & ~pc::dos_attr::kDirectory;
  if (options_.directories_allowed || options_.directory_mode) {
    // When directories are the sole attribute asked for, the file mask is ignored so that it does
    // not filter directory names.
    if (attributes == pc::dos_attr::kDirectory) return ReadEntries(directory + "*.*", attributes, true, listing);
    return ReadFilesThenDirectories(directory, mask, files, listing);
  }
  return ReadEntries(directory + mask, files, false, listing);
}

// Direction plays no part here: Shown applies ascending_ when entries are read, so flipping it
// needs no new sort.
void Dialog::Sort() {
  if (order_ != SortOrder::kDos) SortEntries(listing_.entries, order_, current_name_);
}

// Holds up the program for the length of the tone, then silences the speaker, which would
// otherwise go on sounding.
void Dialog::Tone() {
  machine_.speaker.Sound(kBadDirectoryHz);
  machine_.Delay(kBadDirectoryMs);
  machine_.speaker.NoSound();
}

// A directory that cannot be read (or, from the change-directory box, one
// that holds nothing) gives the tone and leaves the old listing as it was.
bool Dialog::ChangeTo(const std::string& directory, const std::string& mask, bool tone_when_empty) {
  DrawBox();
  BlinkInList("Reading files");
  // Read into a separate listing so that a failure leaves listing_, directory_ and file_mask_
  // agreeing with one another.
  Listing fresh;
  uint16_t code = Fetch(directory, mask, fresh);
  if (code != pc::dos_error::kOk || (tone_when_empty && fresh.entries.empty())) {
    Tone();
    DrawAll();
    return false;
  }
  directory_ = directory;
  // Callers may pass file_mask_ itself as the mask; assigning a string to itself does no harm.
  file_mask_ = mask;
  listing_ = std::move(fresh);
  Sort();
  // The old positions belong to the old listing and could lie beyond the end of the new one.
  first_ = current_ = 1;
  DrawAll();
  return true;
}

// Clears the list and puts a blinking message on its middle row, the fourth of 8. The message
// stays until a later draw replaces it, so the caller must repaint.
void Dialog::BlinkInList(std::string_view text) {
  screen_.ClearArea(left_ + 1, list_top_ + 1, right_ - 1, bottom_ - 1, options_.colours[4], list_background());
  screen_.PutCentred(left_ + 1, right_ - 1, list_top_ + 1 + (rows_ - 1) / 2, uint8_t(options_.colours[4] | kBlink),
                     list_background(), text);
}

// Paints the frame and empties the inside. The list part is cleared a second time because its
// background may differ from the frame's.
void Dialog::DrawBox() {
  screen_.FramedArea(left_, top_, right_, bottom_, options_.colours[0], options_.colours[1], options_.frame);
  if (list_top_ != top_) {
    // Spans both frame columns, so its end pieces replace the frame's vertical lines and join up
    // with them.
    std::string separator(size_t(right_ - left_ + 1), char(0xC4));
    separator.front() = char(0xC3);  // "├"
    separator.back() = char(0xB4);   // "┤"
    screen_.PutText(left_, list_top_, FrameAttribute(), separator);
  }
  screen_.ClearArea(left_ + 1, list_top_ + 1, right_ - 1, bottom_ - 1, options_.colours[4], list_background());
}

void Dialog::PutHint(int column, int row, std::string_view key, std::string_view text) {
  screen_.PutText(column, row, TitleAttribute(), key);
  screen_.PutText(column + int(key.size()), row, FrameAttribute(), " " + std::string(text));
}

// Fills the three rows above the separator. One or two columns are too narrow for the full set of
// hints, so they get the path, the select hint and the file count.
void Dialog::DrawInfo() {
  if (list_top_ == top_) return;
  const int inside = right_ - left_ - 3;  // from left + 2 to right - 2
  std::string path = directory_ + file_mask_;
  // Keeps the tail of a long path, where the mask is. With 12 cells inside, the arrow is followed
  // by the last 11 characters.
  if (int(path.size()) > inside) path = char(17) + path.substr(path.size() - size_t(inside - 1));  // "◄"
  // The listing holds directories as well, so they are taken off to leave the files.
  const int files = entry_count() - listing_.directory_count;
  if (!zoomed_ && columns_ < 3) {
    screen_.PutText(left_ + 2, top_ + 1, FrameAttribute(), path);
    PutHint(left_ + 2, top_ + 2, kEnterHint, "Select");
    PutHint(left_ + 2, top_ + 3, "Files:", std::to_string(files));
    return;
  }
  if (options_.help_allowed) PutHint(left_ + 2, top_ + 1, "F1", "Help");
  // The 7 is the blank plus "Select", and must follow that word if it changes.
  const int select_width = int(kEnterHint.size()) + 7;
  PutHint(left_ + 1 + (right_ - left_ - 1 - select_width) / 2, top_ + 1, kEnterHint, "Select");
  // "Space Toggle" is 12 characters, which ends it at right_ - 2, level with the byte total two
  // rows below.
  if (options_.zoom_toggle_allowed) PutHint(right_ - 1 - 12, top_ + 1, "Space", "Toggle");
  screen_.PutText(left_ + 2, top_ + 2, FrameAttribute(), path);
  screen_.PutText(left_ + 2, top_ + 3, FrameAttribute(), "Matching files: " + std::to_string(files));
  std::string total = "Total bytes: " + std::to_string(listing_.total_bytes);
  screen_.PutText(right_ - 1 - int(total.size()), top_ + 3, FrameAttribute(), total);
}

void Dialog::DrawList() {
  screen_.ClearArea(left_ + 1, list_top_ + 1, right_ - 1, bottom_ - 1, options_.colours[4], list_background());
  if (entry_count() == 0) {
    screen_.PutCentred(left_ + 1, right_ - 1, list_top_ + 1, options_.colours[4], list_background(), "No files ... ");
    return;
  }
  for (int k = first_; k <= last_visible(); ++k) {
    const DirEntry& e = Shown(k);
    // The current entry is tested first, so a directory under the bar takes the bar's colours.
    uint8_t attribute = k == current_          ? Attribute(options_.colours[6], options_.colours[7])
                        : e.is_directory()    ? Attribute(options_.colours[5], list_background())
                                              : Attribute(options_.colours[4], list_background());
    // Entries run across, then down. With 3 columns and first_ at 1, entry 5 has offset 4: second
    // column, second row.
    int column = left_ + 1 + (k - first_) % columns_ * kCellWidth;
    int row = list_top_ + 1 + (k - first_) / columns_;
    screen_.PutText(column, row, attribute, " " + (zoomed_ ? ZoomedText(e) : GridText(e)) + " ");
  }
}

void Dialog::KeepVisible() {
  // The upper bound is at least 1 because std::clamp needs bounds in order, even for an empty
  // listing. The loops below scroll by whole rows to keep the columns in line.
  current_ = std::clamp(current_, 1, std::max(entry_count(), 1));
  while (current_ < first_) first_ = std::max(first_ - columns_, 1);
  while (current_ > last_visible()) first_ += columns_;
}

// The window whose bottom row holds entry n.
void Dialog::PlaceLastAtBottom(int n) {
  // Steps back to the start of n's row, then up by the other rows. For n = 50, 3 columns and 8
  // rows: 50 - 1 - 21 = 28, a window of 28 to 51.
  first_ = std::max(n - (n - 1) % columns_ - columns_ * (rows_ - 1), 1);
}

// Moves window and bar a page on together, so the bar holds its place in the window until the end
// of the list comes near.
void Dialog::PageDown() {
  const int n = entry_count();
  if (current_ == n) return;
  if (last_visible() < n) {
    first_ += page();
    current_ += page();
    if (first_ + page() - 1 > n) {
      // Pulls the window back so that the last row sits at the bottom. With 50 entries on a 3 by 8
      // grid, first_ goes from 25 to 49 and is then set to 28.
      PlaceLastAtBottom(n);
      while (current_ < first_) current_ += columns_;
      current_ = std::min(current_, n);
    }
  } else {
    // The end is already in view, so the bar moves and the window stays.
    current_ = std::min(current_ + page(), n);
  }
}

// Needs a listing that is not empty; Run sees to that by calling FileNameBox instead of Act when
// there are no entries.
void Dialog::Choose() {
  const DirEntry& e = Shown(current_);
  if (!e.is_directory()) {
    End(0, directory_ + e.full_name);
    return;
  }
  // The parent goes through Absolute to take out the "..", so directory_ does not grow with each
  // step up.
  std::string directory = e.is_parent() ? Absolute(directory_ + "..") : directory_ + e.full_name + "/";
  if (options_.directory_mode) {
    // The closing separator is cut off for the caller, except for the root, which would be left
    // empty.
    End(0, directory.size() > 1 ? directory.substr(0, directory.size() - 1) : directory);
    return;
  }
  ChangeTo(directory, file_mask_, false);
}

// Switches between the grid and one wide column and keeps the same entry current. The geometry
// must be computed before page() is used, since rows_ may change with it.
void Dialog::ToggleZoom() {
  RestoreUnderBox();
  zoomed_ = !zoomed_;
  columns_ = zoomed_ ? 1 : std::clamp<int>(options_.columns, 1, kMaxColumns);
  ComputeGeometry();
  // Starts the page that holds the current entry: with 24 to a page, entry 30 gives 29 / 24 * 24 +
  // 1 = 25.
  first_ = (current_ - 1) / page() * page() + 1;
  if (first_ + page() - 1 > entry_count()) PlaceLastAtBottom(entry_count());
  DrawAll();
}

void Dialog::ToggleLongBox() {
  const int long_bottom = options_.long_box_bottom;
  if (!long_box_) {
    // The long box must reach below the present one and still fit the screen, otherwise the key
    // does nothing.
    if (long_bottom <= bottom_ || long_bottom > screen_.screen_rows()) return;
    RestoreUnderBox();
    long_box_ = true;
    bottom_ = long_bottom;
  } else {
    RestoreUnderBox();
    long_box_ = false;
    bottom_ = normal_bottom_;
  }
  rows_ = bottom_ - list_top_ - 1;
  // Shrinking can leave the current entry below the window, so its row becomes the bottom one.
  if (current_ > last_visible()) PlaceLastAtBottom(current_);
  DrawAll();
}

// Leaves the "Sorting files" message up; Act redraws the list after this returns.
void Dialog::SetOrder(SortOrder order) {
  if (!options_.sorting_allowed || order == order_) return;
  order_ = order;
  BlinkInList("Sorting files");
  Sort();
  first_ = current_ = 1;
}

// Asks for a name, a mask or a directory. A mask or directory leads to ChangeTo, a plain name ends
// the picker. first_character is the key that opened the box, or 0 for an empty field.
void Dialog::FileNameBox(int first_character, bool empty_list) {
  std::vector<uint16_t> under;
  screen_.CopyScreenOut(under, saved_screen_.size());
  screen_.FramedArea(kInputLeft, top_, kInputRight, top_ + 2, options_.colours[0], options_.colours[1], kInputFrame);
  screen_.PutCentred(kInputLeft, kInputRight, top_, options_.colours[2], options_.colours[1],
                     empty_list ? "  No files  - enter filename  " : "  Enter filename (or Esc)  ");
  std::string answer = first_character ? std::string(1, char(first_character)) : std::string();
  // Escape is treated as an empty answer: it returns to the list, or ends with status 3 if there
  // is no list to return to.
  if (input_.ReadField(answer, kInputWidth, kInputLeft + 1, top_ + 1) == code::kEscape) answer.clear();
  screen_.CopyScreenIn(under, under.size());
  if (answer.empty()) {
    if (empty_list) End(3);
    return;
  }
  // A bare drive such as "C:" becomes "C:*.*" and so takes the mask path below.
  if (answer.back() == ':') answer += "*.*";
  answer = Slashes(answer);
  if (answer.find_first_of("*?") != std::string::npos || answer.back() == pc::kPathSeparator) {
    std::string directory, mask;
    SplitMask(answer, directory, mask);
    // An empty directory is accepted here; Run then finds no entries and opens this box again.
    ChangeTo(directory, mask, false);
    return;
  }
  // A name with no path belongs to the directory on display. Otherwise the answer is returned as
  // typed, apart from its slashes.
  bool bare = answer.find_first_of(":/") == std::string::npos;
  End(0, bare ? directory_ + answer : answer);
}

void Dialog::ChangeDirectoryBox() {
  std::vector<uint16_t> under;
  screen_.CopyScreenOut(under, saved_screen_.size());
  // The box reaches 54 columns to the right, so 25 is the last left edge used as it is (25 + 54 =
  // 79).
  const int left = left_ > 25 ? kInputLeft : left_;
  screen_.FramedArea(left, top_, left + 54, top_ + 2, options_.colours[0], options_.colours[1], kInputFrame);
  screen_.PutCentred(left, left + 54, top_, options_.colours[2], options_.colours[1], "  Directory of Files  ");
  std::string answer = directory_ + file_mask_;
  int exit_code = input_.ReadField(answer, kInputWidth, left + 1, top_ + 1);
  // The input box is removed before ChangeTo draws, as its area may reach outside the picker's
  // own.
  screen_.CopyScreenIn(under, under.size());
  if (exit_code == code::kEscape) return;
  std::string directory, mask;
  SplitMask(answer, directory, mask);
  // Unlike the file name box, this one refuses a directory without entries and keeps the old
  // listing.
  ChangeTo(directory, mask, true);
}

// Lists the keys that the options allow. The tests here match those in Act, so change both
// together.
void Dialog::KeyHelp() {
  std::vector<uint16_t> under;
  screen_.CopyScreenOut(under, saved_screen_.size());
  const int top = screen_.screen_rows() / 2 - 8, bottom = top + 13;
  screen_.FramedArea(kInputLeft, top, kInputRight, bottom, options_.colours[0], options_.colours[1], kHelpFrame);
  screen_.PutCentred(kInputLeft, kInputRight, top, uint8_t(options_.colours[2] | kBlink), options_.colours[1],
                     " press any key ... ");
  // Indexed by the number of the sort order. Run admits 1 to 6 from the options, so a new order
  // needs a name here too.
  static constexpr const char* kOrderNames[] = {" DOS", " DOS", " NAME", " EXT", " SIZE", " TIME", " NAME"};
  std::string current = std::string(" Current: ") + kOrderNames[int(order_)] +
                        (ascending_ ? " in ASCENDING order" : " in DESCENDING order") +
                        (zoomed_ ? " (Zoomed) " : " (not zoomed) ");
  screen_.PutCentred(kInputLeft, kInputRight, bottom, options_.colours[2], options_.colours[1], current);
  auto line = [&](int n, std::string_view key, std::string_view text) {
    screen_.PutText(kInputLeft + 2, top + n, TitleAttribute(), key);
    screen_.PutText(kInputLeft + 9, top + n, FrameAttribute(), text);
  };
  if (options_.sorting_allowed) {
    line(2, "Alt-D", "sort in native DOS order");
    line(3, "Alt-N", "sort alphabetically by file Name");
    line(4, "Alt-E", "sort alphabetically by file Extension");
    line(5, "Alt-S", "sort by file Size");
    line(6, "Alt-T", "sort by date/Time of file");
    line(7, "Alt-O", "sort in ascending or descending Order");
  } else {
    screen_.PutText(kInputLeft + 2, top + 3, TitleAttribute(), "SORTING DISABLED");
  }
  if (options_.long_box_allowed) line(9, "Alt-Z", "toggle long/short box size");
  if (options_.directories_allowed) {
    line(11, "Alt-C", "change to new drive/directory");
    line(12, "Alt-B", "backup to parent directory");
  }
  // Any key closes the help, and its code is dropped rather than acted on.
  input_.PickerReadKey();
  screen_.CopyScreenIn(under, under.size());
}

// Carries out one key or mouse code. Cases that break have moved the bar or changed the order and
// share the redraw at the end; cases that return have done their own drawing or changed nothing.
void Dialog::Act(int c, bool special) {
  const int n = entry_count();
  // Column of the current entry, counted from 0; this holds because first_ begins a row.
  const int in_row = (current_ - first_) % columns_;
  if (!special) {
    if (c == code::kEnter) Choose();
    else if (c == code::kEscape && options_.escape_allowed) End(1);
    else if (c == code::kSpace && options_.zoom_toggle_allowed) ToggleZoom();
    else if (c >= 33 && c <= 126 && options_.typing_allowed) FileNameBox(c, false);
    return;
  }
  switch (c) {
    case code::kLeftButton: Choose(); return;
    case code::kRightButton:
      if (options_.escape_allowed) End(1);
      return;
    case code::kHome:
      // A zoomed list has one column, where the start of the row would be no move at all, so Home
      // goes to the first entry.
      current_ = zoomed_ ? 1 : current_ - in_row;
      break;
    case code::kEnd:
      current_ = zoomed_ ? n : std::min(current_ - in_row + columns_ - 1, n);
      if (zoomed_ && current_ > last_visible()) PlaceLastAtBottom(n);
      break;
    case code::kCtrlHome: current_ = first_ = 1; break;
    case code::kCtrlEnd:
      if (n > last_visible()) PlaceLastAtBottom(n);
      current_ = n;
      break;
    case code::kLeft: current_ = std::max(current_ - 1, 1); break;
    case code::kRight: current_ = std::min(current_ + 1, n); break;
    case code::kUp:
    case code::kMouseUp:
      if (current_ > columns_) current_ -= columns_;
      break;
    case code::kDown:
    case code::kMouseDown:
      // Without an entry straight below, the bar stays put rather than jump to another column.
      if (current_ + columns_ <= n) current_ += columns_;
      break;
    case code::kMouseLeft:
      // The mouse stays within the row, while the arrow keys run on into the next or previous one.
      if (in_row > 0) --current_;
      break;
    case code::kMouseRight:
      if (in_row < columns_ - 1 && current_ < last_visible()) ++current_;
      break;
    case code::kPgUp:
      if (current_ != 1) {
        first_ = std::max(first_ - page(), 1);
        current_ = std::max(current_ - page(), 1);
      }
      break;
    case code::kPgDn: PageDown(); break;
    case code::kAltD: SetOrder(SortOrder::kDos); break;
    case code::kAltN: SetOrder(SortOrder::kName); break;
    case code::kAltE: SetOrder(SortOrder::kExtension); break;
    case code::kAltS: SetOrder(SortOrder::kSize); break;
    case code::kAltT: SetOrder(SortOrder::kTime); break;
    case code::kAltO:
      if (!options_.sorting_allowed) return;
      // Flipping the direction renumbers the entries on display, so the bar goes back to the top.
      ascending_ = !ascending_;
      first_ = current_ = 1;
      break;
    case code::kAltZ:
      if (options_.long_box_allowed) ToggleLongBox();
      return;
    case code::kAltC:
      if (options_.directories_allowed) ChangeDirectoryBox();
      return;
    case code::kAltB:
      // The root has no parent.
      if (options_.directories_allowed && directory_.size() > 1) ChangeTo(Absolute(directory_ + ".."), file_mask_, false);
      return;
    case code::kF1:
      if (options_.help_allowed) KeyHelp();
      return;
    default: return;
  }
  // Runs before the drawing, since several cases move current_ without moving the window.
  KeepVisible();
  DrawList();
}

// Saves screen and cursor, reads the first listing, then loops over keys until End is called. Once
// the screen is saved, both success and failure pass through the restoring lines at the end.
PickResult Dialog::Run(std::string_view mask) {
  zoomed_ = options_.start_zoomed;
  ascending_ = options_.ascending == 1;
  order_ = options_.sort_order >= 1 && options_.sort_order <= 6 ? SortOrder(options_.sort_order) : SortOrder::kDos;
  columns_ = zoomed_ ? 1 : std::clamp<int>(options_.columns, 1, kMaxColumns);

  const size_t screen_words = size_t(screen_.screen_rows()) * pc::TextVideo::kColumns;
  // Two bytes are needed for each cell, 4000 for 80 by 25. The test comes before any drawing, so
  // this return has nothing to restore.
  if (machine_.dos.MaxAvail() < screen_words * 2) return {2, {}};
  screen_.CopyScreenOut(saved_screen_, screen_words);
  // Taken before HideCursor, or the hidden state would be saved as the caller's.
  const PickerCursor cursor = screen_.SavePickerCursor();
  screen_.HideCursor();

  std::string cwd;
  if (machine_.dos.GetCurrentDir(0, cwd) != pc::dos_error::kOk) {
    End(99);
  } else {
    // Set before SplitMask, which falls back on it for a mask without a path.
    directory_ = WithSlash(cwd);
    std::string directory, file_mask;
    SplitMask(mask, directory, file_mask);
    ComputeGeometry();
    DrawBox();
    BlinkInList("Reading files");
    // There is no earlier listing to protect, so this reads straight into listing_.
    if (Fetch(directory, file_mask, listing_) != pc::dos_error::kOk) {
      End(99);
    } else {
      directory_ = directory;
      file_mask_ = file_mask;
      Sort();
      DrawAll();
      while (!done_) {
        if (entry_count() == 0) {
          FileNameBox(0, true);
          continue;
        }
        // The key must be read first, because last_was_special() is asked about it on the next
        // line.
        int c = UpperCode(input_.PickerReadKey());
        Act(c, input_.last_was_special());
      }
    }
  }
  // The box may be left on the screen if the options say so, but the cursor is put back either
  // way.
  if (options_.restore_screen) screen_.CopyScreenIn(saved_screen_, saved_screen_.size());
  screen_.RestorePickerCursor(cursor);
  return {status_, status_ == 0 ? path_ : std::string()};
}

}  // namespace

void ResetPickerOptions(PickerOptions& options, bool colour_display) {
  options = PickerOptions{};
  // The pairs give bright text on black for frame and titles, normal brightness for directories,
  // and black on white for the current entry.
  if (!colour_display) options.colours = {15, 0, 15, 0, 15, 7, 0, 7};
}

// The dialog is a temporary that lasts until Run returns, so the references it holds stay valid
// and nothing carries over between calls.
PickResult PickFile(pc::Machine& machine, const PickerOptions& options, std::string_view mask) {
  return Dialog(machine, options).Run(mask);
}

}  // namespace picker
