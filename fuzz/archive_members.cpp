// Any archive libarchive opens for us (and UMOD, UZ2), nested ones too, read under small
// caps: whatever is handed on is whole. Read again from a file, streamed: each member's pieces
// come between its begin and end and add up to its stated size, and the file's own bytes are
// fed in order, each once, to its end.
#include "archive/archive_members.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "fuzz_input.h"

namespace {

void Stream(const std::uint8_t* data, std::size_t size, const korvane::archive::Limits& limits) {
  const int fd = ::memfd_create("fuzz.bin", 0);
  if (fd < 0) return;
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return;
  }
  std::optional<korvane::archive::MemberInfo> open;
  std::uint64_t held = 0;
  korvane::archive::MemberStream stream;
  stream.begin = [&](const korvane::archive::MemberInfo& member) {
    if (open) __builtin_trap();
    open = member;
    held = 0;
  };
  stream.bytes = [&](std::span<const std::uint8_t> bytes) {
    if (!open || bytes.empty()) __builtin_trap();
    held += bytes.size();
  };
  stream.end = [&](bool whole) {
    if (!open) __builtin_trap();
    if (whole && open->size_known && held != open->size) __builtin_trap();
    open.reset();
  };
  std::size_t fed = 0;
  const korvane::archive::ArchiveReport report = korvane::archive::StreamMembers(
      "/proc/self/fd/" + std::to_string(fd),
      [](const korvane::archive::MemberInfo& member) { return member.name.size() % 2 == 0; },
      stream, limits,
      [&](std::span<const std::uint8_t> bytes) {
        if (fed + bytes.size() > size || !std::equal(bytes.begin(), bytes.end(), data + fed)) {
          __builtin_trap();
        }
        fed += bytes.size();
      });
  ::close(fd);
  if (open) __builtin_trap();
  if (report.error.empty() && fed != size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::archive::Limits limits;
  limits.member_bytes = limits.archive_bytes = 4 << 20;
  limits.members = 200;
  korvane::archive::ReadMembers(
      korvane::fuzz::Bytes(data, size), "fuzz.bin",
      [](const korvane::archive::MemberInfo&) { return true; },
      [](const korvane::archive::MemberInfo& member, std::vector<std::uint8_t> bytes) {
        if (member.size_known && bytes.size() != member.size) __builtin_trap();
      },
      limits);
  Stream(data, size, limits);
  return 0;
}
