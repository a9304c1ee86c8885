// A UMOD installer: the trailer and directory, then every member read through the walk.
#include "archive/archive_members.h"
#include "archive/umod_reader.h"
#include "fuzz_input.h"
#include "package/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = korvane::fuzz::Bytes(data, size);
  korvane::package::MemoryByteSource source(bytes);
  const korvane::archive::UmodDirectory directory = korvane::archive::ReadUmodDirectory(source);
  for (const korvane::archive::UmodFile& file : directory.files) {
    // Each directory entry must lie wholly inside the input; subtracting after checking offset <=
    // size keeps offset + size from wrapping.
    if (file.offset > size || file.size > size - file.offset) __builtin_trap();
  }
  korvane::archive::Limits limits;
  // Both caps at 1 << 20 = 1048576 bytes bound each run's memory.
  limits.member_bytes = limits.archive_bytes = 1 << 20;
  // The first callback accepts every member, so each one is read.
  korvane::archive::ReadMembers(
      bytes, "fuzz.umod", [](const korvane::archive::MemberInfo&) { return true; },
      [](const korvane::archive::MemberInfo& member, std::vector<std::uint8_t> member_bytes) {
        // A member with a known size must arrive with exactly that many bytes.
        if (member.size_known && member_bytes.size() != member.size) __builtin_trap();
      },
      limits);
  return 0;
}
