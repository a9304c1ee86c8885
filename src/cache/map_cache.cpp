#include "cache/map_cache.h"

#include <unistd.h>

#include "cache/cache_names.h"
#include "convert/converted_name.h"
#include "platform/case_insensitive_files.h"

namespace korvane {

std::optional<CachedPicture> LoadCachedPicture(const TextureConverter& converter,
                                               const std::string& cache_folder,
                                               const std::string& name) {
  CachedPicture loaded;
  const Conversion conversion = converter.ConvertToBmp(cache_folder, name, &loaded.picture);
  if (!conversion.ok) return std::nullopt;
  // The converter wrote the bitmap under the asked name, having removed its other-case twins,
  // so no search of a folder that may hold thousands of files is needed to delete it.
  RemoveCachedFile(cache_folder + ReplaceLastThree(name, "BMP"));
  if (loaded.picture.isNull()) return std::nullopt;
  loaded.path = conversion.source;
  return loaded;
}

void RemoveMapFromCache(const std::string& cache_folder, const std::string& base) {
  RemoveIgnoringCase(cache_folder + InfoFileName(base));
  for (const std::string& file : ListReloadFiles(cache_folder, base)) {
    RemoveCachedFile(cache_folder + file);
  }
}

void RemoveCachedFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace korvane
