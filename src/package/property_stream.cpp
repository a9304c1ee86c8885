/*
 * Walks the tag lists that come before an object's data. Each tag names a property and packs its
 * type, size code and a flag into one info byte, and its value follows it. ReadProperties checks
 * every name and size before it hands the value to a visitor, then seeks past the value, so the
 * visitor may read any part of it. The helpers decode the size and array-index encodings and the
 * object references a value holds.
 */
#include "package/property_stream.h"

#include "platform/ascii_case.h"

namespace korvane::package {

namespace {

constexpr std::int32_t kFixedSizes[5] = {1, 2, 4, 12, 16};

// Codes 0..4 are fixed sizes taken from kFixedSizes, so code 3 means 12 bytes with nothing read;
// codes 5, 6 and 7 read the size from the next one, two or four bytes.
std::int32_t ReadSize(ByteCursor& cursor, std::uint8_t code) {
  switch (code) {
    case 5:
      return cursor.U8();
    case 6:
      return cursor.U16();
    case 7: {
      const std::int32_t size = cursor.I32();
      if (size < 0) throw PackageError("negative property size " + std::to_string(size));
      return size;
    }
    default:
      return kFixedSizes[code];
  }
}

// One to four bytes, chosen by the top two bits of the first: a byte below 0x80 is the value
// itself; bits 10 add one byte, so 0x81 0x05 gives 261; bits 11 add three.
std::int32_t ReadArrayIndex(ByteCursor& cursor) {
  const std::uint8_t b = cursor.U8();
  if (b < 0x80) return b;
  if ((b & 0xC0) == 0x80) return ((b & 0x3F) << 8) | cursor.U8();
  std::int32_t index = b & 0x3F;
  for (int i = 0; i < 3; ++i) index = (index << 8) | cursor.U8();
  return index;
}

std::int32_t ReadName(ByteCursor& cursor, const PackageTables& tables) {
  const std::int32_t index = cursor.CompactIndex();
  if (!tables.IsNameIndex(index)) {
    throw PackageError("name index " + std::to_string(index) + " is out of range");
  }
  return index;
}

}  // namespace

bool PropertyTag::Is(std::string_view field, PropertyType wanted) const {
  return type == wanted && array_index == 0 && AsciiEqualIgnoringCase(name, field);
}

bool IsRawStruct(std::string_view struct_name) {
  return AsciiEqualIgnoringCase(struct_name, "Vector") ||
         AsciiEqualIgnoringCase(struct_name, "Rotator") ||
         AsciiEqualIgnoringCase(struct_name, "Color");
}

std::int32_t ReadObjectValue(ByteCursor& cursor, const PackageTables& tables) {
  const std::int32_t reference = cursor.CompactIndex();
  if (!tables.IsReference(reference)) {
    throw PackageError("object reference " + std::to_string(reference) + " is out of range");
  }
  return reference;
}

void ReadProperties(ByteCursor& cursor, const PackageTables& tables, int depth,
                    const PropertyVisitor& visit, const PropertyErrorSink& errors) {
  if (depth > kMaxStructDepth) {
    throw PackageError("structs nested deeper than " + std::to_string(kMaxStructDepth));
  }
  for (int count = 0;; ++count) {
    const std::uint64_t tag_start = cursor.position();
    const std::int32_t name_index = ReadName(cursor, tables);
    PropertyTag tag;
    tag.name = tables.Name(name_index);
    // The end marker is tested before the count, so exactly kMaxPropertyTags tags followed by None
    // still pass.
    if (AsciiEqualIgnoringCase(tag.name, "None")) return;
    if (count == kMaxPropertyTags) {
      throw PackageError("more than " + std::to_string(kMaxPropertyTags) + " properties");
    }
    // The low four bits give the type and bits 4..6 the size code; bit 7 is a bool's value or, for
    // any other type, a flag that an array index follows.
    const std::uint8_t info = cursor.U8();
    tag.type = static_cast<PropertyType>(info & 0x0F);
    if (tag.type == PropertyType::kStruct) tag.struct_name = tables.Name(ReadName(cursor, tables));
    tag.size = ReadSize(cursor, static_cast<std::uint8_t>((info >> 4) & 0x07));
    if (tag.type == PropertyType::kBool) {
      tag.bool_value = (info & 0x80) != 0;
    } else if (info & 0x80) {
      tag.array_index = ReadArrayIndex(cursor);
    }
    tag.value_start = cursor.position();
    // Checked before the visitor runs, so value_end can never lie past the remaining data.
    if (static_cast<std::uint64_t>(tag.size) > cursor.remaining()) {
      throw PackageError("property " + std::string(tag.name) + " at " + AtOffset(tag_start) +
                         " claims " + std::to_string(tag.size) + " bytes, " +
                         std::to_string(cursor.remaining()) + " are left");
    }
    const std::uint64_t value_end = tag.value_start + static_cast<std::uint64_t>(tag.size);
    // Only the visitor's PackageError is caught; damage in the tag itself propagates, because the
    // start of the next tag is then unknown.
    try {
      ByteCursor::Limit limit(cursor, value_end);
      visit(tag, cursor);
    } catch (const PackageError& error) {
      errors(tag, error.what());
    }
    // Resumes at the value's end however much or little the visitor read.
    cursor.Seek(value_end);
  }
}

void SkipStateFrame(ByteCursor& cursor, std::uint32_t object_flags) {
  if ((object_flags & kHasStack) == 0) return;
  const std::int32_t node = cursor.CompactIndex();
  cursor.CompactIndex();  // state node
  cursor.U64();           // probe mask
  cursor.U32();           // latent action
  // The last index is read only when the first index was nonzero.
  if (node != 0) cursor.CompactIndex();
}

}  // namespace korvane::package
