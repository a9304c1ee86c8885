#include "catalog/catalog_needs.h"

#include <sys/stat.h>

#include <optional>

#include "catalog/catalog_json.h"
#include "catalog/content_hash.h"
#include "collection/game_paths.h"
#include "collection/map_needs.h"
#include "collection/resolution_json.h"
#include "collection/stock_packages.h"
#include "platform/ascii_case.h"

namespace korvane::catalog {

namespace {

constexpr std::string_view kPackageStatuses[] = {"found", "stock", "partial", "unreadable",
                                                 "missing"};
constexpr std::string_view kMusicStatuses[] = {"none", "found", "stock", "missing", "unknown"};

collection::ProviderIndex IndexOf(const std::vector<std::string>& game_roots,
                                  const std::vector<std::string>& collection_files,
                                  std::vector<std::string>& problems) {
  collection::ProviderIndex index;
  // Games first: the game loads from its own paths.
  for (const std::string& root : game_roots) {
    const collection::GameLayout game = collection::ReadGameLayout(root);
    for (const std::string& problem : game.problems) {
      problems.push_back(root + ": " + problem + "; the default search paths apply");
    }
    index.AddGame(game);
  }
  for (const std::string& file : collection_files) index.AddCollectionFile(file);
  for (const std::string& problem : index.problems()) problems.push_back(problem);
  return index;
}

// A name as the entry holds it (UTF-8 of Latin-1 bytes) back into its bytes; nothing when it is
// no such text.
std::optional<std::string> Latin1Of(std::string_view json) {
  const std::optional<std::string> utf8 = JsonStringText(json);
  if (!utf8) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < utf8->size(); ++i) {
    const auto byte = static_cast<unsigned char>((*utf8)[i]);
    if (byte < 0x80) {
      if (byte == '\\') return std::nullopt;  // an escape the reader left as it is
      bytes += static_cast<char>(byte);
    } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8->size()) {
      const auto next = static_cast<unsigned char>((*utf8)[++i]);
      bytes += static_cast<char>(((byte & 0x03) << 6) | (next & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

bool IsOneOf(std::string_view value, std::span<const std::string_view> texts) {
  const std::optional<std::string> text = JsonStringText(value);
  if (!text || !value.starts_with('"')) return false;
  for (const std::string_view known : texts) {
    if (*text == known) return true;
  }
  return false;
}

bool IsBoolean(const std::string* value) {
  return value != nullptr && (*value == "true" || *value == "false");
}

bool IsText(const std::string* value) {
  return value != nullptr && value->starts_with('"') && JsonStringText(*value).has_value();
}

bool IsValidPackage(std::string_view element) {
  const std::optional<JsonObject> package = ParseJsonObject(element);
  if (!package || !IsText(package->Find("name"))) return false;
  const std::string* status = package->Find("status");
  if (status == nullptr || !IsOneOf(*status, kPackageStatuses)) return false;
  const std::string* path = package->Find("path");
  const std::string* where = package->Find("where");
  return (path == nullptr || IsText(path)) && (where == nullptr || IsText(where));
}

}  // namespace

CatalogNeeds::CatalogNeeds(const std::vector<std::string>& game_roots,
                           const std::vector<std::string>& collection_files)
    : index_(IndexOf(game_roots, collection_files, problems_)),
      stock_applies_(collection::StockListApplies(index_)),
      resolver_(index_, stock_applies_) {}

const std::string& CatalogNeeds::FileState(const std::string& path) {
  const auto [state, added] = file_states_.try_emplace(path);
  if (added) {
    struct stat info {};
    state->second = ::stat(path.c_str(), &info) != 0
                        ? "gone"
                        : std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) +
                              "." + std::to_string(info.st_mtim.tv_nsec);
  }
  return state->second;
}

std::string CatalogNeeds::Basis(const std::vector<std::string>& names, const std::string& song,
                                const std::string& archive) {
  std::string facts = stock_applies_ ? "stock\n" : "\n";
  if (!archive.empty()) facts += "archive:" + FileState(archive) + '\n';
  const auto add_file = [&](const collection::Provider& provider) {
    facts += provider.path + '\0' + collection::ProviderText(provider.kind) + ' ' +
             FileState(provider.path) + '\n';
  };
  for (const std::string& name : names) {
    facts += AsciiUpperCopy(name) + '\0';
    for (const collection::Provider& copy : index_.Copies(name)) add_file(copy);
    facts += '\n';
  }
  facts += "song:" + AsciiUpperCopy(song) + '\n';
  // Whether the song counts as stock: the list or the game's music folder may change.
  if (collection::IsStockSong(song) && collection::StockSongsApply(index_)) facts += "stock song\n";
  if (const collection::Provider* file = index_.FindSong(song); file && !song.empty()) {
    add_file(*file);
  }
  return HashText(ContentHash(facts));
}

bool CatalogNeeds::StillHolds(std::string_view stored, const std::string& archive) {
  const std::optional<JsonObject> needs = ParseJsonObject(stored);
  if (!needs) return false;
  const std::string* packages = needs->Find("packages");
  const std::string* music = needs->Find("music");
  const std::string* basis = needs->Find("basis");
  if (packages == nullptr || music == nullptr || basis == nullptr) return false;
  std::vector<std::string> names;
  for (const std::string_view element :
       JsonArrayElements(*packages).value_or(std::vector<std::string_view>{})) {
    const std::optional<JsonObject> package = ParseJsonObject(element);
    const std::string* name = package ? package->Find("name") : nullptr;
    std::optional<std::string> bytes = name ? Latin1Of(*name) : std::nullopt;
    if (!bytes) return false;
    names.push_back(std::move(*bytes));
  }
  const std::optional<JsonObject> song_object = ParseJsonObject(*music);
  const std::string* song_json = song_object ? song_object->Find("song") : nullptr;
  const std::optional<std::string> song = song_json ? Latin1Of(*song_json) : std::nullopt;
  if (!song) return false;
  const std::lock_guard lock(lock_);
  return *basis == "\"" + Basis(names, *song, archive) + "\"";
}

std::string CatalogNeeds::Check(package::ByteSource& source, const std::string& map_name) {
  const collection::MapNeedsRead map = collection::TryReadMapNeeds(source);
  if (!map.read) return "null";  // the entry's errors already say why
  return Value(resolver_.Resolve(map.needs, map_name), {});
}

std::string CatalogNeeds::Value(const collection::ResolvedMap& resolved,
                                const std::string& archive) {
  std::vector<std::string> names;
  for (const collection::ResolvedPackage& package : resolved.packages) {
    names.push_back(package.needed.name);
  }
  const std::lock_guard lock(lock_);
  return "{" + collection::ResolutionJsonMembers(resolved, collection::ResolutionDetail::kCompact) +
         ",\"basis\":\"" + Basis(names, resolved.song, archive) + "\"}";
}

CatalogNeeds::InArchive::InArchive(CatalogNeeds& owner, const std::string& path,
                                   const archive::ArchiveNeeds& archived)
    : owner_(owner),
      path_(path),
      index_(collection::ProviderIndex::Over(owner.index_)),
      resolver_(index_, owner.stock_applies_) {
  archive::AddArchiveProviders(path, archived, index_);
}

std::string CatalogNeeds::InArchive::Check(const collection::MapNeedsRead& map,
                                           const std::string& map_name) {
  if (!map.read) return "null";
  return owner_.Value(resolver_.Resolve(map.needs, map_name), path_);
}

bool LacksSomething(std::string_view needs) {
  const std::optional<JsonObject> object = ParseJsonObject(needs);
  const std::string* complete = object ? object->Find("complete") : nullptr;
  return complete != nullptr && *complete == "false";
}

bool IsValidNeeds(std::string_view value) {
  if (value == "null") return true;
  const std::optional<JsonObject> needs = ParseJsonObject(value);
  if (!needs || !IsStrictJson(value)) return false;
  const std::string* packages = needs->Find("packages");
  const std::string* music = needs->Find("music");
  if (!IsBoolean(needs->Find("complete")) || !IsBoolean(needs->Find("depth_capped")) ||
      !IsText(needs->Find("basis")) || packages == nullptr || music == nullptr) {
    return false;
  }
  const std::optional<std::vector<std::string_view>> elements = JsonArrayElements(*packages);
  if (!elements) return false;
  for (const std::string_view element : *elements) {
    if (!IsValidPackage(element)) return false;
  }
  const std::optional<JsonObject> song = ParseJsonObject(*music);
  const std::string* status = song ? song->Find("status") : nullptr;
  return song && IsText(song->Find("song")) && status != nullptr &&
         IsOneOf(*status, kMusicStatuses);
}

}  // namespace korvane::catalog
