// Any archive libarchive opens for us (and UMOD, UZ2), nested ones too, read under small
// caps: whatever is handed on is whole.
#include "archive/archive_members.h"

#include "fuzz_input.h"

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
  return 0;
}
