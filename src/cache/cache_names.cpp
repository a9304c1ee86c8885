#include "cache/cache_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/case_insensitive_files.h"
#include "platform/folder_name_index.h"

namespace korvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `at` without its leading zeros (one digit at least); `at` moves past it.
std::string_view DigitRun(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  std::size_t first = start;
  while (first + 1 < at && text[first] == '0') ++first;
  return text.substr(first, at - first);
}

// Name order with runs of digits compared by value: "B_2.dds" before "B_10.dds".
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::string_view x = DigitRun(a, i);
      const std::string_view y = DigitRun(b, j);
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
    } else if (AsciiUpper(a[i]) != AsciiUpper(b[j])) {
      return AsciiUpper(a[i]) < AsciiUpper(b[j]);
    } else {
      ++i;
      ++j;
    }
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;  // names that differ only in case still get one order
}

// The regular files of the folder whose names begin with `prefix` (case ignored) and that
// `keep` accepts, in natural order.
std::vector<std::string> ListMatching(const std::string& cache_folder, const std::string& prefix,
                                      const std::function<bool(const std::string&)>& keep) {
  std::vector<std::string> names = FolderNamesStartingWith(cache_folder, prefix, keep);
  std::erase_if(names,
                [&](const std::string& name) { return !IsRegularFile(cache_folder + name); });
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

}  // namespace

std::string CacheFolderIn(const std::string& program_folder) { return program_folder + "MapsDDS/"; }

Status EnsureCacheFolder(const std::string& cache_folder) {
  if (cache_folder.empty()) return FailureBecause({}, {}, kNoCacheFolder);
  // Each missing folder on the way is made in turn, so a failure names the step that failed
  // and its own cause.
  for (std::size_t end = cache_folder.find('/', 1); end != std::string::npos;
       end = cache_folder.find('/', end + 1)) {
    const std::string folder = cache_folder.substr(0, end + 1);
    const auto is_folder = [&folder] {
      struct stat st {};
      return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    if (is_folder() || ::mkdir(folder.c_str(), 0755) == 0) continue;
    const int cause = errno;
    if (cause == EEXIST && is_folder()) continue;  // made meanwhile by another process
    return FailureWithCause({}, folder, cause == EEXIST ? ENOTDIR : cause);
  }
  return {};
}

std::string MapBaseName(const std::string& map_file_name) {
  return map_file_name.size() >= 4 ? map_file_name.substr(0, map_file_name.size() - 4)
                                   : std::string();
}

std::string InfoFileName(const std::string& base_name) { return base_name + ".inf"; }

std::string ScreenshotFileName(const std::string& base_name, int index,
                               const std::string& extension) {
  return base_name + "_" + std::to_string(index) + "." + extension;
}

bool IsMapScreenshotName(const std::string& base_name, const std::string& file_name) {
  return file_name.size() >= base_name.size() + 5 &&
         StartsWithIgnoringCase(file_name, base_name + "_") &&
         EndsWithIgnoringCase(file_name, ".dds");
}

bool IsReloadName(const std::string& base_name, const std::string& file_name) {
  if (!StartsWithIgnoringCase(file_name, base_name)) return false;
  const std::string_view tail = std::string_view(file_name).substr(base_name.size());
  const std::size_t dot = tail.find('.');
  return (dot == std::string::npos ? tail.size() : dot) <= 2;
}

std::vector<std::string> ListMapScreenshots(const std::string& cache_folder,
                                            const std::string& base_name) {
  return ListMatching(cache_folder, base_name + "_", [&](const std::string& name) {
    return IsMapScreenshotName(base_name, name);
  });
}

std::vector<std::string> ListReloadFiles(const std::string& cache_folder,
                                         const std::string& base_name) {
  return ListMatching(cache_folder, base_name,
                      [&](const std::string& name) { return IsReloadName(base_name, name); });
}

}  // namespace korvane
