/*
 * Copies raw screenshots out of a package buffer into the cache and draws them on the canvas.
 * WriteRawScreenshot writes a fixed byte count for each raw kind, taken through
 * RawScreenshotBytes; for any other kind it leaves an empty file. RenderRawScreenshot takes those
 * bytes from the caller, or reads them back from the file, and blanks the canvas. It then feeds
 * the bytes through RawPixels, drawing pixel for pixel for the wide kind and doubling each pixel
 * for the square kind, and saves the canvas as a bitmap.
 */
#include "convert/raw_screenshot.h"

#include <span>
#include <vector>

#include "analysis/package_buffer.h"
#include "analysis/scan_status.h"
#include "convert/bitmap_file.h"
#include "convert/canvas.h"
#include "platform/case_insensitive_files.h"

namespace korvane {

namespace {

// Reads pixel after pixel of a raw file; a pixel needs its blue, green and red bytes.
class RawPixels {
 public:
  explicit RawPixels(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Next(Rgb& colour) {
    // Only the three colour bytes must be present, not the fourth. With 10 bytes, pixels at 0 and
    // 4 are read and the one at 8 is refused (8 + 2 >= 10). With 11 bytes, that third pixel is
    // read.
    if (index_ + 2 >= bytes_.size()) return false;
    // The bytes lie blue, green, red; the fourth byte is skipped.
    colour = OpaqueRgb(bytes_[index_ + 2], bytes_[index_ + 1], bytes_[index_]);
    index_ += 4;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t index_ = 0;
};

void DrawWide(RawPixels& pixels, Image& canvas) {
  const CanvasRows rows(canvas);
  Rgb colour = 0;
  for (int y = 0; y < kCanvasHeight; ++y) {
    const std::span<Rgb> row = rows.Row(y);
    for (int x = 0; x < kCanvasWidth; ++x) {
      // When the data runs out, the rest of the canvas keeps what it held.
      if (!pixels.Next(colour)) return;
      CanvasRows::Put(row, x, colour);
    }
  }
}

// False when the picture was dropped for its grey rows.
bool DrawSquare(RawPixels& pixels, Image& canvas, const ConvertContext& context) {
  const CanvasRows rows(canvas);
  Rgb colour = 0;
  int grey_rows = 0;
  for (int y = 0; y < kCanvasHeight; ++y) {
    const std::span<Rgb> row = rows.Row(y);
    // Each source pixel fills two canvas columns, so a row takes kCanvasWidth / 2 pixels.
    for (int x = 0; x < kCanvasWidth; x += 2) {
      if (!pixels.Next(colour)) return true;
      CanvasRows::Put(row, x, colour);
      CanvasRows::Put(row, x + 1, colour);
    }
    // Only the last pixel of each row is checked, and the grey rows need not be consecutive. Once
    // there are more than kMaxGreyRows of them, the drawing is blanked. Running out of data, by
    // contrast, keeps the partial picture and returns true.
    if (colour == kGreyRowColour && ++grey_rows > kMaxGreyRows) {
      ShowStatus(context.observer, "Convert Error", "Erase UPT 256x256");
      context.wait(500);
      canvas.Fill(kCanvasBackground);
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const std::uint8_t> RawScreenshotBytes(const PackageBuffer& buffer, ScreenshotKind kind,
                                                 std::int32_t start) {
  if (kind == ScreenshotKind::kRawWide) return PackageSlice(buffer, start, kRawWideBytes);
  if (kind == ScreenshotKind::kRawSquare) return PackageSlice(buffer, start, kRawSquareBytes);
  // Any other kind gets an empty span.
  return {};
}

Status WriteRawScreenshot(const PackageBuffer& buffer, ScreenshotKind kind, const std::string& name,
                          std::int32_t start, const ConvertContext& context) {
  const std::string path = context.cache_folder + name;
  if (kind == ScreenshotKind::kRawWide) {
    ShowStatus(context.observer, "Export buffor", "UPT1 512x256");
  } else if (kind == ScreenshotKind::kRawSquare) {
    ShowStatus(context.observer, "Export buffor", "UPT2 256x256");
  } else {
    // For a kind that is not raw, an existing file is kept; otherwise an empty one is created.
    if (FileExistsIgnoringCase(path)) return {};
    return ReplaceFileIgnoringCase(path, {});
  }
  return ReplaceFileIgnoringCase(path, RawScreenshotBytes(buffer, kind, start));
}

Image RenderRawScreenshot(ScreenshotKind screenshot_kind, const std::string& raw_name,
                          const std::string& bitmap_name, Image& canvas,
                          const ConvertContext& context,
                          std::optional<std::span<const std::uint8_t>> raw) {
  std::vector<std::uint8_t> read;
  if (!raw) {
    read =
        ReadFileIgnoringCase(context.cache_folder + raw_name).value_or(std::vector<std::uint8_t>{});
    // `raw` now views `read`, which lives until the function returns.
    raw = read;
  }
  // The canvas is blanked and repainted before the empty check, so an empty input still leaves a
  // blank canvas.
  canvas.Fill(kCanvasBackground);
  context.observer.RepaintCanvas();
  context.observer.ProcessEvents();
  if (raw->empty()) return {};

  RawPixels pixels(*raw);
  if (screenshot_kind == ScreenshotKind::kRawWide) {
    ShowStatus(context.observer, "Convert", "UPT 512x256 > DDS 512x256");
    DrawWide(pixels, canvas);
  } else if (screenshot_kind == ScreenshotKind::kRawSquare) {
    ShowStatus(context.observer, "Convert", "UPT 256x256 > DDS 512x256");
    // Any other kind draws nothing, so the blank canvas is what gets saved.
    if (!DrawSquare(pixels, canvas, context)) return {};
  }

  context.observer.RepaintCanvas();
  // With no bitmap name, or when the bitmap cannot be written, a null picture is returned;
  // otherwise a copy of the canvas is returned.
  if (bitmap_name.empty() || !WriteBitmapFile(context.cache_folder + bitmap_name, canvas)) {
    return {};
  }
  return canvas;
}

}  // namespace korvane
