#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "archive_fixture.h"
#include "support/table_package_builder.h"

namespace korvane::archive {
namespace {

using fixtures::PutI32;

std::vector<std::string> SkippedNames(const ArchiveReport& report, Trouble why) {
  std::vector<std::string> names;
  for (const SkippedMember& skipped : report.skipped) {
    if (skipped.why == why) names.push_back(skipped.name);
  }
  return names;
}

std::vector<std::string> Keys(const std::map<std::string, Bytes>& taken) {
  std::vector<std::string> keys;
  for (const auto& [name, bytes] : taken) keys.push_back(name);
  return keys;
}

Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

class HostileArchiveTest : public ArchiveTest {};

TEST_F(HostileArchiveTest, NamesAreCleanedAndLinksAndDevicesPassedOver) {
  const std::string path = Write(
      "evil.tar.gz",
      fixtures::WriteArchive(ArchiveFormat::kTarGz,
                             {{"../../evil.ut2", Map()},
                              {"/abs/DM-B.ut2", Map()},
                              {"C:\\x\\DM-C.ut2", Map()},
                              {"Maps/link.ut2", {}, ArchiveItem::Kind::kSymlink, "/etc/passwd"},
                              {"Maps/hard.ut2", {}, ArchiveItem::Kind::kHardlink, "../../evil.ut2"},
                              {"dev/null", {}, ArchiveItem::Kind::kDevice}}));
  ArchiveReport report;
  const std::map<std::string, Bytes> taken = Taken(path, &report);
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(Keys(taken), (std::vector<std::string>{"abs/DM-B.ut2", "evil.ut2", "x/DM-C.ut2"}));
  EXPECT_EQ(SkippedNames(report, Trouble::kLink),
            (std::vector<std::string>{"Maps/link.ut2", "Maps/hard.ut2"}));
  EXPECT_EQ(SkippedNames(report, Trouble::kSpecialFile), std::vector<std::string>{"dev/null"});
  // Reading wrote nothing anywhere.
  EXPECT_EQ(
      std::distance(std::filesystem::recursive_directory_iterator(folder_.path().toStdString()),
                    std::filesystem::recursive_directory_iterator()),
      1);
}

// A stored zip whose headers state a size other than the member holds.
TEST_F(HostileArchiveTest, AMemberWhoseStatedSizeLiesIsNotHandedOn) {
  Bytes zip = fixtures::WriteArchive(ArchiveFormat::kZipStored, {{"Maps/DM-A.ut2", Map()}});
  const auto lie = static_cast<std::int32_t>(Map().size() - 100);
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (zip[at] != 'P' || zip[at + 1] != 'K') continue;
    if (zip[at + 2] == 1 && zip[at + 3] == 2) PutI32(zip, at + 24, lie);  // central directory
    if (zip[at + 2] == 3 && zip[at + 3] == 4) PutI32(zip, at + 22, lie);  // local header
  }
  ArchiveReport report;
  const std::map<std::string, Bytes> taken = Taken(Write("lies.zip", zip), &report);
  EXPECT_TRUE(taken.empty());
  ASSERT_EQ(report.skipped.size(), 1u) << report.error;
  EXPECT_EQ(report.skipped[0].name, "Maps/DM-A.ut2");
}

// A 1 GiB member stated by a few kilobytes of zip: the memory it names is never asked for at once,
// so a reader under a memory limit stays alive and passes the lying member over.
TEST_F(HostileArchiveTest, AStatedSizeIsNotReservedPastTheCaps) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory needs more address space than the limit";
#else
  Bytes zip = fixtures::WriteArchive(ArchiveFormat::kZipStored, {{"Maps/DM-A.ut2", Map()}});
  const std::int32_t lie = 0x3FF00000;
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (zip[at] != 'P' || zip[at + 1] != 'K') continue;
    if (zip[at + 2] == 1 && zip[at + 3] == 2) PutI32(zip, at + 24, lie);  // central directory
    if (zip[at + 2] == 3 && zip[at + 3] == 4) PutI32(zip, at + 22, lie);  // local header
  }
  const std::string path = Write("claims.zip", zip);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for the program and a reader's usual buffers, not for the gibibyte the zip names.
    const rlimit limit{768u << 20, 768u << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    try {
      ArchiveReport report;
      const std::map<std::string, Bytes> taken = Taken(path, &report);
      ::_exit(taken.empty() && report.skipped.size() == 1 ? 0 : 3);
    } catch (...) {
      ::_exit(4);  // out of memory
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the reader died: signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

struct CapCase {
  const char* label;
  Limits limits;
  Trouble why;
  std::vector<std::string> taken;
  bool stops;
};

TEST_F(HostileArchiveTest, BombsRunIntoTheCapsAndTheCappedMemberIsNamed) {
  const std::string path =
      Write("bomb.zip", fixtures::WriteArchive(ArchiveFormat::kZip, {{"small.txt", Zeros(1000)},
                                                                     {"bomb.ut2", Zeros(8 << 20)},
                                                                     {"after.txt", Zeros(1000)}}));
  const auto limits = [](auto change) {
    Limits limits;
    change(limits);
    return limits;
  };
  const CapCase cases[] = {
      {"member cap",
       limits([](Limits& l) { l.member_bytes = 1 << 20; }),
       Trouble::kMemberCap,
       {"after.txt", "small.txt"},
       false},
      {"archive cap",
       limits([](Limits& l) { l.archive_bytes = 2 << 20; }),
       Trouble::kArchiveCap,
       {"small.txt"},
       true},
      {"ratio",
       limits([](Limits& l) { l.ratio_free_bytes = 1 << 20; }),
       Trouble::kRatioCap,
       {"small.txt"},
       true},
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.label);
    ArchiveReport report;
    const std::map<std::string, Bytes> taken = Taken(path, &report, c.limits);
    EXPECT_EQ(Keys(taken), c.taken);
    EXPECT_EQ(SkippedNames(report, c.why), std::vector<std::string>{"bomb.ut2"});
    EXPECT_EQ(report.error.empty(), !c.stops) << report.error;
  }
}

TEST_F(HostileArchiveTest, TheMemberCountAndTheDepthAreCapped) {
  std::vector<ArchiveItem> many;
  for (int k = 0; k < 5; ++k) many.push_back({"m" + std::to_string(k), {'x'}});
  Limits three;
  three.members = 3;
  ArchiveReport report;
  EXPECT_EQ(
      Taken(Write("many.zip", fixtures::WriteArchive(ArchiveFormat::kZip, many)), &report, three)
          .size(),
      3u);
  EXPECT_NE(report.error, "");

  Bytes nested = fixtures::WriteArchive(ArchiveFormat::kZip, {{"DM-Deep.ut2", Map()}});
  for (const char* name : {"d.zip", "c.zip", "b.zip"}) {
    nested = fixtures::WriteArchive(ArchiveFormat::kZip, {{name, nested}});
  }
  const MemberListing listing = ListMembers(Write("a.zip", nested));
  EXPECT_TRUE(listing.members.empty());
  EXPECT_EQ(SkippedNames(listing.report, Trouble::kTooDeep),
            std::vector<std::string>{"b.zip//c.zip//d.zip"});
}

TEST_F(HostileArchiveTest, NestedBytesCountTowardsTheOuterArchivesCaps) {
  const Bytes inner = fixtures::WriteArchive(ArchiveFormat::kZip, {{"bomb.ut2", Zeros(8 << 20)}});
  const std::string path =
      Write("outer.zip", fixtures::WriteArchive(ArchiveFormat::kZip, {{"inner.zip", inner}}));
  Limits limits;
  limits.archive_bytes = 4 << 20;
  ArchiveReport report;
  EXPECT_TRUE(Taken(path, &report, limits).empty());
  EXPECT_EQ(SkippedNames(report, Trouble::kArchiveCap),
            std::vector<std::string>{"inner.zip//bomb.ut2"});
}

TEST_F(HostileArchiveTest, UmodDirectoriesThatPointOutsideTheFileAreRefused) {
  const Bytes good = fixtures::WriteUmod({{"Maps\\DM-A.ut2", Map()}});
  const std::size_t trailer = good.size() - 20;
  const std::size_t directory = Map().size();
  struct Damage {
    const char* label;
    std::size_t at;
    std::int32_t value;
  };
  const Damage damages[] = {
      {"directory offset", trailer + 4, static_cast<std::int32_t>(good.size() + 5)},
      {"total size", trailer + 8, static_cast<std::int32_t>(good.size() + 1)},
      // count 1, name length 15 + the name: the offset, then the size.
      {"file offset", directory + 2 + 15, static_cast<std::int32_t>(good.size())},
      {"file size", directory + 2 + 15 + 4, static_cast<std::int32_t>(Map().size() + 1)},
      {"file count", directory, 0x7F7F7F7F},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.label);
    Bytes bytes = good;
    PutI32(bytes, damage.at, damage.value);
    ArchiveReport report;
    EXPECT_TRUE(Taken(Write("bad.umod", bytes), &report).empty());
    EXPECT_NE(report.error, "");
  }
}

