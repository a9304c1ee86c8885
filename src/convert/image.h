#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

// A pixel as 0xAARRGGBB: the layout of a 32-bit picture row in memory on this system (blue,
// green, red, alpha bytes), which the window's pictures share, so they take it with one copy.
using Rgb = std::uint32_t;

constexpr Rgb OpaqueRgb(int red, int green, int blue) {
  return 0xFF000000u | (static_cast<Rgb>(red & 0xFF) << 16) |
         (static_cast<Rgb>(green & 0xFF) << 8) | static_cast<Rgb>(blue & 0xFF);
}
constexpr int RedOf(Rgb pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
constexpr int GreenOf(Rgb pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
constexpr int BlueOf(Rgb pixel) { return static_cast<int>(pixel & 0xFF); }
constexpr int AlphaOf(Rgb pixel) { return static_cast<int>(pixel >> 24); }

// The pictures of the cache (screenshots, the canvas the export draws on): width x height
// opaque pixels, rows packed. Core code holds these, not the window system's pictures, so the
// command line runs without the GUI libraries.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgb fill = 0xFF000000u)
      : width_(width > 0 && height > 0 ? width : 0),
        height_(width > 0 && height > 0 ? height : 0),
        pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsNull() const { return pixels_.empty(); }

  std::span<Rgb> Row(int y) { return {pixels_.data() + Offset(0, y), Columns()}; }
  std::span<const Rgb> Row(int y) const { return {pixels_.data() + Offset(0, y), Columns()}; }
  Rgb Pixel(int x, int y) const { return pixels_[Offset(x, y)]; }
  void SetPixel(int x, int y, Rgb pixel) { pixels_[Offset(x, y)] = pixel; }
  void Fill(Rgb pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

  const Rgb* Data() const { return pixels_.data(); }
  std::size_t RowBytes() const { return Columns() * sizeof(Rgb); }

  friend bool operator==(const Image&, const Image&) = default;

 private:
  std::size_t Columns() const { return static_cast<std::size_t>(width_); }
  std::size_t Offset(int x, int y) const {
    return static_cast<std::size_t>(y) * Columns() + static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

}  // namespace korvane
