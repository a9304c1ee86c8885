#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "package/package_summary.h"

namespace korvane::catalog {

// The summary's values as JSON texts, each as `summary --json` and a catalogue entry write it.
struct SummaryJsonValues {
  std::string package_version, licensee_version, title, author, description, players_min,
      players_max, game_type, music, screenshots;
};
SummaryJsonValues SummaryValuesOf(const package::PackageSummary& summary);

// The members `summary --json` writes after "file", up to the screenshots (the errors are
// the caller's, who may have more): "package_version":127,...,"screenshots":[...]
std::string SummaryJsonMembers(const package::PackageSummary& summary);

// ["a","b"] of UTF-8 texts.
std::string JsonStringArray(const std::vector<std::string>& texts);

// "2026-12-13T17:09:44Z", or with nine digits of the second's fraction.
std::string IsoUtcTime(std::time_t seconds);
std::string IsoUtcTime(const timespec& time);

// One object of the catalogue's "maps", as its members' JSON texts in their order, so that an
// entry taken over from the last run is written again byte for byte.
struct JsonObject {
  std::vector<std::pair<std::string, std::string>> members;  // key, JSON value text

  const std::string* Find(std::string_view key) const;
  void Set(std::string_view key, std::string value);  // replaces, or appends a new key
  std::string Text() const;
};

// A JSON object's members; nothing when the text is not one object.
std::optional<JsonObject> ParseJsonObject(std::string_view json);

// The "maps" of a catalog.json; nothing when the text is not such a catalogue (not JSON, no
// "maps" array of objects).
std::optional<std::vector<JsonObject>> ParseCatalogMaps(std::string_view json);

// The text of a JSON string value; nothing for any other value. Escapes other than \uXXXX for
// U+0000 to U+007F keep their escaped form, which is all the catalogue's own names use.
std::optional<std::string> JsonStringText(std::string_view value);

// The strings of a JSON array value; the elements that are not strings are left out.
std::vector<std::string> JsonStringList(std::string_view value);

// The elements' texts of a JSON array value; nothing when it is not one.
std::optional<std::vector<std::string_view>> JsonArrayElements(std::string_view value);

// Whether `text` is exactly one JSON value as RFC 8259 has it: UTF-8, strings without raw
// control characters and with only the defined escapes, numbers in JSON's own form. The
// readers above are lenient; a value copied into a new catalogue must pass this.
bool IsStrictJson(std::string_view text);

}  // namespace korvane::catalog
