#include "convert/dds_format.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace korvane {

namespace {

// Header flags, pixel format flag and caps of the published DDS layout.
constexpr std::uint32_t kFlagsBase = 0x00001007;  // caps, height, width, pixel format
constexpr std::uint32_t kFlagMipCount = 0x00020000;
constexpr std::uint32_t kFlagLinearSize = 0x00080000;
constexpr std::uint32_t kPixelFormatFourCc = 4;
constexpr std::uint32_t kCapsComplexTextureMipmap = 0x00401008;
constexpr std::uint32_t kHeaderBytes = 124;
constexpr std::uint32_t kPixelFormatBytes = 32;
// Larger pictures are not screenshots; refusing them keeps a forged header from asking for
// gigabytes.
constexpr std::uint32_t kMaxSide = 16384;

constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}

constexpr std::uint32_t kMagic = FourCc('D', 'D', 'S', ' ');
constexpr std::uint32_t kFourCcDxt1 = FourCc('D', 'X', 'T', '1');
constexpr std::uint32_t kFourCcDxt3 = FourCc('D', 'X', 'T', '3');

}  // namespace

int DxtBlockBytes(DxtFormat format) { return format == DxtFormat::kDxt1 ? 8 : 16; }

std::size_t DxtLevelBytes(DxtFormat format, int width, int height) {
  const std::size_t blocks_x = static_cast<std::size_t>(std::max(1, (width + 3) / 4));
  const std::size_t blocks_y = static_cast<std::size_t>(std::max(1, (height + 3) / 4));
  return blocks_x * blocks_y * static_cast<std::size_t>(DxtBlockBytes(format));
}

int FullMipCount(int width, int height) {
  int levels = 1;
  for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
  return levels;
}

DdsHeader MakeDdsHeader(DxtFormat format, int width, int height, int mip_count) {
  DdsHeader header{};
  const bool dxt1 = format == DxtFormat::kDxt1;
  WriteLittleEndian(header, 0, kMagic, 4);
  WriteLittleEndian(header, 4, kHeaderBytes, 4);
  WriteLittleEndian(header, 8, kFlagsBase | kFlagMipCount | (dxt1 ? kFlagLinearSize : 0), 4);
  WriteLittleEndian(header, 12, static_cast<std::uint32_t>(height), 4);
  WriteLittleEndian(header, 16, static_cast<std::uint32_t>(width), 4);
  WriteLittleEndian(header, 20,
                    dxt1 ? static_cast<std::uint32_t>(DxtLevelBytes(format, width, height)) : 0, 4);
  WriteLittleEndian(header, 28, static_cast<std::uint32_t>(mip_count), 4);
  WriteLittleEndian(header, 76, kPixelFormatBytes, 4);
  WriteLittleEndian(header, 80, kPixelFormatFourCc, 4);
  WriteLittleEndian(header, 84, dxt1 ? kFourCcDxt1 : kFourCcDxt3, 4);
  WriteLittleEndian(header, 108, kCapsComplexTextureMipmap, 4);
  return header;
}

bool HasDdsMagic(std::span<const std::uint8_t> file) {
  return file.size() >= 4 && ReadLittleEndian(file, 0, 4) == kMagic;
}

std::optional<DdsImage> ParseDds(std::span<const std::uint8_t> file) {
  if (file.size() < kDdsHeaderSize) return std::nullopt;
  const auto field = [file](std::size_t offset) { return ReadLittleEndian(file, offset, 4); };
  if (!HasDdsMagic(file) || field(4) != kHeaderBytes || field(76) != kPixelFormatBytes ||
      (field(80) & kPixelFormatFourCc) == 0) {
    return std::nullopt;
  }
  DxtFormat format;
  switch (field(84)) {
    case kFourCcDxt1:
      format = DxtFormat::kDxt1;
      break;
    case kFourCcDxt3:
      format = DxtFormat::kDxt3;
      break;
    default:
      return std::nullopt;
  }
  const std::uint32_t height = field(12);
  const std::uint32_t width = field(16);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  const std::size_t top_bytes =
      DxtLevelBytes(format, static_cast<int>(width), static_cast<int>(height));
  if (file.size() - kDdsHeaderSize < top_bytes) return std::nullopt;
  return DdsImage{format, static_cast<int>(width), static_cast<int>(height),
                  file.subspan(kDdsHeaderSize, top_bytes)};
}

}  // namespace korvane
