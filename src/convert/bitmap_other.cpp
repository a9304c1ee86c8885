#include "convert/bitmap_other.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/little_endian.h"

namespace korvane {

namespace {

constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
constexpr std::int64_t kLargestSide = 1 << 15;
// Run-length rows may leave any part of the picture unreached, so their bytes do not bound its
// size: a file of a hundred bytes could ask for gigabytes. 16 million pixels is far beyond any
// picture drawn with a 4- or 8-bit palette.
constexpr std::int64_t kLargestRunLengthPixels = std::int64_t{1} << 24;

// A channel's mask: where it lies and how far it reaches, to scale its values to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t largest = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    largest = mask >> shift;
  }
  int Of(std::uint32_t pixel) const {
    if (largest == 0) return 0;
    return static_cast<int>((((pixel & mask) >> shift) * 255u + largest / 2) / largest);
  }
};

struct Layout {
  int width = 0;
  int height = 0;
  bool top_down = false;
  int bits = 0;
  std::uint32_t compression = kUncompressed;
  std::size_t pixel_offset = 0;
  std::vector<Rgb> palette;
  std::uint32_t masks[3] = {0, 0, 0};
};

std::optional<Layout> ReadLayout(std::span<const std::uint8_t> file) {
  if (file.size() < 14 + kCoreHeaderBytes || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  Layout layout;
  const std::uint32_t info_bytes = ReadLittleEndian(file, 14, 4);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::size_t palette_at = 14 + std::size_t{info_bytes};
  std::size_t entry_bytes = 4;
  std::uint32_t colours_used = 0;
  if (info_bytes == kCoreHeaderBytes) {
    width = ReadLittleEndian(file, 18, 2);
    height = ReadLittleEndian(file, 20, 2);
    layout.bits = static_cast<int>(ReadLittleEndian(file, 24, 2));
    entry_bytes = 3;
  } else if (info_bytes >= kInfoHeaderBytes && file.size() >= 14 + kInfoHeaderBytes) {
    width = static_cast<std::int32_t>(ReadLittleEndian(file, 18, 4));
    const std::int64_t signed_height = static_cast<std::int32_t>(ReadLittleEndian(file, 22, 4));
    height = std::llabs(signed_height);
    layout.top_down = signed_height < 0;
    layout.bits = static_cast<int>(ReadLittleEndian(file, 28, 2));
    layout.compression = ReadLittleEndian(file, 30, 4);
    colours_used = ReadLittleEndian(file, 46, 4);
    if (layout.compression == kBitFields || layout.compression == kAlphaBitFields) {
      // Masks follow a plain info header, or sit inside a later version of it.
      if (file.size() < 14 + kInfoHeaderBytes + 12) return std::nullopt;
      for (int i = 0; i < 3; ++i) layout.masks[i] = ReadLittleEndian(file, 54 + 4 * i, 4);
      if (info_bytes == kInfoHeaderBytes) palette_at += 12;
    }
  } else {
    return std::nullopt;
  }
  layout.pixel_offset = ReadLittleEndian(file, 10, 4);
  if (width <= 0 || width > kLargestSide || height <= 0 || height > kLargestSide) {
    return std::nullopt;
  }
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);
  const bool rle = layout.compression == kRle8 || layout.compression == kRle4;
  if (rle && width * height > kLargestRunLengthPixels) return std::nullopt;
  if ((rle && (layout.top_down || layout.bits != (layout.compression == kRle8 ? 8 : 4))) ||
      (!rle && layout.compression != kUncompressed && layout.compression != kBitFields &&
       layout.compression != kAlphaBitFields)) {
    return std::nullopt;
  }
  if (layout.bits == 1 || layout.bits == 4 || layout.bits == 8) {
    const std::uint32_t most = 1u << layout.bits;
    const std::uint32_t colours = colours_used == 0 || colours_used > most ? most : colours_used;
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::size_t at = palette_at + i * entry_bytes;
      if (at + 3 > file.size()) return std::nullopt;
      layout.palette.push_back(OpaqueRgb(file[at + 2], file[at + 1], file[at]));
    }
  } else if (layout.bits == 16 || layout.bits == 32) {
    if (layout.compression == kUncompressed) {
      const bool five = layout.bits == 16;
      layout.masks[0] = five ? 0x7C00 : 0xFF0000;
      layout.masks[1] = five ? 0x03E0 : 0x00FF00;
      layout.masks[2] = five ? 0x001F : 0x0000FF;
    }
  } else if (layout.bits != 24) {
    return std::nullopt;
  }
  if (layout.pixel_offset > file.size()) return std::nullopt;
  return layout;
}

