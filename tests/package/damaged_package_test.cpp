// Damaged and hostile packages: each gives a clear error, keeps what could still be read, and
// never crashes, loops or allocates without bound (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <functional>

#include "package_fixture.h"

namespace korvane::package {
namespace {

using fixtures::PutI32;
using testing::LevelPackage;
using testing::ReadBytes;
using testing::SmallRgba8;

std::vector<std::uint8_t> Plain() {
  TablePackageBuilder package;
  return LevelPackage(package, package.Texture("Shot", 0, SmallRgba8()));
}

std::vector<std::uint8_t> Patched(std::size_t at, std::int32_t value) {
  std::vector<std::uint8_t> bytes = Plain();
  PutI32(bytes, at, value);
  return bytes;
}

std::size_t OffsetAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<std::size_t>(bytes[at + 3]) << 24);
}

// The plain package with `values` written over the bytes `skip` past the table at `offset_at`.
std::vector<std::uint8_t> TableDamaged(std::size_t offset_at, std::size_t skip,
                                       std::initializer_list<std::uint8_t> values) {
  std::vector<std::uint8_t> bytes = Plain();
  std::copy(values.begin(), values.end(), bytes.begin() + OffsetAt(bytes, offset_at) + skip);
  return bytes;
}

// A package whose LevelSummary holds `tags` after a readable title.
std::vector<std::uint8_t> SummaryWith(
    const std::function<void(TablePackageBuilder&, fixtures::PropertyWriter&)>& tags) {
  TablePackageBuilder package;
  fixtures::PropertyWriter properties = package.Properties();
  properties.Str("Title", "Kept");
  tags(package, properties);
  properties.Str("Author", "After");
  package.LevelSummary(properties.Finish());
  return package.Build();
}

// A package showing one texture of `texture_layout` (a first mip of 4 x 4 RGBA8 unless changed).
std::vector<std::uint8_t> TextureWith(const std::function<void(TextureLayout&)>& change) {
  TablePackageBuilder package;
  TextureLayout texture_layout = SmallRgba8();
  change(texture_layout);
  return LevelPackage(package, package.Texture("Shot", 0, texture_layout));
}

// A package showing a 2 x 2 P8 texture whose palette reference comes from `palette`.
std::vector<std::uint8_t> P8With(const std::function<std::int32_t(TablePackageBuilder&)>& palette) {
  TablePackageBuilder package;
  TextureLayout texture_layout;
  texture_layout.format = 0;
  texture_layout.mips = {MipLevel{2, 2, {0, 0, 0, 0}}};
  texture_layout.palette = palette(package);
  return LevelPackage(package, package.Texture("Shot", 0, texture_layout));
}

struct Case {
  const char* what;
  std::function<std::vector<std::uint8_t>()> bytes;
  const char* error;  // the first error starts with this
  bool tables_read;
  const char* title;  // what the level still shows
};

