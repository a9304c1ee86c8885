#include "install/install_plan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "catalog/content_hash.h"
#include "install/folder_files.h"
#include "install/game_target.h"
#include "install/install_run.h"
#include "support/archive_builder.h"
#include "support/folder_fixture.h"
#include "support/temp_folder.h"

namespace korvane::install {
namespace {

using fixtures::ArchiveFormat;
using testing::Bytes;

// Bytes that begin as an Unreal package does.
fixtures::Bytes Package(const std::string& text) { return Bytes("\xC1\x83\x2A\x9E" + text); }

// "install Maps/DM-A.ut2" for each item of each source, in order.
std::vector<std::string> Lines(const std::vector<SourcePlan>& plan) {
  std::vector<std::string> lines;
  for (const SourcePlan& source : plan) {
    for (const PlanItem& item : source.items) {
      lines.push_back(std::string(ActionWord(item.action)) + " " + item.place.folder + "/" +
                      item.place.name);
    }
  }
  return lines;
}

class InstallPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.IsValid());
    folder_.MakeFolder("game/System");
    Result<GameTarget> game = GameTarget::Open(folder_.path() + "game");
    ASSERT_TRUE(game) << game.error().Text();
    game_ = std::move(*game);
  }

  std::string Put(const std::string& name, const fixtures::Bytes& bytes) const {
    return folder_.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }

  testing::TempFolder folder_;
  std::optional<GameTarget> game_;
};

TEST_F(InstallPlanTest, AUmodPlacesItsFilesByItsOwnFolders) {
  const std::string umod =
      Put("Pack.umod", fixtures::WriteUmod({{"Maps\\DM-U.ut2", Package("m")},
                                            {"system\\UPkg.u", Package("u")},
                                            {"System\\UPkg.ini", Bytes("i")},
                                            {"System\\Manifest.ini", Bytes("")},
                                            {"Help\\Notes.txt", Bytes("n")}}));
  const std::vector<SourcePlan> plan = PlanInstall(*game_, {umod}, false);
  EXPECT_EQ(Lines(plan), (std::vector<std::string>{"install Maps/DM-U.ut2", "install System/UPkg.u",
                                                   "install System/UPkg.ini", "skip /Manifest.ini",
                                                   "install Help/Notes.txt"}));
}

TEST_F(InstallPlanTest, AMemberTheReaderPassedOverIsNamedAndNeverWritten) {
  const std::string zip = Put(
      "Big.zip",
      fixtures::WriteArchive(ArchiveFormat::kZipStored, {{"DM-Big.ut2", fixtures::Bytes(4096, 'x')},
                                                         {"readme.txt", Bytes("small")}}));
  archive::Limits limits;
  limits.member_bytes = 1024;
  std::vector<SourcePlan> plan = PlanInstall(*game_, {zip}, false, limits);
  EXPECT_EQ(Lines(plan),
            (std::vector<std::string>{"install Help/readme.txt", "unread Maps/DM-Big.ut2"}));
  EXPECT_FALSE(PlanIsWhole(plan));
  EXPECT_EQ(CarryOut(*game_, plan.front()).written.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "game/Maps"));
}

TEST_F(InstallPlanTest, TwoFilesForOnePlaceDoNotBothLand) {
  const std::string first = Put("a/Tex.utx", Package("one"));
  const std::string same = Put("b/TEX.utx", Package("one"));
  const std::string other = Put("c/tex.utx", Package("two"));
  const std::vector<SourcePlan> plan = PlanInstall(*game_, {first, same, other}, true);
  EXPECT_EQ(Lines(plan),
            (std::vector<std::string>{"install Textures/Tex.utx", "same Textures/TEX.utx",
                                      "conflict Textures/tex.utx"}));
  EXPECT_EQ(plan[2].items.front().why, "another file of this name is in the input");
}

TEST_F(InstallPlanTest, AFileThatAppearsAfterThePlanIsNotOverwritten) {
  const std::string zip =
      Put("Pack.zip", fixtures::WriteArchive(ArchiveFormat::kZip, {{"DM-Race.ut2", Package("map")},
                                                                   {"Race.utx", Package("tex")}}));
  std::vector<SourcePlan> plan = PlanInstall(*game_, {zip}, false);
  ASSERT_EQ(Lines(plan),
            (std::vector<std::string>{"install Maps/DM-Race.ut2", "install Textures/Race.utx"}));
  Put("game/Maps/DM-Race.ut2", Bytes("someone else's"));
  const CarriedOut carried = CarryOut(*game_, plan.front());
  ASSERT_EQ(carried.failed.size(), 1u);
  EXPECT_EQ(carried.failed.front()->place.name, "DM-Race.ut2");
  EXPECT_EQ(carried.failed.front()->action, Action::kRefused);
  ASSERT_EQ(carried.written.size(), 1u);
  EXPECT_EQ(carried.written.front().name, "Race.utx");
  std::ifstream in(folder_.path() + "game/Maps/DM-Race.ut2");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's");
}

