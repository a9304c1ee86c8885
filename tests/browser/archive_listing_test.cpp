#include "browser/archive_listing.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/folder_browser.h"
#include "browser/listing_text.h"
#include "support/archive_builder.h"
#include "support/temp_folder.h"
#include "support/zip_tool.h"

namespace korvane {
namespace {

using testing::PackageBytes;
using testing::TempFolder;

constexpr std::time_t kPackedTime = 1700000000;

std::vector<std::string> Names(const std::vector<ListingRow>& rows) {
  std::vector<std::string> names;
  for (const ListingRow& row : rows) names.push_back(row.Name);
  return names;
}

// Zips `folder` into `zip` with every file's time kPackedTime.
void ZipAtPackedTime(const TempFolder& folder, const std::string& zip) {
  const timeval both[2] = {{kPackedTime, 0}, {kPackedTime, 0}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    ASSERT_EQ(::utimes(entry.path().c_str(), both), 0) << entry.path();
  }
  ASSERT_EQ(fixtures::ZipFolder(folder.path(), zip), "");
}

// A pack as players download it, made by the zip program: maps in Maps/, one at the top, a
// zip inside it with a map of its own, files that are no maps, and a hidden folder.
class ArchiveListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fixtures::HasZipTool()) GTEST_SKIP() << "the zip program is not installed";
    const TempFolder inner_files;
    inner_files.WriteFile("Maps/DM-Inner.ut2", PackageBytes(126));
    inner_files.WriteFile("Maps/Notes.txt", "inner");
    ZipAtPackedTime(inner_files, pack_files_.path() + "inner.zip");
    // Large enough that listing it must not inflate it whole to be quick.
    pack_files_.WriteFile("Maps/DM-Alpha.ut2", PackageBytes(127, 300000));
    pack_files_.WriteFile("Maps/CTF-Beta.ut2", PackageBytes(120));
    pack_files_.WriteFile("Maps/Entry.ut2", PackageBytes(127));
    pack_files_.WriteFile("Textures/Rock.utx", "texture");
    pack_files_.WriteFile(".hidden/DM-Hidden.ut2", PackageBytes(127));
    pack_files_.WriteFile("DM-Top.ut2", PackageBytes(128));
    pack_files_.WriteFile("Readme.txt", "read me");
    ZipAtPackedTime(pack_files_, Pack());
  }

  std::string Pack() const { return downloads_.path() + "pack.zip"; }

  ArchiveListing Read() const {
    Result<ArchiveListing> listing = ReadArchiveListing(Pack());
    EXPECT_TRUE(listing) << listing.error().Text();
    return listing ? std::move(*listing) : ArchiveListing{};
  }

  TempFolder pack_files_;
  TempFolder downloads_;
};

TEST_F(ArchiveListingTest, ListsEachFolderOfTheArchiveAsAFolderOnDisk) {
  const ArchiveListing listing = Read();
  const struct {
    const char* inner;
    std::vector<std::string> folders;
    std::vector<std::string> archives;
    std::vector<std::string> maps;
  } cases[] = {
      {"", {"Maps", "Textures"}, {"inner.zip"}, {"DM-Top.ut2"}},
      {"Maps/", {}, {}, {"CTF-Beta.ut2", "DM-Alpha.ut2"}},
      {"inner.zip//", {"Maps"}, {}, {}},
      {"inner.zip//Maps/", {}, {}, {"DM-Inner.ut2"}},
      {"Nowhere/", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inner);
    const ArchiveFolderRows rows = ArchiveFolderRowsOf(listing, c.inner);
    std::vector<std::string> folders = Names(rows.folders);
    std::vector<std::string> archives = Names(rows.archives);
    std::vector<std::string> maps = Names(ArchiveMapRows(listing, c.inner, "*"));
    std::sort(folders.begin(), folders.end());
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(folders, c.folders);
    EXPECT_EQ(archives, c.archives);
    EXPECT_EQ(maps, c.maps);
  }
}

// Each map's version comes from its own fifth byte; size and date from its member.
TEST_F(ArchiveListingTest, MapRowsProbeTheirOwnBytes) {
  const ArchiveListing listing = Read();
  const struct {
    const char* inner;
    const char* name;
    const char* type;
    int icon;
    std::uint64_t size;
  } cases[] = {
      {"", "DM-Top.ut2", "2004", kIconPackage2004, 64},
      {"Maps/", "DM-Alpha.ut2", "2004", kIconPackage2004, 300000},
      {"Maps/", "CTF-Beta.ut2", "2003", kIconPackageOther, 64},
      {"inner.zip//Maps/", "DM-Inner.ut2", "2003->2004", kIconPackageOther, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ListingRow> rows = ArchiveMapRows(listing, c.inner, "*");
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&c](const ListingRow& r) { return r.Name == c.name; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->Type, c.type);
    EXPECT_EQ(row->Icon, c.icon);
    EXPECT_EQ(row->Size, SizeText(c.size));
    EXPECT_EQ(row->Date, DateText(kPackedTime));
  }
  const ArchiveFolderRows top = ArchiveFolderRowsOf(listing, "");
  ASSERT_EQ(top.archives.size(), 1u);
  EXPECT_EQ(top.archives[0].Icon, kIconArchive);
  EXPECT_EQ(top.archives[0].Date, DateText(kPackedTime));
  EXPECT_EQ(top.folders[0].Size, " ");
}

