// Writes the seed corpora of the fuzz targets, corpus/<target>/<name>, from the fixture
// builders of the tests: small inputs that each reach deep into their reader, so the fuzzer
// starts from files the program really meets. The same bytes every run.
#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/map_scan.h"
#include "cache/info_file.h"
#include "catalog/catalog_entry.h"
#include "catalog/catalog_json.h"
#include "collection/map_fixtures.h"
#include "collection/package_facts.h"
#include "convert/bitmap_file.h"
#include "convert/dds_format.h"
#include "convert/dxt_codec.h"
#include "package/byte_source.h"
#include "package/package_fixture.h"
#include "support/archive_builder.h"
#include "support/package_builder.h"
#include "support/pictures.h"
#include "support/temp_folder.h"
#include "viewer/image_bridge.h"

namespace {

using korvane::ScreenshotKind;
using korvane::fixtures::EndMark;
using korvane::fixtures::EndMarkAt;
using korvane::fixtures::MapInfoBlock;
using korvane::fixtures::PackageBuilder;
using korvane::fixtures::ScreenshotLayout;
using korvane::fixtures::TablePackageBuilder;
using Bytes = std::vector<std::uint8_t>;

struct Seed {
  std::string target;
  std::string name;
  Bytes bytes;
};

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Texts joined by zero bytes, for the targets that split their input there.
Bytes Joined(std::initializer_list<std::string_view> texts) {
  Bytes bytes;
  for (const std::string_view text : texts) {
    if (!bytes.empty()) bytes.push_back(0);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  return bytes;
}

// A package with an info block and, when `end` is set, a screenshot mark closed by an end mark
// at a distance the locator does not take (a real screenshot is 64 KB and more).
Bytes ScanPackage(std::uint8_t version, const MapInfoBlock& info, std::optional<EndMarkAt> end,
                  ScreenshotKind kind = ScreenshotKind::kDxt1Wide) {
  PackageBuilder builder(version);
  builder.Filler(300);
  builder.MapInfo(info);
  builder.Filler(200);
  if (end) {
    ScreenshotLayout layout(kind, 1);
    layout.end_mark = end;
    builder.Screenshot(layout);
    builder.Filler(100);
  }
  return builder.bytes();
}

void AddScanSeeds(std::vector<Seed>& seeds) {
  seeds.push_back({"map_scan", "info_music",
                   ScanPackage(127, MapInfoBlock("DM-Seed", "Me", "KR-Track", "XGame.xDeathMatch"),
                               std::nullopt)});
  seeds.push_back(
      {"map_scan", "info_2003_no_music",
       ScanPackage(122, MapInfoBlock("CTF-Old", "You", "", "XGame.xCTFGame"), std::nullopt)});
  MapInfoBlock rejected("BR-Bad", "Them", "KR-Anvil", "XGame.xBombingRun");
  rejected.anchor_test_byte = 0;
  seeds.push_back({"map_scan", "rejected_anchor", ScanPackage(127, rejected, std::nullopt)});
  seeds.push_back(
      {"map_scan", "dxt1_mark",
       ScanPackage(127, MapInfoBlock("DM-Shot", "Me", "KR-Track"), EndMarkAt{EndMark::k1x1, 600})});
  seeds.push_back({"map_scan", "dxt3_mark",
                   ScanPackage(127, MapInfoBlock("AS-Shot", "Me", "", "UT2k4Assault.ASGameInfo"),
                               EndMarkAt{EndMark::k1x1, 700}, ScreenshotKind::kDxt3Wide)});
  seeds.push_back(
      {"map_scan", "raw_mark",
       ScanPackage(127, MapInfoBlock("ONS-Shot", "Me", "", "Onslaught.ONSOnslaughtGame"),
                   EndMarkAt{EndMark::kWide, 500}, ScreenshotKind::kRawWide)});
}

void AddPictureSeeds(std::vector<Seed>& seeds) {
  const QImage small = korvane::fixtures::MakePicture(8, 8, 1);
  const QImage odd = korvane::fixtures::MakePicture(5, 3, 2);
  const QImage wide = korvane::fixtures::MakePicture(32, 16, 3);
  seeds.push_back({"dds", "dxt1_8x8", korvane::EncodeDxt1Dds(korvane::FromQImage(small))});
  seeds.push_back({"dds", "dxt1_5x3", korvane::EncodeDxt1Dds(korvane::FromQImage(odd))});
  const auto header = korvane::MakeDdsHeader(korvane::DxtFormat::kDxt3, 32, 16, 1);
  Bytes dxt3(header.begin(), header.end());
  const Bytes blocks = korvane::fixtures::EncodeDxt(wide, korvane::fixtures::DxtFormat::kDxt3);
  dxt3.insert(dxt3.end(), blocks.begin(), blocks.end());
  seeds.push_back({"dds", "dxt3_32x16", dxt3});

  seeds.push_back({"bitmap", "rgb24_8x8", korvane::EncodeBitmap(korvane::FromQImage(small))});
  seeds.push_back({"bitmap", "rgb24_5x3", korvane::EncodeBitmap(korvane::FromQImage(odd))});
  // Kinds the direct reader leaves to the one behind it: a palette and 32 bits with alpha.
  const auto qt_bitmap = [](const QImage& picture) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return Bytes(data.begin(), data.end());
  };
  seeds.push_back(
      {"bitmap", "indexed_8x8", qt_bitmap(small.convertToFormat(QImage::Format_Indexed8))});
  seeds.push_back({"bitmap", "mono_5x3", qt_bitmap(odd.convertToFormat(QImage::Format_Mono))});
  seeds.push_back({"bitmap", "argb_5x3", qt_bitmap(odd.convertToFormat(QImage::Format_ARGB32))});
}

void AddInfoSeeds(std::vector<Seed>& seeds) {
  seeds.push_back({"info_file", "written",
                   korvane::InfoFileBytes({"DM-Seed", "Me", "DeathMatch", "KR-Track"})});
  seeds.push_back({"info_file", "empty_lines", korvane::InfoFileBytes({"", "Me", "", ""})});
  seeds.push_back(
      {"info_file", "lone_line_ends", FromText("Title\nstill title\rAuthor\r\r\nGame")});
}

void AddRegistrySeeds(std::vector<Seed>& seeds) {
  const std::string_view game_key = "Software\\Unreal Technology\\Installed Apps\\UT2004";
  seeds.push_back({"wine_registry", "system", Joined({game_key, "Folder", R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win64

[Software\\Wow6432Node\\Unreal Technology\\Installed Apps\\UT2004] 1700000000
#time=1d9a0b0c0d0e0f0
"Folder"="C:\\UT2004"
"Version"=dword:00000bb8

[Software\\Unreal Technology\\Installed Apps\\UT2003] 1700000001
@="default"
"Folder"="D:\\Games\\UT2003"
)"})});
  seeds.push_back(
      {"wine_registry", "escapes", Joined({"Software\\Escapes", "Text", R"(WINE REGISTRY Version 2

[Software\\Escapes] 1700000002
"Text"="tab\there \"quoted\" \x263a \101\0cut"
"Expand"=str(2):"%SystemRoot%"
"Binary"=hex:01,02,ff,\
  03
"Multi"=str(7):"a\0b\0"
)"})});
  seeds.push_back(
      {"wine_registry", "user", Joined({"Control Panel\\Desktop", "", R"(WINE REGISTRY Version 2
;; All keys relative to \\User\\S-1-5-21-0-0-0-1000

[Control Panel\\Desktop] 1700000003
@="wallpaper"
"Wallpaper"=""
[Software\\Wine\\Drives]
"c:"="hd"
)"})});
}

void AddWildcardSeeds(std::vector<Seed>& seeds) {
  const std::pair<const char*, const char*> cases[] = {
      {"*.ut2", "DM-Rankin.UT2"},
      {"*.", "README"},
      {"*.*", "noext"},
      {"DM-??.ut2", "DM-A.ut2"},
      {"a?b*c?.d*", "aXbYYcZ.dat"},
      {"[x]*", "[X]Name"},
  };
  int number = 1;
  for (const auto& [pattern, name] : cases) {
    seeds.push_back({"wildcard", "case" + std::to_string(number++), Joined({pattern, name})});
  }
}

void AddTableSeeds(std::vector<Seed>& seeds) {
  using korvane::package::testing::LevelPackage;
  using korvane::package::testing::SmallRgba8;
  {
    TablePackageBuilder package(128, 29);
    const std::int32_t group = package.Group("Sequence");
    const std::int32_t a = package.Texture("Shot1", group, SmallRgba8());
    const std::int32_t b = package.Texture("Shot2", 0, SmallRgba8());
    seeds.push_back({"package_summary", "sequence",
                     LevelPackage(package, package.MaterialSequence("Shots", group, {b, a}))});
  }
  {
    // DXT1 and P8 textures: the block decoder and the palette.
    TablePackageBuilder package(127, 29);
    korvane::fixtures::TextureLayout dxt1;
    dxt1.format = 3;
    dxt1.mips = {{8, 4, Bytes(16, 0x5a)}, {4, 2, Bytes(8, 0x33)}};
    korvane::fixtures::TextureLayout p8;
    p8.format = 0;
    p8.palette = package.Palette("Pal", Bytes(4 * 4, 0x80));
    p8.mips = {{4, 4, Bytes(16, 2)}};
    const std::int32_t first = package.Texture("Dxt", 0, dxt1);
    const std::int32_t second = package.Texture("Paletted", 0, p8);
    seeds.push_back({"package_summary", "dxt1_p8",
                     LevelPackage(package, package.MaterialSequence("Shots", 0, {first, second}))});
  }
  {
    // A 2003 map: LevelInfo alone, its tags after the state frame.
    TablePackageBuilder package(119, 0);
    package.LevelInfo(package.Properties()
                          .Str("Title", "Old Timer")
                          .Str("Author", "Someone")
                          .Str("DefaultGameType", "XGame.xDeathMatch")
                          .Utf16Str("Song", u"KR-\u00e9t\u00e9")
                          .Object("Screenshot", package.Texture("Shot", 0, SmallRgba8()))
                          .Finish());
    seeds.push_back({"package_summary", "level_info_only", package.Build()});
  }
}

// A catalog.json as a run writes it, its entries made of what the table seeds read as, of the
// form a rerun takes over.
void AddCatalogSeeds(std::vector<Seed>& seeds) {
  std::string maps;
  for (const Seed& seed : seeds) {
    if (seed.target != "package_summary") continue;
    if (!maps.empty()) maps += ",";
    const std::string id = seed.name + "-00112233";
    const korvane::package::PackageSummary summary =
        korvane::package::testing::ReadBytes(seed.bytes);
    std::string members = korvane::catalog::SummaryJsonMembers(summary);
    members.insert(members.find(",\"music\":"), ",\"game\":\"DeathMatch\"");
    const bool shot = !summary.screenshots.empty();
    maps += "{\"id\":\"" + id + "\",\"folder\":\"/maps\",\"path\":\"sub/" + seed.name +
            ".ut2\",\"file\":\"" + seed.name +
            ".ut2\",\"size\":" + std::to_string(seed.bytes.size()) +
            ",\"mtime\":\"2026-12-13T17:09:44.123456789Z\",\"hash\":\"0123456789abcdef\","
            "\"map_hash\":\"0123456789abcdef\"," +
            members + ",\"shots\":[" + (shot ? "\"shots/" + id + "_0.png\"" : "") +
            "],\"thumb\":" + (shot ? "\"thumbs/" + id + ".png\"" : "null") + ",\"errors\":[]," +
            "\"needs\":{\"complete\":false,\"packages\":[{\"name\":\"Engine\",\"status\":"
            "\"stock\"},{\"name\":\"MyMeshes\",\"status\":\"partial\",\"path\":\"/maps/a.usx\","
            "\"where\":\"collection\",\"lacking\":[{\"path\":\"MyMeshes.Crate\",\"class\":"
            "\"Engine.StaticMesh\"}]},{\"name\":\"Gone\",\"status\":\"missing\"}],\"music\":"
            "{\"song\":\"Tune\",\"status\":\"missing\"},\"depth_capped\":false,\"basis\":"
            "\"0123456789abcdef\"}}";
  }
  seeds.push_back(
      {"catalog_json", "catalog",
       FromText("{\"generator\":\"korvane-cli catalog\",\"generated\":\"2026-12-13T17:09:44Z\","
                "\"maps\":[" +
                maps +
                "],\"archive_problems\":[{\"folder\":\"/maps\",\"path\":\"Pack.zip\","
                "\"problems\":[\"Maps/DM-Link.ut2: a link, passed over\"]}]}\n")});
  seeds.push_back(
      {"catalog_json", "escapes",
       FromText(
           R"({"maps":[{"id":"a\u0041\"b","shots":["x",1,null,"y\\z"],)"
           R"("thumb":"t\u00e9","errors":["\ud83d\ude00"],"n":-1.5e3,"o":{"p":[true,false]}}]})")});
}

// A package that takes objects from others and gives its own, grouped and not.
void AddDependencySeeds(std::vector<Seed>& seeds) {
  seeds.push_back({"import_resolution", "provider_with_imports",
                   korvane::testing::ProviderPackage(
                       {{"", "Props", "Crate", "StaticMesh"}, {"", "", "Lamp", "StaticMesh"}},
                       {{"Skins", "Wood", "Plank", "Texture"}, {"Creaks", "", "Creak", "Sound"}})});
}

// A small package in each of the ways maps travel, and names an archive may hold.
void AddArchiveSeeds(std::vector<Seed>& seeds) {
  using korvane::fixtures::ArchiveFormat;
  using korvane::fixtures::WriteArchive;
  const Bytes map = FromText(korvane::testing::PackageBytes(127, 256));
  const Bytes umod = korvane::fixtures::WriteUmod(
      {{"Maps\\DM-Seed.ut2", map}, {"System\\Manifest.ini", FromText("[Setup]\n"), 3}});
  seeds.push_back({"umod", "map_and_manifest", umod});
  seeds.push_back({"uz2", "one_chunk", korvane::fixtures::WriteUz2(map)});
  seeds.push_back({"uz2", "two_chunks", korvane::fixtures::WriteUz2(Bytes(40000, 'x'))});
  const Bytes zip = WriteArchive(ArchiveFormat::kZip, {{"Maps/DM-Seed.ut2", map}});
  seeds.push_back({"archive_members", "zip", zip});
  seeds.push_back({"archive_members", "zip_in_zip",
                   WriteArchive(ArchiveFormat::kZip, {{"inner.zip", zip}, {"a.umod", umod}})});
  seeds.push_back({"archive_members", "7z",
                   WriteArchive(ArchiveFormat::kSevenZip, {{"Maps/DM-Seed.ut2", map}})});
  seeds.push_back({"archive_members", "tar_xz",
                   WriteArchive(ArchiveFormat::kTarXz, {{"Maps/DM-Seed.ut2", map}})});
  seeds.push_back({"member_name", "windows", FromText("C:\\UT2004\\Maps\\DM-Seed.ut2")});
  seeds.push_back({"member_name", "climbing",
                   FromText("../Maps/./..//\x01"
                            "DM-Seed.ut2")});
}

// A seed that misses its reader's deep paths would only look like coverage.
bool ReadsAsMeant(const Seed& seed) {
  if (seed.target == "map_scan") {
    const korvane::MapScan scan = korvane::ScanMapPackage(
        korvane::PackageBuffer::FromBytes(seed.bytes), "DM-Seed.ut2", korvane::SilentObserver());
    return seed.name == "rejected_anchor" ? scan.title.empty() : !scan.title.empty();
  }
  if (seed.target == "package_summary") {
    const korvane::package::PackageSummary summary =
        korvane::package::testing::ReadBytes(seed.bytes);
    bool pictures = !summary.screenshots.empty();
    for (const auto& shot : summary.screenshots) pictures = pictures && shot.picture.has_value();
    return summary.errors.empty() && pictures && !summary.title.empty();
  }
  if (seed.target == "catalog_json") {
    const auto maps = korvane::catalog::ParseCatalogMaps(
        std::string_view(reinterpret_cast<const char*>(seed.bytes.data()), seed.bytes.size()));
    return maps && !maps->empty() &&
           (seed.name != "catalog" ||
            korvane::catalog::CatalogEntry::FromJson(maps->front()).has_value());
  }
  if (seed.target == "import_resolution") {
    korvane::package::MemoryByteSource source(seed.bytes);
    const auto facts = korvane::collection::ReadPackageFacts(source, "Seed");
    return facts.error.empty() && !facts.needs.empty() && !facts.export_keys.empty();
  }
  if (seed.target == "dds") return korvane::ParseDds(seed.bytes).has_value();
  if (seed.target == "bitmap") return korvane::DecodeBitmap(seed.bytes).has_value();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_fuzz_seeds CORPUS_DIR\n", stderr);
    return 2;
  }
  std::vector<Seed> seeds;
  AddScanSeeds(seeds);
  AddPictureSeeds(seeds);
  AddInfoSeeds(seeds);
  AddRegistrySeeds(seeds);
  AddWildcardSeeds(seeds);
  AddTableSeeds(seeds);
  AddCatalogSeeds(seeds);
  AddArchiveSeeds(seeds);
  AddDependencySeeds(seeds);
  for (const Seed& seed : seeds) {
    if (!ReadsAsMeant(seed)) {
      std::fprintf(stderr, "make_fuzz_seeds: %s/%s does not read as meant\n", seed.target.c_str(),
                   seed.name.c_str());
      return 1;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / seed.target;
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / seed.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.bytes.data()),
              static_cast<std::streamsize>(seed.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s (%zu bytes)\n", path.c_str(), seed.bytes.size());
  }
  return 0;
}
