#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_members.h"
#include "support/archive_builder.h"
#include "support/sample_maps.h"

namespace korvane::archive {

using fixtures::ArchiveFormat;
using fixtures::ArchiveItem;
using fixtures::Bytes;

// The sample maps' bytes, written once for the suite, and a folder to write archives into.
class ArchiveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!samples_.empty()) return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(fixtures::WriteSampleMaps(dir.path()), "");
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
      std::ifstream in(dir.filePath(name).toStdString(), std::ios::binary);
      samples_[name.toStdString()] =
          Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }

  static const Bytes& Sample(const std::string& name) { return samples_.at(name); }
  static const Bytes& Map() { return Sample("DM-KorvaneSunrise.ut2"); }
  static const Bytes& OtherMap() { return Sample("CTF-GlassHarbor.ut2"); }

  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = folder_.path().toStdString() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Every member the filter lets through, by name. The same read streamed must hand on the
  // same members whole and pass over the same ones.
  static std::map<std::string, Bytes> Taken(const std::string& path, ArchiveReport* report,
                                            const Limits& limits = {}) {
    std::map<std::string, Bytes> taken;
    *report = ReadMembers(
        path, [](const MemberInfo&) { return true; },
        [&taken](const MemberInfo& member, std::vector<std::uint8_t> bytes) {
          taken[member.name] = std::move(bytes);
        },
        limits);
    ArchiveReport streamed_report;
    EXPECT_TRUE(Streamed(path, &streamed_report, limits) == taken) << "streamed: " << path;
    EXPECT_EQ(streamed_report.error, report->error);
    EXPECT_EQ(SkippedText(streamed_report), SkippedText(*report));
    return taken;
  }

  // Every member StreamMembers hands on whole, its pieces joined; each piece must come between
  // the member's begin and end.
  static std::map<std::string, Bytes> Streamed(const std::string& path, ArchiveReport* report,
                                               const Limits& limits = {}) {
    std::map<std::string, Bytes> taken;
    std::optional<std::pair<std::string, Bytes>> open;
    MemberStream stream;
    stream.begin = [&open](const MemberInfo& member) {
      EXPECT_FALSE(open) << member.name << " begins inside " << open->first;
      open.emplace(member.name, Bytes());
    };
    stream.bytes = [&open](std::span<const std::uint8_t> bytes) {
      ASSERT_TRUE(open);
      EXPECT_FALSE(bytes.empty());
      open->second.insert(open->second.end(), bytes.begin(), bytes.end());
    };
    stream.end = [&open, &taken](bool whole) {
      ASSERT_TRUE(open);
      if (whole) taken[open->first] = std::move(open->second);
      open.reset();
    };
    *report = StreamMembers(
        path, [](const MemberInfo&) { return true; }, stream, limits);
    EXPECT_FALSE(open) << "never ended: " << open->first;
    return taken;
  }

  static std::vector<std::string> SkippedText(const ArchiveReport& report) {
    std::vector<std::string> lines;
    for (const SkippedMember& skipped : report.skipped) {
      lines.push_back(skipped.name + ": " + skipped.message);
    }
    return lines;
  }

  static std::vector<std::string> Names(const MemberListing& listing) {
    std::vector<std::string> names;
    for (const MemberInfo& member : listing.members) names.push_back(member.name);
    return names;
  }

  QTemporaryDir folder_;

 private:
  static inline std::map<std::string, Bytes> samples_;
};

}  // namespace korvane::archive