Rgb PaletteColour(const Layout& layout, std::uint32_t index) {
  return index < layout.palette.size() ? layout.palette[index] : OpaqueRgb(0, 0, 0);
}

std::optional<Image> ReadRows(std::span<const std::uint8_t> file, const Layout& layout) {
  const std::size_t row_bytes =
      (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.bits) + 31) / 32 *
      4;
  const std::size_t available = file.size() - layout.pixel_offset;
  if (row_bytes * static_cast<std::size_t>(layout.height) > available) return std::nullopt;
  const Channel red(layout.masks[0]);
  const Channel green(layout.masks[1]);
  const Channel blue(layout.masks[2]);
  Image picture(layout.width, layout.height);
  for (int y = 0; y < layout.height; ++y) {
    const int stored_row = layout.top_down ? y : layout.height - 1 - y;
    const std::uint8_t* from =
        file.data() + layout.pixel_offset + static_cast<std::size_t>(stored_row) * row_bytes;
    const std::span<Rgb> row = picture.Row(y);
    for (int x = 0; x < layout.width; ++x) {
      switch (layout.bits) {
        case 1:
        case 4:
        case 8: {
          const int per_byte = 8 / layout.bits;
          const int shift = 8 - layout.bits * (x % per_byte + 1);
          const std::uint32_t index = (from[x / per_byte] >> shift) & ((1u << layout.bits) - 1);
          row[x] = PaletteColour(layout, index);
          break;
        }
        case 24:
          row[x] = OpaqueRgb(from[3 * x + 2], from[3 * x + 1], from[3 * x]);
          break;
        default: {
          const std::size_t bytes = static_cast<std::size_t>(layout.bits / 8);
          std::uint32_t value = 0;
          for (std::size_t b = 0; b < bytes; ++b)
            value |= std::uint32_t{from[bytes * x + b]} << (8 * b);
          row[x] = OpaqueRgb(red.Of(value), green.Of(value), blue.Of(value));
        }
      }
    }
  }
  return picture;
}

// Run-length rows, bottom-up; pixels no run reaches keep the first palette colour.
std::optional<Image> ReadRunLength(std::span<const std::uint8_t> file, const Layout& layout) {
  Image picture(layout.width, layout.height, PaletteColour(layout, 0));
  const bool four = layout.compression == kRle4;
  std::size_t at = layout.pixel_offset;
  int x = 0;
  int y = 0;  // counted from the bottom
  const auto put = [&](std::uint32_t index) {
    if (x < layout.width && y < layout.height) {
      picture.SetPixel(x, layout.height - 1 - y, PaletteColour(layout, index));
    }
    ++x;
  };
  while (at + 1 < file.size() && y < layout.height) {
    const std::uint8_t count = file[at];
    const std::uint8_t value = file[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (at + 1 >= file.size()) break;
      x += file[at];
      y += file[at + 1];
      at += 2;
    } else {
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      if (at + bytes > file.size()) return std::nullopt;
      for (int i = 0; i < value; ++i) {
        put(four ? (i % 2 == 0 ? file[at + i / 2] >> 4 : file[at + i / 2] & 0xF) : file[at + i]);
      }
      at += (bytes + 1) / 2 * 2;  // absolute runs end on a word
    }
  }
  return picture;
}

}  // namespace

std::optional<Image> DecodeOtherBitmap(std::span<const std::uint8_t> file) {
  const std::optional<Layout> layout = ReadLayout(file);
  if (!layout) return std::nullopt;
  if (layout->compression == kRle8 || layout->compression == kRle4) {
    return ReadRunLength(file, *layout);
  }
  return ReadRows(file, *layout);
}

}  // namespace korvane
