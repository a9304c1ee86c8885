#include "collection/package_facts.h"

#include <algorithm>
#include <memory>

#include "package/byte_cursor.h"
#include "package/package_tables.h"
#include "platform/ascii_case.h"
#include "platform/folder_path.h"

namespace korvane::collection {

namespace {

constexpr int kMaxOuterDepth = 32;
constexpr std::uint64_t kWholeReadLimit = 256 << 10;

// A 64-bit FNV-1a hash of "PATH.IN.PACKAGE|CLASSPACKAGE.CLASS" in upper case, fed in pieces so
// that a package's thousands of exports cost no strings.
class KeyHash {
 public:
  KeyHash& Add(std::string_view text) {
    for (const char c : text) Byte(static_cast<unsigned char>(AsciiUpper(c)));
    return *this;
  }
  KeyHash& Mark(char c) {
    Byte(static_cast<unsigned char>(c));
    return *this;
  }
  std::uint64_t value() const { return hash_; }

 private:
  void Byte(unsigned char byte) {
    hash_ ^= byte;
    hash_ *= 1099511628211ULL;
  }
  std::uint64_t hash_ = 14695981039346656037ULL;
};

std::uint64_t Key(std::string_view path_in_package, std::string_view class_name) {
  return KeyHash().Add(path_in_package).Mark('|').Add(class_name).value();
}

std::string_view NameOf(const package::PackageTables& tables, std::int32_t reference) {
  if (const package::ExportEntry* item = tables.Export(reference)) {
    return tables.Name(item->object_name);
  }
  if (const package::ImportEntry* item = tables.Import(reference)) {
    return tables.Name(item->object_name);
  }
  return "None";
}

std::int32_t OuterOf(const package::PackageTables& tables, std::int32_t reference) {
  if (const package::ExportEntry* item = tables.Export(reference)) return item->outer;
  if (const package::ImportEntry* item = tables.Import(reference)) return item->outer;
  return 0;
}

// The key of export `reference`: its path from the package down, and its class as an import
// names it ("Engine.Texture"; "Core.Class" for a class; "<Package>.<Class>" for a class the
// package itself holds).
std::uint64_t ExportKey(const package::PackageTables& tables, std::int32_t reference,
                        std::string_view package_name) {
  std::int32_t chain[kMaxOuterDepth + 1];
  int length = 0;
  for (std::int32_t at = reference; at != 0; at = OuterOf(tables, at)) {
    if (length > kMaxOuterDepth) throw package::PackageError("outer chain too deep");
    chain[length++] = at;
  }
  KeyHash key;
  for (int i = length - 1; i >= 0; --i) {
    key.Add(NameOf(tables, chain[i]));
    if (i > 0) key.Mark('.');
  }
  key.Mark('|');
  const std::int32_t class_ref = tables.Export(reference)->class_ref;
  if (class_ref == 0) {
    key.Add("Core.Class");
  } else if (const package::ImportEntry* entry = tables.Import(class_ref)) {
    key.Add(NameOf(tables, entry->outer)).Mark('.').Add(NameOf(tables, class_ref));
  } else {
    key.Add(package_name).Mark('.').Add(NameOf(tables, class_ref));
  }
  return key.value();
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
    if (!source.ReadAt(kPackageGuidAt, facts.guid)) throw package::PackageError("header: no GUID");
    facts.export_keys.reserve(tables.exports().size());
    for (std::size_t i = 0; i < tables.exports().size(); ++i) {
      facts.export_keys.push_back(
          ExportKey(tables, static_cast<std::int32_t>(i) + 1, package_name));
    }
    std::sort(facts.export_keys.begin(), facts.export_keys.end());
    facts.needs = ReadNeededPackages(tables);
  } catch (const package::PackageError& failure) {
    facts = PackageFacts();
    facts.error = failure.what();
  }
  return facts;
}

PackageFacts ReadPackageFactsOfFile(const std::string& path) {
  const Result<std::unique_ptr<package::FileByteSource>> opened =
      package::FileByteSource::Open(path);
  if (!opened) {
    PackageFacts facts;
    facts.error = "cannot open: " + opened.error().Reason();
    return facts;
  }
  const std::unique_ptr<package::FileByteSource>& source = *opened;
  // A small package's tables lie in a few ranges that would cost a read call each; one call
  // for the whole file is cheaper, into a buffer the thread keeps.
  if (source->size() <= kWholeReadLimit) {
    thread_local std::vector<std::uint8_t> bytes;
    bytes.resize(source->size());
    if (source->ReadAt(0, bytes)) {
      package::MemoryByteSource memory(bytes);
      return ReadPackageFacts(memory, FileStem(path));
    }
  }
  return ReadPackageFacts(*source, FileStem(path));
}

std::vector<NeededObject> LackingObjects(const NeededPackage& needed, const PackageFacts& facts) {
  std::vector<NeededObject> lacking;
  for (const NeededObject& object : needed.objects) {
    // The importer names the object from the package down; the package names it from below.
    const std::size_t dot = object.path.find('.');
    const std::string_view inside = dot == std::string::npos
                                        ? std::string_view()
                                        : std::string_view(object.path).substr(dot + 1);
    if (!std::binary_search(facts.export_keys.begin(), facts.export_keys.end(),
                            Key(inside, object.class_name))) {
      lacking.push_back(object);
    }
  }
  return lacking;
}

}  // namespace korvane::collection
