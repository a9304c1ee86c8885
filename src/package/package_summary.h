#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/byte_source.h"
#include "package/texture_decode.h"

namespace korvane::package {

struct SummaryScreenshot {
  std::string name;    // the object's path inside its package ("Sequence.Shot1")
  std::string format;  // "DXT1", "P8", "format 4"; empty for a texture in another package
  int width = 0;
  int height = 0;
  std::optional<Picture> picture;  // the first mip, when it could be decoded and was wanted
  bool level_whole = false;        // the first mip's bytes are all there, in a decodable format
  std::uint8_t format_code = 0;    // the Format property as stored
  std::uint64_t data_offset = 0;   // where the first mip's bytes begin in the file; 0: unknown
};

// What a package's own tables say about the level it holds. Texts are UTF-8.
struct PackageSummary {
  bool tables_read = false;  // false: the package could not be read at all (see errors)
  bool level_found = false;  // the tables hold a LevelSummary or a LevelInfo
  int package_version = 0;
  int licensee_version = 0;
  std::string title;
  std::string author;
  std::string description;
  int players_min = 0;
  int players_max = 0;
  std::string game_type;
  std::string music;
  std::vector<SummaryScreenshot> screenshots;
  std::vector<std::string> errors;  // one text per damaged table, object or field
  // The tables could not be read because the file ends before them: a download cut short.
  bool cut_short = false;
};

// Whether a screenshot's first mip is to be decoded into its picture, asked once its format,
// size and place are known. Decoding is most of a summary's cost, and some callers need only
// where the bytes lie.
using WantsPicture = std::function<bool(const SummaryScreenshot&)>;

// Reads the header and tables, the level summary (or the level info) and the screenshots,
// decoding every picture or those `wants` asks for. Never throws for what the package holds;
// damage ends up in `errors`.
PackageSummary ReadPackageSummary(ByteSource& source, const WantsPicture& wants = {});
// The same for a file, read range by range.
PackageSummary ReadPackageSummary(const std::string& path);

}  // namespace korvane::package
