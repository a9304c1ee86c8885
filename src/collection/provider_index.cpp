#include "collection/provider_index.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/wildcard.h"

namespace korvane::collection {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 8> kPackageExtensions = {".u",   ".ut2", ".utx", ".usx",
                                                                ".uax", ".ukx", ".umx", ".uvx"};

std::string BaseName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

void AddFirst(std::unordered_map<std::string, Provider>& table, std::string_view base,
              Provider provider) {
  table.try_emplace(AsciiUpperCopy(base), std::move(provider));
}

}  // namespace

bool HasPackageFileExtension(std::string_view name) {
  for (const std::string_view extension : kPackageExtensions) {
    if (EndsWithIgnoringCase(name, extension) && name.size() > extension.size()) return true;
  }
  return false;
}

const std::vector<std::string>& ProviderIndex::FolderFiles(const std::string& folder) {
  const auto [entry, added] = listings_.try_emplace(folder);
  if (!added) return entry->second;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) {
    // A folder that is simply not there is a search path the install does not use.
    if (error != std::errc::no_such_file_or_directory) {
      problems_.push_back(folder + ": " + error.message());
    }
    return entry->second;
  }
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code kind_error;
    if (it->is_regular_file(kind_error)) entry->second.push_back(it->path().filename().string());
  }
  if (error) problems_.push_back(folder + ": " + error.message());
  return entry->second;
}

void ProviderIndex::AddGame(const GameLayout& game) {
  has_game_ = true;
  for (const SearchPath& path : game.paths) {
    const WildcardPattern pattern(path.pattern);
    for (const std::string& name : FolderFiles(path.folder)) {
      if (pattern.Matches(name)) {
        AddFirst(packages_, BaseName(name), {path.folder + name, ProviderKind::kGame});
      }
    }
  }
  for (const std::string& name : FolderFiles(game.music_folder)) {
    if (EndsWithIgnoringCase(name, ".ogg")) {
      AddFirst(songs_, BaseName(name), {game.music_folder + name, ProviderKind::kGame});
    }
  }
}

void ProviderIndex::AddCollection(const std::string& folder) {
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) {
    problems_.push_back(folder + ": " + error.message());
    return;
  }
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code kind_error;
    if (!it->is_regular_file(kind_error)) continue;
    const std::string name = it->path().filename().string();
    const Provider provider{it->path().string(), ProviderKind::kCollection};
    if (HasPackageFileExtension(name)) {
      AddFirst(packages_, BaseName(name), provider);
    } else if (EndsWithIgnoringCase(name, ".ogg")) {
      AddFirst(songs_, BaseName(name), provider);
    }
  }
  if (error) problems_.push_back(folder + ": " + error.message());
}

const Provider* ProviderIndex::FindPackage(std::string_view name) const {
  const auto found = packages_.find(AsciiUpperCopy(name));
  return found == packages_.end() ? nullptr : &found->second;
}

const Provider* ProviderIndex::FindSong(std::string_view song) const {
  const auto found = songs_.find(AsciiUpperCopy(song));
  return found == songs_.end() ? nullptr : &found->second;
}

}  // namespace korvane::collection
