/*
 * Expands a Screenshot reference into a list of pictures by walking it depth first. Visit records
 * each reference once. It keeps a texture export or any import as a new entry, decodes the exports
 * with ReadTexture, and for a MaterialSequence visits each item's material in order through
 * SequenceMaterials. Every failure is pushed to the shared errors list and the walk moves on to
 * the next object; Take hands the entries over once the walk is done.
 */
#include "package/screenshot_resolver.h"

#include <set>

#include "package/object_data.h"
#include "package/property_stream.h"
#include "package/texture_data.h"

namespace korvane::package {

namespace {

class Resolver {
 public:
  Resolver(ByteSource& source, const PackageTables& tables, const WantsPicture& wants,
           std::vector<std::string>& errors)
      : source_(source), tables_(tables), wants_(wants), errors_(errors) {}

  void Visit(std::int32_t reference, int depth) {
    // A reference is marked visited before anything else, so cycles end and a reference that
    // failed once is not tried again; 0 stands for no object.
    if (reference == 0 || !visited_.insert(reference).second) return;
    std::string path;
    try {
      path = tables_.ObjectPath(reference);
    } catch (const PackageError& error) {
      errors_.push_back(std::string("Screenshot: ") + error.what());
      return;
    }
    const ExportEntry* item = tables_.Export(reference);
    // An import counts as a texture, since only its path can be known here.
    const bool texture = item == nullptr || tables_.IsEngineClass(item->class_ref, "Texture") ||
                         tables_.IsEngineClass(item->class_ref, "Cubemap");
    if (texture) {
      // The cap is checked before adding, so at most kMaxScreenshots entries are kept.
      if (shots_.size() == static_cast<std::size_t>(kMaxScreenshots)) {
        errors_.push_back("Screenshot " + path + ": more than " + std::to_string(kMaxScreenshots) +
                          " pictures");
        return;
      }
      // The entry exists before ReadTexture runs, so if that throws, the entry keeps its name and
      // whatever was read up to then.
      shots_.emplace_back().name = path;
      if (item == nullptr) return;  // in another package: the path is all there is
      try {
        ReadTexture(source_, tables_, reference, wants_, shots_.back(), errors_);
      } catch (const PackageError& error) {
        errors_.push_back("Screenshot " + path + ": " + error.what());
      }
      return;
    }
    if (!tables_.IsEngineClass(item->class_ref, "MaterialSequence")) {
      errors_.push_back("Screenshot " + path + " is a " + tables_.ClassName(reference) +
                        ", not a texture or material sequence");
      return;
    }
    // The first call passes depth 0, so sequences nested up to four levels deep are expanded; a
    // sequence at depth kMaxMaterialDepth is reported instead, while textures at that depth are
    // still kept.
    if (depth == kMaxMaterialDepth) {
      errors_.push_back("Screenshot " + path + ": sequences nested deeper than " +
                        std::to_string(kMaxMaterialDepth));
      return;
    }
    for (const std::int32_t material : SequenceMaterials(reference, path)) {
      Visit(material, depth + 1);
    }
  }

  std::vector<SummaryScreenshot> Take() { return std::move(shots_); }

 private:
  // The Material of each SequenceItems entry, in item order.
  std::vector<std::int32_t> SequenceMaterials(std::int32_t reference, const std::string& path) {
    std::vector<std::int32_t> materials;
    const PropertyErrorSink value_error = [&](const PropertyTag& tag, const std::string& message) {
      errors_.push_back(path + "." + std::string(tag.name) + ": " + message);
    };
    const auto visit = [&](const PropertyTag& tag, ByteCursor& value) {
      if (!tag.Is("SequenceItems", PropertyType::kArray)) return;
      const std::int32_t count = value.CompactIndex();
      // Each item holds at least the one byte of its closing None, so a count beyond the remaining
      // bytes cannot fit.
      if (count < 0 || static_cast<std::uint64_t>(count) > value.remaining()) {
        throw PackageError("item count " + std::to_string(count) + " does not fit its value");
      }
      for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t material = 0;
        // Each item is its own tag list, read at struct depth 1; the item's last Material tag
        // wins, and a material of 0 adds nothing.
        ReadProperties(
            value, tables_, 1,
            [&](const PropertyTag& field, ByteCursor& field_value) {
              if (field.Is("Material", PropertyType::kObject)) {
                material = ReadObjectValue(field_value, tables_);
              }
            },
            value_error);
        if (material != 0) materials.push_back(material);
      }
    };
    try {
      ReadObjectTags(source_, tables_, reference, visit, value_error);
    } catch (const PackageError& error) {
      errors_.push_back(path + ": " + error.what());
    }
    return materials;
  }

  ByteSource& source_;
  const PackageTables& tables_;
  const WantsPicture& wants_;
  std::vector<std::string>& errors_;
  std::set<std::int32_t> visited_;
  std::vector<SummaryScreenshot> shots_;
};

}  // namespace

std::vector<SummaryScreenshot> ResolveScreenshots(ByteSource& source, const PackageTables& tables,
                                                  std::int32_t screenshot, const WantsPicture& wants,
                                                  std::vector<std::string>& errors) {
  Resolver resolver(source, tables, wants, errors);
  resolver.Visit(screenshot, 0);
  return resolver.Take();
}

}  // namespace korvane::package
