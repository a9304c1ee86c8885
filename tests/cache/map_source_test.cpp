#include "cache/map_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "cache/cache_names.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

void Write(const std::string& path, const std::string& bytes, int write_time) {
  std::ofstream(path, std::ios::binary) << bytes;
  const struct timespec times[2] = {{1'700'000'000 + write_time, 5},
                                    {1'700'000'000 + write_time, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// An entry made from DM-A.ut2 as it was, asked about the file as it is now.
TEST(MapSourceTest, AnEntryIsFromTheFileItRecordsAsItWas) {
  const struct Case {
    const char* what;
    const char* now_path;  // "" for the recorded one
    std::string now_bytes;
    int now_time;
    bool same;
  } cases[] = {
      {"unchanged", "", "map", 0, true},
      {"another folder's map of that name", "other/DM-A.ut2", "map", 0, false},
      {"rewritten, same time", "", "map!", 0, false},
      {"touched", "", "map", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder root;
    const std::string cache = root.MakeFolder("MapsDDS");
    root.MakeFolder("other");
    const std::string recorded = root.path() + "DM-A.ut2";
    Write(recorded, "map", 0);
    ASSERT_TRUE(WriteSourceRecord(cache, "DM-A", *SourceOfFile(recorded)));
    Write(cache + "DM-A.inf", "A\r\n", 0);

    const std::string now = *c.now_path ? root.path() + c.now_path : recorded;
    Write(now, c.now_bytes, c.now_time);
    EXPECT_EQ(EntryIsFrom(cache, "DM-A", *SourceOfFile(now)), c.same);
  }
}

TEST(MapSourceTest, WithoutARecordAnEntryIsTrustedUntilItsSourceIsNewer) {
  const struct Case {
    int map_time;
    int info_time;
    bool trusted;
  } cases[] = {{0, 10, true}, {10, 10, true}, {11, 10, false}};
  for (const Case& c : cases) {
    testing::TempFolder root;
    const std::string cache = root.MakeFolder("MapsDDS");
    Write(root.path() + "DM-A.ut2", "map", c.map_time);
    Write(cache + "dm-a.INF", "A\r\n", c.info_time);
    EXPECT_EQ(EntryIsFrom(cache, "DM-A", *SourceOfFile(root.path() + "DM-A.ut2")), c.trusted)
        << c.map_time;
  }
}

// A member is judged by its archive: the member's name and the archive's size and time.
TEST(MapSourceTest, AMemberRecordNamesItsArchive) {
  testing::TempFolder root;
  const std::string cache = root.MakeFolder("MapsDDS");
  const std::string archive = root.path() + "pack\t\n.zip";
  Write(archive, "zip", 0);
  const MapSource member = *SourceOfMember(archive, "Maps/DM-A.ut2", 3, 7);
  ASSERT_TRUE(WriteSourceRecord(cache, "DM-A", member));
  Write(cache + "DM-A.inf", "A\r\n", 0);
  const std::vector<std::uint8_t> bytes = SourceRecordBytes(member);
  const std::string escaped = root.path() + "pack\\x09\\x0A.zip";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "korvane cache source 1\npackage\t" + escaped +
                "//Maps/DM-A.ut2\t3\t7.000000000\narchive\t" + escaped +
                "\t3\t1700000000.000000005\n");
  EXPECT_TRUE(EntryIsFrom(cache, "DM-A", member));
  EXPECT_FALSE(EntryIsFrom(cache, "DM-A", *SourceOfMember(archive, "Other/DM-A.ut2", 3, 7)));
  Write(archive, "zip", 1);
  EXPECT_FALSE(EntryIsFrom(cache, "DM-A", *SourceOfMember(archive, "Maps/DM-A.ut2", 3, 7)));
  EXPECT_FALSE(SourceOfMember(root.path() + "gone.zip", "DM-A.ut2", 3, 7));
}

}  // namespace
}  // namespace korvane
