#include "cache/export_map.h"

#include <functional>
#include <optional>
#include <span>

#include "analysis/scan_status.h"
#include "cache/cache_names.h"
#include "cache/info_file.h"
#include "cache/map_cache.h"
#include "cache/map_reading.h"
#include "cache/map_source.h"
#include "convert/canvas.h"
#include "convert/dxt_screenshot.h"
#include "convert/raw_screenshot.h"
#include "platform/case_insensitive_files.h"
#include "platform/file_exists.h"
#include "platform/folder_lock.h"
#include "platform/folder_path.h"

namespace korvane {

namespace {

// "Cannot write to the map cache: " and then the write's own text, its cause kept.
Failure CacheWriteFailure(Failure write) {
  const bool bare = write.what.empty() && write.path.empty();
  write.what = std::string("Cannot write to the map cache") + (bare ? "" : ":") +
               (write.what.empty() ? "" : " " + write.what);
  return write;
}

class Export {
 public:
  Export(const std::string& name, Image& canvas, const ConvertContext& context)
      : base_(MapBaseName(name)), canvas_(canvas), context_(context) {}

  const std::string& base() const { return base_; }

  void WriteDxt(const PackageBuffer& bytes, ScreenshotKind kind, int index, std::int32_t start) {
    Note(WriteDxtScreenshot(bytes, kind, ScreenshotFileName(base_, index, "dds"), start, canvas_,
                            context_));
  }

  void WriteRaw(const PackageBuffer& bytes, ScreenshotKind kind, int index, std::int32_t start) {
    const std::string raw_name = ScreenshotFileName(base_, index, "upt");
    const std::string bitmap = ScreenshotFileName(base_, index, "bmp");
    const Status raw_written = WriteRawScreenshot(bytes, kind, raw_name, start, context_);
    Note(raw_written);
    context_.observer.ProcessEvents();
    // What was just written is at hand: the files are kept, not read back.
    std::optional<std::span<const std::uint8_t>> raw;
    if (raw_written) raw = RawScreenshotBytes(bytes, kind, start);
    const Image saved = RenderRawScreenshot(kind, raw_name, bitmap, canvas_, context_, raw);
    RemoveIgnoringCase(context_.cache_folder + raw_name);
    context_.observer.RepaintCanvas();
    context_.observer.ProcessEvents();
    const std::string source =
        context_.converter
            .ConvertToDds(context_.cache_folder, bitmap, saved.IsNull() ? nullptr : &saved)
            .source;
    if (FileExists(source)) RemoveIgnoringCase(source);
  }

  // Notes the screenshot files of `index` that are in the folder now.
  void Collect(int index) {
    for (const char* extension : {"dds", "bmp"}) {
      const std::string path =
          ResolveIgnoringCase(context_.cache_folder + ScreenshotFileName(base_, index, extension));
      if (FileExists(path)) result_.files.push_back(path.substr(context_.cache_folder.size()));
    }
  }

  void Note(const Status& written) {
    if (!written) Fail(written.error());
  }

  void Fail(const Failure& write) {
    // The first failure names the cause; later ones repeat it.
    if (!result_.failure) result_.failure = CacheWriteFailure(write);
  }

  void FailToLoad(const std::string& path, const std::string& error) {
    result_.failure = FailureBecause("Cannot load the map package", path, error);
  }

  // The info file marks the map cached, so it is written only when every screenshot was:
  // otherwise the next open exports the map again instead of showing what is missing forever.
  void WriteInfo(const MapScan& scan, const std::optional<MapSource>& source) {
    if (written_.first_failure()) return;
    // Before the info file, which marks the entry whole; an entry of unknown source keeps no
    // record, which leaves it to be judged by its age as an older cache's.
    if (source) {
      if (!WriteSourceRecord(context_.cache_folder, base_, *source)) return;
      result_.files.push_back(SourceFileName(base_));
    } else {
      RemoveIgnoringCase(context_.cache_folder + SourceFileName(base_));
    }
    const std::string name = InfoFileName(base_);
    if (WriteInfoFile(context_.cache_folder + name,
                      {scan.title, scan.author, scan.game, scan.music})) {
      result_.files.push_back(name);
    }
  }

