#include "cli/deps_report.h"

#include "catalog/catalog_json.h"
#include "cli/json_text.h"
#include "collection/resolution_json.h"

namespace korvane::cli {

namespace {

using collection::DependencyStatus;
using collection::MusicStatus;
using collection::NeededObject;
using collection::ResolvedMap;
using collection::ResolvedPackage;

// Names come from the package as bytes; shown as Latin-1 like every package text.
std::string Shown(const std::string& bytes) { return TerminalText(Latin1ToUtf8(bytes)); }

std::string ObjectText(const NeededObject& object) {
  return Shown(object.path) + " (" + Shown(object.class_name) + ")";
}

std::string ProviderLine(const ResolvedPackage& package) {
  return TerminalPath(package.provider->path) + " (" +
         collection::ProviderText(package.provider->kind) + ")";
}

// ", needed by MyMeshes, MyMap" for a package the map does not import itself.
std::string NeededByText(const ResolvedPackage& package) {
  if (package.depth == 0) return {};
  std::string text = ", needed by ";
  for (std::size_t i = 0; i < package.needed_by.size(); ++i) {
    text += (i == 0 ? "" : ", ") + Shown(package.needed_by[i]);
  }
  return text;
}

std::string ConflictLines(const ResolvedPackage& package) {
  std::string text = "  conflict    " + Shown(package.needed.name) + ": " +
                     std::to_string(package.copies.size()) + " copies, not all one build\n";
  for (std::size_t i = 0; i < package.copies.size(); ++i) {
    const collection::PackageCopy& copy = package.copies[i];
    text += "                " +
            (copy.guid ? collection::GuidText(*copy.guid)
                       : "no GUID (" + TerminalPath(copy.error) + ")") +
            "  " + TerminalPath(copy.provider.path) + " (" +
            collection::ProviderText(copy.provider.kind) +
            (collection::CopyLoaded(package, i) ? ", loaded" : "") + ")\n";
  }
  return text;
}

std::string PackageLine(const ResolvedPackage& package) {
  std::string status = collection::StatusText(package.status);
  std::string line =
      "  " + status + std::string(12 - status.size(), ' ') + Shown(package.needed.name);
  switch (package.status) {
    case DependencyStatus::kMissing: {
      const std::string usual = collection::UsualFile(package.needed);
      if (!usual.empty()) line += " (usually " + Shown(usual) + ")";
      break;
    }
    case DependencyStatus::kPartial:
      line += ": " + ProviderLine(package) + " lacks";
      for (std::size_t i = 0; i < package.lacking.size(); ++i) {
        line += (i == 0 ? " " : ", ") + ObjectText(package.lacking[i]);
      }
      break;
    case DependencyStatus::kUnreadable:
      line += ": " + ProviderLine(package) + ": " + TerminalPath(package.error);
      break;
    case DependencyStatus::kFound:
    case DependencyStatus::kStock:
      break;
  }
  return line + NeededByText(package) + "\n";
}

std::string MusicSummary(const ResolvedMap& map) {
  if (map.music == MusicStatus::kNone) return "no music";
  return "music " + std::string(collection::StatusText(map.music));
}

}  // namespace

std::string DepsPlainText(const MapOrigin& origin, const ResolvedMap& map) {
  std::size_t unmet = 0;
  for (const ResolvedPackage& package : map.packages) {
    if (package.status != DependencyStatus::kFound && package.status != DependencyStatus::kStock) {
      ++unmet;
    }
  }
  const std::string count =
      std::to_string(map.packages.size()) + " package" + (map.packages.size() == 1 ? "" : "s");
  std::string text =
      origin.Shown() + ": " +
      (map.Complete() ? "complete (" + count
                      : "incomplete (" + std::to_string(unmet) + " of " + count + " not met") +
      ", " + MusicSummary(map) + ")\n";
  for (const ResolvedPackage& package : map.packages) {
    if (package.status != DependencyStatus::kFound && package.status != DependencyStatus::kStock) {
      text += PackageLine(package);
    }
  }
  if (map.music == MusicStatus::kMissing) {
    text +=
        "  missing     music " + Shown(map.song) + " (usually Music/" + Shown(map.song) + ".ogg)\n";
  }
  for (const ResolvedPackage& package : map.packages) {
    if (!package.copies.empty()) text += ConflictLines(package);
  }
  if (map.depth_capped) {
    text += "  note        packages needed more than " +
            std::to_string(collection::kMaxDependencyDepth) + " levels down were not followed\n";
  }
  return text;
}

std::string DepsJsonLine(const MapOrigin& origin, const ResolvedMap& map,
                         const std::vector<std::string>& errors) {
  return "{" + origin.Json() + "," +
         collection::ResolutionJsonMembers(map, collection::ResolutionDetail::kFull) +
         ",\"errors\":" + catalog::JsonStringArray(errors) + "}\n";
}

}  // namespace korvane::cli
