/*
 * Exercises EnumerateFolder, which lists the entries of a folder whose names match a
 * WildcardPattern and whose attributes fit a mask, along with EnumerationError and
 * SystemErrorText. Each test builds a TempFolder, lists it, and compares names sorted by
 * SortedNames or looks entries up with Find, so the order the folder is read in never matters. A
 * listing carries an error number, zero on success, beside its entries; each entry holds a name,
 * attribute bits and, when it could be examined, its size and last write time.
 */
#include "platform/folder_enumeration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_attributes.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::TempFolder;

// Sorting makes the comparison independent of the order in which the entries were read.
std::vector<std::string> SortedNames(const FolderEnumeration& found) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : found.entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// A linear search by exact name; null when no entry has that name.
const FolderEntry* Find(const FolderEnumeration& found, const std::string& name) {
  for (const FolderEntry& entry : found.entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

TEST(EnumerateFolder, MatchesNamesAndAttributeMask) {
  TempFolder temp;
  temp.MakeFolder("Maps");
  temp.MakeFolder("Maps.old");
  temp.MakeFolder(".config");
  temp.WriteFile("README", "x");
  temp.WriteFile("DM-Rankin.ut2", "x");
  temp.WriteFile(".DM-Hidden.ut2", "x");

  // Names without a dot, folders allowed: never "." or "..".
  EXPECT_EQ(SortedNames(EnumerateFolder(temp.path(), WildcardPattern("*."), kAttrFolder)),
            (std::vector<std::string>{"Maps", "README"}));
  // Without the folder bit, folders stay out; without the hidden bit, dot-names do.
  EXPECT_EQ(SortedNames(EnumerateFolder(temp.path(), WildcardPattern("*"), 0)),
            (std::vector<std::string>{"DM-Rankin.ut2", "README"}));
  // The pattern needs a hyphen, so README and the folders drop out, and kAttrHidden lets the
  // dot-name through.
  EXPECT_EQ(SortedNames(EnumerateFolder(temp.path(), WildcardPattern("*-*.ut2"), kAttrHidden)),
            (std::vector<std::string>{".DM-Hidden.ut2", "DM-Rankin.ut2"}));
  const FolderEnumeration all =
      EnumerateFolder(temp.path(), WildcardPattern("*"), kAttrFolder | kAttrHidden);
  EXPECT_EQ(all.error, 0);
  // Six: the three folders and the three files, with "." and ".." never counted.
  EXPECT_EQ(all.entries.size(), 6u);
}

// Folders only: files, and links to files, stay out; links to folders are folders.
TEST(EnumerateFolder, FoldersOnlyLeavesFilesOut) {
  TempFolder temp;
  temp.MakeFolder("Maps.old");
  temp.MakeFolder(".config");
  temp.WriteFile("DM-Rankin.ut2", "x");
  std::filesystem::create_symlink(temp.path() + "Maps.old", temp.path() + "ToFolder");
  std::filesystem::create_symlink(temp.path() + "DM-Rankin.ut2", temp.path() + "ToFile");
  std::filesystem::create_symlink(temp.path() + "missing", temp.path() + "Dangling");
  // Even with both bits set, kFoldersOnly drops DM-Rankin.ut2, ToFile and the dangling link.
  const std::uint32_t mask = kAttrFolder | kAttrHidden;
  EXPECT_EQ(SortedNames(
                EnumerateFolder(temp.path(), WildcardPattern("*"), mask, EntryKinds::kFoldersOnly)),
            (std::vector<std::string>{".config", "Maps.old", "ToFolder"}));
  // With a mask of 0 the folder bit is missing, so folders are refused too and, with files
  // excluded, nothing remains.
  EXPECT_EQ(
      SortedNames(EnumerateFolder(temp.path(), WildcardPattern("*"), 0, EntryKinds::kFoldersOnly)),
      std::vector<std::string>{});
}

TEST(EnumerateFolder, ReadsAttributesSizeAndTime) {
  TempFolder temp;
  // Mode 0555 lacks the owner's write bit, which the listing reports as kAttrReadOnly.
  temp.MakeFolder("Locked", 0555);
  temp.MakeFolder("Open", 0755);
  temp.MakeFolder(".Both", 0555);
  const std::string file = temp.WriteFile("data.bin", std::string(1234, 'x'));
  ::chmod(file.c_str(), 0444);

  const FolderEnumeration found =
      EnumerateFolder(temp.path(), WildcardPattern("*"), kAttrFolder | kAttrHidden);
  ASSERT_EQ(found.error, 0);
  EXPECT_EQ(Find(found, "Locked")->attributes, kAttrFolder | kAttrReadOnly);
  EXPECT_EQ(Find(found, "Open")->attributes, kAttrFolder);
  // The bits add up: a dot-name adds kAttrHidden on top of the folder and read-only bits.
  EXPECT_EQ(Find(found, ".Both")->attributes, kAttrFolder | kAttrReadOnly | kAttrHidden);
  const FolderEntry* data = Find(found, "data.bin");
  EXPECT_EQ(data->attributes, kAttrReadOnly);
  EXPECT_TRUE(data->has_details);
  EXPECT_EQ(data->size, 1234u);
  // Only a positive time is checked, since the exact value depends on when the file was written.
  EXPECT_GT(data->last_write, 0);
}

TEST(EnumerateFolder, ListsAnEntryItCannotExamineByName) {
  TempFolder temp;
  // A dangling link cannot be examined, yet it still matches and is listed with has_details false
  // instead of being dropped or failing the listing.
  std::filesystem::create_symlink(temp.path() + "missing", temp.path() + "DM-Gone.ut2");
  const FolderEnumeration found = EnumerateFolder(temp.path(), WildcardPattern("*"), 0);
  ASSERT_EQ(found.entries.size(), 1u);
  EXPECT_EQ(found.entries[0].name, "DM-Gone.ut2");
  EXPECT_FALSE(found.entries[0].has_details);
}

TEST(EnumerateFolder, FailsOnAFolderItCannotOpen) {
  TempFolder temp;
  temp.WriteFile("file", "x");
  // A folder that cannot be opened gives its error number and no entries, not an empty success.
  const FolderEnumeration missing = EnumerateFolder(temp.path() + "none/", WildcardPattern("*"), 0);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_TRUE(missing.entries.empty());
  // A file path with a trailing slash cannot be opened as a folder and reports ENOTDIR.
  EXPECT_EQ(EnumerateFolder(temp.path() + "file/", WildcardPattern("*"), 0).error, ENOTDIR);
}

TEST(EnumerationError, MapsTheNoMediumFamilyToDriveNotReady) {
  // These four error numbers all become kErrorDriveNotReady, while the others below pass through
  // unchanged.
  for (const int no_medium : {ENOMEDIUM, EIO, ENODEV, ENXIO}) {
    SCOPED_TRACE("errno " + std::to_string(no_medium));
    EXPECT_EQ(EnumerationError(no_medium), kErrorDriveNotReady);
  }
  for (const int other : {ENOENT, EACCES, ENOTDIR}) {
    SCOPED_TRACE("errno " + std::to_string(other));
    EXPECT_EQ(EnumerationError(other), other);
  }
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
}

}  // namespace
}  // namespace korvane