  // The result, failed when any write of the export failed: the conversions carry on after a
  // file they could not write, so the file layer's watch is what knows.
  ExportResult Finish() {
    if (written_.first_failure()) Fail(*written_.first_failure());
    return std::move(result_);
  }

 private:
  std::string base_;
  Image& canvas_;
  const ConvertContext& context_;
  ExportResult result_;
  const FailedWriteWatch written_;
};

// The export of a map whose package `read` reads, once the cache folder is locked.
ExportResult ExportReading(const std::string& name, const std::string& shown_path,
                           const std::optional<MapSource>& source,
                           const std::function<MapReading()>& read, Image& canvas,
                           const ConvertContext& context, EarlierFiles earlier) {
  ExportObserver& observer = context.observer;
  observer.ClearStatus();
  observer.ClearInfoLabels();
  observer.ProcessEvents();

  Export export_map(name, canvas, context);
  // A cache folder that could not be made names its own cause, not a missing file's.
  if (const Status made = EnsureCacheFolder(context.cache_folder); !made) {
    export_map.Fail(made.error());
    // Without a cache folder every name would be a path relative to wherever the run is.
    if (context.cache_folder.empty()) return export_map.Finish();
  }
  // Two exports of one map at once would remove each other's files.
  const FolderLock lock =
      FolderLock::Acquire(context.cache_folder, [&observer] { observer.ProcessEvents(); });
  RemoveLeftoverTemporaries(context.cache_folder, export_map.base());
  if (earlier == EarlierFiles::kRemove) RemoveMapFromCache(context.cache_folder, export_map.base());
  // A fresh canvas: the widening keeps two columns of whatever it held, and the viewer and
  // the command line must write the same files.
  canvas.Fill(kCanvasBackground);
  ShowStatus(observer, kPleaseWait, "Load " + export_map.base());
  observer.DisableWindow();

  const MapReading reading = read();
  const MapScan& scan = reading.scan;
  if (scan.load_failure) {
    // An info file now would mark as cached a map whose contents were never seen.
    observer.ClearStatus();
    export_map.FailToLoad(shown_path, scan.load_failure->Reason());
    return export_map.Finish();
  }
  observer.ShowMapInfo(scan.title, scan.author, scan.game, scan.music);
  int index = 0;
  for (const MapScreenshot& screenshot : reading.screenshots) {
    const PackageBuffer& bytes = screenshot.pixels ? *screenshot.pixels : scan.package_buffer;
    if (IsDxtKind(screenshot.kind)) {
      export_map.WriteDxt(bytes, screenshot.kind, index, screenshot.start);
    } else if (IsRawKind(screenshot.kind)) {
      export_map.WriteRaw(bytes, screenshot.kind, index, screenshot.start);
    } else {
      break;
    }
    export_map.Collect(index++);
  }

  observer.ClearStatus();
  export_map.WriteInfo(scan, source);
  return export_map.Finish();
}

}  // namespace

ExportResult ExportMap(const std::string& name, const std::string& current_folder, Image& canvas,
                       const ConvertContext& context, EarlierFiles earlier, MapReader reader) {
  const std::string path = FolderPath(current_folder) + name;
  // Taken before the read: a file changed meanwhile is then newer than its record.
  const std::optional<MapSource> source = SourceOfFile(path);
  return ExportReading(
      name, path, source, [&] { return ReadMap(path, name, context.observer, reader); }, canvas,
      context, earlier);
}

ExportResult ExportMap(const std::string& name, PackageBuffer package,
                       const std::string& shown_path, const std::optional<MapSource>& source,
                       Image& canvas, const ConvertContext& context, EarlierFiles earlier,
                       MapReader reader) {
  return ExportReading(
      name, shown_path, source,
      [&] { return ReadMap(std::move(package), name, context.observer, reader); }, canvas, context,
      earlier);
}

}  // namespace korvane
