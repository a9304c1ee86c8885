#include "archive/container_type.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "archive/archive_extensions.h"
#include "archive/umod_reader.h"
#include "archive/uz2_reader.h"
#include "platform/ascii_case.h"

namespace korvane::archive {

namespace {

bool HasAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view mark) {
  return bytes.size() >= at + mark.size() &&
         std::equal(mark.begin(), mark.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

bool HasLibarchiveMark(std::span<const std::uint8_t> head) {
  using namespace std::string_view_literals;
  constexpr std::array kStartMarks = {"PK\x03\x04"sv,
                                      "PK\x05\x06"sv,
                                      "PK\x07\x08"sv,
                                      "7z\xBC\xAF\x27\x1C"sv,
                                      "Rar!\x1A\x07"sv,
                                      "\x1F\x8B"sv,
                                      "BZh"sv,
                                      "\xFD"
                                      "7zXZ\x00"sv,
                                      "MSCF\x00\x00\x00\x00"sv,
                                      "MZ"sv};
  for (const std::string_view mark : kStartMarks) {
    if (HasAt(head, 0, mark)) return true;
  }
  return HasAt(head, 257, "ustar") || HasAt(head, 0x8001, "CD001");
}

}  // namespace

Container ContainerOfHead(std::span<const std::uint8_t> head, std::string_view file_name) {
  if (HasLibarchiveMark(head)) return Container::kLibarchive;
  if (EndsWithIgnoringCase(file_name, ".uz2") || LooksLikeUz2(head)) return Container::kUz2;
  for (const std::string_view extension : kUmodExtensions) {
    if (EndsWithIgnoringCase(file_name, extension)) return Container::kUmod;
  }
  if (EndsWithIgnoringCase(file_name, ".iso")) return Container::kLibarchive;
  return Container::kNone;
}

Container ContainerOf(package::ByteSource& source, std::string_view file_name) {
  std::vector<std::uint8_t> head(std::min<std::uint64_t>(source.size(), kHeadBytes));
  if (!source.ReadAt(0, head)) return Container::kNone;
  if (HasLibarchiveMark(head)) return Container::kLibarchive;
  if (HasUmodMark(source)) return Container::kUmod;
  if (EndsWithIgnoringCase(file_name, ".uz2") || LooksLikeUz2(head)) return Container::kUz2;
  return Container::kNone;
}

bool IsArchiveFile(const std::string& path) {
  const Result<std::unique_ptr<package::FileByteSource>> source =
      package::FileByteSource::Open(path);
  if (!source) return false;
  const std::size_t slash = path.rfind('/');
  return ContainerOf(**source, slash == std::string::npos ? path : path.substr(slash + 1)) !=
         Container::kNone;
}

bool IsUmodFile(const std::string& path) {
  const Result<std::unique_ptr<package::FileByteSource>> source =
      package::FileByteSource::Open(path);
  return source && HasUmodMark(**source);
}

}  // namespace korvane::archive
