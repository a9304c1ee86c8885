#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "catalog/png_file.h"
#include "platform/case_insensitive_files.h"

namespace korvane::catalog {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourRgba = 6;
// PNG sizes are 31-bit; well below that, a picture's filtered rows must fit in memory.
constexpr std::int64_t kLargestBytes = std::int64_t{1} << 30;

struct CompressorFree {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

// One compressor a level and thread: it holds tables that cost more to set up than a thumbnail
// costs to compress.
libdeflate_compressor* Compressor(int level) {
  constexpr int kLevels = 13;
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressors[kLevels];
  if (level < 0 || level >= kLevels) return nullptr;
  auto& compressor = compressors[level];
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
  return compressor.get();
}

void PutBigEndian(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

// Appends a chunk of `type` whose data already sits at the end of `file` (`data_bytes` of it,
// behind room left for the length and the type).
void CloseChunk(std::vector<std::uint8_t>& file, std::size_t start, const char (&type)[5]) {
  const std::size_t data_bytes = file.size() - start - 8;
  PutBigEndian(file.data() + start, static_cast<std::uint32_t>(data_bytes));
  std::memcpy(file.data() + start + 4, type, 4);
  const std::uint32_t crc = libdeflate_crc32(0, file.data() + start + 4, data_bytes + 4);
  file.resize(file.size() + 4);
  PutBigEndian(file.data() + file.size() - 4, crc);
}

// Whether every alpha is 255. A row's pixels are and-ed together as words, which the compiler
// turns into a few wide instructions, and only the result's alpha byte is looked at.
bool Opaque(const PixelRows& rows) {
  if (rows.channels == 3) return true;
  constexpr std::uint32_t kAlpha = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;
  for (int y = 0; y < rows.height; ++y) {
    const std::uint8_t* row = rows.pixels + y * rows.stride;
    std::uint32_t all = 0xFFFFFFFFu;
    for (int x = 0; x < rows.width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + 4 * x, 4);
      all &= pixel;
    }
    if ((all & kAlpha) != kAlpha) return false;
  }
  return true;
}

// A buffer the thread keeps, at least `bytes` long: encoding one picture after another, the
// next one's bytes need no fresh pages zeroed first.
std::span<std::uint8_t> Scratch(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
  if (buffer.size() < bytes) buffer.resize(bytes);
  return std::span(buffer).first(bytes);
}

// Drops every fourth byte of a row of RGBA pixels. Each pixel is stored as four bytes, the
// fourth overwritten by the next pixel's first: one store a pixel rather than three.
void RgbOfRgba(const std::uint8_t* from, std::uint8_t* to, int width) {
  for (int x = 0; x + 1 < width; ++x, to += 3, from += 4) std::memcpy(to, from, 4);
  if (width > 0) std::memcpy(to, from, 3);
}

// The rows as PNG's scanlines: a filter byte, then the pixels in `channels` bytes each.
std::span<const std::uint8_t> Scanlines(const PixelRows& rows, int channels, PngFilter filter) {
  thread_local std::vector<std::uint8_t> buffer;
  const std::size_t line = 1 + static_cast<std::size_t>(rows.width) * channels;
  const std::span<std::uint8_t> lines =
      Scratch(buffer, line * static_cast<std::size_t>(rows.height));
  for (int y = 0; y < rows.height; ++y) {
    const std::uint8_t* from = rows.pixels + y * rows.stride;
    std::uint8_t* to = lines.data() + static_cast<std::size_t>(y) * line;
    *to++ = static_cast<std::uint8_t>(filter);
    if (channels == rows.channels) {
      std::memcpy(to, from, line - 1);
    } else {
      RgbOfRgba(from, to, rows.width);
    }
    if (filter == PngFilter::kSub) {
      std::uint8_t* first = lines.data() + static_cast<std::size_t>(y) * line + 1;
      for (std::size_t i = line - 1; i-- > static_cast<std::size_t>(channels);) {
        first[i] = static_cast<std::uint8_t>(first[i] - first[i - channels]);
      }
    }
  }
  return lines;
}

}  // namespace

PixelRows RowsOf(const package::Picture& picture) {
  return {picture.rgba.data(), picture.width, picture.height,
          static_cast<std::ptrdiff_t>(picture.width) * 4, 4};
}

// Measured on the samples' pictures (CPU time and bytes against libpng at level 1 with the Sub
// filter, as before): the Sub filter costs time and, on both kinds, bytes or both. Screenshots
// at level 1 take 0.4 of the time at 0.77 of the bytes (level 3: 0.5 at 0.6; level 6 is as
// slow as before), and they are most of a catalogue's time. Thumbnails are small enough that
// level 6 costs less than the filter did, at less than half the bytes. A kept screenshot is
// one of a few, where size counts more: level 6 writes the samples' shots 5% smaller than
// zlib's default with adaptive filters did; level 9 saves 30% more but takes 3.5 times as long,
// which a command run per map feels.
PngSettings SettingsFor(PictureKind kind) {
  switch (kind) {
    case PictureKind::kDecodedScreenshot:
      return {1, PngFilter::kNone};
    case PictureKind::kKeptScreenshot:
    case PictureKind::kSmooth:
      break;
  }
  return {6, PngFilter::kNone};
}

std::vector<std::uint8_t> EncodePng(const PixelRows& rows, PictureKind kind) {
  return EncodePng(rows, SettingsFor(kind));
}

std::vector<std::uint8_t> EncodePng(const PixelRows& rows, PngSettings settings) {
  if (rows.pixels == nullptr || rows.width <= 0 || rows.height <= 0 ||
      (rows.channels != 3 && rows.channels != 4) ||
      (std::int64_t{rows.width} * 4 + 1) * rows.height > kLargestBytes) {
    return {};
  }
  libdeflate_compressor* const compressor = Compressor(settings.level);
  if (compressor == nullptr) return {};
  const bool opaque = Opaque(rows);
  const int channels = opaque ? 3 : 4;
  const std::span<const std::uint8_t> lines = Scanlines(rows, channels, settings.filter);

  std::vector<std::uint8_t> file(std::begin(kSignature), std::end(kSignature));
  std::size_t start = file.size();
  file.resize(start + 8 + 13);
  std::uint8_t* header = file.data() + start + 8;
  PutBigEndian(header, static_cast<std::uint32_t>(rows.width));
  PutBigEndian(header + 4, static_cast<std::uint32_t>(rows.height));
  header[8] = 8;  // bits per channel
  header[9] = opaque ? kColourRgb : kColourRgba;
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, no interlace
  CloseChunk(file, start, "IHDR");

  thread_local std::vector<std::uint8_t> packed_buffer;
  const std::span<std::uint8_t> packed_room =
      Scratch(packed_buffer, libdeflate_zlib_compress_bound(compressor, lines.size()));
  const std::size_t packed = libdeflate_zlib_compress(compressor, lines.data(), lines.size(),
                                                      packed_room.data(), packed_room.size());
  if (packed == 0) return {};
  start = file.size();
  file.resize(start + 8);
  file.insert(file.end(), packed_room.begin(),
              packed_room.begin() + static_cast<std::ptrdiff_t>(packed));
  CloseChunk(file, start, "IDAT");

  start = file.size();
  file.resize(start + 8);
  CloseChunk(file, start, "IEND");
  return file;
}

Status WritePng(const std::string& path, const PixelRows& rows, PictureKind kind) {
  const std::vector<std::uint8_t> file = EncodePng(rows, kind);
  if (file.empty()) return FailureWithCause("cannot write", path, EINVAL);
  return WriteCatalogFile(path, file);
}

Status WriteCatalogFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  Status written = ReplaceFile(path, bytes);
  if (written) return written;
  Failure failure = written.error();
  failure.what = "cannot write";
  return failure;
}

}  // namespace korvane::catalog
