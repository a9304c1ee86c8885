#include "convert/bitmap_file.h"

#include <QBuffer>
#include <cstdlib>

#include "convert/cache_files.h"
#include "convert/little_endian.h"

namespace korvane {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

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
  } else if (info_bytes >= kInfoHeaderBytes && file.size() >= kFileHeaderBytes + kInfoHeaderBytes) {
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
  const std::int64_t row_bytes = (width * bits + 31) / 32 * 4;
  return static_cast<std::int64_t>(pixel_offset) + row_bytes * height <=
         static_cast<std::int64_t>(file.size());
}

std::optional<QImage> DecodeBitmap(std::span<const std::uint8_t> file) {
  if (!BitmapLooksWhole(file)) return std::nullopt;
  QImage picture = QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP");
  if (picture.isNull()) return std::nullopt;
  return picture;
}

std::optional<QImage> ReadBitmapFile(const std::string& path) {
  const auto bytes = ReadCacheFile(path);
  if (!bytes) return std::nullopt;
  return DecodeBitmap(*bytes);
}

bool WriteBitmapFile(const std::string& path, const QImage& picture, std::string* error) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
    if (error != nullptr) *error = path + ": the bitmap could not be encoded";
    return false;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(encoded.constData());
  return WriteCacheFile(path, {data, static_cast<std::size_t>(encoded.size())}, error);
}

}  // namespace korvane
