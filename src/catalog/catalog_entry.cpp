#include "catalog/catalog_entry.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "catalog/catalog_needs.h"
#include "catalog/package_ids.h"

namespace korvane::catalog {

namespace {

enum class Kind { kId, kText, kTextOrNull, kInteger, kTexts, kScreenshots, kShots, kThumb };

struct Member {
  const char* key;
  Kind kind;
};

struct EntryMember {
  const char* key;
  Kind kind;
  std::string CatalogEntry::*value;
};

// An entry's members in the order the build writes them.
constexpr EntryMember kEntryMembers[] = {
    {"id", Kind::kId, &CatalogEntry::id},
    {"folder", Kind::kText, &CatalogEntry::folder},
    {"path", Kind::kText, &CatalogEntry::path},
    {"file", Kind::kText, &CatalogEntry::file},
    {"size", Kind::kInteger, &CatalogEntry::size},
    {"mtime", Kind::kTextOrNull, &CatalogEntry::mtime},
    {"hash", Kind::kTextOrNull, &CatalogEntry::hash},
    {"map_hash", Kind::kTextOrNull, &CatalogEntry::map_hash},
    {"package_version", Kind::kInteger, &CatalogEntry::package_version},
    {"licensee_version", Kind::kInteger, &CatalogEntry::licensee_version},
    {"title", Kind::kText, &CatalogEntry::title},
    {"author", Kind::kText, &CatalogEntry::author},
    {"description", Kind::kText, &CatalogEntry::description},
    {"players_min", Kind::kInteger, &CatalogEntry::players_min},
    {"players_max", Kind::kInteger, &CatalogEntry::players_max},
    {"game_type", Kind::kText, &CatalogEntry::game_type},
    {"game", Kind::kText, &CatalogEntry::game},
    {"music", Kind::kText, &CatalogEntry::music},
    {"screenshots", Kind::kScreenshots, &CatalogEntry::screenshots},
    {"shots", Kind::kShots, &CatalogEntry::shots},
    {"thumb", Kind::kThumb, &CatalogEntry::thumb},
    {"errors", Kind::kTexts, &CatalogEntry::errors},
};

constexpr Member kScreenshotMembers[] = {{"name", Kind::kText},
                                         {"format", Kind::kText},
                                         {"width", Kind::kInteger},
                                         {"height", Kind::kInteger}};

// A decimal number without sign or leading zeros.
std::optional<std::size_t> Index(std::string_view digits) {
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      (digits.size() > 1 && digits.front() == '0')) {
    return std::nullopt;
  }
  return index;
}

bool IsText(std::string_view value) { return value.starts_with('"') && IsStrictJson(value); }

bool IsInteger(std::string_view value) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return !value.empty() && error == std::errc() && end == value.data() + value.size() &&
         IsStrictJson(value);
}

// The members exactly, and then `more` others.
template <class Table>
bool HasMembers(const JsonObject& object, const Table& members, std::size_t more = 0) {
  if (object.members.size() != std::size(members) + more) return false;
  for (std::size_t i = 0; i < std::size(members); ++i) {
    if (object.members[i].first != members[i].key) return false;
  }
  return true;
}

bool AllTexts(std::string_view value) {
  const std::optional<std::vector<std::string_view>> elements = JsonArrayElements(value);
  if (!elements) return false;
  for (const std::string_view element : *elements) {
    if (!IsText(element)) return false;
  }
  return true;
}

bool AreScreenshots(std::string_view value) {
  const std::optional<std::vector<std::string_view>> elements = JsonArrayElements(value);
  if (!elements) return false;
  for (const std::string_view element : *elements) {
    const std::optional<JsonObject> shot = ParseJsonObject(element);
    if (!shot || !HasMembers(*shot, kScreenshotMembers)) return false;
    for (std::size_t i = 0; i < std::size(kScreenshotMembers); ++i) {
      const std::string& member = shot->members[i].second;
      if (!(kScreenshotMembers[i].kind == Kind::kText ? IsText(member) : IsInteger(member))) {
        return false;
      }
    }
  }
  return true;
}

// Shot names of the entry's id with rising indices below the number of its screenshots.
bool AreShots(std::string_view value, std::string_view id, std::size_t screenshots) {
  if (!AllTexts(value)) return false;
  const std::string prefix = "shots/" + std::string(id) + "_";
  std::optional<std::size_t> last;
  for (const std::string& name : JsonStringList(value)) {
    if (!name.starts_with(prefix) || !name.ends_with(".png")) return false;
    const std::optional<std::size_t> index =
        Index(std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4));
    if (!index || *index >= screenshots || (last && *index <= *last)) return false;
    last = index;
  }
  return true;
}

