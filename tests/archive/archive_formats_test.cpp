#include <sys/time.h>

#include <algorithm>
#include <functional>

#include "archive/container_type.h"
#include "archive_fixture.h"

namespace korvane::archive {
namespace {

struct FormatCase {
  const char* label;
  std::string file_name;
  std::function<Bytes()> build;
  std::vector<std::string> members;  // in order; the first is the sample map
};

class ArchiveFormatsTest : public ArchiveTest {
 protected:
  static std::vector<FormatCase> Cases() {
    const auto map_and_textures = [](ArchiveFormat format) {
      return fixtures::WriteArchive(format, {{"Maps/", {}, ArchiveItem::Kind::kFolder},
                                             {"Maps/DM-KorvaneSunrise.ut2", Map()},
                                             {"Textures/Korvane.utx", OtherMap()}});
    };
    return {
        {"zip with folders",
         "pack.zip",
         [=] { return map_and_textures(ArchiveFormat::kZip); },
         {"Maps/DM-KorvaneSunrise.ut2", "Textures/Korvane.utx"}},
        {"zip without folders",
         "pack.zip",
         [] {
           return fixtures::WriteArchive(ArchiveFormat::kZip, {{"DM-KorvaneSunrise.ut2", Map()}});
         },
         {"DM-KorvaneSunrise.ut2"}},
        {"zip in capitals",
         "PACK.ZIP",
         [] {
           return fixtures::WriteArchive(ArchiveFormat::kZip,
                                         {{"MAPS\\DM-KORVANESUNRISE.UT2", Map()}});
         },
         {"MAPS/DM-KORVANESUNRISE.UT2"}},
        {"zip named as something else",
         "download.bin",
         [=] { return map_and_textures(ArchiveFormat::kZipStored); },
         {"Maps/DM-KorvaneSunrise.ut2", "Textures/Korvane.utx"}},
        {"7z",
         "pack.7z",
         [=] { return map_and_textures(ArchiveFormat::kSevenZip); },
         {"Maps/DM-KorvaneSunrise.ut2", "Textures/Korvane.utx"}},
        {"tar.xz",
         "pack.tar.xz",
         [=] { return map_and_textures(ArchiveFormat::kTarXz); },
         {"Maps/DM-KorvaneSunrise.ut2", "Textures/Korvane.utx"}},
        {"UMOD",
         "pack.ut2mod",
         [] {
           return fixtures::WriteUmod(
               {{"Maps\\DM-KorvaneSunrise.ut2", Map()}, {"System\\Manifest.ini", {'[', ']'}, 3}});
         },
         {"Maps/DM-KorvaneSunrise.ut2", "System/Manifest.ini"}},
        {"UZ2",
         "DM-KorvaneSunrise.ut2.uz2",
         [] { return fixtures::WriteUz2(Map()); },
         {"DM-KorvaneSunrise.ut2"}},
        {"zip inside a zip",
         "outer.zip",
         [] {
           const Bytes inner =
               fixtures::WriteArchive(ArchiveFormat::kZip, {{"Maps/DM-KorvaneSunrise.ut2", Map()}});
           return fixtures::WriteArchive(ArchiveFormat::kZip,
                                         {{"Bundle/inner.zip", inner}, {"readme.txt", {'h', 'i'}}});
         },
         {"Bundle/inner.zip//Maps/DM-KorvaneSunrise.ut2", "readme.txt"}},
        {"zip self-extractor",
         "setup.exe",
         [] {
           // A program's start, then the zip appended, as a self-extractor is made.
           Bytes exe = {'M', 'Z'};
           exe.resize(4096, 0x90);
           const Bytes zip =
               fixtures::WriteArchive(ArchiveFormat::kZip, {{"Maps/DM-KorvaneSunrise.ut2", Map()}});
           exe.insert(exe.end(), zip.begin(), zip.end());
           return exe;
         },
         {"Maps/DM-KorvaneSunrise.ut2"}},
        {"a program beside the map",
         "pack.zip",
         [] {
           Bytes program = {'M', 'Z'};
           program.resize(5000, 0x90);
           return fixtures::WriteArchive(
               ArchiveFormat::kZip,
               {{"Maps/DM-KorvaneSunrise.ut2", Map()}, {"Tools/viewer.exe", program}});
         },
         {"Maps/DM-KorvaneSunrise.ut2", "Tools/viewer.exe"}},
        {"UZ2 inside a 7z",
         "redirect.7z",
         [] {
           return fixtures::WriteArchive(ArchiveFormat::kSevenZip, {{"DM-KorvaneSunrise.ut2.uz2",
                                                                     fixtures::WriteUz2(Map())}});
         },
         {"DM-KorvaneSunrise.ut2.uz2//DM-KorvaneSunrise.ut2"}},
    };
  }
};

TEST_F(ArchiveFormatsTest, ListsEveryMemberAndReadsTheMapWhole) {
  for (const FormatCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    const std::string path = Write(c.file_name, c.build());
    EXPECT_TRUE(IsArchiveFile(path));

    const MemberListing listing = ListMembers(path);
    EXPECT_TRUE(listing.report.ok()) << listing.report.error;
    EXPECT_EQ(Names(listing), c.members);
    ASSERT_FALSE(listing.members.empty());
    EXPECT_EQ(listing.members[0].size, Map().size());

    const ReadMemberResult read = ReadMember(path, c.members[0]);
    ASSERT_TRUE(read.found) << read.report.error;
    EXPECT_TRUE(read.bytes == Map());

    ArchiveReport report;
    const std::map<std::string, Bytes> taken = Taken(path, &report);
    EXPECT_TRUE(report.ok()) << report.error;
    ASSERT_TRUE(taken.contains(c.members[0]));
    EXPECT_TRUE(taken.at(c.members[0]) == Map());

    // The file's own bytes come in order, each once, whichever members are passed over.
    for (const bool first_only : {false, true}) {
      Bytes file;
      const ArchiveReport fed = StreamMembers(
          path,
          [&](const MemberInfo& member) { return !first_only || member.name == c.members[0]; },
          MemberStream{[](const MemberInfo&) {}, [](std::span<const std::uint8_t>) {}, [](bool) {}},
          {},
          [&file](std::span<const std::uint8_t> bytes) {
            file.insert(file.end(), bytes.begin(), bytes.end());
          });
      EXPECT_TRUE(fed.ok()) << fed.error;
      std::ifstream in(path, std::ios::binary);
      EXPECT_TRUE(file == Bytes(std::istreambuf_iterator<char>(in), {}))
          << "the file's bytes as fed differ; first only: " << first_only;
    }
  }
}

// A listing sees the same members, each map with its own first bytes and a time: the one
// the archive states, else that of the archive holding it (a UMOD or UZ2 states none). A
// nested archive is named where it lies, a program that holds none is a plain member.
TEST_F(ArchiveFormatsTest, HeadListingGivesFirstBytesAndTimes) {
  constexpr std::int64_t kStated = 1700000000;  // every member the builder writes
  constexpr std::int64_t kFileTime = 1600000000;
  for (const FormatCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    const std::string path = Write(c.file_name, c.build());
    const timeval both[2] = {{kFileTime, 0}, {kFileTime, 0}};
    ASSERT_EQ(::utimes(path.c_str(), both), 0);
    const bool states_times = c.file_name.ends_with(".ut2mod") || c.file_name.ends_with(".uz2");

    const HeadListing listing = ListMemberHeads(path, 5, {});
    EXPECT_TRUE(listing.report.ok()) << listing.report.error;
    std::vector<std::string> names;
    for (const MemberHead& member : listing.members) {
      SCOPED_TRACE(member.info.name);
      if (member.archive) {
        EXPECT_TRUE(c.members[0].starts_with(member.info.name + "//"));
        continue;
      }
      names.push_back(member.info.name);
      EXPECT_EQ(member.info.mtime, states_times ? kFileTime : kStated);
    }
    EXPECT_EQ(names, c.members);
    const auto map =
        std::find_if(listing.members.begin(), listing.members.end(),
                     [&c](const MemberHead& m) { return m.info.name == c.members[0]; });
    ASSERT_NE(map, listing.members.end());
    EXPECT_TRUE(map->head == Bytes(Map().begin(), Map().begin() + 5));
  }
}

TEST_F(ArchiveFormatsTest, TheSameArchiveReadsTheSameFromMemory) {
  const Bytes zip = fixtures::WriteArchive(ArchiveFormat::kTarGz, {{"a/DM-X.ut2", Map()}});
  std::vector<std::string> names;
  const ArchiveReport report = ReadMembers(
      zip, "pack.tgz", [](const MemberInfo&) { return true; },
      [&](const MemberInfo& member, std::vector<std::uint8_t> bytes) {
        names.push_back(member.name);
        EXPECT_TRUE(bytes == Map());
      });
  EXPECT_TRUE(report.ok()) << report.error;
  EXPECT_EQ(names, std::vector<std::string>{"a/DM-X.ut2"});
}

TEST_F(ArchiveFormatsTest, OnlyWantedMembersReachTheCaller) {
  const std::string path = Write(
      "pack.zip", fixtures::WriteArchive(ArchiveFormat::kZip, {{"Maps/DM-A.ut2", Map()},
                                                               {"Textures/T.utx", OtherMap()}}));
  std::vector<std::string> offered;
  std::vector<std::string> given;
  ReadMembers(
      path,
      [&](const MemberInfo& member) {
        offered.push_back(member.name);
        return member.name.ends_with(".ut2");
      },
      [&](const MemberInfo& member, std::vector<std::uint8_t>) { given.push_back(member.name); });
  EXPECT_EQ(offered, (std::vector<std::string>{"Maps/DM-A.ut2", "Textures/T.utx"}));
  EXPECT_EQ(given, std::vector<std::string>{"Maps/DM-A.ut2"});
}

TEST_F(ArchiveFormatsTest, PackagesAndOtherFilesAreNotArchives) {
  EXPECT_FALSE(IsArchiveFile(Write("DM-KorvaneSunrise.ut2", Map())));
  EXPECT_FALSE(IsArchiveFile(Write("readme.txt", {'h', 'e', 'l', 'l', 'o'})));
  EXPECT_FALSE(IsArchiveFile(Write("empty.zip", {})));
  EXPECT_FALSE(IsArchiveFile(folder_.path().toStdString()));
  const ArchiveReport report = ListMembers(Write("other.dat", {'x', 'y', 'z'})).report;
  EXPECT_EQ(report.error, "not an archive");
}

}  // namespace
}  // namespace korvane::archive
