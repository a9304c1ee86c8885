#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/map_scan.h"
#include "analysis/package_buffer.h"
#include "analysis/version_probe.h"
#include "cli/cli_commands.h"
#include "cli/json_text.h"
#include "cli/package_check.h"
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

std::string JsonLine(const std::string& path, const char* version, const MapScan& scan) {
  std::string offsets;
  for (const std::int32_t offset : scan.screenshot_offsets) {
    if (!offsets.empty()) offsets += ',';
    offsets += std::to_string(offset);
  }
  return "{\"file\":" + JsonPathString(path) + ",\"version\":" + JsonString(version) +
         ",\"title\":" + JsonString(Latin1ToUtf8(scan.title)) +
         ",\"author\":" + JsonString(Latin1ToUtf8(scan.author)) +
         ",\"game\":" + JsonString(Latin1ToUtf8(scan.game)) +
         ",\"music\":" + JsonString(Latin1ToUtf8(scan.music)) +
         ",\"kind\":" + std::to_string(ScreenshotKindNumber(scan.screenshot_kind)) +
         ",\"offsets\":[" + offsets + "]}\n";
}

std::string PlainText(const std::string& path, const char* version, const MapScan& scan) {
  std::string offsets;
  for (const std::int32_t offset : scan.screenshot_offsets) {
    offsets += ' ';
    offsets += std::to_string(offset);
  }
  return Printable(path) + "\n  version " + version + "\n  title   " + Printable(scan.title) +
         "\n  author  " + Printable(scan.author) + "\n  game    " + Printable(scan.game) +
         "\n  music   " + Printable(scan.music) + "\n  kind    " +
         std::to_string(ScreenshotKindNumber(scan.screenshot_kind)) + " (" +
         KindName(scan.screenshot_kind) + ")" + "\n  offsets" + offsets + "\n";
}

}  // namespace

int RunInfo(const ParsedCommand& command, const CommandContext& context) {
  const bool json = command.Has("--json");
  int status = kExitOk;
  for (const std::string& path : command.operands) {
    if (ReportPackageProblem(path)) {
      status = kExitFailed;
      continue;
    }
    // One read serves both the version and the scan.
    std::string load_error;
    PackageBuffer buffer = PackageBuffer::Load(path, &load_error);
    if (!load_error.empty()) {
      std::fprintf(stderr, "korvane-cli: %s: %s\n", path.c_str(), load_error.c_str());
      status = kExitFailed;
      continue;
    }
    const char* version = ProbeVersion(FifthByte(buffer.bytes())).text;
    const MapScan scan = ScanMapPackage(std::move(buffer), SplitPath(path).name, SilentObserver());
    context.out.Write(json ? JsonLine(path, version, scan) : PlainText(path, version, scan));
    context.out.Flush();
  }
  return status;
}

}  // namespace korvane::cli