TEST_F(HostileArchiveTest, Uz2ChunksMustInflateToTheirStatedSize) {
  const Bytes good = fixtures::WriteUz2(Map());
  struct Damage {
    const char* label;
    std::int32_t inflated;  // stated size of the first chunk
    bool layout_error;
  };
  const Damage damages[] = {
      {"less", 32767, false}, {"more than a chunk", 40000, true}, {"none", 0, true}};
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.label);
    Bytes bytes = good;
    PutI32(bytes, 4, damage.inflated);
    ArchiveReport report;
    EXPECT_TRUE(Taken(Write("DM-A.ut2.uz2", bytes), &report).empty());
    if (damage.layout_error) {
      EXPECT_NE(report.error, "");
    } else {
      EXPECT_EQ(SkippedNames(report, Trouble::kDamaged), std::vector<std::string>{"DM-A.ut2"});
    }
  }
}

// Cut or scribbled over, an archive of any kind gives an error or names members passed
// over; whatever it still hands on is whole.
TEST_F(HostileArchiveTest, TruncatedAndCorruptedArchivesFailCleanly) {
  const std::vector<ArchiveItem> items = {{"Maps/DM-A.ut2", Map()}, {"Maps/DM-B.ut2", OtherMap()}};
  struct Damaged {
    const char* name;
    Bytes bytes;
    std::size_t scribble_from_end;  // where scribbling starts; 0: at a third of the file
  };
  // A UMOD keeps no check of its contents, so only its directory can be seen damaged.
  const Damaged archives[] = {
      {"a.zip", fixtures::WriteArchive(ArchiveFormat::kZip, items), 0},
      {"a.7z", fixtures::WriteArchive(ArchiveFormat::kSevenZip, items), 0},
      {"a.tar.xz", fixtures::WriteArchive(ArchiveFormat::kTarXz, items), 0},
      {"a.tar.gz", fixtures::WriteArchive(ArchiveFormat::kTarGz, items), 0},
      {"a.umod", fixtures::WriteUmod({{"Maps\\DM-A.ut2", Map()}, {"Maps\\DM-B.ut2", OtherMap()}}),
       70},
      {"DM-A.ut2.uz2", fixtures::WriteUz2(Map()), 0},
  };
  for (const auto& [name, bytes, scribble_from_end] : archives) {
    for (const bool cut : {true, false}) {
      SCOPED_TRACE(std::string(name) + (cut ? " cut" : " scribbled"));
      Bytes damaged = bytes;
      if (cut) {
        damaged.resize(damaged.size() * 2 / 3);
      } else {
        const std::size_t from =
            scribble_from_end == 0 ? damaged.size() / 3 : damaged.size() - scribble_from_end;
        for (std::size_t at = from; at < from + 64; ++at) damaged[at] ^= 0x5A;
      }
      ArchiveReport report;
      const std::map<std::string, Bytes> taken = Taken(Write(name, damaged), &report);
      EXPECT_FALSE(report.ok());
      for (const auto& [member, member_bytes] : taken) {
        EXPECT_TRUE(member_bytes == (member.ends_with("DM-B.ut2") ? OtherMap() : Map())) << member;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::archive
