#include "package/level_fields.h"

#include "package/object_data.h"
#include "package/property_stream.h"

namespace korvane::package {

LevelFields ReadLevelFields(ByteSource& source, const PackageTables& tables, std::int32_t reference,
                            std::vector<std::string>& errors) {
  LevelFields fields;
  const std::string object = tables.ObjectName(reference);
  const auto visit = [&](const PropertyTag& tag, ByteCursor& value) {
    using enum PropertyType;
    if (tag.Is("Title", kStr)) {
      fields.title = value.FString();
    } else if (tag.Is("Author", kStr)) {
      fields.author = value.FString();
    } else if (tag.Is("Description", kStr)) {
      fields.description = value.FString();
    } else if (tag.Is("IdealPlayerCountMin", kInt)) {
      fields.players_min = value.I32();
    } else if (tag.Is("IdealPlayerCountMax", kInt)) {
      fields.players_max = value.I32();
    } else if (tag.Is("Screenshot", kObject)) {
      fields.screenshot = ReadObjectValue(value, tables);
    } else if (tag.Is("DefaultGameType", kStr)) {
      fields.game_type = value.FString();
    } else if (tag.Is("Song", kStr)) {
      fields.music = value.FString();
    }
  };
  const auto value_error = [&](const PropertyTag& tag, const std::string& message) {
    errors.push_back(object + "." + std::string(tag.name) + ": " + message);
  };
  try {
    ReadObjectTags(source, tables, reference, visit, value_error);
  } catch (const PackageError& error) {
    errors.push_back(object + ": " + error.what());
  }
  return fields;
}

}  // namespace korvane::package
