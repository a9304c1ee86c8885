#include <filesystem>
#include <string>
#include <string_view>

#include "archive/archive_maps.h"
#include "archive/container_type.h"
#include "catalog/catalog_json.h"
#include "catalog/png_file.h"
#include "cli/cli_commands.h"
#include "cli/json_text.h"
#include "cli/map_origin.h"
#include "cli/package_check.h"
#include "cli/problem_line.h"
#include "package/byte_source.h"
#include "package/package_summary.h"

namespace korvane::cli {

namespace {

using package::PackageSummary;
using package::SummaryScreenshot;

using Origin = MapOrigin;

std::string JsonLine(const Origin& origin, const PackageSummary& summary) {
  return "{" + origin.Json() + "," + catalog::SummaryJsonMembers(summary) +
         ",\"errors\":" + catalog::JsonStringArray(summary.errors) + "}\n";
}

// Only the file and why its tables could not be read: there are no values to show.
std::string UnreadJsonLine(const Origin& origin, const PackageSummary& summary) {
  return "{" + origin.Json() + ",\"errors\":" + catalog::JsonStringArray(summary.errors) + "}\n";
}

// "  label       value", the values lined up; no trailing blank for an empty value.
std::string Line(std::string_view label, const std::string& value) {
  std::string line = "  " + std::string(label) + std::string(12 - label.size(), ' ') + value;
  while (line.ends_with(' ')) line.pop_back();
  return line + "\n";
}

std::string PlainText(const Origin& origin, const PackageSummary& summary) {
  std::string text =
      origin.Shown() + "\n" +
      Line("version", std::to_string(summary.package_version) + " (licensee " +
                          std::to_string(summary.licensee_version) + ")") +
      Line("title", TerminalText(summary.title)) + Line("author", TerminalText(summary.author)) +
      Line("description", TerminalText(summary.description)) +
      Line("players",
           std::to_string(summary.players_min) + " to " + std::to_string(summary.players_max)) +
      Line("game type", TerminalText(summary.game_type)) +
      Line("music", TerminalText(summary.music));
  for (const SummaryScreenshot& shot : summary.screenshots) {
    const std::string format =
        shot.format.empty() ? std::string("(in another package)") : TerminalText(shot.format);
    text += Line("screenshot", TerminalText(shot.name) + " " + format + " " +
                                   std::to_string(shot.width) + "x" + std::to_string(shot.height));
  }
  for (const std::string& error : summary.errors) text += Line("error", TerminalText(error));
  return text;
}

// Writes each decoded screenshot as <folder>/<base name>_<i>.png; a failure joins the
// package's errors, so that it shows in the record and fails the run.
void WritePictures(const std::string& path, const std::string& folder, PackageSummary& summary) {
  const std::filesystem::path base =
      std::filesystem::path(folder) / std::filesystem::path(path).stem();
  for (std::size_t i = 0; i < summary.screenshots.size(); ++i) {
    const std::optional<package::Picture>& picture = summary.screenshots[i].picture;
    if (!picture) continue;
    const std::string file = base.string() + "_" + std::to_string(i) + ".png";
    // Replaced whole: a link or a pipe under the name is never written through, and a failed
    // write leaves no cut file.
    const Status written =
        catalog::WritePng(file, catalog::RowsOf(*picture), catalog::PictureKind::kKeptScreenshot);
    if (!written) summary.errors.push_back(PathToUtf8(written.error().Text()));
  }
}

// Shows one package's summary; false when it failed the run.
bool Show(const Origin& origin, PackageSummary summary, const ParsedCommand& command,
          const CommandContext& context) {
  if (summary.tables_read && command.Has("--png")) {
    WritePictures(origin.PackageFile(), command.Value("--png", ""), summary);
  }
  // A package that could not be read at all still gets its line, with why.
  if (!summary.tables_read) {
    std::string text = origin.Shown() + "\n";
    for (const std::string& error : summary.errors) text += Line("error", TerminalText(error));
    context.out.Write(command.Has("--json") ? UnreadJsonLine(origin, summary) : text);
  } else {
    context.out.Write(command.Has("--json") ? JsonLine(origin, summary)
                                            : PlainText(origin, summary));
  }
  context.out.Flush();
  for (const std::string& error : summary.errors) ReportProblem(origin.Name(), error);
  return summary.tables_read && summary.errors.empty();
}

// Every map inside the archive, each read from memory as its own package.
bool ShowArchive(const std::string& path, const ParsedCommand& command,
                 const CommandContext& context) {
  bool ok = true;
  int maps = 0;
  const archive::ArchiveReport report =
      archive::ForEachMap(path, [&](const std::string& member, std::vector<std::uint8_t> bytes) {
        ++maps;
        package::MemoryByteSource source(bytes);
        ok = Show({path, member}, package::ReadPackageSummary(source), command, context) && ok;
      });
  for (const std::string& line : archive::ReportLines(report)) ReportProblem(path, line);
  if (maps == 0 && report.ok()) ReportProblem(path, "the archive holds no map (*.ut2)");
  return ok && maps > 0 && report.ok();
}

}  // namespace

int RunSummary(const ParsedCommand& command, const CommandContext& context) {
  const std::string png_folder = command.Value("--png", "");
  if (command.Has("--png")) {
    std::error_code error;
    if (!std::filesystem::is_directory(png_folder, error)) {
      ReportProblem(png_folder, "not a folder");
      return kExitFailed;
    }
  }
  int status = kExitOk;
  for (const std::string& path : command.operands) {
    bool ok = false;
    if (PackageProblem(path).empty() && !archive::IsUmodFile(path)) {
      ok = Show({path, ""}, package::ReadPackageSummary(path), command, context);
    } else if (archive::IsArchiveFile(path)) {
      ok = ShowArchive(path, command, context);
    } else {
      ReportPackageProblem(path);
    }
    if (!ok) status = kExitFailed;
  }
  return status;
}

}  // namespace korvane::cli
