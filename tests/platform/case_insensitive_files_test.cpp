/*
 * Tests for the case-insensitive file helpers, each in a fresh folder from FolderTest with its
 * Write, Read and Files helpers. Lookup prefers the exact name and otherwise finds another case. A
 * write replaces the name and removes its other-case twins, and removal can spare the exact name.
 * Pattern characters are taken literally, and writes go through a temporary beside the name that
 * does not survive a failure.
 */
#include "platform/case_insensitive_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/unique_fd.h"
#include "support/folder_fixture.h"

namespace korvane {
namespace {

class CaseInsensitiveFilesTest : public testing::FolderTest {};

TEST_F(CaseInsensitiveFilesTest, ResolvesTheExactNameFirstThenAnyOtherCase) {
  Write("B_0.DDS", {1});
  // With only B_0.DDS present, the lowercase request resolves to it. Once b_0.dds exists too, the
  // exact name wins, and a name with no match comes back unchanged.
  EXPECT_EQ(ResolveIgnoringCase(folder_ + "b_0.dds"), folder_ + "B_0.DDS");
  EXPECT_TRUE(FileExistsIgnoringCase(folder_ + "b_0.dds"));
  Write("b_0.dds", {2});
  EXPECT_EQ(ResolveIgnoringCase(folder_ + "b_0.dds"), folder_ + "b_0.dds");
  EXPECT_EQ(ResolveIgnoringCase(folder_ + "none.dds"), folder_ + "none.dds");
  Write("\xC4.dds", {3});  // Latin-1 letters are not folded
  EXPECT_FALSE(FileExistsIgnoringCase(folder_ + "\xE4.dds"));
  EXPECT_FALSE(FileExistsIgnoringCase(folder_ + "none.dds"));
}

TEST_F(CaseInsensitiveFilesTest, WritingRemovesTheOtherCaseNamesAndRemovingTakesThemAll) {
  Write("B_0.dds", {1, 2, 3, 4});
  Write("b_0.Dds", {5});
  // Two other-case variants exist before the write; afterward only the requested spelling remains,
  // holding the new bytes.
  ASSERT_TRUE(ReplaceFileIgnoringCase(folder_ + "B_0.DDS", std::vector<std::uint8_t>{9}));
  EXPECT_EQ(Files(), std::vector<std::string>{"B_0.DDS"});
  EXPECT_EQ(Read("B_0.DDS"), std::vector<std::uint8_t>{9});

  Write("b_0.dds", {1});
  // Removal is asked with a third spelling and still finds b_0.dds.
  RemoveIgnoringCase(folder_ + "B_0.dds");
  EXPECT_TRUE(Files().empty());
}

// One removal for both jobs: all the variants, or all but the exact name, whichever exist.
TEST_F(CaseInsensitiveFilesTest, RemovingCanKeepTheExactName) {
  struct Case {
    ExactName exact;
    std::vector<std::string> present;
    std::vector<std::string> left;
  };
  // With kKeep the exact b_0.dds is spared when present. When it is absent, as in the third case,
  // every variant goes. B_1.dds never matches.
  const Case cases[] = {
      {ExactName::kRemove, {"B_0.DDS", "b_0.dds", "B_1.dds"}, {"B_1.dds"}},
      {ExactName::kKeep, {"B_0.DDS", "b_0.dds", "B_1.dds"}, {"B_1.dds", "b_0.dds"}},
      {ExactName::kKeep, {"B_0.DDS", "b_0.Dds"}, {}},
      {ExactName::kKeep, {"b_0.dds"}, {"b_0.dds"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.present) +
                 (c.exact == ExactName::kKeep ? " keeping b_0.dds" : " removing all"));
    for (const std::string& name : c.present) Write(name, {1});
    RemoveIgnoringCase(folder_ + "b_0.dds", c.exact);
    EXPECT_EQ(Files(), c.left);
    // Leftovers are cleared so each case starts from an empty folder.
    for (const std::string& name : Files()) std::filesystem::remove(folder_ + name);
  }
}

TEST_F(CaseInsensitiveFilesTest, AMapNameWithPatternCharactersIsTakenLiterally) {
  Write("DM-[x]*?_0.dds", {1});
  Write("DM-x_0.dds", {2});
  // Brackets, stars and question marks match only themselves, so DM-x_0.dds is neither read nor
  // removed.
  EXPECT_EQ(ReadFileIgnoringCase(folder_ + "dm-[X]*?_0.DDS"), std::vector<std::uint8_t>{1});
  RemoveIgnoringCase(folder_ + "DM-[x]*?_0.dds");
  EXPECT_EQ(Files(), std::vector<std::string>{"DM-x_0.dds"});
}

TEST_F(CaseInsensitiveFilesTest, AWriteThatCannotHappenSaysWhy) {
  const Status written =
      ReplaceFileIgnoringCase(folder_ + "gone/B.inf", std::vector<std::uint8_t>{1});
  ASSERT_FALSE(written);
  const std::string error = written.error().Text();
  // The error text names the path that could not be written.
  EXPECT_NE(error.find("gone/B.inf"), std::string::npos) << error;
  EXPECT_FALSE(ReadFileIgnoringCase(folder_ + "gone/B.inf"));
}

// The name is replaced, never written through: a link pointing out of the folder leaves its
// target alone, a pipe does not block the write, and nothing temporary stays behind.
TEST_F(CaseInsensitiveFilesTest, AWriteReplacesALinkOrAPipeOfItsName) {
  const std::string outside = folder_ + "outside/";
  std::filesystem::create_directory(outside);
  testing::WriteBytes(outside + "target.txt", {7, 7, 7});
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"link out of the folder",
       [&](const std::string& at) { std::filesystem::create_symlink(outside + "target.txt", at); }},
      {"dangling link",
       [&](const std::string& at) { std::filesystem::create_symlink(outside + "none", at); }},
      {"pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder_ + "B.inf";
    std::filesystem::remove(path);
    // Each case puts a different non-regular thing at the name before the write.
    c.make(path);
    ASSERT_TRUE(ReplaceFileIgnoringCase(path, std::vector<std::uint8_t>{1, 2}));
    // symlink_status looks at the name itself, so a link still in place would not count as a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    EXPECT_EQ(Read("B.inf"), (std::vector<std::uint8_t>{1, 2}));
    // The file outside the folder keeps its three bytes.
    EXPECT_EQ(ReadFileIgnoringCase(outside + "target.txt"), (std::vector<std::uint8_t>{7, 7, 7}));
    EXPECT_EQ(Files(), std::vector<std::string>{"B.inf"});
  }
  // A name that cannot be replaced (a folder holds it) keeps what it held, and no temporary.
  std::filesystem::remove(folder_ + "B.inf");
  std::filesystem::create_directory(folder_ + "B.inf");
  const Status replaced = ReplaceFileIgnoringCase(folder_ + "B.inf", std::vector<std::uint8_t>{1});
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().cause, EISDIR) << "the cause, not the clean-up's";
  // The text is the path, a colon and a space, then the strerror message for the cause.
  EXPECT_EQ(replaced.error().Text(), folder_ + "B.inf: " + std::strerror(EISDIR));
  EXPECT_TRUE(Files().empty());
}

