#include "collection/package_facts.h"

#include <memory>

#include "package/byte_cursor.h"
#include "package/package_tables.h"
#include "platform/ascii_case.h"

namespace korvane::collection {

namespace {

constexpr std::uint64_t kGuidAt = 36;

std::string Key(std::string_view path_in_package, std::string_view class_name) {
  return AsciiUpperCopy(path_in_package) + "|" + AsciiUpperCopy(class_name);
}

// The class of an export as an import names it: "Engine.Texture"; "Core.Class" for a class,
// "<Package>.<Class>" for an object of a class the package itself holds.
std::string ExportClass(const package::PackageTables& tables, std::int32_t class_ref,
                        std::string_view package_name) {
  if (class_ref == 0) return "Core.Class";
  if (const package::ImportEntry* entry = tables.Import(class_ref)) {
    return tables.ObjectName(entry->outer) + "." + tables.ObjectName(class_ref);
  }
  return std::string(package_name) + "." + tables.ObjectName(class_ref);
}

std::string StemOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.rfind('.'));
}

}  // namespace

std::string GuidText(const PackageGuid& guid) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : guid) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

PackageFacts ReadPackageFacts(package::ByteSource& source, std::string_view package_name) {
  PackageFacts facts;
  try {
    const package::PackageTables tables = package::PackageTables::Read(source);
    // The table reader checked the tag and a version that has the GUID at this place.
    if (!source.ReadAt(kGuidAt, facts.guid)) throw package::PackageError("header: no GUID");
    facts.export_keys.reserve(tables.exports().size());
    for (std::size_t i = 0; i < tables.exports().size(); ++i) {
      const auto reference = static_cast<std::int32_t>(i) + 1;
      facts.export_keys.insert(
          Key(tables.ObjectPath(reference),
              ExportClass(tables, tables.exports()[i].class_ref, package_name)));
    }
    facts.needs = ReadNeededPackages(tables);
  } catch (const package::PackageError& failure) {
    facts = PackageFacts();
    facts.error = failure.what();
  }
  return facts;
}

PackageFacts ReadPackageFactsOfFile(const std::string& path) {
  std::string error;
  const std::unique_ptr<package::FileByteSource> source =
      package::FileByteSource::Open(path, error);
  if (!source) {
    PackageFacts facts;
    facts.error = "cannot open: " + error;
    return facts;
  }
  return ReadPackageFacts(*source, StemOf(path));
}

std::vector<NeededObject> LackingObjects(const NeededPackage& needed, const PackageFacts& facts) {
  std::vector<NeededObject> lacking;
  for (const NeededObject& object : needed.objects) {
    // The importer names the object from the package down; the package names it from below.
    const std::size_t dot = object.path.find('.');
    const std::string_view inside = dot == std::string::npos
                                        ? std::string_view()
                                        : std::string_view(object.path).substr(dot + 1);
    if (!facts.export_keys.contains(Key(inside, object.class_name))) lacking.push_back(object);
  }
  return lacking;
}

}  // namespace korvane::collection
