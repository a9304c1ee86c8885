#include "convert/half_width.h"

#include "analysis/scan_status.h"
#include "convert/bitmap_file.h"
#include "convert/cache_files.h"
#include "convert/canvas.h"

namespace korvane {

void WidenHalfWidth(std::string& bitmap_name, QImage& canvas, const ConvertContext& context) {
  const std::string path = context.cache_folder + bitmap_name;
  context.observer.SetStatusText(StatusText("Convert", "DDS 256x256 > DDS 512x256"));
  context.observer.HidePicture();
  context.observer.ProcessEvents();

  const std::optional<QImage> source = ReadBitmapFile(path);
  if (!source) return;
  RemoveIgnoringCase(path);

  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int k = 1; k < kCanvasWidth / 2; ++k) {
      const int x = WidenedSourceColumn(k);
      if (!source->valid(x, y)) continue;
      const QRgb colour = source->pixel(x, y);
      SetCanvasPixel(canvas, 2 * k, y, colour);
      SetCanvasPixel(canvas, 2 * k + 1, y, colour);
    }
  }

  context.observer.RepaintCanvas();
  WriteBitmapFile(path, canvas);
  context.converter.ConvertToDds(context.cache_folder, bitmap_name);
}

}  // namespace korvane
