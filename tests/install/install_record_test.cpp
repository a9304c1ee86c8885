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
