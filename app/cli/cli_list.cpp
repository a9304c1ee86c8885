#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/archive_listing.h"
#include "browser/archive_path.h"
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

bool IsFolderRow(const ListingRow& row) {
  return row.Icon != kIconPackage2004 && row.Icon != kIconPackageOther && row.Icon != kIconArchive;
}

// The length and last write of what a row stands for; nothing when it cannot be examined.
struct RowFacts {
  std::optional<std::uint64_t> bytes;
  std::optional<std::int64_t> mtime;
};

RowFacts DiskFacts(const std::string& folder, const ListingRow& row) {
  struct stat st {};
  if (::stat((folder + row.Name).c_str(), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_size), st.st_mtime};
}

// A folder inside an archive is only implied by its members' names: it has neither.
RowFacts MemberFacts(const ArchiveListing& listing, const std::string& inner,
                     const ListingRow& row) {
  const archive::MemberHead* member = FindMember(listing, inner + row.Name);
  if (member == nullptr) return {};
  return {member->info.size_known ? std::optional<std::uint64_t>(member->info.size) : std::nullopt,
          member->info.mtime};
}

// Beside the display texts, the raw values scripts need: whether the row is a folder or an
// archive, and the length (not of folders) and last-write time of the entry, left out when it
// cannot be examined.
std::string RawMembers(const ListingRow& row, const RowFacts& facts) {
  const bool is_folder = IsFolderRow(row);
  std::string members = std::string(",\"folder\":") + (is_folder ? "true" : "false") +
                        ",\"archive\":" + (row.Icon == kIconArchive ? "true" : "false");
  if (!is_folder && facts.bytes) members += ",\"bytes\":" + std::to_string(*facts.bytes);
  if (facts.mtime) {
    members +=
        ",\"mtime\":" + JsonString(catalog::IsoUtcTime(static_cast<std::time_t>(*facts.mtime)));
  }
  return members;
}

std::string JsonLines(const std::vector<ListingRow>& rows,
                      const std::function<RowFacts(const ListingRow&)>& facts_of) {
  std::string text;
  for (const ListingRow& row : rows) {
    text += "{\"name\":" + JsonPathString(row.Name) + ",\"size\":" + JsonString(row.Size) +
            ",\"type\":" + JsonString(row.Type) + ",\"date\":" + JsonString(row.Date) +
            ",\"icon\":" + std::to_string(row.Icon) + RawMembers(row, facts_of(row)) + "}\n";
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

// The folder an operand names: an archive file stands for its top ("pack.zip//").
std::string ListedFolder(const std::string& operand) {
  struct stat st {};
  if (!LocateInArchive(FolderPath(operand)) && ::stat(operand.c_str(), &st) == 0 &&
      S_ISREG(st.st_mode)) {
    return operand + "//";
  }
  return FolderPath(operand);
}

}  // namespace

int RunList(const ParsedCommand& command, const CommandContext& context) {
  RowCollector list;
  FolderBrowser browser(list);
  browser.SetGameFilter(command.Value("--filter", kAllGames));
  const std::string folder = ListedFolder(command.operands.front());
  if (const std::optional<std::string> archive_file = browser.ArchiveNeeded(folder)) {
    Result<ArchiveListing> listing = ReadArchiveListing(*archive_file);
    if (!listing) {
      ReportProblem(*archive_file, listing.error().Reason());
      return kExitFailed;
    }
    browser.ProvideArchive(std::make_shared<const ArchiveListing>(std::move(*listing)));
  }
  browser.ListPlace(folder);
  for (const int error : list.errors) {
    ReportProblem(browser.CurrentFolder(), DriveErrorMessage(error));
  }
  if (command.Has("--json")) {
    const std::optional<ArchiveLocation> location = LocateInArchive(folder);
    const ArchiveListing* held = browser.HeldArchive();
    context.out.Write(JsonLines(list.rows, [&](const ListingRow& row) {
      return location ? MemberFacts(*held, location->inner, row) : DiskFacts(folder, row);
    }));
  } else if (!list.rows.empty() || list.errors.empty()) {
    context.out.Write(Columns(list.rows));
  }
  return list.errors.empty() ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
