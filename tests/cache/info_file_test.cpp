#include "cache/info_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "convert/cache_fixture.h"

namespace korvane {
namespace {

using testing::Bytes;

TEST(InfoFile, FourTextLinesAndAnEmptyFifthEachEndedByCrLf) {
  EXPECT_EQ(InfoFileBytes({"", "", "DeathMatch", ""}), Bytes("\r\n\r\nDeathMatch\r\n\r\n\r\n"));
  EXPECT_EQ(InfoFileBytes({"DM-Foo", "Me", "CTFGame", "Track \x01"}),
            Bytes("DM-Foo\r\nMe\r\nCTFGame\r\nTrack \x01\r\n\r\n"));
}

TEST(InfoFile, ReadersTakeFourLinesEachEndingAtACarriageReturn) {
  struct Case {
    const char* what;
    std::string file;
    InfoLines lines;
  } cases[] = {
      {"as written", "T\r\nA\r\nG\r\nM\r\n\r\n", {"T", "A", "G", "M"}},
      {"music holding a CR", "T\r\nA\r\nG\r\nAb\rCd\r\n\r\n", {"T", "A", "G", "Ab"}},
      {"a LF alone stays", "T\nx\r\nA\r\nG\r\nM\r\n", {"T\nx", "A", "G", "M"}},
      {"CR without LF", "T\rA\rG\rM\r", {"T", "A", "G", "M"}},
      {"cut short", "T\r\nA", {"T", "A", "", ""}},
      {"empty", "", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseInfoFile(Bytes(c.file)), c.lines);
  }
}

class InfoFileTest : public testing::CacheFolderTest {};

TEST_F(InfoFileTest, RoundTripsThroughTheFolderIgnoringCase) {
  ASSERT_TRUE(WriteInfoFile(folder_ + "DM-Abc.INF", {"Title", "Author", "Game", "Music"}));
  EXPECT_EQ(ReadInfoFile(folder_ + "dm-abc.inf"), (InfoLines{"Title", "Author", "Game", "Music"}));
  EXPECT_FALSE(ReadInfoFile(folder_ + "DM-Other.inf"));
  ASSERT_EQ(::mkdir((folder_ + "DM-Dir.inf").c_str(), 0755), 0);
  EXPECT_FALSE(ReadInfoFile(folder_ + "DM-Dir.inf"));
}

}  // namespace
}  // namespace korvane
