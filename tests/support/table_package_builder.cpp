/*
 * Builds package files byte by byte for tests. The file starts as a 64-byte header area; object
 * data is appended in call order, and Build appends the name, import and export tables to a copy
 * before filling the header. Name interns texts so each text gets one index, and Import and Export
 * hand out the package's negative and positive references. PropertyWriter writes tags into its own
 * buffer but interns names in its builder's table, and Finish closes the list with "None".
 * ExportData, Texture, Palette and the level helpers append such data and record an export at its
 * offset.
 */
#include "support/table_package_builder.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "support/package_builder.h"

namespace korvane::fixtures {

namespace {

// Build copies these four bytes to the start of the header.
constexpr std::uint8_t kTag[] = {0xC1, 0x83, 0x2A, 0x9E};
// bytes_ begins as this many zeros, and Build writes every header field inside them.
constexpr std::size_t kHeaderBytes = 64;
// Build writes this after every entry of the name table.
constexpr std::uint32_t kNameFlags = 0x00070010;

void Append(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

// The four little-endian bytes of value, as a tag value.
std::vector<std::uint8_t> I32Bytes(std::int32_t value) {
  std::vector<std::uint8_t> bytes;
  AppendI32(bytes, value);
  return bytes;
}

// Sizes 1, 2, 4, 12 and 16 have codes 0 to 4 and need no size bytes. Any other size takes code 5,
// 6 or 7, and Tag follows the info byte with 1, 2 or 4 size bytes. Examples: a Color's 4 bytes
// give code 2, a 20-byte value gives code 5, and 300 bytes give code 6.
std::uint8_t SizeCode(std::size_t size) {
  switch (size) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 4:
      return 2;
    case 12:
      return 3;
    case 16:
      return 4;
    default:
      return size <= 0xFF ? 5 : size <= 0xFFFF ? 6 : 7;
  }
}

// The top bits of the first byte give the length: below 0x80 one byte, below 0x4000 two bytes with
// 0x80 set, otherwise four bytes with 0xC0 set, most significant first. Example: 200 gives 0x80,
// 0xC8.
std::vector<std::uint8_t> ArrayIndexBytes(std::int32_t index) {
  const auto u = static_cast<std::uint32_t>(index);
  if (u < 0x80) return {static_cast<std::uint8_t>(u)};
  if (u < 0x4000) return {static_cast<std::uint8_t>(0x80 | (u >> 8)), static_cast<std::uint8_t>(u)};
  return {static_cast<std::uint8_t>(0xC0 | (u >> 24)), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

// The position of the highest set bit: 256 gives 8 and 100 gives 6.
std::uint8_t Bits(int side) {
  return static_cast<std::uint8_t>(std::bit_width(static_cast<unsigned>(side)) - 1);
}

}  // namespace

void AppendI32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  // Low byte first; the unsigned cast writes negative values as two's complement.
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
}

void PutI32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  // Overwrites four bytes in place; at() throws std::out_of_range past the end.
  for (int k = 0; k < 4; ++k) bytes.at(offset + k) = static_cast<std::uint8_t>(u >> (8 * k));
}

std::vector<std::uint8_t> FStringBytes(std::string_view text) {
  // The length counts the closing zero, and a positive length marks single-byte text, where
  // Utf16Str writes a negative one. "Foo" gives CompactIndex(4), then F, o, o, 0.
  std::vector<std::uint8_t> bytes = CompactIndex(static_cast<std::int32_t>(text.size()) + 1);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// --- PropertyWriter ---

PropertyWriter& PropertyWriter::Tag(std::string_view name, std::uint8_t type,
                                    const std::vector<std::uint8_t>& value,
                                    const TagOptions& options, std::string_view struct_name) {
  // A declared size replaces the real length in both the size code and the size bytes, while the
  // value is still written in full.
  const std::size_t size =
      options.declared_size ? static_cast<std::size_t>(*options.declared_size) : value.size();
  const std::uint8_t code = options.size_code.value_or(SizeCode(size));
  const bool indexed = options.array_index != 0;
  Append(bytes_, CompactIndex(package_.Name(name)));
  // The type sits in the low four bits, the size code in bits 4 to 6, and the top bit marks an
  // array index. Example: an Int (type 2, 4 bytes, code 2) gives 0x22, and 0xA2 at index 1.
  bytes_.push_back(static_cast<std::uint8_t>(type | (code << 4) | (indexed ? 0x80 : 0)));
  // A struct tag carries its struct name right after the info byte, before any size bytes.
  if (type == 10) Append(bytes_, CompactIndex(package_.Name(struct_name)));
  if (code == 5) bytes_.push_back(static_cast<std::uint8_t>(size));
  // Code 6 writes the size low byte first. A forced code below 5 writes no size, whatever the
  // value's length.
  if (code == 6) {
    bytes_.push_back(static_cast<std::uint8_t>(size));
    bytes_.push_back(static_cast<std::uint8_t>(size >> 8));
  }
  if (code == 7) AppendI32(bytes_, static_cast<std::int32_t>(size));
  // The index is written only when nonzero, after the size and before the value.
  if (indexed) Append(bytes_, ArrayIndexBytes(options.array_index));
  Append(bytes_, value);
  return *this;
}

PropertyWriter& PropertyWriter::Byte(std::string_view name, std::uint8_t value,
                                     const TagOptions& options) {
  return Tag(name, 1, {value}, options);
}

PropertyWriter& PropertyWriter::Int(std::string_view name, std::int32_t value,
                                    const TagOptions& options) {
  return Tag(name, 2, I32Bytes(value), options);
}

PropertyWriter& PropertyWriter::Float(std::string_view name, float value) {
  std::int32_t bits;
  // The float's four bytes are copied unchanged, so the tag holds its bit pattern.
  std::memcpy(&bits, &value, sizeof bits);
  return Tag(name, 4, I32Bytes(bits));
}

PropertyWriter& PropertyWriter::Bool(std::string_view name, bool value) {
  // Bypasses Tag with the same info-byte layout: 0x53 is type 3 with size code 5, and 0xD3 sets
  // the top bit, which holds the value here. The zero that follows is the size byte.
  Append(bytes_, CompactIndex(package_.Name(name)));
  bytes_.push_back(value ? 0xD3 : 0x53);
  bytes_.push_back(0);
  return *this;
}

PropertyWriter& PropertyWriter::Object(std::string_view name, std::int32_t reference,
                                       const TagOptions& options) {
  return Tag(name, 5, CompactIndex(reference), options);
}

PropertyWriter& PropertyWriter::NameValue(std::string_view name, std::string_view value) {
  return Tag(name, 6, CompactIndex(package_.Name(value)));
}

PropertyWriter& PropertyWriter::Str(std::string_view name, std::string_view text,
                                    const TagOptions& options) {
  return Tag(name, 13, FStringBytes(text), options);
}

PropertyWriter& PropertyWriter::Utf16Str(std::string_view name, std::u16string_view text) {
  // A negative length marks UTF-16 and counts the closing unit. u"Hi" gives CompactIndex(-3), then
  // H, 0, i, 0, 0, 0.
  std::vector<std::uint8_t> value = CompactIndex(-static_cast<std::int32_t>(text.size()) - 1);
  for (const char16_t unit : text) {
    value.push_back(static_cast<std::uint8_t>(unit));
    value.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  value.push_back(0);
  value.push_back(0);
  return Tag(name, 13, value);
}

PropertyWriter& PropertyWriter::Vector(std::string_view name, float x, float y, float z) {
  std::vector<std::uint8_t> value;
  for (const float f : {x, y, z}) {
    std::int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    AppendI32(value, bits);
  }
  // Three floats make 12 bytes, so the tag gets size code 3.
  return Tag(name, 10, value, {}, "Vector");
}

PropertyWriter& PropertyWriter::Rotator(std::string_view name, std::int32_t pitch, std::int32_t yaw,
                                        std::int32_t roll) {
  std::vector<std::uint8_t> value;
  for (const std::int32_t v : {pitch, yaw, roll}) AppendI32(value, v);
  return Tag(name, 10, value, {}, "Rotator");
}

PropertyWriter& PropertyWriter::Color(std::string_view name, std::uint8_t r, std::uint8_t g,
                                      std::uint8_t b, std::uint8_t a) {
  return Tag(name, 10, {r, g, b, a}, {}, "Color");
}

PropertyWriter& PropertyWriter::Struct(std::string_view name, std::string_view struct_name,
                                       const std::vector<std::uint8_t>& fields) {
  return Tag(name, 10, fields, {}, struct_name);
}

PropertyWriter& PropertyWriter::Array(std::string_view name, std::int32_t count,
                                      const std::vector<std::uint8_t>& elements) {
  // count is written as given and is not checked against the elements.
  std::vector<std::uint8_t> value = CompactIndex(count);
  Append(value, elements);
  return Tag(name, 9, value);
}

std::vector<std::uint8_t> PropertyWriter::Finish() {
  // Moves the tags out; clear() leaves the writer empty for reuse. The closing name is index 0,
  // because the constructor interns "None" first.
  std::vector<std::uint8_t> bytes = std::move(bytes_);
  bytes_.clear();
  Append(bytes, CompactIndex(package_.Name("None")));
  return bytes;
}

// --- TablePackageBuilder ---

TablePackageBuilder::TablePackageBuilder(std::uint16_t version, std::uint16_t licensee)
    : version_(version), licensee_(licensee), bytes_(kHeaderBytes, 0) {
  // Interned first, so "None" is always name 0.
  Name("None");
}

void TablePackageBuilder::StartFrom(std::vector<std::uint8_t> bytes) {
  // A size other than 64 means data was already appended, and the offsets recorded for it would
  // not match the new bytes.
  if (bytes.size() < kHeaderBytes || bytes_.size() != kHeaderBytes) {
    throw std::logic_error("StartFrom needs 64 bytes and comes before any data");
  }
  bytes_ = std::move(bytes);
}

std::int32_t TablePackageBuilder::Name(std::string_view text) {
  // try_emplace inserts only an absent text, under the next index. Example: "None" is 0, a new
  // text gets 1, and asking for it again returns 1 without adding a row.
  const auto [at, added] =
      name_index_.try_emplace(std::string(text), static_cast<std::int32_t>(names_.size()));
  if (added) names_.emplace_back(text);
  return at->second;
}

std::int32_t TablePackageBuilder::Import(std::string_view class_package,
                                         std::string_view class_name, std::int32_t outer,
                                         std::string_view name) {
  imports_.push_back({Name(class_package), Name(class_name), outer, Name(name)});
  // The first import is -1, the second -2, matching r < 0 as import -r-1.
  return -static_cast<std::int32_t>(imports_.size());
}

std::int32_t TablePackageBuilder::EngineClass(std::string_view name) {
  // The Engine package import is made on the first call, and engine_ keeps its reference for later
  // calls.
  if (engine_ == 0) engine_ = Import("Core", "Package", 0, "Engine");
  for (std::size_t i = 0; i < imports_.size(); ++i) {
    const ImportRow& row = imports_[i];
    // An existing class with outer Engine and the same name is reused. Row i has reference -i-1.
    if (row.outer == engine_ && names_[row.name] == name) return -static_cast<std::int32_t>(i) - 1;
  }
  return Import("Core", "Class", engine_, name);
}

std::int32_t TablePackageBuilder::PackageClass() {
  for (std::size_t i = 0; i < imports_.size(); ++i) {
    const ImportRow& row = imports_[i];
    // Reuses any import named Package whose class name is Class. Otherwise it adds Core and then
    // Core.Package, which later calls find.
    if (names_[row.name] == "Package" && names_[row.class_name] == "Class") {
      return -static_cast<std::int32_t>(i) - 1;
    }
  }
  const std::int32_t core = Import("Core", "Package", 0, "Core");
  return Import("Core", "Class", core, "Package");
}

std::int32_t TablePackageBuilder::Export(std::int32_t class_ref, std::int32_t outer,
                                         std::string_view name, std::uint32_t flags,
                                         std::uint64_t offset, std::uint64_t size) {
  exports_.push_back({class_ref, outer, Name(name), flags, offset, size});
  // The first export is 1, matching r > 0 as export r-1.
  return static_cast<std::int32_t>(exports_.size());
}

std::int32_t TablePackageBuilder::ExportData(std::int32_t class_ref, std::int32_t outer,
                                             std::string_view name, std::uint32_t flags,
                                             const std::vector<std::uint8_t>& data) {
  // The offset is taken before appending, so it points at the data's first byte.
  const std::uint64_t offset = bytes_.size();
  Append(bytes_, data);
  return Export(class_ref, outer, name, flags, offset, data.size());
}

std::int32_t TablePackageBuilder::Group(std::string_view name, std::int32_t outer) {
  // Size 0, so Build writes no offset for a group.
  return Export(PackageClass(), outer, name, 0x00070004, 0, 0);
}

std::vector<std::uint8_t> TablePackageBuilder::TextureProperties(const TextureLayout& texture_layout) {
  PropertyWriter properties = Properties();
  if (texture_layout.write_format) properties.Byte("Format", texture_layout.format);
  if (texture_layout.palette != 0) properties.Object("Palette", texture_layout.palette);
  // The size tags come from the first mip and are skipped when there are no mips. A 256 x 128 top
  // mip gives UBits 8 and VBits 7.
  if (!texture_layout.mips.empty()) {
    const MipLevel& top = texture_layout.mips.front();
    properties.Int("USize", top.width)
        .Int("VSize", top.height)
        .Byte("UBits", Bits(top.width))
        .Byte("VBits", Bits(top.height))
        .Int("UClamp", top.width)
        .Int("VClamp", top.height);
  }
  properties.Color("MipZero", 64, 64, 64, 0);
  return properties.Finish();
}

std::int32_t TablePackageBuilder::Texture(std::string_view name, std::int32_t outer,
                                          const TextureLayout& texture_layout) {
  // ExportData will append at the current file end, so this is where data will start. Skip offsets
  // are absolute file positions and must be known while data is still being built.
  const std::uint64_t offset = bytes_.size();
  std::vector<std::uint8_t> data = TextureProperties(texture_layout);
  // A forced mip_count can differ from the mips actually written.
  Append(data, CompactIndex(texture_layout.mip_count.value_or(static_cast<std::int32_t>(texture_layout.mips.size()))));
  for (std::size_t i = 0; i < texture_layout.mips.size(); ++i) {
    const MipLevel& mip = texture_layout.mips[i];
    const bool first = i == 0;
    const std::int32_t data_size = first && texture_layout.first_data_size
                                       ? *texture_layout.first_data_size
                                       : static_cast<std::int32_t>(mip.data.size());
    const std::vector<std::uint8_t> size = CompactIndex(data_size);
    // The file position just past this mip's bytes: the data so far, the 4-byte skip offset, the
    // size index and the mip data. Example: offset 64, 40 bytes so far, a 2-byte size index and
    // 1024 bytes of data give 1134. The width, height and bits come after that point.
    const std::uint64_t data_end = offset + data.size() + 4 + size.size() + mip.data.size();
    AppendI32(data, static_cast<std::int32_t>(first && texture_layout.first_skip_offset
                                                  ? *texture_layout.first_skip_offset
                                                  : static_cast<std::int64_t>(data_end)));
    Append(data, size);
    Append(data, mip.data);
    AppendI32(data, mip.width);
    AppendI32(data, mip.height);
    data.push_back(Bits(mip.width));
    data.push_back(Bits(mip.height));
  }
  return ExportData(EngineClass("Texture"), outer, name, 0x000F0004, data);
}

std::int32_t TablePackageBuilder::Palette(std::string_view name,
                                          const std::vector<std::uint8_t>& rgba) {
  // An empty tag list, then the entry count as rgba.size() / 4 and the entries themselves.
  std::vector<std::uint8_t> data = Properties().Finish();
  Append(data, CompactIndex(static_cast<std::int32_t>(rgba.size() / 4)));
  Append(data, rgba);
  return ExportData(EngineClass("Palette"), 0, name, 0x00070004, data);
}

std::int32_t TablePackageBuilder::LevelSummary(const std::vector<std::uint8_t>& properties) {
  return ExportData(EngineClass("LevelSummary"), 0, "LevelSummary", 0x00070004, properties);
}

std::int32_t TablePackageBuilder::LevelInfo(const std::vector<std::uint8_t>& properties) {
  const std::int32_t level_info = EngineClass("LevelInfo");
  // Both nodes reference the LevelInfo class. The fields up to the offset come before the tags.
  std::vector<std::uint8_t> data = CompactIndex(level_info);  // node
  Append(data, CompactIndex(level_info));                     // state node
  data.insert(data.end(), 8, 0xFF);                           // probe mask
  AppendI32(data, 0x1234);                                    // latent action
  Append(data, CompactIndex(-1));                             // offset
  Append(data, properties);
  return ExportData(level_info, 0, "LevelInfo0", 0x02070001, data);
}

std::int32_t TablePackageBuilder::MaterialSequence(std::string_view name, std::int32_t outer,
                                                   const std::vector<std::int32_t>& materials) {
  std::vector<std::uint8_t> items;
  for (const std::int32_t material : materials) {
    // Two items per material: action 0 for 2 seconds, then action 1 for 0.5 seconds. Only the
    // second writes an Action tag.
    for (std::uint8_t action = 0; action < 2; ++action) {
      PropertyWriter item = Properties();
      item.Object("Material", material).Float("Time", action == 0 ? 2.0f : 0.5f);
      if (action != 0) item.Byte("Action", action);
      Append(items, item.Finish());
    }
  }
  PropertyWriter properties = Properties();
  // Two materials give four items and TotalTime 5.0. An empty list writes a zero count and no
  // FallbackMaterial.
  properties.Array("SequenceItems", static_cast<std::int32_t>(materials.size() * 2), items)
      .Float("TotalTime", 2.5f * static_cast<float>(materials.size()));
  if (!materials.empty()) properties.Object("FallbackMaterial", materials.front());
  return ExportData(EngineClass("MaterialSequence"), outer, name, 0x000F0004, properties.Finish());
}

std::vector<std::uint8_t> TablePackageBuilder::Build() const {
  // Works on a copy, so Build is const and repeated calls give the same bytes.
  std::vector<std::uint8_t> bytes = bytes_;
  const auto here = [&] { return static_cast<std::int32_t>(bytes.size()); };

  // The tables follow the data in the order names, imports, exports. Each offset is the absolute
  // file position where its table starts.
  const std::int32_t name_offset = here();
  for (const std::string& name : names_) {
    Append(bytes, FStringBytes(name));
    AppendI32(bytes, static_cast<std::int32_t>(kNameFlags));
  }
  const std::int32_t import_offset = here();
  for (const ImportRow& row : imports_) {
    Append(bytes, CompactIndex(row.class_package));
    Append(bytes, CompactIndex(row.class_name));
    AppendI32(bytes, row.outer);
    Append(bytes, CompactIndex(row.name));
  }
  const std::int32_t export_offset = here();
  for (const ExportRow& row : exports_) {
    Append(bytes, CompactIndex(row.class_ref));
    Append(bytes, CompactIndex(0));  // super
    AppendI32(bytes, row.outer);
    Append(bytes, CompactIndex(row.name));
    AppendI32(bytes, static_cast<std::int32_t>(row.flags));
    Append(bytes, CompactIndex(static_cast<std::int32_t>(row.size)));
    // An export of size 0 has no offset field.
    if (row.size > 0) Append(bytes, CompactIndex(static_cast<std::int32_t>(row.offset)));
  }

  const auto names = static_cast<std::int32_t>(names_.size());
  const auto exports = static_cast<std::int32_t>(exports_.size());
  // The header is filled last, once every count and offset is known. Bytes 52 to 63 hold 1 and
  // then the export and name counts again.
  std::memcpy(bytes.data(), kTag, sizeof kTag);
  bytes[4] = static_cast<std::uint8_t>(version_);
  bytes[5] = static_cast<std::uint8_t>(version_ >> 8);
  bytes[6] = static_cast<std::uint8_t>(licensee_);
  bytes[7] = static_cast<std::uint8_t>(licensee_ >> 8);
  PutI32(bytes, 8, 0x00000001);  // AllowDownload
  PutI32(bytes, kNameCountAt, names);
  PutI32(bytes, kNameOffsetAt, name_offset);
  PutI32(bytes, kExportCountAt, exports);
  PutI32(bytes, kExportOffsetAt, export_offset);
  PutI32(bytes, kImportCountAt, static_cast<std::int32_t>(imports_.size()));
  PutI32(bytes, kImportOffsetAt, import_offset);
  // Fixed bytes, so every build of the same input is identical.
  for (std::size_t k = 36; k < 52; ++k) bytes[k] = static_cast<std::uint8_t>(0x5A + k);  // GUID
  PutI32(bytes, 52, 1);
  PutI32(bytes, 56, exports);
  PutI32(bytes, 60, names);
  return bytes;
}

}  // namespace korvane::fixtures
