#include "convert/dxt_screenshot.h"

#include <optional>
#include <utility>
#include <vector>

#include "analysis/package_buffer.h"
#include "analysis/scan_status.h"
#include "convert/converted_name.h"
#include "convert/half_width.h"
#include "platform/case_insensitive_files.h"

namespace korvane {

namespace {

constexpr int kScreenshotWidth = 512;
constexpr int kScreenshotHeight = 256;
constexpr int kScreenshotLevels = 10;

struct MadeBitmap {
  std::string name;              // empty when there is no bitmap
  std::optional<Image> picture;  // what this conversion saved, when it did
};

// The file of the bitmap made from the written DDS, judged by its presence alone, and the
// picture the converter saved in it, so that it need not be read back.
MadeBitmap BitmapMadeFrom(const std::string& name, const ConvertContext& context) {
  Image saved;
  context.converter.ConvertToBmp(context.cache_folder, name, &saved);
  const std::string bitmap_name = ReplaceLastThree(name, "bmp");
  if (!FileExistsIgnoringCase(context.cache_folder + bitmap_name)) return {};
  // A failed conversion may leave an older bitmap of that name: then the file is read.
  return {bitmap_name, saved.IsNull() ? std::nullopt : std::optional<Image>(std::move(saved))};
}

}  // namespace

DdsHeader ScreenshotHeader(ScreenshotKind screenshot_kind) {
  const DxtFormat format =
      screenshot_kind == ScreenshotKind::kDxt3Wide ? DxtFormat::kDxt3 : DxtFormat::kDxt1;
  return MakeDdsHeader(format, kScreenshotWidth, kScreenshotHeight, kScreenshotLevels);
}

Status WriteDxtScreenshot(const PackageBuffer& buffer, ScreenshotKind kind, const std::string& name,
                          std::int32_t start, Image& canvas, const ConvertContext& context) {
  const char* line = nullptr;
  std::size_t count = kDxt1ChainBytes;
  switch (kind) {
    case ScreenshotKind::kDxt1Wide:
      line = "DDS - DXT1 512x256";
      break;
    case ScreenshotKind::kDxtSquare:
      line = "DDS - DXT1 256x256";
      break;
    case ScreenshotKind::kDxt3Wide:
      line = "DDS - DXT3 512x256";
      count = kDxt3ChainBytes;
      break;
    default:
      return {};
  }
  ShowStatus(context.observer, "Export buffor", line);

  const DdsHeader header = ScreenshotHeader(kind);
  const auto data = PackageSlice(buffer, start, count);
  std::vector<std::uint8_t> file(header.begin(), header.end());
  file.insert(file.end(), data.begin(), data.end());
  const std::string path = context.cache_folder + name;
  if (Status written = ReplaceFileIgnoringCase(path, file); !written) return written;

  if (kind == ScreenshotKind::kDxtSquare) {
    MadeBitmap bitmap = BitmapMadeFrom(name, context);
    if (bitmap.name.empty()) return {};
    RemoveIgnoringCase(path);
    WidenHalfWidth(bitmap.name, canvas, context, std::move(bitmap.picture));
  } else if (kind == ScreenshotKind::kDxt3Wide) {
    ShowStatus(context.observer, "Convert", "DXT3 > DXT1 512x256");
    const MadeBitmap bitmap = BitmapMadeFrom(name, context);
    if (bitmap.name.empty()) return {};
    RemoveIgnoringCase(path);
    RemoveIgnoringCase(context.converter
                           .ConvertToDds(context.cache_folder, bitmap.name,
                                         bitmap.picture ? &*bitmap.picture : nullptr)
                           .source);
  }
  return {};
}

}  // namespace korvane
