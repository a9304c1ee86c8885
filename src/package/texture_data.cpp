/*
 * Reads the texture and palette exports that a screenshot points at. Both first let ReadObjectTags
 * consume the property tags and then read the binary data after them from the returned cursor.
 * ReadTexture takes the format, the nominal size and the palette from the tags and checks the
 * first mip's header and size. Only after that does it read a Palette and decode the mip through
 * DecodeLevel.
 */
#include "package/texture_data.h"

#include "package/object_data.h"
#include "package/property_stream.h"

namespace korvane::package {

Palette ReadPalette(ByteSource& source, const PackageTables& tables, std::int32_t reference) {
  const ExportEntry* item = tables.Export(reference);
  if (item == nullptr || !tables.IsEngineClass(item->class_ref, "Palette")) {
    throw PackageError("palette " + std::to_string(reference) + " is not a Palette export");
  }
  // Its tags say nothing the colours need.
  ByteCursor cursor = ReadObjectTags(
      source, tables, reference, [](const PropertyTag&, ByteCursor&) {},
      [](const PropertyTag&, const std::string&) {});
  // A palette holds at most 256 colours of four bytes each.
  const std::int32_t count = cursor.CompactIndex();
  if (count < 0 || count > 256) {
    throw PackageError("palette holds " + std::to_string(count) + " colours");
  }
  Palette palette{};
  // Every entry starts as 0,0,0,255 and only the first count entries are overwritten: a count of
  // 16 reads 64 bytes and leaves the rest opaque black.
  for (std::size_t i = 0; i < palette.size(); i += 4) palette[i + 3] = 255;
  cursor.Bytes(std::span<std::uint8_t>(palette.data(), static_cast<std::size_t>(count) * 4));
  return palette;
}

void ReadTexture(ByteSource& source, const PackageTables& tables, std::int32_t reference,
                 const WantsPicture& wants, SummaryScreenshot& shot,
                 std::vector<std::string>& errors) {
  // A texture with no one-byte Format tag is treated as P8.
  std::uint8_t format = kFormatP8;
  std::int32_t palette = 0;
  const auto visit = [&](const PropertyTag& tag, ByteCursor& value) {
    using enum PropertyType;
    if (tag.Is("Format", kByte) && tag.size == 1) {
      format = value.U8();
    } else if (tag.Is("USize", kInt)) {
      // Provisional: both values are replaced by the mip's own size once its header is read.
      shot.width = value.I32();
    } else if (tag.Is("VSize", kInt)) {
      shot.height = value.I32();
    } else if (tag.Is("Palette", kObject)) {
      palette = ReadObjectValue(value, tables);
    }
  };
  ByteCursor cursor = ReadObjectTags(
      source, tables, reference, visit, [&](const PropertyTag& tag, const std::string& message) {
        errors.push_back(shot.name + "." + std::string(tag.name) + ": " + message);
      });
  shot.format = FormatText(format);
  shot.format_code = format;

  // The mip header holds the count, a skip offset and then the first mip's byte size.
  const std::int32_t mips = cursor.CompactIndex();
  if (mips <= 0 || mips > kMaxMips) throw PackageError("mip count " + std::to_string(mips));
  const std::int64_t skip_offset = cursor.I32();
  const std::int64_t data_size = cursor.CompactIndex();
  if (data_size < 0) throw PackageError("negative mip size " + std::to_string(data_size));
  const std::uint64_t data_start = cursor.position();
  const std::uint64_t data_end = data_start + static_cast<std::uint64_t>(data_size);
  if (data_end > cursor.end()) {
    throw PackageError("first mip (" + std::to_string(data_size) +
                       " bytes) runs past the object's end");
  }
  // The skip offset must equal the position just past the data: data at 1000 that holds 4096 bytes
  // needs a skip offset of 5096.
  if (skip_offset < 0 || static_cast<std::uint64_t>(skip_offset) != data_end) {
    throw PackageError("first mip ends at " + std::to_string(data_end) +
                       " but its skip offset is " + std::to_string(skip_offset));
  }
  cursor.Seek(data_end);
  // The first mip's width and height follow its data.
  const std::int32_t width = cursor.I32();
  const std::int32_t height = cursor.I32();
  if (width < 1 || width > kMaxTextureSide || height < 1 || height > kMaxTextureSide) {
    throw PackageError("first mip size " + std::to_string(width) + " x " + std::to_string(height) +
                       " is out of range");
  }
  // Decoded with the mip's own size, whatever the properties say.
  shot.width = width;
  shot.height = height;
  shot.data_offset = data_start;
  const std::optional<std::uint64_t> needed = LevelBytes(format, width, height);
  // An unknown format leaves the entry with its size and data offset but without level_whole set
  // here, and without a picture.
  if (!needed) return;
  // More data than needed is allowed; only the needed bytes are read below.
  if (static_cast<std::uint64_t>(data_size) < *needed) {
    throw PackageError("first mip holds " + std::to_string(data_size) + " bytes, " + shot.format +
                       " " + std::to_string(width) + " x " + std::to_string(height) + " needs " +
                       std::to_string(*needed));
  }
  shot.level_whole = true;
  if (wants && !wants(shot)) return;
  Palette colours{};
  // The palette is read only for P8, and only after wants has agreed to the decode.
  if (format == kFormatP8) colours = ReadPalette(source, tables, palette);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(*needed));
  cursor.Seek(data_start);
  cursor.Bytes(data);
  shot.picture = DecodeLevel(format, width, height, data, &colours);
}

}  // namespace korvane::package
