#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace korvane {

// The four texts of a map's info file: title, author, game type, music.
using InfoLines = std::array<std::string, 4>;

// The file as written: each text and then an empty line, every line ended by CR LF.
std::vector<std::uint8_t> InfoFileBytes(const InfoLines& lines);
Status WriteInfoFile(const std::string& path, const InfoLines& lines);

// The first four lines of an info file. A line ends at a CR (a LF right after it belongs to
// the line end; a LF alone stays in the text); lines the file lacks are empty.
InfoLines ParseInfoFile(std::span<const std::uint8_t> bytes);
// Reads the info file at `path` (letter case of the name ignored); nothing when it is missing,
// unreadable or not a regular file.
std::optional<InfoLines> ReadInfoFile(const std::string& path);

}  // namespace korvane