TEST_F(ArchiveListingTest, BrowserEntersAndLeavesTheArchive) {
  RowCollector list;
  FolderBrowser browser(list);
  browser.ListPlace(downloads_.path());
  ASSERT_EQ(Names(list.rows), (std::vector<std::string>{"pack.zip"}));
  const std::string top = Pack() + "//";
  EXPECT_EQ(browser.NavigationTarget("pack.zip", kIconArchive), top);
  EXPECT_EQ(browser.ArchiveNeeded(top), Pack());
  EXPECT_EQ(browser.ArchiveNeeded(downloads_.path()), std::nullopt);
  browser.ProvideArchive(std::make_shared<const ArchiveListing>(Read()));
  EXPECT_EQ(browser.ArchiveNeeded(top + "Maps/"), std::nullopt);

  ASSERT_TRUE(browser.Navigate("pack.zip", kIconArchive));
  EXPECT_EQ(browser.CurrentFolder(), top);
  EXPECT_EQ(Names(list.rows),
            (std::vector<std::string>{"pack.zip", "Maps", "Textures", "inner.zip", "DM-Top.ut2"}));
  EXPECT_EQ(list.rows[0].Icon, kIconParent);
  EXPECT_EQ(list.rows[0].Size, downloads_.path());

  ASSERT_TRUE(browser.Navigate("Maps", kIconFolder));
  EXPECT_EQ(browser.CurrentFolder(), top + "Maps/");
  EXPECT_EQ(Names(list.rows), (std::vector<std::string>{"Maps", "CTF-Beta.ut2", "DM-Alpha.ut2"}));
  EXPECT_EQ(list.rows[0].Size, top);
  browser.ChooseFilter("DM");
  EXPECT_EQ(Names(list.rows), (std::vector<std::string>{"Maps", "DM-Alpha.ut2"}));

  std::optional<NavigationStep> up = browser.Navigate("Maps", kIconParent);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->came_from, "Maps");
  EXPECT_EQ(browser.CurrentFolder(), top);
  // A filter change inside the archive keeps its folder and archive rows.
  browser.ChooseFilter("CTF");
  EXPECT_EQ(Names(list.rows),
            (std::vector<std::string>{"pack.zip", "Maps", "Textures", "inner.zip"}));

  ASSERT_TRUE(browser.Navigate("inner.zip", kIconArchive));
  ASSERT_TRUE(browser.Navigate("Maps", kIconFolder));
  browser.ChooseFilter("*");
  EXPECT_EQ(browser.CurrentFolder(), top + "inner.zip//Maps/");
  EXPECT_EQ(Names(list.rows), (std::vector<std::string>{"Maps", "DM-Inner.ut2"}));
  EXPECT_EQ(browser.Navigate("Maps", kIconParent)->came_from, "Maps");
  EXPECT_EQ(browser.Navigate("inner.zip", kIconParent)->came_from, "inner.zip");

  up = browser.Navigate("pack.zip", kIconParent);
  EXPECT_EQ(up->came_from, "pack.zip");
  EXPECT_EQ(browser.CurrentFolder(), downloads_.path());
  EXPECT_EQ(list.rows[0].Icon, kIconParent);
  EXPECT_EQ(list.rows.back().Name, "pack.zip");
}

// A folder listed by path (the window's address) finds its archive's listing the same way;
// without it only the parent row shows.
TEST_F(ArchiveListingTest, BrowserListsAnArchiveFolderByPath) {
  RowCollector list;
  FolderBrowser browser(list);
  const std::string maps = Pack() + "//Maps/";
  browser.ListFolder(maps);
  EXPECT_EQ(Names(list.rows), (std::vector<std::string>{"Maps"}));
  browser.ProvideArchive(std::make_shared<const ArchiveListing>(Read()));
  browser.ListFolder(maps);
  EXPECT_EQ(Names(list.rows), (std::vector<std::string>{"Maps", "CTF-Beta.ut2", "DM-Alpha.ut2"}));
}

TEST_F(ArchiveListingTest, ProgressCountsTheFileAndCanCancel) {
  const std::uint64_t size = std::filesystem::file_size(Pack());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  const Result<ArchiveListing> whole =
      ReadArchiveListing(Pack(), [&calls](std::uint64_t done, std::uint64_t total) {
        calls.emplace_back(done, total);
        return true;
      });
  ASSERT_TRUE(whole) << whole.error().Text();
  ASSERT_FALSE(calls.empty());
  for (const auto& [done, total] : calls) {
    EXPECT_EQ(total, size);
    EXPECT_LE(done, total);
  }

  int asked = 0;
  const Result<ArchiveListing> cancelled =
      ReadArchiveListing(Pack(), [&asked](std::uint64_t, std::uint64_t) { return ++asked < 3; });
  ASSERT_FALSE(cancelled);
  EXPECT_TRUE(IsCancelled(cancelled.error()));
  EXPECT_EQ(asked, 3);
}

TEST(ArchiveListingFailure, NamesWhyAFileCannotBeListed) {
  const TempFolder folder;
  const std::vector<std::uint8_t> zip = fixtures::WriteArchive(
      fixtures::ArchiveFormat::kZip, {{"DM-A.ut2", std::vector<std::uint8_t>(5000, 'a')}});
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;  // empty: any of libarchive's
  } cases[] = {
      {"text.zip", "this is no zip at all", "is not an archive"},
      {"empty.zip", "", "is not an archive"},
      {"cut.zip", std::string(zip.begin(), zip.begin() + 60), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<ArchiveListing> listing = ReadArchiveListing(folder.WriteFile(c.name, c.bytes));
    ASSERT_FALSE(listing);
    EXPECT_FALSE(IsCancelled(listing.error()));
    if (*c.reason != '\0') {
      EXPECT_EQ(listing.error().Reason(), c.reason);
    } else {
      EXPECT_FALSE(listing.error().Reason().empty());
    }
  }
}

}  // namespace
}  // namespace korvane
