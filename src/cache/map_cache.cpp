#include "cache/map_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include "cache/cache_names.h"
#include "convert/converted_name.h"
#include "platform/case_insensitive_files.h"
#include "platform/unique_fd.h"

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
  if (loaded.picture.IsNull()) return std::nullopt;
  loaded.path = conversion.source;
  return loaded;
}

namespace {

bool IsReadableAndNotEmpty(const std::string& path) {
  const UniqueFd fd = OpenForReading(path);
  struct stat status {};
  if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
    return false;
  }
  std::uint8_t first = 0;
  return ::pread(fd.get(), &first, 1, 0) == 1;
}

}  // namespace

bool MapIsCached(const std::string& cache_folder, const std::string& base) {
  if (cache_folder.empty()) return false;
  if (!IsReadableAndNotEmpty(ResolveIgnoringCase(cache_folder + InfoFileName(base)))) return false;
  for (const std::string& screenshot : ListMapScreenshots(cache_folder, base)) {
    if (!IsReadableAndNotEmpty(cache_folder + screenshot)) return false;
  }
  return true;
}

void RemoveMapFromCache(const std::string& cache_folder, const std::string& base) {
  if (cache_folder.empty()) return;  // no cache: the names are not cache files
  RemoveIgnoringCase(cache_folder + InfoFileName(base));
  for (const std::string& file : ListReloadFiles(cache_folder, base)) {
    RemoveCachedFile(cache_folder + file);
  }
}

void RemoveCachedFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace korvane
