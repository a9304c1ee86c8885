#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "catalog/catalog_entry.h"
#include "catalog/catalog_json.h"
#include "catalog/content_hash.h"
#include "catalog/package_ids.h"
#include "catalog/package_walk.h"
#include "catalog/png_file.h"
#include "platform/case_insensitive_files.h"
#include "support/temp_folder.h"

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

// An entry is written as it was read, member for member, and read only when a run could have
// written it: every other shape fails with what is wrong.
TEST(CatalogEntryTest, ReadsOnlyWhatARunWritesAndWritesItBackAsItWas) {
  const std::string plain =
      R"({"id":"DM-A-0123abcd","folder":"/maps","path":"DM-A.ut2","file":"/maps/DM-A.ut2",)"
      R"("size":12,"mtime":"2026-01-02T03:04:05.000000006Z","hash":"0123456789abcdef",)"
      R"("map_hash":"0123456789abcdef","package_version":127,"licensee_version":29,"title":"\u0041 \"quoted\" title",)"
      R"("author":"Ann","description":"","players_min":-0,"players_max":8,)"
      R"("game_type":"XGame.xDeathMatch","game":"DeathMatch","music":"",)"
      R"("screenshots":[{"name":"Shot","format":"DXT1","width":512,"height":256},)"
      R"({"name":"Two","format":"P8","width":1,"height":1}],)"
      R"("shots":["shots/DM-A-0123abcd_1.png"],"thumb":"thumbs/DM-A-0123abcd.png",)"
      R"("errors":["bad \u0001 byte"])";
  const std::string needs = R"("needs":null)";
  for (const std::string& json : {plain + "}", plain + "," + needs + "}"}) {
    SCOPED_TRACE(json);
    const Result<CatalogEntry> entry = CatalogEntry::FromJson(json);
    ASSERT_TRUE(entry.has_value()) << entry.error().Text();
    EXPECT_EQ(entry->ToJson(), json);
    EXPECT_EQ(entry->Id(), "DM-A-0123abcd");
    EXPECT_EQ(entry->Pictures(),
              (std::vector<std::string>{"shots/DM-A-0123abcd_1.png", "thumbs/DM-A-0123abcd.png"}));
    EXPECT_EQ(entry->Errors(), std::vector<std::string>{"bad \x01 byte"});
  }

  struct Case {
    const char* name;
    std::string json;
    const char* detail;
  };
  const std::string shots = R"("shots":["shots/DM-A-0123abcd_1.png"])";
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string json = plain + "}";
    return json.replace(json.find(from), from.size(), to);
  };
  const Case cases[] = {
      {"no object", "[]", "not a JSON object"},
      {"a member too many", plain + R"(,"more":1})", "not the members a run writes, in its order"},
      {"an earlier catalogue's, without the map's own hash",
       with(R"("map_hash":"0123456789abcdef",)", ""), "not the members a run writes, in its order"},
      {"needs not last", with(R"("errors")", R"("needs":null,"errors")"),
       "not the members a run writes, in its order"},
      {"needs of another form", plain + R"(,"needs":{"complete":1}})",
       "\"needs\" is not of the form a run writes"},
      {"an id of another form", with(R"("id":"DM-A-0123abcd")", R"("id":"holiday")"),
       "\"id\" is not of the form a run gives"},
      {"a number as text", with(R"("players_max":8)", R"("players_max":"8")"),
       "\"players_max\" is not of its kind"},
      {"a shot of another id", with(shots, R"("shots":["shots/DM-B-0123abcd_1.png"])"),
       "\"shots\" is not of its kind"},
      {"a shot beyond the screenshots", with(shots, R"("shots":["shots/DM-A-0123abcd_2.png"])"),
       "\"shots\" is not of its kind"},
      {"a thumbnail of another name",
       with(R"("thumb":"thumbs/DM-A-0123abcd.png")", R"("thumb":"thumbs/../x.png")"),
       "\"thumb\" is not of its kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<CatalogEntry> entry = CatalogEntry::FromJson(c.json);
    ASSERT_FALSE(entry.has_value());
    EXPECT_EQ(entry.error().detail, c.detail);
  }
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

// Pixels that no filter or repeat makes trivial, with alpha from `alpha` (255: opaque).
std::vector<std::uint8_t> Noise(int width, int height, int channels, std::uint8_t alpha) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * channels);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    if (channels == 4 && i % 4 == 3) bytes[i] = alpha != 255 && i % 8 == 3 ? alpha : 255;
  }
  return bytes;
}

