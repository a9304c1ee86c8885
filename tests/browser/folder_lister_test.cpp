#include "browser/folder_lister.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/drive_error.h"
#include "browser/folder_browser.h"
#include "browser/folder_icon.h"
#include "platform/folder_enumeration.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::PackageBytes;
using testing::TempFolder;

std::vector<std::string> Names(const RowCollector& list) {
  std::vector<std::string> names;
  for (const ListingRow& row : list.rows) names.push_back(row.Name);
  return names;
}

const ListingRow& RowNamed(const RowCollector& list, const std::string& name) {
  for (const ListingRow& row : list.rows) {
    if (row.Name == name) return row;
  }
  static const ListingRow kNone{"(missing)", "", "", "", -1};
  return kNone;
}

TEST(FolderIcon, FollowsTheAttributeTable) {
  const struct {
    std::uint32_t attributes;
    const char* name;
    int icon;
  } cases[] = {
      {16, "Maps", kIconFolder},       {48, "Maps", kIconFolder},
      {17, "Maps", kIconMarkedFolder}, {18, "Maps", kIconMarkedFolder},
      {22, "Maps", kIconMarkedFolder}, {19, "Maps", kIconFolder},
      {20, "Maps", kIconSystemFolder}, {21, "Maps", kIconFolder},  // outside the table
      {2064, "Maps", kIconFolder},     {17, "RECYCLED", kIconRecycled},
      {20, "RECYCLED", kIconRecycled}, {16, "Recycled", kIconFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.attributes) + " " + c.name);
    EXPECT_EQ(FolderIcon(c.attributes, c.name), c.icon);
  }
}

class FolderListerTest : public ::testing::Test {
 protected:
  RowCollector list_;
  FolderLister lister_{list_};
  TempFolder temp_;
};

TEST_F(FolderListerTest, ListsFoldersThenMapsEachInNameOrder) {
  temp_.MakeFolder("b");
  temp_.MakeFolder("A");
  temp_.MakeFolder("c");
  temp_.WriteFile("DM-Z.ut2", PackageBytes(127));
  temp_.WriteFile("CTF-A.ut2", PackageBytes(120));
  lister_.ClearListing();
  lister_.ListFolders(temp_.path(), kFolderListingMask);
  lister_.ListMaps(temp_.path(), kMapListingMask, "*");
  EXPECT_EQ(Names(list_), (std::vector<std::string>{"A", "b", "c", "CTF-A.ut2", "DM-Z.ut2"}));
  EXPECT_EQ(lister_.FolderCount(), 3);
  EXPECT_EQ(lister_.MapCount(), 2);
  const ListingRow& folder = list_.rows[0];
  EXPECT_EQ(folder.Size, " ");
  EXPECT_EQ(folder.Type, "");
  EXPECT_EQ(folder.Icon, kIconFolder);
  EXPECT_FALSE(folder.Date.empty());
  // The table holds the same rows at their list positions.
  EXPECT_EQ(lister_.table()[4].Name, "CTF-A.ut2");
  EXPECT_EQ(lister_.table()[5].Size, "  64");
}

// A dot inside a name is no reason to hide a folder; a leading dot is.
TEST_F(FolderListerTest, ListsDottedFoldersButNotDotNamesOrFiles) {
  temp_.MakeFolder("Maps.old");
  temp_.MakeFolder("UT2004-v1.0");
  temp_.MakeFolder(".hidden");
  temp_.MakeFolder("..dots");
  temp_.MakeFolder("Locked", 0555);
  temp_.MakeFolder("RECYCLED");
  temp_.MakeFolder("Recycled");
  temp_.WriteFile("NoExtension", "x");
  temp_.WriteFile("DM-File.ut2", PackageBytes(127));
  std::filesystem::create_symlink(temp_.path() + "Maps.old", temp_.path() + "Link.d");
  std::filesystem::create_symlink(temp_.path() + "NoExtension", temp_.path() + "FileLink");
  lister_.ClearListing();
  lister_.ListFolders(temp_.path(), kFolderListingMask);
  EXPECT_EQ(Names(list_), (std::vector<std::string>{"Link.d", "Locked", "Maps.old", "RECYCLED",
                                                    "Recycled", "UT2004-v1.0"}));
  EXPECT_EQ(RowNamed(list_, "Maps.old").Icon, kIconFolder);
  EXPECT_EQ(RowNamed(list_, "Maps.old").Size, " ");
  EXPECT_EQ(RowNamed(list_, "Locked").Icon, kIconMarkedFolder);
  EXPECT_EQ(RowNamed(list_, "RECYCLED").Icon, kIconRecycled);
  EXPECT_EQ(RowNamed(list_, "Recycled").Icon, kIconFolder);
}

