#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "catalog/catalog_json.h"
#include "catalog/content_hash.h"
#include "catalog/package_ids.h"
#include "catalog/package_walk.h"
#include "catalog/png_file.h"

namespace korvane::catalog {
namespace {

TEST(ContentHashTest, IsXxh64WithSeedZero) {
  struct Case {
    std::string text;
    const char* hash;
  };
  // Published XXH64 values; the long one crosses the 32-byte stripes and every tail size.
  const Case cases[] = {
      {"", "ef46db3751d8e999"},
      {"a", "d24ec4f1a98c6e5b"},
      {"abc", "44bc2cf5ad770999"},
      {"Nobody inspects the spammish repetition", "fbcea83c8a378bf1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HashText(ContentHash(c.text)), c.hash);
  }
}

TEST(ContentHashTest, InPiecesItIsTheSameHash) {
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{300}}) {
    const std::span<const std::uint8_t> all(bytes.data(), size);
    for (const std::size_t piece : {1, 5, 31, 32, 33, 64, 300}) {
      SCOPED_TRACE(std::to_string(size) + " bytes in pieces of " + std::to_string(piece));
      ContentHasher hasher;
      for (std::size_t at = 0; at < size; at += piece) {
        hasher.Update(all.subspan(at, std::min(piece, size - at)));
      }
      EXPECT_EQ(hasher.Final(), ContentHash(all));
    }
  }
}

TEST(PackageIdsTest, SafeBaseNames) {
  struct Case {
    std::string relative;
    std::string safe;
  };
  const Case cases[] = {
      {"DM-Rankin.ut2", "DM-Rankin"},
      {"sub/CTF-Face][.UT2", "CTF-Face__"},
      {"a b/c d<e>&\"'.ut2", "c_d_e____"},
      {".hidden.ut2", "_hidden"},
      {"\xC3\xA9t\xC3\xA9.ut2", "__t__"},
      {".ut2", "map"},
      {std::string(60, 'x') + ".ut2", std::string(48, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(SafeBaseName(c.relative), c.safe);
  }
}

TEST(PackageIdsTest, SameNamesDifferAndIdsStayFromRunToRun) {
  const std::vector<FoundPackage> packages = {
      {0, "maps/DM-A.ut2", "DM-A.ut2"},
      {0, "maps/old/DM-A.ut2", "old/DM-A.ut2"},
      {1, "more/DM-A.ut2", "DM-A.ut2"},
  };
  const std::vector<std::string> folders = {"maps", "more"};
  const std::vector<std::string> ids = PackageIds(packages, folders);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u);
  for (const std::string& id : ids) EXPECT_TRUE(id.starts_with("DM-A-")) << id;
  EXPECT_EQ(PackageIds(packages, {"maps/", "more///"}), ids)
      << "a trailing slash is the same folder";
  // Alone, a folder's packages do not depend on its name.
  EXPECT_EQ(PackageIds({packages[0]}, {"maps"}), PackageIds({packages[0]}, {"/elsewhere/maps"}));
}

TEST(PackageWalkTest, ExtensionInAnyCase) {
  struct Case {
    const char* name;
    bool package;
  };
  const Case cases[] = {{"DM-A.ut2", true}, {"DM-A.UT2", true},      {"x.Ut2", true},
                        {".ut2", true},     {"DM-A.ut2.bak", false}, {"DM-A.ut", false},
                        {"ut2", false},     {"DM-Aut2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasPackageExtension(c.name), c.package);
  }
}

TEST(CatalogJsonTest, EntriesComeBackAsWritten) {
  const std::string entry =
      R"({"id":"DM-A-01234567","path":"a \"quoted\"\\name.ut2","size":12,)"
      R"("mtime":"2026-01-02T03:04:05.000000006Z","shots":["shots/x_0.png","shots/x_1.png"],)"
      R"("thumb":null,"nested":{"a":[1,{"b":[]}]},"errors":["bad \u0001 byte"]})";
  const std::optional<std::vector<JsonObject>> maps =
      ParseCatalogMaps("{\"generated\":\"x\",\"maps\":[\n" + entry + " , {}\n]}\n");
  ASSERT_TRUE(maps.has_value());
  ASSERT_EQ(maps->size(), 2u);
  EXPECT_EQ((*maps)[0].Text(), entry);
  EXPECT_EQ(JsonStringText(*(*maps)[0].Find("path")), "a \"quoted\"\\name.ut2");
  EXPECT_EQ(JsonStringList(*(*maps)[0].Find("shots")),
            (std::vector<std::string>{"shots/x_0.png", "shots/x_1.png"}));
  EXPECT_EQ(JsonStringList(*(*maps)[0].Find("errors")), std::vector<std::string>{"bad \x01 byte"});
  EXPECT_EQ((*maps)[1].Text(), "{}");
}

TEST(CatalogJsonTest, AnythingElseIsNoCatalogue) {
  const char* const texts[] = {"",
                               "<html></html>",
                               "{\"maps\":{}}",
                               "{\"maps\":[1]}",
                               "{\"maps\":[{\"a\":}]}",
                               "{\"maps\":[{\"a\":\"unterminated}]}",
                               "{\"generated\":\"x\"}",
                               "{\"maps\":[]} trailing"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseCatalogMaps(text).has_value());
  }
}

// What a new catalogue copies from an old one must be JSON, not just what the lenient reader
// gets through.
TEST(CatalogJsonTest, StrictJsonIsRfc8259) {
  struct Case {
    const char* text;
    bool json;
  };
  const Case cases[] = {
      {R"({"a":[1,-0.5e+3,true,false,null,"\u00e9\n\/"],"b":{}})", true},
      {" \"caf\xc3\xa9\" ", true},
      {"\"\\udc80\"", true},  // a lone surrogate, as names that are no UTF-8 are written
      {"tru", false},
      {"+1", false},
      {"01", false},
      {"1.", false},
      {"\"\\x41\"", false},
      {"\"a\x01\"", false},
      {"\"\xff\"", false},
      {"\"\\u12\"", false},
      {"[1,]", false},
      {"{\"a\" 1}", false},
      {"{1:2}", false},
      {"1 2", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsStrictJson(c.text), c.json);
  }
}

// A full disk is the caller's to report, once per file with its cause: libpng prints nothing.
TEST(WritePngTest, AFullDiskFailsQuietlyWithItsCause) {
  package::Picture picture;
  picture.width = picture.height = 256;
  picture.rgba.resize(256 * 256 * 4);
  for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
    picture.rgba[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  }
  ::testing::internal::CaptureStderr();
  const bool written = WritePng("/dev/full", picture);
  const int error = errno;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(written);
  EXPECT_EQ(error, ENOSPC);
}

TEST(FitInsideTest, KeepsTheAspectInsideTheBox) {
  struct Case {
    int width, height, fit_width, fit_height;
  };
  const Case cases[] = {{512, 256, 256, 128}, {256, 256, 128, 128}, {1024, 128, 256, 32},
                        {64, 32, 256, 128},   {100, 300, 43, 128},  {4096, 1, 256, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    package::Picture picture{
        c.width, c.height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height * 4, 200)};
    const package::Picture fitted = FitInside(picture, 256, 128);
    EXPECT_EQ(fitted.width, c.fit_width);
    EXPECT_EQ(fitted.height, c.fit_height);
    // An even colour stays that colour: the weights of every output pixel sum to one.
    for (const std::uint8_t value : fitted.rgba) ASSERT_EQ(value, 200);
  }
}

TEST(FitInsideTest, AveragesTheCoveredPixels) {
  // Two columns, black and white, halved: grey; a transparent pixel lends no colour.
  package::Picture picture{4, 1, {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 9, 9, 9, 255}};
  const package::Picture fitted = FitInside(picture, 2, 1);
  ASSERT_EQ(fitted.width, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(fitted.rgba.begin(), fitted.rgba.begin() + 4),
            (std::vector<std::uint8_t>{128, 128, 128, 255}));
  EXPECT_EQ(std::vector<std::uint8_t>(fitted.rgba.begin() + 4, fitted.rgba.end()),
            (std::vector<std::uint8_t>{9, 9, 9, 128}));
}

}  // namespace
}  // namespace korvane::catalog