Failure NotAnEntry(std::string detail) {
  return FailureBecause("not an entry a catalogue run writes", "", std::move(detail));
}

bool IsOfItsKind(Kind kind, const std::string& value, const std::string& id,
                 std::size_t screenshots) {
  switch (kind) {
    case Kind::kId:
    case Kind::kText:
      return IsText(value);
    case Kind::kTextOrNull:
      return value == "null" || IsText(value);
    case Kind::kInteger:
      return IsInteger(value);
    case Kind::kTexts:
      return AllTexts(value);
    case Kind::kScreenshots:
      return AreScreenshots(value);
    case Kind::kShots:
      return AreShots(value, id, screenshots);
    case Kind::kThumb:
      return value == "null" || JsonStringText(value) == ThumbName(id);
  }
  return false;
}

}  // namespace

std::string ShotName(std::string_view id, std::size_t index) {
  return "shots/" + std::string(id) + "_" + std::to_string(index) + ".png";
}

std::string ThumbName(std::string_view id) { return "thumbs/" + std::string(id) + ".png"; }

bool IsShotFileName(std::string_view name) {
  if (!name.ends_with(".png")) return false;
  name.remove_suffix(4);
  const std::size_t underscore = name.rfind('_');
  return underscore != std::string_view::npos && Index(name.substr(underscore + 1)) &&
         IsPackageId(name.substr(0, underscore));
}

bool IsThumbFileName(std::string_view name) {
  return name.ends_with(".png") && IsPackageId(name.substr(0, name.size() - 4));
}

std::string CatalogEntry::ToJson() const {
  std::string json = "{";
  for (const EntryMember& member : kEntryMembers) {
    if (json.size() > 1) json += ',';
    json += '"';
    json += member.key;
    json += "\":";
    json += this->*member.value;
  }
  if (needs) json += ",\"needs\":" + *needs;
  return json + "}";
}

Result<CatalogEntry> CatalogEntry::FromJson(const JsonObject& entry) {
  // The dependency check comes last, and entries of catalogues older than it have none: they
  // are taken over and checked.
  const std::size_t count = entry.members.size();
  const std::size_t plain = std::size(kEntryMembers);
  const bool has_needs = count == plain + 1 && entry.members.back().first == "needs";
  if (has_needs && !IsValidNeeds(entry.members.back().second)) {
    return NotAnEntry("\"needs\" is not of the form a run writes");
  }
  if (!HasMembers(entry, kEntryMembers, has_needs ? 1 : 0)) {
    return NotAnEntry("not the members a run writes, in its order");
  }
  const std::optional<std::string> id = JsonStringText(entry.members[0].second);
  if (!IsText(entry.members[0].second) || !id || !IsPackageId(*id)) {
    return NotAnEntry("\"id\" is not of the form a run gives");
  }
  const std::size_t screenshots = JsonArrayElements(*entry.Find("screenshots"))
                                      .value_or(std::vector<std::string_view>{})
                                      .size();
  CatalogEntry result;
  for (std::size_t i = 0; i < std::size(kEntryMembers); ++i) {
    const std::string& value = entry.members[i].second;
    if (i > 0 && !IsOfItsKind(kEntryMembers[i].kind, value, *id, screenshots)) {
      return NotAnEntry("\"" + std::string(kEntryMembers[i].key) + "\" is not of its kind");
    }
    result.*kEntryMembers[i].value = value;
  }
  if (has_needs) result.needs = entry.members.back().second;
  return result;
}

Result<CatalogEntry> CatalogEntry::FromJson(std::string_view json) {
  const std::optional<JsonObject> entry = ParseJsonObject(json);
  if (!entry) return NotAnEntry("not a JSON object");
  return FromJson(*entry);
}

std::string CatalogEntry::Id() const { return JsonStringText(id).value_or(""); }

std::vector<std::string> CatalogEntry::Pictures() const {
  std::vector<std::string> pictures = JsonStringList(shots);
  if (std::optional<std::string> name = JsonStringText(thumb)) pictures.push_back(std::move(*name));
  return pictures;
}

std::vector<std::string> CatalogEntry::Errors() const { return JsonStringList(errors); }

}  // namespace korvane::catalog
