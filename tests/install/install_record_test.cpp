#include "install/install_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::install {
namespace {

const std::string kHead =
    "korvane install record 1\nsource\t/d/DM-Foo.zip\nhash\t00000000000000ff\ngame\t/g/\n";

TEST(InstallRecord, ReadsBackWhatItWrites) {
  const InstallRecord record{
      "/d/DM-Foo.zip",
      0xff,
      "/g/",
      {{"Maps", "DM-Foo.ut2", 0x1234, "", 0},
       {"Textures", "My Tex.utx", 0xfedcba9876543210, "My Tex.utx.korvane-backup", 42}},
      {"Textures", "Help"}};
  const std::string text = RecordText(record);
  std::string error;
  const std::optional<InstallRecord> back = ParseRecord(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(RecordText(*back), text);
  EXPECT_EQ(back->files[1].backup_hash, 42u);
  EXPECT_EQ(back->files[1].hash, 0xfedcba9876543210u);
  EXPECT_EQ(back->folders, (std::vector<std::string>{"Textures", "Help"}));
}

TEST(InstallRecord, ControlBytesInTheSourceDoNotBreakTheLines) {
  const InstallRecord record{"/d/a\nfile\tMaps\tx.ut2\t0000000000000000.zip", 0, "/g/", {}, {}};
  std::string error;
  const std::optional<InstallRecord> back = ParseRecord(RecordText(record), error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(back->files.empty());
}

TEST(InstallRecord, PathsComeBackByteForByteAndProgressIsKept) {
  InstallRecord record{"/d/back\\slash\x01.zip", 1, "/g\tame\n\\x41/", {}, {}};
  record.files = {{"Maps", "A.ut2", 1, "", 0}, {"Help", "B.txt", 2, "", 0}};
  record.done = false;
  record.undone = {1};
  std::string error;
  const std::optional<InstallRecord> back = ParseRecord(RecordText(record), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->source, record.source);
  EXPECT_EQ(back->game, record.game);
  EXPECT_FALSE(back->done);
  EXPECT_EQ(back->undone, (std::vector<std::size_t>{1}));
  // An uninstall adds its progress line by line; one cut short by a kill is not read.
  const std::optional<InstallRecord> cut =
      ParseRecord(RecordText(record) + UndoneLine(0) + "undo", error);
  ASSERT_TRUE(cut) << error;
  EXPECT_EQ(cut->undone, (std::vector<std::size_t>{1, 0}));
}

TEST(InstallRecord, RecordsOfTheFirstFormatAreReadAsFinished) {
  const std::string text =
      "korvane install record 1\nsource\t/d/a\\x41.zip\nhash\t00000000000000ff\ngame\t/g/\n"
      "file\tMaps\tx.ut2\t0000000000000001\nfolder\tMaps\n";
  std::string error;
  const std::optional<InstallRecord> back = ParseRecord(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(back->done);
  EXPECT_EQ(back->source, "/d/a\\x41.zip") << "nothing was escaped then";
  EXPECT_EQ(back->files.size(), 1u);
}

TEST(InstallRecord, AnyLineOutOfShapeRefusesTheWholeRecord) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"no format line", "source\t/x\n"},
      {"a name that climbs", kHead + "file\tMaps\t../x.ut2\t0000000000000000\n"},
      {"a name with a folder", kHead + "file\tMaps\tsub/x.ut2\t0000000000000000\n"},
      {"a folder the game has not", kHead + "file\tEtc\tx.ut2\t0000000000000000\n"},
      {"a folder that climbs", kHead + "file\t..\tx.ut2\t0000000000000000\n"},
      {"a short hash", kHead + "file\tMaps\tx.ut2\t1234\n"},
      {"a hash that is no number", kHead + "file\tMaps\tx.ut2\t000000000000000g\n"},
      {"a backup without its hash", kHead + "file\tMaps\tx.ut2\t0000000000000000\tx.bak\n"},
      {"a backup that climbs",
       kHead + "file\tMaps\tx.ut2\t0000000000000000\t../x.bak\t0000000000000000\n"},
      {"a relative game",
       "korvane install record 1\nsource\t/s\nhash\t0000000000000000\n"
       "game\tg/\n"},
      {"no game", "korvane install record 1\nsource\t/s\nhash\t0000000000000000\n"},
      {"an unknown line", kHead + "remove\t/etc/passwd\n"},
      {"a made folder that climbs", kHead + "folder\t../Maps\n"},
      {"a made folder not as the game spells it", kHead + "folder\tmaps\n"},
      {"a carriage return", kHead + "file\tMaps\tx.ut2\t0000000000000000\r\n"},
      {"an undone line naming no file", kHead + "file\tMaps\tx.ut2\t0000000000000000\nundone\t1\n"},
      {"an undone line that is no number", kHead + "undone\t-1\n"},
      {"a state of the first format", kHead + "state\tintent\n"},
      {"an unknown state",
       "korvane install record 2\nsource\t/s\nhash\t0000000000000000\ngame\t/g/\nstate\tmaybe\n"},
      {"an escape cut short",
       "korvane install record 2\nsource\t/s\\x4\nhash\t0000000000000000\ngame\t/g/\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ParseRecord(c.text, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace korvane::install
