#include "collection/cache_ini.h"

#include <gtest/gtest.h>

#include "collection/game_paths.h"

namespace korvane::collection {
namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789ABCDEF";

TEST(ParseCacheIni, TakesPlainEntriesOfItsSectionOnly) {
  const std::string key(kKey);
  const std::string text =
      "[Other]\r\n" + key + "=Elsewhere.utx\r\n" +
      "[cache]\r\n"
      "; " +
      key + "=Commented.utx\r\n" + key + "-12=Good.utx\r\n" + key + "=NoNumber.usx\n" +
      key.substr(1) + "=ShortKey.utx\r\n" + key + "-x=BadNumber.utx\r\n" + key +
      "-1=../Escape.utx\r\n" + key + "-1=C:Drive.utx\r\n" + key + "-1=NoExtension\r\n" + key +
      "-1=Nul" + std::string(1, '\0') + ".utx\r\n" + key + "-1=" + std::string(kMaxIniLine, 'x') +
      ".utx\r\n" + key + "-3 = Spaced.uax \r\n";
  const std::vector<CacheEntry> entries = ParseCacheIni(text);
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries[0].stem, key + "-12");
  EXPECT_EQ(entries[0].package_file, "Good.utx");
  EXPECT_EQ(entries[1].package_file, "NoNumber.usx");
  EXPECT_EQ(entries[2].package_file, "Spaced.uax");
}

TEST(ParseCacheIni, StopsAtTheEntryCap) {
  std::string text = "[Cache]\n";
  for (std::size_t i = 0; i < kMaxCacheEntries + 10; ++i) {
    text += std::string(kKey) + "-" + std::to_string(i) + "=P" + std::to_string(i) + ".utx\n";
  }
  EXPECT_EQ(ParseCacheIni(text).size(), kMaxCacheEntries);
}

}  // namespace
}  // namespace korvane::collection
