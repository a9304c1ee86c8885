#include "install/install_record.h"

#include <algorithm>
#include <charconv>

#include "catalog/content_hash.h"
#include "install/install_place.h"

namespace korvane::install {

namespace {

constexpr std::string_view kFormatLine = "korvane install record 2";
// Its lines are those of this format, less state and undone lines; nothing in it is escaped.
constexpr std::string_view kFirstFormatLine = "korvane install record 1";

bool HasControlByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    const std::string_view rest = text.substr(i + 1);
    if (rest.starts_with('\\') || rest.starts_with('t') || rest.starts_with('n')) {
      out += rest[0] == 't' ? '\t' : rest[0] == 'n' ? '\n' : '\\';
      i += 1;
      continue;
    }
    unsigned value = 0;
    if (rest.size() < 3 || rest[0] != 'x') return std::nullopt;
    const auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + 3, value, 16);
    if (error != std::errc() || end != rest.data() + 3) return std::nullopt;
    out += static_cast<char>(value);
    i += 3;
  }
  return out;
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

std::optional<std::size_t> ParseIndex(std::string_view text) {
  std::size_t value = 0;
  if (text.empty() || text.size() > 9) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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

// The value of a source or game line, unescaped in records that escape it.
std::optional<std::string> PathValue(std::string_view field, bool escaped) {
  return escaped ? Unescaped(field) : std::optional<std::string>(field);
}

bool TakeLine(const std::vector<std::string_view>& fields, bool escaped, InstallRecord& record) {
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
  const std::string_view value = fields[1];
  if (key == "folder" && KnownSubfolder(value) == value) {
    record.folders.emplace_back(value);
  } else if (const std::optional<std::size_t> index = ParseIndex(value);
             key == "undone" && index) {
    record.undone.push_back(*index);
  } else if (key == "state" && escaped && (value == "intent" || value == "done")) {
    record.done = value == "done";
  } else if (const std::optional<std::string> source = PathValue(value, escaped);
             key == "source" && source && !source->empty()) {
    record.source = *source;
  } else if (const std::optional<std::string> game = PathValue(value, escaped);
             key == "game" && game && game->starts_with('/') && game->ends_with('/')) {
    record.game = *game;
  } else if (const std::optional<std::uint64_t> hash = ParseHash(value); key == "hash" && hash) {
    record.hash = *hash;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string RecordText(const InstallRecord& record) {
  std::string text = std::string(kFormatLine) + "\n";
  text += "source\t" + Escaped(record.source) + "\n";
  text += "hash\t" + catalog::HashText(record.hash) + "\n";
  text += "game\t" + Escaped(record.game) + "\n";
  text += std::string("state\t") + (record.done ? "done" : "intent") + "\n";
  for (const RecordedFile& file : record.files) {
    text += "file\t" + file.folder + "\t" + file.name + "\t" + catalog::HashText(file.hash);
    if (!file.backup.empty()) {
      text += "\t" + file.backup + "\t" + catalog::HashText(file.backup_hash);
    }
    text += "\n";
  }
  for (const std::string& folder : record.folders) text += "folder\t" + folder + "\n";
  for (const std::size_t index : record.undone) text += UndoneLine(index);
  return text;
}

std::string UndoneLine(std::size_t index) { return "undone\t" + std::to_string(index) + "\n"; }

std::optional<InstallRecord> ParseRecord(std::string_view text, std::string& error) {
  const bool escaped = text.starts_with(std::string(kFormatLine) + "\n");
  if (!escaped && !text.starts_with(std::string(kFirstFormatLine) + "\n")) {
    error = "not an install record";
    return std::nullopt;
  }
  text.remove_prefix(kFormatLine.size() + 1);
  text = text.substr(0, text.rfind('\n') + 1);  // a line cut short by a kill is no line yet
  InstallRecord record;
  for (int line_number = 2; !text.empty(); ++line_number) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = text.substr(end + 1);
    if (!TakeLine(Fields(line), escaped, record)) {
      error = "line " + std::to_string(line_number) + " is not a record line";
      return std::nullopt;
    }
  }
  if (record.game.empty() || record.source.empty()) {
    error = "the record names no game or no source";
    return std::nullopt;
  }
  if (std::ranges::any_of(record.undone,
                          [&](std::size_t index) { return index >= record.files.size(); })) {
    error = "an undone line names no file of the record";
    return std::nullopt;
  }
  return record;
}

}  // namespace korvane::install
