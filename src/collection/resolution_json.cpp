#include "collection/resolution_json.h"

#include "platform/json_text.h"

namespace korvane::collection {

namespace {

// Names come from the package as bytes, read as Latin-1 like every package text.
std::string Json(const std::string& bytes) { return JsonString(Latin1ToUtf8(bytes)); }

std::string ObjectsJson(const std::vector<NeededObject>& objects) {
  std::string text = "[";
  for (const NeededObject& object : objects) {
    if (text.size() > 1) text += ",";
    text += "{\"path\":" + Json(object.path) + ",\"class\":" + Json(object.class_name) + "}";
  }
  return text + "]";
}

std::string CopiesJson(const ResolvedPackage& package) {
  std::string text = "[";
  for (std::size_t i = 0; i < package.copies.size(); ++i) {
    const PackageCopy& copy = package.copies[i];
    text += std::string(i == 0 ? "" : ",") + "{\"path\":" + JsonPathString(copy.provider.path) +
            ",\"where\":\"" + ProviderText(copy.provider.kind) + "\",\"guid\":" +
            (copy.guid ? "\"" + GuidText(*copy.guid) + "\"" : std::string("null")) +
            ",\"loaded\":" + (CopyLoaded(package, i) ? "true" : "false") + "}";
  }
  return text + "]";
}

std::string PackageJson(const ResolvedPackage& package, ResolutionDetail detail) {
  const bool full = detail == ResolutionDetail::kFull;
  std::string text = "{\"name\":" + Json(package.needed.name) + ",\"status\":\"" +
                     StatusText(package.status) + "\"";
  if (package.provider) {
    text += ",\"path\":" + JsonPathString(package.provider->path) + ",\"where\":\"" +
            ProviderText(package.provider->kind) + "\"";
  }
  if (full || package.status == DependencyStatus::kMissing) {
    text += ",\"usual_file\":" + Json(UsualFile(package.needed));
  }
  if (full) text += ",\"objects\":" + ObjectsJson(package.needed.objects);
  if (package.status == DependencyStatus::kPartial) {
    text += ",\"lacking\":" + ObjectsJson(package.lacking);
  }
  if (package.status == DependencyStatus::kUnreadable) {
    text += ",\"error\":" + JsonString(PathToUtf8(package.error));
  }
  if (package.guid) text += ",\"guid\":\"" + GuidText(*package.guid) + "\"";
  std::string needed_by = "[";
  for (const std::string& name : package.needed_by) {
    needed_by += (needed_by.size() > 1 ? "," : "") + Json(name);
  }
  text += ",\"needed_by\":" + needed_by + "],\"depth\":" + std::to_string(package.depth);
  if (!package.copies.empty()) text += ",\"copies\":" + CopiesJson(package);
  return text + "}";
}

}  // namespace

std::string UsualFile(const NeededPackage& needed) {
  if (needed.usual_extension.empty()) return {};
  return needed.usual_folder + "/" + needed.name + "." + needed.usual_extension;
}

bool CopyLoaded(const ResolvedPackage& package, std::size_t copy) {
  return copy == 0 && GameLoads(package.copies[copy].provider.kind);
}

std::string ResolutionJsonMembers(const ResolvedMap& map, ResolutionDetail detail) {
  std::string packages = "[";
  for (const ResolvedPackage& package : map.packages) {
    if (packages.size() > 1) packages += ",";
    packages += PackageJson(package, detail);
  }
  packages += "]";
  std::string music =
      "{\"song\":" + Json(map.song) + ",\"status\":\"" + StatusText(map.music) + "\"";
  if (map.music_file) music += ",\"path\":" + JsonPathString(map.music_file->path);
  music += "}";
  return std::string("\"complete\":") + (map.Complete() ? "true" : "false") +
         ",\"packages\":" + packages + ",\"music\":" + music +
         ",\"depth_capped\":" + (map.depth_capped ? "true" : "false");
}

}  // namespace korvane::collection
