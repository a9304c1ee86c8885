#include "cache/info_file.h"

#include "platform/case_insensitive_files.h"

namespace korvane {

std::vector<std::uint8_t> InfoFileBytes(const InfoLines& lines) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.insert(bytes.end(), {13, 10});
  }
  bytes.insert(bytes.end(), {13, 10});
  return bytes;
}

Status WriteInfoFile(const std::string& path, const InfoLines& lines) {
  return ReplaceFileIgnoringCase(path, InfoFileBytes(lines));
}

InfoLines ParseInfoFile(std::span<const std::uint8_t> bytes) {
  InfoLines lines;
  std::size_t at = 0;
  for (std::string& line : lines) {
    while (at < bytes.size() && bytes[at] != 13) line.push_back(static_cast<char>(bytes[at++]));
    if (at < bytes.size()) ++at;                     // the CR
    if (at < bytes.size() && bytes[at] == 10) ++at;  // and its LF
  }
  return lines;
}

std::optional<InfoLines> ReadInfoFile(const std::string& path) {
  const auto bytes = ReadFileIgnoringCase(path);
  if (!bytes) return std::nullopt;
  return ParseInfoFile(*bytes);
}

}  // namespace korvane
