#include "convert/dxt_screenshot.h"

#include <vector>

#include "analysis/scan_status.h"
#include "convert/cache_files.h"
#include "convert/canvas.h"
#include "convert/half_width.h"

namespace korvane {

namespace {

constexpr int kScreenshotWidth = 512;
constexpr int kScreenshotHeight = 256;
constexpr int kScreenshotLevels = 10;

// The file of the bitmap made from the written DDS, judged by its presence alone.
std::string BitmapMadeFrom(const std::string& name, const ConvertContext& context) {
  std::string source = name;  // the converter rewrites its argument into a full path
  context.converter.ConvertToBmp(context.cache_folder, source);
  const std::string bitmap_name = ReplaceLastThree(name, "bmp");
  return CacheFileExists(context.cache_folder + bitmap_name) ? bitmap_name : std::string();
}

}  // namespace

DdsHeader ScreenshotHeader(int screenshot_kind) {
  const DxtFormat format = screenshot_kind == kDxt3Wide ? DxtFormat::kDxt3 : DxtFormat::kDxt1;
  return MakeDdsHeader(format, kScreenshotWidth, kScreenshotHeight, kScreenshotLevels);
}

bool WriteDxtScreenshot(const MapScan& scan, const std::string& name, std::int32_t start,
                        QImage& canvas, const ConvertContext& context, std::string* error) {
  const int kind = scan.screenshot_kind;
  const char* line = nullptr;
  std::size_t count = kDxt1ChainBytes;
  switch (kind) {
    case kDxt1Wide:
      line = "DDS - DXT1 512x256";
      break;
    case kDxtSquare:
      line = "DDS - DXT1 256x256";
      break;
    case kDxt3Wide:
      line = "DDS - DXT3 512x256";
      count = kDxt3ChainBytes;
      break;
    default:
      return true;
  }
  ShowStatus(context.observer, "Export buffor", line);

  const DdsHeader header = ScreenshotHeader(kind);
  const auto data = PackageSlice(scan.package_buffer, start, count);
  std::vector<std::uint8_t> file(header.begin(), header.end());
  file.insert(file.end(), data.begin(), data.end());
  const std::string path = context.cache_folder + name;
  if (!WriteCacheFile(path, file, error)) return false;

  if (kind == kDxtSquare) {
    std::string bitmap_name = BitmapMadeFrom(name, context);
    if (bitmap_name.empty()) return true;
    RemoveIgnoringCase(path);
    WidenHalfWidth(bitmap_name, canvas, context);
  } else if (kind == kDxt3Wide) {
    ShowStatus(context.observer, "Convert", "DXT3 > DXT1 512x256");
    std::string bitmap_name = BitmapMadeFrom(name, context);
    if (bitmap_name.empty()) return true;
    RemoveIgnoringCase(path);
    context.converter.ConvertToDds(context.cache_folder, bitmap_name);
    RemoveIgnoringCase(bitmap_name);  // now the bitmap's full path
  }
  return true;
}

}  // namespace korvane
