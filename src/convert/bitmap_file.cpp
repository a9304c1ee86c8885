#include "convert/bitmap_file.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "convert/bitmap_other.h"
#include "platform/case_insensitive_files.h"
#include "platform/little_endian.h"

namespace korvane {

static_assert(std::endian::native == std::endian::little, "pixels are copied as stored bytes");

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::size_t kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
// Far beyond any screenshot, small enough that no size computed from it overflows.
constexpr std::int64_t kLargestSide = 1 << 15;

std::int64_t RowBytes(std::int64_t width, std::int64_t bits) {
  return (width * bits + 31) / 32 * 4;
}

// What the direct reader needs of a bitmap, or why it is not the reader's to decode.
struct DirectLayout {
  enum class Verdict { kDirect, kOther, kBroken } verdict = Verdict::kOther;
  int width = 0;
  int height = 0;
  bool top_down = false;
  int bytes_per_pixel = 0;
  std::size_t pixel_offset = 0;
};

// Uncompressed 24- and 32-bit bitmaps with an info header (or a later version of it) are read
// here; every other bitmap goes to the general reader. A direct bitmap whose numbers do not fit
// its bytes is broken, whatever another reader would make of it.
DirectLayout InspectForDirectRead(std::span<const std::uint8_t> file) {
  DirectLayout layout;
  if (file.size() < kHeadersBytes || file[0] != 'B' || file[1] != 'M') return layout;
  const std::uint32_t info_bytes = ReadLittleEndian(file, 14, 4);
  const std::uint32_t bits = ReadLittleEndian(file, 28, 2);
  if (info_bytes < kInfoHeaderBytes || (bits != 24 && bits != 32) ||
      ReadLittleEndian(file, 30, 4) != kUncompressed) {
    return layout;
  }
  layout.verdict = DirectLayout::Verdict::kBroken;
  const std::int64_t width = static_cast<std::int32_t>(ReadLittleEndian(file, 18, 4));
  const std::int64_t signed_height = static_cast<std::int32_t>(ReadLittleEndian(file, 22, 4));
  const std::int64_t height = std::llabs(signed_height);
  const std::int64_t pixel_offset = ReadLittleEndian(file, 10, 4);
  if (ReadLittleEndian(file, 26, 2) != 1 || width <= 0 || width > kLargestSide || height == 0 ||
      height > kLargestSide ||
      pixel_offset < static_cast<std::int64_t>(kFileHeaderBytes) + info_bytes) {
    return layout;
  }
  const std::int64_t size = static_cast<std::int64_t>(file.size());
  if (pixel_offset > size || RowBytes(width, bits) * height > size - pixel_offset) return layout;
  layout.verdict = DirectLayout::Verdict::kDirect;
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);
  layout.top_down = signed_height < 0;
  layout.bytes_per_pixel = static_cast<int>(bits / 8);
  layout.pixel_offset = static_cast<std::size_t>(pixel_offset);
  return layout;
}

std::optional<Image> ReadDirect(std::span<const std::uint8_t> file, const DirectLayout& layout) {
  Image picture(layout.width, layout.height);
  const auto row_bytes =
      static_cast<std::size_t>(RowBytes(layout.width, 8 * layout.bytes_per_pixel));
  for (int y = 0; y < layout.height; ++y) {
    const int stored_row = layout.top_down ? y : layout.height - 1 - y;
    const std::uint8_t* from = file.data() + layout.pixel_offset + stored_row * row_bytes;
    const std::span<Rgb> to = picture.Row(y);
    for (int x = 0; x < layout.width; ++x, from += layout.bytes_per_pixel) {
      to[x] = OpaqueRgb(from[2], from[1], from[0]);
    }
  }
  return picture;
}

}  // namespace