// The temporary goes into the folder of the descriptor, whatever the current folder; a write
// that fails part-way leaves none and says why.
TEST_F(CaseInsensitiveFilesTest, ATemporaryIsWrittenBesideItsNameInTheFolderGiven) {
  // A read-only descriptor for the folder; the temporary is written relative to it, not to the
  // current folder.
  const UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder);
  const Result<std::string> temporary =
      WriteTemporaryFor(folder.get(), "B.inf", std::vector<std::uint8_t>{1, 2, 3});
  ASSERT_TRUE(temporary);
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(IsTemporaryName(files[0])) << files[0];
  // The temporary's name starts with a dot and the target name; the rest is whatever
  // IsTemporaryName accepts.
  EXPECT_TRUE(files[0].starts_with(".B.inf")) << files[0];
  EXPECT_EQ(Read(files[0]), (std::vector<std::uint8_t>{1, 2, 3}));
  std::filesystem::remove(folder_ + files[0]);

  // While the hook is installed, writes fail with ENOSPC; passing nullptr removes it so later
  // tests write normally.
  InterruptWritesForTesting([](const std::string&) { return ENOSPC; });
  const Result<std::string> written =
      WriteTemporaryFor(folder.get(), "B.inf", std::vector<std::uint8_t>{1, 2});
  InterruptWritesForTesting(nullptr);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().cause, ENOSPC);
  // The error names the target, not the temporary.
  EXPECT_EQ(written.error().path, "B.inf");
  EXPECT_TRUE(Files().empty());
}

// Only regular files are read: a folder or a pipe with no writer answers nothing, at once.
TEST_F(CaseInsensitiveFilesTest, ReadsNothingFromAFolderOrAPipe) {
  ASSERT_EQ(::mkdir((folder_ + "Dir.inf").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((folder_ + "Pipe.inf").c_str(), 0644), 0);
  // Both the exact and the other-case spellings of the folder and the pipe are tried, and a pipe
  // with no writer must not make the read wait.
  for (const char* name : {"Dir.inf", "dir.INF", "Pipe.inf", "pipe.INF"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadFileIgnoringCase(folder_ + name));
  }
}

}  // namespace
}  // namespace korvane
