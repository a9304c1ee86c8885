#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Packages with real name, import and export tables, built in code for the table reader's
// tests, the sample maps and the benchmark. Example:
//
//   TablePackageBuilder package;
//   const std::int32_t summary_class = package.EngineClass("LevelSummary");
//   package.ExportData(summary_class, 0, "LevelSummary", 0x00070004,
//                      package.Properties().Str("Title", "Foo").Finish());
//   std::vector<std::uint8_t> bytes = package.Build();
//
// Object references follow the package: 0 none, r > 0 export r-1, r < 0 import -r-1.
namespace korvane::fixtures {

class TablePackageBuilder;

// The tagged properties of one object, ending in "None" when finished. Each call writes one
// tag with the smallest size code that fits (bools as code 5 with size 0, as packages do).
struct TagOptions {
  std::int32_t array_index = 0;
  std::optional<std::uint8_t> size_code;      // 0..7, forced
  std::optional<std::int32_t> declared_size;  // a size that lies about the value
};
inline TagOptions AtIndex(std::int32_t index) {
  TagOptions options;
  options.array_index = index;
  return options;
}
inline TagOptions WithSizeCode(std::uint8_t code) {
  TagOptions options;
  options.size_code = code;
  return options;
}
inline TagOptions DeclaringSize(std::int32_t size, std::optional<std::uint8_t> code = {}) {
  TagOptions options;
  options.declared_size = size;
  options.size_code = code;
  return options;
}

class PropertyWriter {
 public:
  explicit PropertyWriter(TablePackageBuilder& package) : package_(package) {}

  PropertyWriter& Tag(std::string_view name, std::uint8_t type,
                      const std::vector<std::uint8_t>& value, const TagOptions& options = {},
                      std::string_view struct_name = {});
  PropertyWriter& Byte(std::string_view name, std::uint8_t value, const TagOptions& options = {});
  PropertyWriter& Int(std::string_view name, std::int32_t value, const TagOptions& options = {});
  PropertyWriter& Float(std::string_view name, float value);
  PropertyWriter& Bool(std::string_view name, bool value);
  PropertyWriter& Object(std::string_view name, std::int32_t reference,
                         const TagOptions& options = {});
  PropertyWriter& NameValue(std::string_view name, std::string_view value);
  PropertyWriter& Str(std::string_view name, std::string_view text, const TagOptions& options = {});
  PropertyWriter& Utf16Str(std::string_view name, std::u16string_view text);
  PropertyWriter& Vector(std::string_view name, float x, float y, float z);
  PropertyWriter& Rotator(std::string_view name, std::int32_t pitch, std::int32_t yaw,
                          std::int32_t roll);
  PropertyWriter& Color(std::string_view name, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a);
  // A struct stored as a nested tag list (`fields` already finished).
  PropertyWriter& Struct(std::string_view name, std::string_view struct_name,
                         const std::vector<std::uint8_t>& fields);
  // An array: the count, then the elements as given (for structs, finished tag lists).
  PropertyWriter& Array(std::string_view name, std::int32_t count,
                        const std::vector<std::uint8_t>& elements);

  // The tags followed by "None".
  std::vector<std::uint8_t> Finish();

 private:
  TablePackageBuilder& package_;
  std::vector<std::uint8_t> bytes_;
};

struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> data;
};

struct TextureLayout {
  std::uint8_t format = 3;
  bool write_format = true;  // false: no Format tag (the format is then P8)
  std::vector<MipLevel> mips;
  std::int32_t palette = 0;
  std::optional<std::int32_t> mip_count;          // a count that lies
  std::optional<std::int32_t> first_data_size;    // a DataSize for mip 0 that lies
  std::optional<std::int64_t> first_skip_offset;  // a skip offset for mip 0 that lies
};

class TablePackageBuilder {
 public:
  explicit TablePackageBuilder(std::uint16_t version = 127, std::uint16_t licensee = 29);

  // The file so far becomes `bytes` (at least 64; the header is written over their start), so
  // that exports can describe data already laid out. Only before any ExportData.
  void StartFrom(std::vector<std::uint8_t> bytes);

  std::int32_t Name(std::string_view text);
  std::int32_t Import(std::string_view class_package, std::string_view class_name,
                      std::int32_t outer, std::string_view name);
  // The import Engine.<name> of class Core.Class (and the import Engine once).
  std::int32_t EngineClass(std::string_view name);
  // The import Core.Package, the class of groups.
  std::int32_t PackageClass();

  // An export whose data is `size` bytes at `offset` of the file.
  std::int32_t Export(std::int32_t class_ref, std::int32_t outer, std::string_view name,
                      std::uint32_t flags, std::uint64_t offset, std::uint64_t size);
  // Appends `data` to the file and exports it.
  std::int32_t ExportData(std::int32_t class_ref, std::int32_t outer, std::string_view name,
                          std::uint32_t flags, const std::vector<std::uint8_t>& data);
  // A group: a Core.Package export without data.
  std::int32_t Group(std::string_view name, std::int32_t outer = 0);

  PropertyWriter Properties() { return PropertyWriter(*this); }
  // The tags a texture of `texture_layout` carries (format, sizes, palette), ending in "None".
  std::vector<std::uint8_t> TextureProperties(const TextureLayout& texture_layout);
  // A texture: its tags, then the mips, with skip offsets where the data will land.
  std::int32_t Texture(std::string_view name, std::int32_t outer, const TextureLayout& texture_layout);
  // A Palette export of the given R, G, B, A entries.
  std::int32_t Palette(std::string_view name, const std::vector<std::uint8_t>& rgba);

  // The level's objects: LevelSummary (plain) and LevelInfo0 (an actor: a state frame leads
  // its tags), each with the given finished tags.
  std::int32_t LevelSummary(const std::vector<std::uint8_t>& properties);
  std::int32_t LevelInfo(const std::vector<std::uint8_t>& properties);
  // A MaterialSequence whose items show and then fade each material in turn.
  std::int32_t MaterialSequence(std::string_view name, std::int32_t outer,
                                const std::vector<std::int32_t>& materials);

  std::uint64_t NextOffset() const { return bytes_.size(); }
  // The reference the next export will have.
  std::int32_t NextExport() const { return static_cast<std::int32_t>(exports_.size()) + 1; }

  // Appends the name, import and export tables and writes the header.
  std::vector<std::uint8_t> Build() const;

 private:
  struct ImportRow {
    std::int32_t class_package, class_name, outer, name;
  };
  struct ExportRow {
    std::int32_t class_ref, outer, name;
    std::uint32_t flags;
    std::uint64_t offset, size;
  };

  std::uint16_t version_;
  std::uint16_t licensee_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::int32_t> name_index_;
  std::vector<ImportRow> imports_;
  std::vector<ExportRow> exports_;
  std::int32_t engine_ = 0;
};

// Little-endian writers shared by the builder and the tests that damage its output.
void AppendI32(std::vector<std::uint8_t>& bytes, std::int32_t value);
void PutI32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value);
std::vector<std::uint8_t> FStringBytes(std::string_view text);

// Header fields, as offsets into the file.
inline constexpr std::size_t kNameCountAt = 12;
inline constexpr std::size_t kNameOffsetAt = 16;
inline constexpr std::size_t kExportCountAt = 20;
inline constexpr std::size_t kExportOffsetAt = 24;
inline constexpr std::size_t kImportCountAt = 28;
inline constexpr std::size_t kImportOffsetAt = 32;

}  // namespace korvane::fixtures
