#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/package_buffer.h"
#include "analysis/version_probe.h"
#include "cache/map_reading.h"
#include "cli/cli_commands.h"
#include "cli/json_text.h"
#include "cli/package_check.h"
#include "cli/problem_line.h"
#include "platform/folder_path.h"

namespace korvane::cli {

namespace {

const char* KindName(ScreenshotKind kind) {
  switch (kind) {
    case ScreenshotKind::kDxt1Wide:
      return "DXT1 512x256";
    case ScreenshotKind::kDxtSquare:
      return "DXT 256x256";
    case ScreenshotKind::kDxt3Wide:
      return "DXT3 512x256";
    case ScreenshotKind::kRawWide:
      return "raw 512x256";
    case ScreenshotKind::kRawSquare:
      return "raw 256x256";
    default:
      return "none";
  }
}

// Latin-1 for a terminal, control characters shown as \xNN so that they cannot stir it.
std::string Printable(const std::string& bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += Latin1ToUtf8(std::string_view(&c, 1));
    }
  }
  return shown;
}

// The kind every screenshot shares as it lies in the package; none when they differ or one
// had to be drawn first.
const MapScreenshot* SharedKind(const MapReading& reading) {
  const std::vector<MapScreenshot>& shots = reading.screenshots;
  if (shots.empty()) return nullptr;
  for (const MapScreenshot& shot : shots) {
    if (shot.converted() || shot.kind != shots.front().kind) return nullptr;
  }
  return &shots.front();
}

int KindNumber(const MapReading& reading) {
  const MapScreenshot* shared = SharedKind(reading);
  return shared != nullptr ? ScreenshotKindNumber(shared->kind) : 0;
}

std::string KindText(const MapReading& reading) {
  const MapScreenshot* shared = SharedKind(reading);
  if (shared != nullptr) return KindName(shared->kind);
  return reading.screenshots.empty() ? "none" : "mixed";
}

std::string JsonLine(const std::string& path, const char* version, const MapReading& reading) {
  const MapScan& scan = reading.scan;
  std::string offsets;
  std::string formats;
  for (const MapScreenshot& shot : reading.screenshots) {
    if (!offsets.empty()) offsets += ',';
    offsets += std::to_string(shot.position);
    if (shot.format.empty()) continue;
    if (!formats.empty()) formats += ',';
    formats += JsonString(shot.format);
  }
  return "{\"file\":" + JsonPathString(path) + ",\"version\":" + JsonString(version) +
         ",\"title\":" + JsonString(Latin1ToUtf8(scan.title)) +
         ",\"author\":" + JsonString(Latin1ToUtf8(scan.author)) +
         ",\"game\":" + JsonString(Latin1ToUtf8(scan.game)) +
         ",\"music\":" + JsonString(Latin1ToUtf8(scan.music)) +
         ",\"kind\":" + std::to_string(KindNumber(reading)) + ",\"offsets\":[" + offsets +
         "],\"source\":" + (reading.from_tables ? "\"tables\"" : "\"scan\"") + ",\"formats\":[" +
         formats + "]}\n";
}

std::string PlainText(const std::string& path, const char* version, const MapReading& reading) {
  const MapScan& scan = reading.scan;
  std::string offsets;
  std::string formats;
  for (const MapScreenshot& shot : reading.screenshots) {
    offsets += ' ';
    offsets += std::to_string(shot.position);
    if (shot.format.empty()) continue;
    formats += formats.empty() ? " " : ", ";
    formats += shot.format;
  }
  std::string text = TerminalPath(path) + "\n  version " + version + "\n  title   " +
                     Printable(scan.title) + "\n  author  " + Printable(scan.author) +
                     "\n  game    " + Printable(scan.game) + "\n  music   " +
                     Printable(scan.music) + "\n  kind    " + std::to_string(KindNumber(reading)) +
                     " (" + KindText(reading) + ")" + "\n  offsets" + offsets + "\n  source  " +
                     (reading.from_tables ? "tables" : "scan") + "\n";
  if (!formats.empty()) text += "  formats" + formats + "\n";
  return text;
}

}  // namespace

int RunInfo(const ParsedCommand& command, const CommandContext& context) {
  const bool json = command.Has("--json");
  const MapReader reader = command.Has("--scan") ? MapReader::kScanOnly : MapReader::kTablesFirst;
  int status = kExitOk;
  // One buffer for every package, so that only the first one's pages are fresh.
  PackageBuffer spare;
  for (const std::string& path : command.operands) {
    if (ReportPackageProblem(path)) {
      status = kExitFailed;
      continue;
    }
    // One read serves the version, the tables and the scan.
    Result<PackageBuffer> loaded = PackageBuffer::Load(path, kMaxPackageBytes, std::move(spare));
    if (!loaded) {
      ReportProblem(path, loaded.error().Reason());
      status = kExitFailed;
      continue;
    }
    PackageBuffer buffer = std::move(*loaded);
    const char* version = ProbeVersion(FifthByte(buffer.bytes())).text;
    MapReading reading = ReadMap(std::move(buffer), SplitPath(path).name, SilentObserver(), reader);
    context.out.Write(json ? JsonLine(path, version, reading) : PlainText(path, version, reading));
    context.out.Flush();
    if (!reading.cut_short.empty()) {
      ReportProblem(path, reading.cut_short + "; what is shown is the byte scan's guess");
      status = kExitFailed;
    }
    spare = std::move(reading.scan.package_buffer);
  }
  return status;
}

}  // namespace korvane::cli
