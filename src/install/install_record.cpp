#include "install/install_record.h"

#include <charconv>

#include "catalog/content_hash.h"
#include "install/install_place.h"

namespace korvane::install {

namespace {

constexpr std::string_view kFormatLine = "korvane install record 1";

bool HasControlByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::optional<std::uint64_t> ParseHash(std::string_view text) {
  std::uint64_t value = 0;
  if (text.size() != 16) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "file" FOLDER NAME HASH [BACKUP BACKUP_HASH]
std::optional<RecordedFile> ParseFile(const std::vector<std::string_view>& fields) {
  if (fields.size() != 4 && fields.size() != 6) return std::nullopt;
  RecordedFile file;
  file.folder = std::string(KnownSubfolder(fields[1]));
  file.name = std::string(fields[2]);
  const std::optional<std::uint64_t> hash = ParseHash(fields[3]);
  if (file.folder.empty() || !IsSafeFileName(file.name) || !hash) return std::nullopt;
  file.hash = *hash;
  if (fields.size() == 4) return file;
  const std::optional<std::uint64_t> backup_hash = ParseHash(fields[5]);
  file.backup = std::string(fields[4]);
  if (!IsSafeFileName(file.backup) || !backup_hash) return std::nullopt;
  file.backup_hash = *backup_hash;
  return file;
}

bool TakeLine(const std::vector<std::string_view>& fields, InstallRecord& record) {
  for (const std::string_view field : fields) {
    if (HasControlByte(field)) return false;
  }
  const std::string_view key = fields[0];
  if (key == "file") {
    std::optional<RecordedFile> file = ParseFile(fields);
    if (file) record.files.push_back(std::move(*file));
    return file.has_value();
  }
  if (fields.size() != 2 || fields[1].empty()) return false;
  if (key == "folder" && KnownSubfolder(fields[1]) == fields[1]) {
    record.folders.emplace_back(fields[1]);
  } else if (key == "source") {
    record.source = std::string(fields[1]);
  } else if (key == "game" && fields[1].starts_with('/') && fields[1].ends_with('/')) {
    record.game = std::string(fields[1]);
  } else if (const std::optional<std::uint64_t> hash = ParseHash(fields[1]);
             key == "hash" && hash) {
    record.hash = *hash;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string RecordText(const InstallRecord& record) {
  std::string text = std::string(kFormatLine) + "\n";
  std::string source = record.source;
  for (char& c : source) {
    if (HasControlByte(std::string_view(&c, 1))) c = '_';
  }
  text += "source\t" + source + "\n";
  text += "hash\t" + catalog::HashText(record.hash) + "\n";
  text += "game\t" + record.game + "\n";
  for (const RecordedFile& file : record.files) {
    text += "file\t" + file.folder + "\t" + file.name + "\t" + catalog::HashText(file.hash);
    if (!file.backup.empty()) {
      text += "\t" + file.backup + "\t" + catalog::HashText(file.backup_hash);
    }
    text += "\n";
  }
  for (const std::string& folder : record.folders) text += "folder\t" + folder + "\n";
  return text;
}

std::optional<InstallRecord> ParseRecord(std::string_view text, std::string& error) {
  if (!text.starts_with(std::string(kFormatLine) + "\n")) {
    error = "not an install record";
    return std::nullopt;
  }
  text.remove_prefix(kFormatLine.size() + 1);
  InstallRecord record;
  for (int line_number = 2; !text.empty(); ++line_number) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!TakeLine(Fields(line), record)) {
      error = "line " + std::to_string(line_number) + " is not a record line";
      return std::nullopt;
    }
  }
  if (record.game.empty() || record.source.empty()) {
    error = "the record names no game or no source";
    return std::nullopt;
  }
  return record;
}

}  // namespace korvane::install
