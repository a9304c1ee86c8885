#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/drive_error.h"
#include "browser/folder_browser.h"
#include "catalog/catalog_json.h"
#include "cli/cli_commands.h"
#include "cli/json_text.h"
#include "cli/problem_line.h"
#include "platform/folder_path.h"

namespace korvane::cli {

namespace {

// Characters on screen: UTF-8 continuation bytes take no column of their own.
std::size_t DisplayWidth(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string& text, std::size_t width, bool right) {
  const std::string pad(width - std::min(width, DisplayWidth(text)), ' ');
  return right ? pad + text : text + pad;
}

// Beside the display texts, the raw values scripts need: whether the row is a folder, and the
// length (packages only) and last-write time of the entry, left out when it cannot be examined.
std::string RawMembers(const std::string& folder, const ListingRow& row) {
  const bool is_folder = row.Icon != kIconPackage2004 && row.Icon != kIconPackageOther;
  std::string members = std::string(",\"folder\":") + (is_folder ? "true" : "false");
  struct stat st {};
  if (::stat((folder + row.Name).c_str(), &st) != 0) return members;
  if (!is_folder) members += ",\"bytes\":" + std::to_string(st.st_size);
  return members + ",\"mtime\":" + JsonString(catalog::IsoUtcTime(st.st_mtime));
}

std::string JsonLines(const std::string& folder, const std::vector<ListingRow>& rows) {
  std::string text;
  for (const ListingRow& row : rows) {
    text += "{\"name\":" + JsonPathString(row.Name) + ",\"size\":" + JsonString(row.Size) +
            ",\"type\":" + JsonString(row.Type) + ",\"date\":" + JsonString(row.Date) +
            ",\"icon\":" + std::to_string(row.Icon) + RawMembers(folder, row) + "}\n";
  }
  return text;
}

// The list's report view: name, size (right-aligned), game version, date.
std::string Columns(std::vector<ListingRow> rows) {
  // A name may hold any byte but "/": none may reach the terminal as a control or split a row.
  for (ListingRow& row : rows) row.Name = TerminalPath(row.Name);
  ListingRow widths{"Name", "Game Version", "Size", "Date", 0};
  std::size_t name_width = DisplayWidth(widths.Name);
  std::size_t size_width = DisplayWidth(widths.Size);
  std::size_t type_width = DisplayWidth(widths.Type);
  for (const ListingRow& row : rows) {
    name_width = std::max(name_width, DisplayWidth(row.Name));
    size_width = std::max(size_width, DisplayWidth(row.Size));
    type_width = std::max(type_width, DisplayWidth(row.Type));
  }
  const auto line = [&](const ListingRow& row) {
    return Padded(row.Name, name_width, false) + "  " + Padded(row.Size, size_width, true) + "  " +
           Padded(row.Type, type_width, false) + "  " + row.Date + "\n";
  };
  std::string text = line(widths);
  for (const ListingRow& row : rows) text += line(row);
  return text;
}

}  // namespace

int RunList(const ParsedCommand& command, const CommandContext& context) {
  RowCollector list;
  FolderBrowser browser(list);
  browser.SetGameFilter(command.Value("--filter", kAllGames));
  browser.ListPlace(FolderPath(command.operands.front()));
  for (const int error : list.errors) {
    ReportProblem(browser.CurrentFolder(), DriveErrorMessage(error));
  }
  if (command.Has("--json")) {
    context.out.Write(JsonLines(browser.CurrentFolder(), list.rows));
  } else if (!list.rows.empty() || list.errors.empty()) {
    context.out.Write(Columns(list.rows));
  }
  return list.errors.empty() ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