bool BitmapLooksWhole(std::span<const std::uint8_t> file) {
  if (file.size() < kFileHeaderBytes + kCoreHeaderBytes || file[0] != 'B' || file[1] != 'M') {
    return false;
  }
  const std::uint32_t pixel_offset = ReadLittleEndian(file, 10, 4);
  const std::uint32_t info_bytes = ReadLittleEndian(file, 14, 4);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = kUncompressed;
  if (info_bytes == kCoreHeaderBytes) {
    width = ReadLittleEndian(file, 18, 2);
    height = ReadLittleEndian(file, 20, 2);
    bits = ReadLittleEndian(file, 24, 2);
  } else if (info_bytes >= kInfoHeaderBytes && file.size() >= kHeadersBytes) {
    width = static_cast<std::int32_t>(ReadLittleEndian(file, 18, 4));
    height = std::llabs(static_cast<std::int32_t>(ReadLittleEndian(file, 22, 4)));
    bits = ReadLittleEndian(file, 28, 2);
    compression = ReadLittleEndian(file, 30, 4);
  } else {
    return false;
  }
  if (width <= 0 || height <= 0 || bits == 0 || bits > 32) return false;
  if (compression != kUncompressed && compression != kBitFields && compression != kAlphaBitFields) {
    return true;  // packed rows: their length is the reader's to check
  }
  // Divided rather than multiplied: a forged width and height overflow the product.
  const auto size = static_cast<std::int64_t>(file.size());
  return pixel_offset <= size && RowBytes(width, bits) <= (size - pixel_offset) / height;
}

std::optional<Image> DecodeBitmap(std::span<const std::uint8_t> file) {
  const DirectLayout layout = InspectForDirectRead(file);
  if (layout.verdict == DirectLayout::Verdict::kDirect) return ReadDirect(file, layout);
  if (layout.verdict == DirectLayout::Verdict::kBroken || !BitmapLooksWhole(file)) {
    return std::nullopt;
  }
  return DecodeOtherBitmap(file);
}

std::optional<Image> ReadBitmapFile(const std::string& path) {
  const auto bytes = ReadFileIgnoringCase(path);
  if (!bytes) return std::nullopt;
  return DecodeBitmap(*bytes);
}

std::vector<std::uint8_t> EncodeBitmap(const Image& pixels) {
  const int width = pixels.Width();
  const int height = pixels.Height();
  const auto row_bytes = static_cast<std::size_t>(RowBytes(width, 24));
  const std::size_t pixel_bytes = row_bytes * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> file(kHeadersBytes + pixel_bytes, 0);
  std::uint8_t* at = file.data();
  at[0] = 'B';
  at[1] = 'M';
  WriteLittleEndian(file, 2, static_cast<std::uint32_t>(file.size()), 4);
  WriteLittleEndian(file, 10, kHeadersBytes, 4);
  WriteLittleEndian(file, 14, kInfoHeaderBytes, 4);
  WriteLittleEndian(file, 18, static_cast<std::uint32_t>(width), 4);
  WriteLittleEndian(file, 22, static_cast<std::uint32_t>(height), 4);  // positive: bottom row first
  WriteLittleEndian(file, 26, 1, 2);                                   // planes
  WriteLittleEndian(file, 28, 24, 2);
  WriteLittleEndian(file, 34, static_cast<std::uint32_t>(pixel_bytes), 4);
  WriteLittleEndian(file, 38, 2835, 4);  // 72 dpi, as Qt writes
  WriteLittleEndian(file, 42, 2835, 4);
  for (int y = 0; y < height && width > 0; ++y) {
    const Rgb* from = pixels.Row(y).data();
    std::uint8_t* to = at + kHeadersBytes + static_cast<std::size_t>(height - 1 - y) * row_bytes;
    // A pixel in memory is blue, green, red, alpha: four bytes stored, three kept, the fourth
    // overwritten by the next pixel. The row's last pixel must not spill into a row written.
    for (int x = 0; x + 1 < width; ++x, to += 3) std::memcpy(to, from + x, 4);
    to[0] = static_cast<std::uint8_t>(BlueOf(from[width - 1]));
    to[1] = static_cast<std::uint8_t>(GreenOf(from[width - 1]));
    to[2] = static_cast<std::uint8_t>(RedOf(from[width - 1]));
  }
  return file;
}

Status WriteBitmapFile(const std::string& path, const Image& picture) {
  if (picture.IsNull()) return FailureBecause({}, path, "the bitmap could not be encoded");
  return ReplaceFileIgnoringCase(path, EncodeBitmap(picture));
}

}  // namespace korvane
