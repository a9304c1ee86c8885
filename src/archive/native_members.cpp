#include "archive/native_members.h"

#include <algorithm>
#include <vector>

#include "archive/container_type.h"
#include "archive/member_name.h"
#include "archive/umod_reader.h"
#include "archive/uz2_reader.h"
#include "platform/ascii_case.h"

namespace korvane::archive {

namespace {

// A member stored whole at a range of the file, handed on a piece at a time; false when the
// file no longer holds the range.
bool StreamRange(MemberWalk& walk, package::ByteSource& source, const MemberInfo& member,
                 std::uint64_t offset, std::uint64_t size) {
  walk.BeginStream(member);
  std::vector<std::uint8_t> piece(std::min<std::uint64_t>(size, 1u << 20));
  for (std::uint64_t done = 0; done < size;) {
    const std::span<std::uint8_t> part =
        std::span(piece).first(std::min<std::uint64_t>(piece.size(), size - done));
    if (!source.ReadAt(offset + done, part)) {
      walk.EndStream(false);
      return false;
    }
    walk.StreamBytes(part);
    done += part.size();
  }
  walk.EndStream(true);
  return true;
}

}  // namespace

std::string ReadUmodMembers(MemberWalk& walk, package::ByteSource& source,
                            const std::string& prefix, int depth) {
  const UmodDirectory directory = ReadUmodDirectory(source);
  if (!directory.error.empty()) return directory.error;
  for (const UmodFile& file : directory.files) {
    if (!walk.CountEntry()) return "";
    const std::string name = CleanMemberName(file.stored_name);
    if (name.empty()) {
      walk.SkipUnusableName(prefix, file.stored_name);
      continue;
    }
    const MemberInfo member{prefix + name, file.size, true, walk.container_mtime()};
    if (!walk.FitsStatedSize(member)) continue;
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(file.size, kHeadBytes));
    if (!source.ReadAt(file.offset, head)) return "the UMOD changed while it was read";
    const MemberWalk::Plan plan = walk.PlanFor(member, head, depth);
    if (plan == MemberWalk::Plan::kPass) continue;
    if (!walk.Allow(member, 0, file.size)) {
      if (walk.stopped()) return "";
      continue;
    }
    if (walk.Streams(plan)) {
      if (!StreamRange(walk, source, member, file.offset, file.size)) {
        return "the UMOD changed while it was read";
      }
      continue;
    }
    std::vector<std::uint8_t> bytes;
    MemberWalk::Reserve(bytes, file.size);
    bytes.resize(file.size);
    if (!source.ReadAt(file.offset, bytes)) return "the UMOD changed while it was read";
    walk.Finish(member, std::move(bytes), plan, depth);
    if (walk.stopped()) return "";
  }
  return "";
}

std::string ReadUz2Member(MemberWalk& walk, package::ByteSource& source, std::string_view file_name,
                          const std::string& prefix, int depth) {
  const Uz2Layout layout = ReadUz2Layout(source);
  if (!layout.error.empty()) return layout.error;
  if (!walk.CountEntry()) return "";
  std::string_view inner = file_name;
  if (EndsWithIgnoringCase(inner, ".uz2")) inner.remove_suffix(4);
  const std::string name = CleanMemberName(inner);
  if (name.empty()) {
    walk.SkipUnusableName(prefix, inner);
    return "";
  }
  const MemberInfo member{prefix + name, layout.inflated_size, true, walk.container_mtime()};
  if (!walk.FitsStatedSize(member) || !walk.Allow(member, 0, layout.inflated_size)) return "";
  Uz2Result inflated = InflateUz2(source, layout);
  if (!inflated.error.empty()) {
    walk.Skip(member.name, Trouble::kDamaged, inflated.error);
    return "";
  }
  const std::span<const std::uint8_t> head(
      inflated.bytes.data(), std::min<std::size_t>(inflated.bytes.size(), kHeadBytes));
  const MemberWalk::Plan plan = walk.PlanFor(member, head, depth);
  if (plan != MemberWalk::Plan::kPass) walk.Finish(member, std::move(inflated.bytes), plan, depth);
  return "";
}

}  // namespace korvane::archive