// Archives are told by their names alone (the bytes are not read: junk is listed) and sort
// among themselves after the subfolders; a game filter change keeps them.
TEST_F(FolderListerTest, ListsArchivesAfterTheFoldersByTheirNames) {
  temp_.MakeFolder("b");
  temp_.MakeFolder("A");
  temp_.MakeFolder("dir.zip");  // a folder, whatever its name
  for (const char* name :
       {"z.ZIP",        "pack.7z",           "old.rar",     "m.tar.gz", "n.TGZ",  "o.tar.bz2",
        "p.tbz2",       "q.tar.xz",          "r.txz",       "s.tar",    "a.umod", "b.ut2mod",
        "c.ut4mod",     "DM-Packed.ut2.uz2", ".hidden.zip", "data.bin", "zip",    "notes.txt",
        "DM-Plain.uz2", "archive.zipx"}) {
    temp_.WriteFile(name, "junk");
  }
  temp_.WriteFile("DM-Map.ut2", PackageBytes(127));
  temp_.WriteFile("CTF-Map.ut2", PackageBytes(127));
  const std::vector<std::string> folders_and_archives = {
      "A",        "b",     "dir.zip",   "a.umod",  "b.ut2mod", "c.ut4mod", "DM-Packed.ut2.uz2",
      "m.tar.gz", "n.TGZ", "o.tar.bz2", "old.rar", "p.tbz2",   "pack.7z",  "q.tar.xz",
      "r.txz",    "s.tar", "z.ZIP"};
  FolderBrowser browser(list_);
  browser.ListPlace(temp_.path());
  std::vector<std::string> expected = folders_and_archives;
  expected.insert(expected.end(), {"CTF-Map.ut2", "DM-Map.ut2"});
  EXPECT_EQ(Names(list_), expected);
  const ListingRow& archive = RowNamed(list_, "z.ZIP");
  EXPECT_EQ(archive.Icon, kIconArchive);
  EXPECT_EQ(archive.Type, "");
  EXPECT_EQ(archive.Size, "  4");
  EXPECT_FALSE(archive.Date.empty());
  EXPECT_EQ(RowNamed(list_, "dir.zip").Icon, kIconFolder);

  browser.ChooseFilter("DM");
  expected = folders_and_archives;
  expected.push_back("DM-Map.ut2");
  EXPECT_EQ(Names(list_), expected);
}

TEST_F(FolderListerTest, ProbesTheVersionByte) {
  const struct {
    const char* name;
    std::string bytes;
    const char* type;
    int icon;
  } cases[] = {
      {"DM-V127.ut2", PackageBytes(127), "2004", kIconPackage2004},
      {"DM-V126.ut2", PackageBytes(126), "2003->2004", kIconPackageOther},
      {"DM-V125.ut2", PackageBytes(125), "2003", kIconPackageOther},
      {"DM-V120.ut2", PackageBytes(120), "2003", kIconPackageOther},
      {"DM-V119.ut2", PackageBytes(119), "????", kIconPackageOther},
      {"DM-V128.ut2", PackageBytes(128), "2004", kIconPackage2004},
      {"DM-Short.ut2", PackageBytes(127, 4), "????", kIconPackageOther},
      {"DM-Empty.ut2", "", "????", kIconPackageOther},
  };
  for (const auto& c : cases) temp_.WriteFile(c.name, c.bytes);
  lister_.ListMaps(temp_.path(), kMapListingMask, "DM");
  ASSERT_EQ(list_.rows.size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RowNamed(list_, c.name).Type, c.type);
    EXPECT_EQ(RowNamed(list_, c.name).Icon, c.icon);
  }
  EXPECT_EQ(RowNamed(list_, "DM-Short.ut2").Size, "  4");
  EXPECT_EQ(RowNamed(list_, "DM-Empty.ut2").Size, "  ");
}

TEST_F(FolderListerTest, ListsWhatCanBeReadOfABrokenEntry) {
  std::filesystem::create_symlink(temp_.path() + "gone", temp_.path() + "DM-Gone.ut2");
  lister_.ListMaps(temp_.path(), kMapListingMask, "*");
  ASSERT_EQ(list_.rows.size(), 1u);
  EXPECT_EQ(list_.rows[0].Name, "DM-Gone.ut2");
  EXPECT_EQ(list_.rows[0].Type, "????");
  EXPECT_EQ(list_.rows[0].Size, "");
  EXPECT_EQ(list_.rows[0].Date, "");
}