TEST_F(InstallPlanTest, WritingNeverTakesAnotherFilesPlaceNorLeavesATemporary) {
  const std::string folder = folder_.MakeFolder("files");
  Put("files/Taken.utx", Bytes("theirs"));
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const Status taken = WriteNewFile(fd.get(), "Taken.utx", Bytes("mine"));
  ASSERT_FALSE(taken);
  EXPECT_FALSE(taken.error().Text().empty());
  EXPECT_EQ(taken.error().cause, EEXIST);
  const Status free = WriteNewFile(fd.get(), "Free.utx", Bytes("mine"));
  EXPECT_TRUE(free) << free.error().Text();
  const Status replaced =
      ReplaceKeepingOld(fd.get(), "Taken.utx", "Taken.utx.korvane-backup", Bytes("new"));
  EXPECT_TRUE(replaced) << replaced.error().Text();
  EXPECT_FALSE(ReplaceKeepingOld(fd.get(), "Free.utx", "Taken.utx.korvane-backup", Bytes("x")));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Free.utx", "Taken.utx", "Taken.utx.korvane-backup"}));
  const FolderNames index = FolderNames::Read(fd.get());
  EXPECT_EQ(LookAt(fd.get(), "free.UTX", index).name, "Free.utx");
  EXPECT_EQ(LookAt(fd.get(), "Free.utx", index).hash,
            catalog::ContentHash(std::string_view("mine")));
  EXPECT_EQ(FreeBackupName(fd.get(), "Taken.utx", index), "Taken.utx.korvane-backup-2");
}

TEST_F(InstallPlanTest, StockPackagesArePassedOverAndAnythingNamedAPackageMustBeOne) {
  const std::string zip =
      Put("Pack.zip",
          fixtures::WriteArchive(ArchiveFormat::kZip, {{"System/Engine.u", Bytes("not the engine")},
                                                       {"DM-Real.ut2", Package("map")},
                                                       {"Fake.utx", Bytes("a picture, renamed")},
                                                       {"Empty.usx", {}},
                                                       {"Empty.txt", {}}}));
  const std::vector<SourcePlan> stock_only =
      PlanInstall(*game_, {Put("Core.u", Bytes("x"))}, false);
  EXPECT_EQ(Lines(stock_only), (std::vector<std::string>{"stock System/Core.u"}));
  EXPECT_TRUE(PlanIsWhole(stock_only));

  const std::vector<SourcePlan> plan = PlanInstall(*game_, {zip}, false);
  EXPECT_EQ(Lines(plan),
            (std::vector<std::string>{"stock System/Engine.u", "install Maps/DM-Real.ut2",
                                      "refused Textures/Fake.utx", "refused StaticMeshes/Empty.usx",
                                      "install Help/Empty.txt"}));
  EXPECT_EQ(plan.front().items[2].why, "not an Unreal package");
}

TEST_F(InstallPlanTest, OnlyRegularFilesAreReadAsSources) {
  const std::string package = Put("Real.utx", Package("tex"));
  folder_.MakeFolder("Folder.zip");
  ASSERT_EQ(::mkfifo((folder_.path() + "Pipe.zip").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder_.path() + "Zero.zip");
  std::filesystem::create_symlink(package, folder_.path() + "Link.utx");
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {"/dev/zero", "not a regular file (a device or a pipe); never read"},
      {"/dev/urandom", "not a regular file (a device or a pipe); never read"},
      {folder_.path() + "Pipe.zip", "not a regular file (a device or a pipe); never read"},
      {folder_.path() + "Zero.zip", "a link; name the file it leads to"},
      {folder_.path() + "Link.utx", "a link; name the file it leads to"},
      {folder_.path() + "Folder.zip", "a folder; name the archives or packages in it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<SourcePlan> plan = PlanInstall(*game_, {c.path}, false);
    EXPECT_EQ(plan.front().error, c.error);
    EXPECT_TRUE(plan.front().items.empty());
  }
}

// Every entry under `folder`, hidden ones too, with its size.
std::map<std::string, std::uintmax_t> Entries(const std::string& folder) {
  std::map<std::string, std::uintmax_t> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    entries[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
  }
  return entries;
}

// Planning reads each file once and keeps the bytes of those to write where no name of the
// game shows them; carrying out puts exactly those bytes in place. A dry run keeps none.
TEST_F(InstallPlanTest, ThePlanKeepsTheBytesToWriteOutOfSightUntilCarriedOut) {
  fixtures::Bytes large = Package("large");
  large.resize(3u << 20, 'L');  // past what is held in memory
  const std::string zip =
      Put("Pack.zip", fixtures::WriteArchive(
                          ArchiveFormat::kZip,
                          {{"DM-Big.ut2", large}, {"Small.utx", Package("s")}, {"Notes.txt", {}}}));
  folder_.MakeFolder("game/Textures");
  const auto before = Entries(folder_.path() + "game");

  const std::vector<SourcePlan> dry = PlanInstall(*game_, {zip}, false, {}, Staging::kHashOnly);
  std::vector<SourcePlan> plan = PlanInstall(*game_, {zip}, false);
  EXPECT_EQ(Lines(dry), Lines(plan));
  EXPECT_EQ(Lines(plan),
            (std::vector<std::string>{"install Maps/DM-Big.ut2", "install Textures/Small.utx",
                                      "install Help/Notes.txt"}));
  for (std::size_t k = 0; k < plan.front().items.size(); ++k) {
    EXPECT_FALSE(dry.front().items[k].staged.kept());
    EXPECT_TRUE(plan.front().items[k].staged.kept());
    EXPECT_EQ(dry.front().items[k].hash, plan.front().items[k].hash);
  }
  EXPECT_EQ(plan.front().items.front().hash, catalog::ContentHash(large));
  EXPECT_EQ(Entries(folder_.path() + "game"), before);

  EXPECT_EQ(CarryOut(*game_, plan.front()).written.size(), 3u);
  std::ifstream in(folder_.path() + "game/Maps/DM-Big.ut2", std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) ==
              std::string(large.begin(), large.end()));
  EXPECT_EQ(Entries(folder_.path() + "game").size(), before.size() + 5);  // Maps, Help, 3 files
}

