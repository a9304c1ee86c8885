/*
 * Turns the bitmap of a square screenshot into a wide picture on the shared canvas. The pixels
 * come from the caller's saved picture, or else from the bitmap file. Each kept source column is
 * drawn twice onto the canvas. The canvas is then saved over the bitmap and handed to the
 * converter to make the DDS.
 */
#include "convert/half_width.h"

#include <span>

#include "analysis/scan_status.h"
#include "convert/bitmap_file.h"
#include "convert/canvas.h"
#include "platform/case_insensitive_files.h"

namespace korvane {

void WidenHalfWidth(const std::string& bitmap_name, Image& canvas, const ConvertContext& context,
                    std::optional<Image> bitmap) {
  const std::string path = context.cache_folder + bitmap_name;
  context.observer.SetStatus("Convert", "DDS 256x256 > DDS 512x256");
  context.observer.WideningStarted();
  // Lets the observer handle events, such as repainting, before the widening starts.
  context.observer.ProcessEvents();

  if (!bitmap || bitmap->IsNull()) bitmap = ReadBitmapFile(path);
  if (!bitmap) return;
  RemoveIgnoringCase(path);

  const Image& pixels = *bitmap;
  const CanvasRows rows(canvas);
  for (int y = 0; y < kCanvasHeight && y < pixels.Height(); ++y) {
    const std::span<const Rgb> line = pixels.Row(y);
    const std::span<Rgb> row = rows.Row(y);
    // Starting at 1 leaves canvas columns 0 and 1 alone. For example, column_pair 5 reads source
    // column 12 and draws it at columns 10 and 11.
    for (int column_pair = 1; column_pair < kCanvasWidth / 2; ++column_pair) {
      const int source_column = WidenedSourceColumn(column_pair);
      // A bitmap narrower than the source column leaves that pair of canvas columns unchanged.
      if (source_column >= pixels.Width()) continue;
      CanvasRows::Put(row, 2 * column_pair, line[source_column]);
      CanvasRows::Put(row, 2 * column_pair + 1, line[source_column]);
    }
  }

  context.observer.RepaintCanvas();
  const bool saved = WriteBitmapFile(path, canvas).has_value();
  context.converter.ConvertToDds(context.cache_folder, bitmap_name, saved ? &canvas : nullptr);
}

}  // namespace korvane
