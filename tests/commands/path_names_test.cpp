// The path routines split a path the DOS way; the picker's mask and first
// entry are made from them.
#include "commands/path_names.h"

#include <gtest/gtest.h>

namespace {

// The drive letter is given in upper case, but name and extension keep their case. Names are cut
// to 8 characters and extensions to 3, and a lone final dot comes back as "." to tell "PIC." from
// "PIC". A dot in a folder, as in maps.old/a, starts no extension.
TEST(PathNames, SplitTheDosWay) {
  struct {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"C:\\MAPS\\SPIRAL.FRM", "C", "\\MAPS", "SPIRAL", "FRM"},
      {"C:\\X.FRM", "C", "\\", "X", "FRM"},
      {"c:X.FRM", "C", "", "X", "FRM"},
      {"ZORVANE!.FRM", "", "", "ZORVANE!", "FRM"},
      {"Zorvane1", "", "", "Zorvane1", ""},
      {"PIC.", "", "", "PIC", "."},
      {"LONGERNAME.TEXT", "", "", "LONGERNA", "TEX"},
      {"/tmp/maps/spiral.frm", "", "/tmp/maps", "spiral", "frm"},
      {"/x.frm", "", "/", "x", "frm"},
      {"maps.old/a", "", "maps.old", "a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(commands::PathDrive(c.path), c.drive) << c.path;
    EXPECT_EQ(commands::PathDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(commands::PathName(c.path), c.name) << c.path;
    EXPECT_EQ(commands::PathExtension(c.path), c.extension) << c.path;
  }
}

TEST(PathNames, ThePickersMaskAndFirstEntry) {
  struct {
    const char* path;
    const char* mask;
    const char* first;
  } cases[] = {
      {"Zorvane1", "*.gph", "ZORVANE1."},
      {"C:\\MAPS\\SPIRAL", "C:\\MAPS/*.gph", "SPIRAL."},
      {"C:\\X", "C:\\*.gph", "X."},
      {"/tmp/maps/pic.gph", "/tmp/maps/*.gph", "PIC.GPH"},
      {"maps/long-name-of-a-picture.jpeg", "maps/*.gph", "LONG-NAME-OF-A-PICTURE.JPEG"},  // as the picker lists it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(commands::FolderMask(c.path, "gph"), c.mask) << c.path;
    EXPECT_EQ(commands::CurrentFileName(c.path), c.first) << c.path;
  }
}

TEST(PathNames, OnlyTheFilesOwnExtensionIsCut) {
  EXPECT_EQ(commands::WithoutExtension("/TMP/MY.DIR/X.FRM"), "/TMP/MY.DIR/X");
  // The cut is at the first dot of the file's name, not the last, so X.V2.FRM becomes X, while the
  // dot in MY.DIR stays.
  EXPECT_EQ(commands::WithoutExtension("C:\\MY.DIR\\X.V2.FRM"), "C:\\MY.DIR\\X");
  EXPECT_EQ(commands::WithoutExtension("PLAIN"), "PLAIN");
}

}  // namespace