// Every PNG reads back (through another decoder, which checks the chunks' CRCs and the zlib
// stream) as exactly the pixels given, whatever their layout and kind; opaque pictures take
// three bytes a pixel.
TEST(WritePngTest, ReadsBackAsTheSamePixelsInEveryLayout) {
  struct Case {
    const char* what;
    int width, height, channels;
    std::uint8_t alpha;
    int padding;  // bytes after each row
    bool rgb_file;
  } cases[] = {
      {"opaque RGBA", 37, 11, 4, 255, 0, true}, {"translucent RGBA", 37, 11, 4, 9, 0, false},
      {"RGB", 5, 3, 3, 255, 0, true},           {"rows with padding", 6, 4, 4, 255, 8, true},
      {"one pixel", 1, 1, 4, 0, 0, false},      {"a screenshot", 512, 256, 4, 255, 0, true},
  };
  for (const Case& c : cases) {
    for (const PictureKind kind :
         {PictureKind::kDecodedScreenshot, PictureKind::kSmooth, PictureKind::kKeptScreenshot}) {
      SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(static_cast<int>(kind)));
      const std::vector<std::uint8_t> packed = Noise(c.width, c.height, c.channels, c.alpha);
      const std::size_t row = static_cast<std::size_t>(c.width) * c.channels;
      std::vector<std::uint8_t> padded;
      for (int y = 0; y < c.height; ++y) {
        padded.insert(padded.end(), packed.begin() + y * row, packed.begin() + (y + 1) * row);
        padded.insert(padded.end(), c.padding, 0xEE);
      }
      const PixelRows rows{padded.data(), c.width, c.height,
                           static_cast<std::ptrdiff_t>(row) + c.padding, c.channels};
      const std::vector<std::uint8_t> png = EncodePng(rows, kind);
      ASSERT_GT(png.size(), 33u);
      EXPECT_EQ(png[25], c.rgb_file ? 2 : 6) << "colour type";
      const QImage read =
          QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG")
              .convertToFormat(c.channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
      ASSERT_EQ(read.size(), QSize(c.width, c.height));
      for (int y = 0; y < c.height; ++y) {
        ASSERT_EQ(0, std::memcmp(read.constScanLine(y), packed.data() + y * row, row)) << y;
      }
    }
  }
}

TEST(WritePngTest, RefusesPicturesWithoutPixels) {
  testing::TempFolder temp;
  const std::string path = temp.path() + "none.png";
  const std::uint8_t pixel[4] = {1, 2, 3, 4};
  for (const PixelRows& rows : {PixelRows{nullptr, 1, 1, 4, 4}, PixelRows{pixel, 0, 1, 4, 4},
                                PixelRows{pixel, 1, 0, 4, 4}, PixelRows{pixel, 1, 1, 4, 2}}) {
    EXPECT_TRUE(EncodePng(rows, PictureKind::kSmooth).empty());
    // The catalogue names such a picture "cannot write <name>: Invalid argument".
    const Status written = WritePng(path, rows, PictureKind::kSmooth);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().Text(), "cannot write " + path + ": " + std::strerror(EINVAL));
  }
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// A disk that fills part-way is the caller's to report, once per file with its cause (not the
// errno of cleaning up): nothing is printed, and neither the file nor a temporary is left.
TEST(WritePngTest, AFullDiskFailsQuietlyWithItsCauseAndLeavesNothing) {
  testing::TempFolder temp;
  const std::string path = temp.path() + "shot.png";
  const std::vector<std::uint8_t> pixels = Noise(256, 256, 4, 255);
  InterruptWritesForTesting([](const std::string&) { return ENOSPC; });
  ::testing::internal::CaptureStderr();
  const Status status =
      WritePng(path, {pixels.data(), 256, 256, 1024, 4}, PictureKind::kDecodedScreenshot);
  InterruptWritesForTesting(nullptr);
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error().cause, ENOSPC);
  EXPECT_EQ(status.error().Text(), "cannot write " + path + ": " + std::strerror(ENOSPC));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(status.error().path + ": " + status.error().Reason(),
            path + ": " + std::strerror(ENOSPC));
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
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

TEST(FitInsideTest, HalvingRoundsAsTheAreaAverageDoes) {
  // 2x2 pixels, grey with alpha, into one: colour sum(alpha * c) / sum(alpha), alpha the mean,
  // each rounded half up.
  struct Case {
    std::uint8_t grey[4], alpha[4], out_grey, out_alpha;
  };
  const Case cases[] = {{{0, 255, 255, 0}, {255, 255, 255, 255}, 128, 255},
                        {{200, 0, 0, 0}, {1, 0, 0, 0}, 200, 0},
                        {{10, 20, 0, 0}, {3, 1, 0, 0}, 13, 1},
                        {{90, 90, 90, 90}, {0, 0, 0, 0}, 0, 0},
                        {{1, 2, 3, 4}, {2, 2, 2, 0}, 2, 2},
                        {{255, 254, 0, 7}, {254, 253, 1, 9}, 250, 129},
                        {{0, 0, 1, 1}, {255, 255, 255, 255}, 1, 255},
                        {{1, 1, 1, 2}, {255, 255, 255, 255}, 1, 255}};
  for (const Case& c : cases) {
    package::Picture picture{2, 2, {}};
    for (int i = 0; i < 4; ++i) {
      picture.rgba.insert(picture.rgba.end(), {c.grey[i], c.grey[i], c.grey[i], c.alpha[i]});
    }
    const package::Picture fitted = FitInside(picture, 1, 1);
    EXPECT_EQ(fitted.rgba,
              (std::vector<std::uint8_t>{c.out_grey, c.out_grey, c.out_grey, c.out_alpha}))
        << int(c.out_grey);
  }
}

}  // namespace
}  // namespace korvane::catalog
