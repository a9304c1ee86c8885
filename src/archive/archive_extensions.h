#pragma once

#include <array>
#include <span>
#include <string_view>

namespace korvane::archive {

// The names a UMOD goes by.
inline constexpr std::array<std::string_view, 3> kUmodExtensions = {".umod", ".ut2mod", ".ut4mod"};

// Whether a file's name says it is an archive a listing shows as a row to enter (letter case
// ignored): zip, 7z, rar, tar plain or compressed, a UMOD, a compressed map. Only the name is
// judged; the bytes decide once it is entered.
bool HasArchiveExtension(std::string_view name);

// Those extensions, in lower case: ".zip", ".7z" ... ".umod" ...
std::span<const std::string_view> ArchiveExtensions();

}  // namespace korvane::archive