TEST_F(FolderListerTest, FiltersByGamePrefix) {
  for (const char* name : {"DM-Rankin.ut2", "DOM-Core.ut2", "CTF-Face.ut2", "Face.ut2",
                           "DM-Old.ut2.bak", "dm-lower.UT2"}) {
    temp_.WriteFile(name, PackageBytes(127));
  }
  temp_.MakeFolder("DM-Folder.ut2");  // a folder is no package
  const struct {
    const char* filter;
    std::vector<std::string> names;
  } cases[] = {
      {"*", {"CTF-Face.ut2", "dm-lower.UT2", "DM-Rankin.ut2", "DOM-Core.ut2"}},
      {"DM", {"dm-lower.UT2", "DM-Rankin.ut2"}},
      {"DOM", {"DOM-Core.ut2"}},
      {"ONS", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    lister_.ClearListing();
    lister_.ListMaps(temp_.path(), kMapListingMask, c.filter);
    EXPECT_EQ(Names(list_), c.names);
  }
}

TEST_F(FolderListerTest, ReportsAnUnreadableFolderOnceAndListsNothing) {
  const std::string missing = temp_.path() + "missing/";
  lister_.ClearListing();
  lister_.ListFolders(missing, kFolderListingMask);
  lister_.ListMaps(missing, kMapListingMask, "*");
  EXPECT_TRUE(list_.rows.empty());
  EXPECT_EQ(list_.errors, (std::vector<int>{ENOENT}));
  EXPECT_EQ(DriveErrorMessage(kErrorDriveNotReady), "Drive not ready");
  EXPECT_EQ(DriveErrorMessage(ENOENT), "No such file or directory");
}

TEST_F(FolderListerTest, BrowserWalksWithParentRowsAndRefilters) {
  temp_.MakeFolder("games/ut2004/Maps");
  temp_.WriteFile("games/ut2004/DM-Rankin.ut2", PackageBytes(127));
  temp_.WriteFile("games/ut2004/CTF-Face.ut2", PackageBytes(127));
  FolderBrowser browser(list_);
  browser.ListPlace(temp_.path() + "games/");
  EXPECT_EQ(Names(list_), (std::vector<std::string>{"ut2004"}));  // no parent row

  ASSERT_TRUE(browser.Navigate("ut2004", kIconFolder));
  EXPECT_EQ(browser.CurrentFolder(), temp_.path() + "games/ut2004/");
  EXPECT_EQ(Names(list_),
            (std::vector<std::string>{"ut2004", "Maps", "CTF-Face.ut2", "DM-Rankin.ut2"}));
  EXPECT_EQ(list_.rows[0].Icon, kIconParent);
  EXPECT_EQ(list_.rows[0].Size, temp_.path() + "games/");

  browser.ChooseFilter("DM");
  EXPECT_EQ(Names(list_), (std::vector<std::string>{"ut2004", "Maps", "DM-Rankin.ut2"}));
  EXPECT_FALSE(browser.Navigate("DM-Rankin.ut2", kIconPackage2004));

  ASSERT_TRUE(browser.Navigate("ut2004", kIconParent));
  EXPECT_EQ(browser.CurrentFolder(), temp_.path() + "games/");
  EXPECT_EQ(list_.rows[0].Name, "games");
  EXPECT_EQ(list_.rows[0].Icon, kIconParent);
  EXPECT_EQ(browser.GameFilter(), "DM");
}

TEST_F(FolderListerTest, BrowserEntersADottedFolder) {
  temp_.WriteFile("UT2004-v1.0/DM-Old.ut2", PackageBytes(127));
  FolderBrowser browser(list_);
  browser.ListPlace(temp_.path());
  ASSERT_TRUE(browser.Navigate("UT2004-v1.0", kIconFolder));
  EXPECT_EQ(browser.CurrentFolder(), temp_.path() + "UT2004-v1.0/");
  EXPECT_EQ(Names(list_), (std::vector<std::string>{"UT2004-v1.0", "DM-Old.ut2"}));
}

TEST_F(FolderListerTest, PlaceWithoutFolderEmptiesTheListSilently) {
  temp_.MakeFolder("games");
  FolderBrowser browser(list_);
  browser.ListPlace(temp_.path());
  ASSERT_FALSE(list_.rows.empty());
  browser.ListPlace("");
  EXPECT_TRUE(list_.rows.empty());
  EXPECT_TRUE(list_.errors.empty());
}

}  // namespace
}  // namespace korvane
