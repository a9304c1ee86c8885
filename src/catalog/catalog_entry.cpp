#include "catalog/catalog_entry.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <span>

#include "catalog/catalog_needs.h"
#include "catalog/package_ids.h"

namespace korvane::catalog {

namespace {

enum class Kind { kId, kText, kTextOrNull, kInteger, kTexts, kScreenshots, kShots, kThumb };

struct Member {
  const char* key;
  Kind kind;
};

// An entry's members in the order the build writes them.
constexpr Member kEntryMembers[] = {
    {"id", Kind::kId},
    {"folder", Kind::kText},
    {"path", Kind::kText},
    {"file", Kind::kText},
    {"size", Kind::kInteger},
    {"mtime", Kind::kTextOrNull},
    {"hash", Kind::kTextOrNull},
    {"package_version", Kind::kInteger},
    {"licensee_version", Kind::kInteger},
    {"title", Kind::kText},
    {"author", Kind::kText},
    {"description", Kind::kText},
    {"players_min", Kind::kInteger},
    {"players_max", Kind::kInteger},
    {"game_type", Kind::kText},
    {"game", Kind::kText},
    {"music", Kind::kText},
    {"screenshots", Kind::kScreenshots},
    {"shots", Kind::kShots},
    {"thumb", Kind::kThumb},
    {"errors", Kind::kTexts},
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
bool HasMembers(const JsonObject& object, std::span<const Member> members, std::size_t more = 0) {
  if (object.members.size() != members.size() + more) return false;
  for (std::size_t i = 0; i < members.size(); ++i) {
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

bool IsValidEntry(const JsonObject& entry) {
  // The dependency check comes last, and entries of catalogues older than it have none: they
  // are taken over and checked.
  const std::size_t count = entry.members.size();
  const std::size_t plain = std::size(kEntryMembers);
  const bool has_needs = count == plain + 1 && entry.members.back().first == "needs";
  if (has_needs && !IsValidNeeds(entry.members.back().second)) return false;
  if (!HasMembers(entry, kEntryMembers, has_needs ? 1 : 0)) return false;
  const std::optional<std::string> id = JsonStringText(entry.members[0].second);
  if (!IsText(entry.members[0].second) || !id || !IsPackageId(*id)) return false;
  const std::size_t screenshots = JsonArrayElements(*entry.Find("screenshots"))
                                      .value_or(std::vector<std::string_view>{})
                                      .size();
  for (std::size_t i = 1; i < std::size(kEntryMembers); ++i) {
    const std::string& value = entry.members[i].second;
    bool valid = false;
    switch (kEntryMembers[i].kind) {
      case Kind::kId:
      case Kind::kText:
        valid = IsText(value);
        break;
      case Kind::kTextOrNull:
        valid = value == "null" || IsText(value);
        break;
      case Kind::kInteger:
        valid = IsInteger(value);
        break;
      case Kind::kTexts:
        valid = AllTexts(value);
        break;
      case Kind::kScreenshots:
        valid = AreScreenshots(value);
        break;
      case Kind::kShots:
        valid = AreShots(value, *id, screenshots);
        break;
      case Kind::kThumb:
        valid = value == "null" || JsonStringText(value) == ThumbName(*id);
        break;
    }
    if (!valid) return false;
  }
  return true;
}

std::vector<std::string> EntryPictures(const JsonObject& entry) {
  std::vector<std::string> pictures = JsonStringList(*entry.Find("shots"));
  if (std::optional<std::string> thumb = JsonStringText(*entry.Find("thumb"))) {
    pictures.push_back(std::move(*thumb));
  }
  return pictures;
}

}  // namespace korvane::catalog