// A source's hash (the record's) is of its whole file, though it is read once as its members
// are: members passed over, a UMOD's directory and a zip's own lie between them.
TEST_F(InstallPlanTest, EachSourceIsHashedWholeWhileItIsRead) {
  fixtures::Bytes shot(300000, 's');
  const struct {
    const char* name;
    fixtures::Bytes bytes;
  } cases[] = {
      {"Pack.zip", fixtures::WriteArchive(
                       ArchiveFormat::kZip,
                       {{"DM-A.ut2", Package("a")}, {"shot.jpg", shot}, {"B.utx", Package("b")}})},
      {"Pack.7z", fixtures::WriteArchive(ArchiveFormat::kSevenZip,
                                         {{"DM-A.ut2", Package("a")}, {"shot.jpg", shot}})},
      {"Pack.umod", fixtures::WriteUmod({{"Maps\\DM-A.ut2", Package("a")}})},
      {"DM-Plain.ut2", Package("plain")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put(c.name, c.bytes);
    for (const Staging staging : {Staging::kStage, Staging::kHashOnly}) {
      const std::vector<SourcePlan> plan = PlanInstall(*game_, {path}, false, {}, staging);
      EXPECT_EQ(plan.front().error, "");
      EXPECT_EQ(plan.front().hash, catalog::ContentHash(c.bytes));
    }
  }
}

// The VmSize of this process, in bytes.
[[maybe_unused]] std::uint64_t AddressSpace() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) << 10;
  }
  return 0;
}

// Three archives whose members together are far more than the memory allowed, each member
// less: planning and carrying out must hold no more than a member at a time.
TEST_F(InstallPlanTest, NoSourceIsHeldInMemoryWhole) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory needs more address space than the limit";
#else
  constexpr std::size_t kMember = 16u << 20;
  std::vector<std::string> zips;
  for (const char* pack : {"A", "B", "C"}) {
    fixtures::Bytes one = Package(pack);
    one.resize(kMember, 0);
    fixtures::Bytes two = one;
    two[5] = 1;
    zips.push_back(
        Put(std::string("Pack") + pack + ".zip",
            fixtures::WriteArchive(ArchiveFormat::kZip, {{std::string(pack) + "One.utx", one},
                                                         {std::string(pack) + "Two.usx", two}})));
  }
  archive::Limits limits;
  limits.ratio = 1u << 16;  // zeros inflate far
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for two members more than the process holds now: not for the six.
    const rlimit limit{AddressSpace() + 2 * kMember, AddressSpace() + 2 * kMember};
    ::setrlimit(RLIMIT_AS, &limit);
    try {
      std::vector<SourcePlan> plan = PlanInstall(*game_, zips, false, limits);
      std::size_t written = 0;
      for (SourcePlan& source : plan) written += CarryOut(*game_, source).written.size();
      ::_exit(written == 6 ? 0 : 3);
    } catch (...) {
      ::_exit(4);  // out of memory
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the install died: signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::filesystem::file_size(folder_.path() + "game/StaticMeshes/CTwo.usx"), kMember);
#endif
}

}  // namespace
}  // namespace korvane::install