TEST(DamagedPackageTest, EachDamageGivesItsErrorAndKeepsTheRest) {
  const Case cases[] = {
      {"not a package", [] { return std::vector<std::uint8_t>(100, 'x'); }, "not an Unreal package",
       false, ""},
      {"shorter than a header",
       [] {
         std::vector<std::uint8_t> bytes = Plain();
         bytes.resize(30);
         return bytes;
       },
       "not an Unreal package", false, ""},
      {"header cut before the generations",
       [] {
         std::vector<std::uint8_t> bytes = Plain();
         bytes.resize(40);
         return bytes;
       },
       "header: unexpected end", false, ""},
      {"old version",
       [] {
         std::vector<std::uint8_t> bytes = Plain();
         bytes[4] = 61;
         return bytes;
       },
       "unsupported package version 61", false, ""},
      {"generation count too large", [] { return Patched(52, 0x10000000); },
       "header: generation count 268435456 does not fit", false, ""},
      {"name count lies", [] { return Patched(fixtures::kNameCountAt, 0x7FFFFFFF); },
       "name table: 2147483647 entries cannot fit", false, ""},
      {"negative import count", [] { return Patched(fixtures::kImportCountAt, -1); },
       "import table: negative count -1", false, ""},
      {"export offset past the end", [] { return Patched(fixtures::kExportOffsetAt, 1 << 30); },
       "export table: offset 1073741824 lies outside the file", false, ""},
      {"name offset inside the header", [] { return Patched(fixtures::kNameOffsetAt, 12); },
       "name table: offset 12 lies outside the file", false, ""},
      {"second name claims a million characters",
       [] {
         const std::vector<std::uint8_t> plain = Plain();
         const std::size_t first_name = OffsetAt(plain, fixtures::kNameOffsetAt);
         return TableDamaged(fixtures::kNameOffsetAt, 1 + plain[first_name] + 4,
                             {0x40, 0xFF, 0x7F});
       },
       "name table, entry 1: text at offset ", false, ""},
      {"import class package out of range",
       [] { return TableDamaged(fixtures::kImportOffsetAt, 0, {0x3F}); },
       "import table, entry 0: class package 63 is not a name", false, ""},
      {"import outer out of range",
       [] {
         TablePackageBuilder package;
         package.EngineClass("Texture");  // the imports Engine and Engine.Texture
         package.Import("Core", "Class", -1000, "Lost");
         return LevelPackage(package, 0);
       },
       "import table, entry 2: outer -1000 is not an object", false, ""},
      {"export super out of range",
       [] { return TableDamaged(fixtures::kExportOffsetAt, 1, {0x3F}); },
       "export table, entry 0: super 63 is not an object", false, ""},
      {"export of negative size",
       [] {
         TablePackageBuilder package;
         package.Export(package.EngineClass("Texture"), 0, "Neg", 0, 0, 0xFFFFFFFCu);
         return LevelPackage(package, 0);
       },
       "export table, entry 0: negative data size", false, ""},
      {"export table cut short",
       [] {
         std::vector<std::uint8_t> bytes = Plain();
         bytes.resize(bytes.size() - 3);
         return bytes;
       },
       "export table, entry 2: unexpected end", false, ""},
      {"one export more than there are",
       [] {
         std::vector<std::uint8_t> bytes = Plain();
         PutI32(bytes, fixtures::kExportCountAt, 4);
         return bytes;
       },
       "export table: 4 entries cannot fit", false, ""},
      {"export outer out of range",
       [] {
         TablePackageBuilder package;
         package.Export(0, -1000, "Lost", 0, 0, 0);
         return LevelPackage(package, 0);
       },
       "export table, entry 0: outer -1000 is not an object", false, ""},
      {"export data past the end",
       [] {
         TablePackageBuilder package;
         package.Export(package.EngineClass("Texture"), 0, "Far", 0, 1u << 30, 10);
         return LevelPackage(package, 0);
       },
       "export table, entry 0: data at 1073741824 (10 bytes) lies outside the file", false, ""},
      {"no level objects",
       [] {
         TablePackageBuilder package;
         package.Texture("Shot", 0, SmallRgba8());
         return package.Build();
       },
       "no LevelSummary or LevelInfo object", true, ""},
      {"screenshot reference out of range",
       [] {
         return SummaryWith([](TablePackageBuilder&, fixtures::PropertyWriter& properties) {
           properties.Object("Screenshot", 100000);
         });
       },
       "LevelSummary.Screenshot: object reference 100000 is out of range", true, "Kept"},
      {"screenshot longer than its tag says",
       [] {
         return SummaryWith([](TablePackageBuilder&, fixtures::PropertyWriter& properties) {
           properties.Tag("Screenshot", 5, {0x40});
         });
       },
       "LevelSummary.Screenshot: unexpected end", true, "Kept"},
      {"int value too short",
       [] {
         return SummaryWith([](TablePackageBuilder&, fixtures::PropertyWriter& properties) {
           properties.Tag("IdealPlayerCountMin", 2, {5});
         });
       },
       "LevelSummary.IdealPlayerCountMin: unexpected end", true, "Kept"},
      {"property size past the object",
       [] {
         return SummaryWith([](TablePackageBuilder&, fixtures::PropertyWriter& properties) {
           properties.Str("Description", "abc", fixtures::DeclaringSize(1000));
         });
       },
       "LevelSummary: property Description at", true, "Kept"},
      {"negative size code 7",
       [] {
         return SummaryWith([](TablePackageBuilder&, fixtures::PropertyWriter& properties) {
           properties.Str("Description", "abc", fixtures::DeclaringSize(-5, 7));
         });
       },
       "LevelSummary: negative property size -5", true, "Kept"},
      {"text longer than its value",
       [] {
         return SummaryWith([](TablePackageBuilder&, fixtures::PropertyWriter& properties) {
           properties.Tag("Description", 13, {0x20, 'a', 0});
         });
       },
       "LevelSummary.Description: unexpected end", true, "Kept"},
      {"name index out of range",
       [] {
         TablePackageBuilder package;
         std::vector<std::uint8_t> data = package.Properties().Str("Title", "Kept").Finish();
         data.back() = 0x3F;  // "None" turns into a name past the table
         package.LevelSummary(data);
         return package.Build();
       },
       "LevelSummary: name index 63 is out of range", true, "Kept"},
      {"truncated compact index at the end",
       [] {
         TablePackageBuilder package;
         std::vector<std::uint8_t> data = package.Properties().Str("Title", "Kept").Finish();
         data.back() = 0x40;  // "None" turns into the first byte of a longer index
         package.LevelSummary(data);
         return package.Build();
       },
       "LevelSummary: unexpected end", true, "Kept"},
      {"too many tags",
       [] {
         return SummaryWith([](TablePackageBuilder&, fixtures::PropertyWriter& properties) {
           for (int i = 0; i < 5000; ++i) properties.Bool("bFlag", true);
         });
       },
       "LevelSummary: more than 4096 properties", true, "Kept"},
      {"mip count zero", [] { return TextureWith([](TextureLayout& s) { s.mip_count = 0; }); },
       "Screenshot Shot: mip count 0", true, "Glass Harbor"},
      {"mip count huge", [] { return TextureWith([](TextureLayout& s) { s.mip_count = 100000; }); },
       "Screenshot Shot: mip count 100000", true, "Glass Harbor"},
      {"mip data size past the object",
       [] { return TextureWith([](TextureLayout& s) { s.first_data_size = 1 << 20; }); },
       "Screenshot Shot: first mip (1048576 bytes) runs past the object's end", true,
       "Glass Harbor"},
      {"negative mip data size",
       [] { return TextureWith([](TextureLayout& s) { s.first_data_size = -4; }); },
       "Screenshot Shot: negative mip size -4", true, "Glass Harbor"},
      {"skip offset that lies",
       [] { return TextureWith([](TextureLayout& s) { s.first_skip_offset = 12; }); },
       "Screenshot Shot: first mip ends at", true, "Glass Harbor"},
      {"mip smaller than its size needs",
       [] { return TextureWith([](TextureLayout& s) {
              s.mips = {MipLevel{4, 4, {1, 2, 3}}};
            }); },
       "Screenshot Shot: first mip holds 3 bytes, RGBA8 4 x 4 needs 64", true, "Glass Harbor"},
      {"mip too wide",
       [] { return TextureWith([](TextureLayout& s) {
              s.mips = {MipLevel{5000, 1, {}}};
            }); },
       "Screenshot Shot: first mip size 5000 x 1 is out of range", true, "Glass Harbor"},
      {"mip of no size",
       [] { return TextureWith([](TextureLayout& s) {
              s.mips = {MipLevel{0, 4, {}}};
            }); },
       "Screenshot Shot: first mip size 0 x 4 is out of range", true, "Glass Harbor"},
      {"P8 without a palette", [] { return P8With([](TablePackageBuilder&) { return 0; }); },
       "Screenshot Shot: palette 0 is not a Palette export", true, "Glass Harbor"},
      {"palette that is not one",
       [] {
         return P8With([](TablePackageBuilder& package) {
           return package.Texture("Other", 0, SmallRgba8());
         });
       },
       "Screenshot Shot: palette 1 is not a Palette export", true, "Glass Harbor"},
      {"palette with too many colours",
       [] {
         return P8With([](TablePackageBuilder& package) {
           return package.Palette("Pal", std::vector<std::uint8_t>(300 * 4, 1));
         });
       },
       "Screenshot Shot: palette holds 300 colours", true, "Glass Harbor"},
      {"sequence item count lies",
       [] {
         TablePackageBuilder package;
         const std::int32_t sequence =
             package.ExportData(package.EngineClass("MaterialSequence"), 0, "Seq", 0,
                                package.Properties().Array("SequenceItems", 1000000, {}).Finish());
         return LevelPackage(package, sequence);
       },
       "Seq.SequenceItems: item count 1000000 does not fit its value", true, "Glass Harbor"},
      {"outer chain in a circle",
       [] {
         TablePackageBuilder package;
         const std::int32_t first = package.NextExport();
         package.Export(package.EngineClass("Texture"), first + 1, "A", 0, 0, 0);
         package.Export(package.PackageClass(), first, "B", 0, 0, 0);
         return LevelPackage(package, first);
       },
       "Screenshot: outer chain of", true, "Glass Harbor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PackageSummary summary = ReadBytes(c.bytes());
    EXPECT_EQ(summary.tables_read, c.tables_read);
    EXPECT_EQ(summary.title, c.title);
    if (*c.error == '\0') continue;
    ASSERT_FALSE(summary.errors.empty());
    EXPECT_EQ(summary.errors.front().rfind(c.error, 0), 0u) << summary.errors.front();
  }
}

// A sequence that names itself (and another that names the first) ends, showing its texture
// once and reporting nothing: following a reference twice is not damage.
TEST(DamagedPackageTest, SequencesThatNameThemselvesEnd) {
  TablePackageBuilder package;
  const std::int32_t texture = package.Texture("Shot", 0, SmallRgba8());
  const std::int32_t self = package.NextExport();
  package.MaterialSequence("Self", 0, {self, texture, self + 1});
  package.MaterialSequence("Other", 0, {self, texture});
  const PackageSummary summary = ReadBytes(LevelPackage(package, self));
  EXPECT_EQ(summary.errors, std::vector<std::string>{});
  ASSERT_EQ(summary.screenshots.size(), 1u);
  EXPECT_EQ(summary.screenshots[0].name, "Shot");
}

// Every prefix of a good package and every single-byte change in its tables: no crash, and a
// package cut anywhere either reads or says why not.
TEST(DamagedPackageTest, AnyCutOrFlippedByteIsSafe) {
  const std::vector<std::uint8_t> bytes = Plain();
  for (std::size_t length = 0; length < bytes.size(); length += 7) {
    const PackageSummary summary =
        ReadBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + length));
    EXPECT_FALSE(summary.errors.empty()) << length;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (const std::uint8_t value : {0x00, 0x7F, 0x80, 0xFF}) {
      std::vector<std::uint8_t> changed = bytes;
      changed[at] = value;
      ReadBytes(changed);
    }
  }
}

}  // namespace
}  // namespace korvane::package
