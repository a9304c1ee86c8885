#include "archive/uz2_reader.h"

#include <zlib.h>

#include <array>

#include "platform/little_endian.h"

namespace korvane::archive {

namespace {

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadLittleEndian(bytes, at, 4);
}

// zlib's two header bytes: deflate, and a check that makes them a multiple of 31.
bool IsZlibHeader(std::uint8_t cmf, std::uint8_t flags) {
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flags) % 31 == 0;
}

struct ChunkHeader {
  std::uint32_t packed = 0;
  std::uint32_t inflated = 0;
};

bool ReadChunkHeader(package::ByteSource& source, std::uint64_t at, ChunkHeader& header) {
  std::array<std::uint8_t, 8> bytes{};
  if (!source.ReadAt(at, bytes)) return false;
  header = {U32At(bytes, 0), U32At(bytes, 4)};
  return true;
}

}  // namespace

bool LooksLikeUz2(std::span<const std::uint8_t> head) {
  if (head.size() < 10) return false;
  const std::uint32_t packed = U32At(head, 0);
  const std::uint32_t inflated = U32At(head, 4);
  return packed >= 2 && inflated >= 1 && inflated <= kUz2MaxChunkBytes &&
         IsZlibHeader(head[8], head[9]);
}

Uz2Layout ReadUz2Layout(package::ByteSource& source) {
  Uz2Layout layout;
  std::uint64_t at = 0;
  int chunk = 0;
  while (at < source.size()) {
    ChunkHeader header;
    if (!ReadChunkHeader(source, at, header) || header.packed > source.size() - at - 8) {
      layout.error = "UZ2 chunk " + std::to_string(chunk) + " is cut short";
      return layout;
    }
    // A writer never leaves an empty chunk; one that says so is not a UZ2.
    if (header.inflated == 0) {
      layout.error = "UZ2 chunk " + std::to_string(chunk) + " states no bytes";
      return layout;
    }
    if (header.inflated > kUz2MaxChunkBytes) {
      layout.error = "UZ2 chunk " + std::to_string(chunk) + " states " +
                     std::to_string(header.inflated) + " bytes, more than a chunk holds";
      return layout;
    }
    layout.inflated_size += header.inflated;
    at += 8 + header.packed;
    ++chunk;
  }
  if (chunk == 0) layout.error = "an empty UZ2";
  return layout;
}

Uz2Result InflateUz2(package::ByteSource& source, const Uz2Layout& layout) {
  Uz2Result result;
  result.bytes.resize(layout.inflated_size);
  std::vector<std::uint8_t> packed;
  std::uint64_t at = 0;
  std::uint64_t filled = 0;
  for (int chunk = 0; at < source.size(); ++chunk) {
    ChunkHeader header;
    packed.resize(0);
    if (ReadChunkHeader(source, at, header) && header.packed <= source.size() - at - 8 &&
        header.inflated <= layout.inflated_size - filled) {
      packed.resize(header.packed);
    }
    if (packed.size() != header.packed || !source.ReadAt(at + 8, packed)) {
      result.error = "UZ2 chunk " + std::to_string(chunk) + " changed while it was read";
      break;
    }
    uLongf out_size = header.inflated;
    uLong in_size = header.packed;
    const int status =
        uncompress2(result.bytes.data() + filled, &out_size, packed.data(), &in_size);
    if (status != Z_OK || out_size != header.inflated) {
      result.error = "UZ2 chunk " + std::to_string(chunk) + " does not inflate to its stated " +
                     std::to_string(header.inflated) + " bytes";
      break;
    }
    filled += header.inflated;
    at += 8 + header.packed;
  }
  if (result.error.empty() && filled != layout.inflated_size) {
    result.error = "the UZ2 changed while it was read";
  }
  if (!result.error.empty()) result.bytes.clear();
  return result;
}

}  // namespace korvane::archive
