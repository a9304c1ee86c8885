/*
 * Turns a game class name or a map's file name into the game label's caption. GameLabel looks up
 * the upper-cased first three letters of a game text in kByGame and falls back to the text itself.
 * With no game text, it looks up the file name's first two letters in kByFileName and gives an
 * empty string when they match nothing. GameLabelOfClass first tries FindGameClass on the trimmed
 * class text, else takes the part after the last dot.
 */
#include "analysis/game_label.h"

#include <array>
#include <string_view>

#include "analysis/info_scan.h"
#include "analysis/text_helpers.h"
#include "platform/ascii_case.h"

namespace korvane {

namespace {

struct LabelRow {
  std::string_view key;
  std::string_view label;
};

constexpr std::array<LabelRow, 4> kByGame = {{
    {"DEA", "DeathMatch"},
    {"CTF", "CTFGame"},
    {"BOM", "BombingRun"},
    {"DOU", "DoubleDom"},
}};

constexpr std::array<LabelRow, 6> kByFileName = {{
    {"AS", "Assault"},
    {"DM", "DeathMatch"},
    {"CT", "CTFGame"},
    {"BR", "BombingRun"},
    {"DO", "DoubleDom"},
    {"ON", "Onslaught"},
}};

template <std::size_t N>
const LabelRow* Lookup(const std::array<LabelRow, N>& table, const std::string& key) {
  for (const LabelRow& row : table) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

}  // namespace

std::string GameLabel(const std::string& game, const std::string& map_file_name) {
  if (!game.empty()) {
    // "deathmatch" gives key "DEA" and so "DeathMatch"; an unmatched game such as "Assault" comes
    // back unchanged.
    const LabelRow* row = Lookup(kByGame, AsciiUpperCopy(std::string_view(game).substr(0, 3)));
    return row != nullptr ? std::string(row->label) : game;
  }
  const LabelRow* row =
      Lookup(kByFileName, AsciiUpperCopy(std::string_view(map_file_name).substr(0, 2)));
  return row != nullptr ? std::string(row->label) : std::string();
}

std::string GameLabelOfClass(std::string_view class_text, const std::string& map_file_name) {
  const std::string trimmed = TrimSpaces(class_text);
  if (trimmed.empty()) return GameLabel({}, map_file_name);
  // The scan reads a class name up to its zero byte.
  std::string window = trimmed;
  // Without the zero, FindGameClass finds no end for a prefixed class and returns position -1.
  // With it, "XGame.xCTFGame" has its prefix at 1 and its zero at 15: length 14, less 7, leaves
  // "CTFGame".
  window.push_back('\0');
  const GameClass found = FindGameClass(
      ByteView(reinterpret_cast<const std::uint8_t*>(window.data()), window.size()), 1);
  if (found.position > 0 && !found.game.empty()) return GameLabel(found.game, map_file_name);
  const std::size_t dot = trimmed.rfind('.');
  // "MyMod.DeathMatch" gives "DeathMatch", whose key "DEA" maps to "DeathMatch".
  const std::string name = TrimSpaces(dot == std::string::npos ? trimmed : trimmed.substr(dot + 1));
  return GameLabel(name, map_file_name);
}

}  // namespace korvane
