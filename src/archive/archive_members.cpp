#include "archive/archive_members.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "archive/member_walk.h"
#include "platform/unique_fd.h"

namespace korvane::archive {

namespace {

bool OpenEveryNested(const MemberInfo&) { return true; }

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

ArchiveReport ReadFile(const std::string& path, const MemberFilter& filter, const MemberSink& sink,
                       const MemberFilter& open_nested, const Limits& limits, WalkHooks hooks = {},
                       const FileBytes& file_bytes = {}) {
  const Result<std::unique_ptr<package::FileByteSource>> opened =
      package::FileByteSource::Open(path);
  if (!opened) return {"cannot open: " + opened.error().Reason(), {}};
  package::FileByteSource& source = **opened;
  const UniqueFd fd = OpenForReading(path);
  if (!fd) return {"cannot open: not readable", {}};
  hooks.progress_fd = fd.get();
  hooks.progress_total = source.size();
  MemberWalk walk(limits, source.size(), filter, sink, open_nested, std::move(hooks));
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0) walk.set_container_mtime(st.st_mtime);
  std::optional<FileFeed> feed;
  if (file_bytes) feed.emplace(fd.get(), hooks.block_bytes, file_bytes);
  const std::string failure =
      walk.Read({source, fd.get(), {}, feed ? &*feed : nullptr}, FileNameOf(path), "", 1);
  if (!failure.empty() && !walk.stopped()) walk.report().error = failure;
  if (feed && !feed->Finish() && walk.report().error.empty()) {
    walk.report().error = "cannot be read to its end";
  }
  return std::move(walk.report());
}

}  // namespace

ArchiveReport ReadMembers(const std::string& path, const MemberFilter& filter,
                          const MemberSink& sink, const Limits& limits) {
  return ReadFile(path, filter, sink, OpenEveryNested, limits);
}

ArchiveReport ReadMembers(std::span<const std::uint8_t> bytes, std::string_view name,
                          const MemberFilter& filter, const MemberSink& sink,
                          const Limits& limits) {
  package::MemoryByteSource source(bytes);
  const MemberFilter open_nested = OpenEveryNested;
  MemberWalk walk(limits, bytes.size(), filter, sink, open_nested);
  const std::string failure = walk.Read({source, -1, bytes, nullptr}, FileNameOf(name), "", 1);
  if (!failure.empty() && !walk.stopped()) walk.report().error = failure;
  return std::move(walk.report());
}

ArchiveReport StreamMembers(const std::string& path, const MemberFilter& filter,
                            const MemberStream& stream, const Limits& limits,
                            const FileBytes& file_bytes) {
  WalkHooks hooks;
  hooks.stream = &stream;
  // Larger reads: fewer calls into the system for the same bytes, and no member is held.
  hooks.block_bytes = 256 * 1024;
  return ReadFile(
      path, filter, [](const MemberInfo&, std::vector<std::uint8_t>) {}, OpenEveryNested, limits,
      std::move(hooks), file_bytes);
}

MemberListing ListMembers(const std::string& path, const Limits& limits) {
  MemberListing listing;
  listing.report = ReadMembers(
      path,
      [&listing](const MemberInfo& member) {
        listing.members.push_back(member);
        return false;
      },
      [](const MemberInfo&, std::vector<std::uint8_t>) {}, limits);
  return listing;
}

HeadListing ListMemberHeads(const std::string& path, std::size_t head_bytes,
                            const ReadProgress& progress, const Limits& limits) {
  HeadListing listing;
  WalkHooks hooks;
  hooks.observe = [&listing, head_bytes](const MemberInfo& member,
                                         std::span<const std::uint8_t> head, bool archive) {
    MemberHead& listed = listing.members.emplace_back(MemberHead{member, archive, {}});
    if (!archive) {
      listed.head.assign(head.begin(), head.begin() + std::min(head.size(), head_bytes));
    }
  };
  hooks.progress = progress;
  // Past a tar header's mark; with 16 KB reads little more than that is inflated of a member,
  // so a zip of large maps lists about as fast as its headers alone.
  hooks.head_bytes = std::max<std::size_t>(512, head_bytes);
  hooks.block_bytes = 16 * 1024;
  // Asked of every member that is no archive, and of a program found to hold none: that one
  // is a plain member after all.
  const auto take_none = [&listing](const MemberInfo& member) {
    for (auto it = listing.members.rbegin(); it != listing.members.rend(); ++it) {
      if (it->info.name != member.name) continue;
      it->archive = false;
      break;
    }
    return false;
  };
  listing.report = ReadFile(
      path, take_none, [](const MemberInfo&, std::vector<std::uint8_t>) {}, OpenEveryNested, limits,
      std::move(hooks));
  return listing;
}

ReadMemberResult ReadMember(const std::string& path, std::string_view name, const Limits& limits) {
  ReadMemberResult result;
  // Only the archives on the way to the member are opened.
  const auto on_the_way = [name](const MemberInfo& nested) {
    return name.starts_with(nested.name + "//");
  };
  result.report = ReadFile(
      path,
      [&result, name](const MemberInfo& member) { return !result.found && member.name == name; },
      [&result](const MemberInfo&, std::vector<std::uint8_t> bytes) {
        result.found = true;
        result.bytes = std::move(bytes);
      },
      on_the_way, limits);
  return result;
}

}  // namespace korvane::archive
