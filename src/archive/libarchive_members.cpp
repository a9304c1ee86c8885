#include "archive/libarchive_members.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "archive/container_type.h"
#include "archive/libarchive_api.h"
#include "archive/member_name.h"

namespace korvane::archive {

namespace {

// Valid once ReadLibarchiveMembers has seen the library load.
const LibArchive& Lib() { return **LoadLibArchive(); }

struct ArchiveFree {
  void operator()(struct archive* reader) const { Lib().archive_read_free(reader); }
};
using Reader = std::unique_ptr<struct archive, ArchiveFree>;

// Only these readers: libarchive's "all" would also take formats that read other files of
// the disk (mtree) and filters that run outside programs.
Reader NewReader() {
  Reader reader(Lib().archive_read_new());
  struct archive* a = reader.get();
  Lib().archive_read_support_format_zip(a);
  Lib().archive_read_support_format_7zip(a);
  Lib().archive_read_support_format_rar(a);
  Lib().archive_read_support_format_rar5(a);
  Lib().archive_read_support_format_tar(a);
  Lib().archive_read_support_format_cab(a);
  Lib().archive_read_support_format_iso9660(a);
  Lib().archive_read_support_filter_gzip(a);
  Lib().archive_read_support_filter_bzip2(a);
  Lib().archive_read_support_filter_xz(a);
  Lib().archive_read_support_filter_lzma(a);
  return reader;
}

std::string ErrorText(struct archive* a, const char* fallback) {
  const char* text = Lib().archive_error_string(a);
  return text != nullptr && *text != '\0' ? text : fallback;
}

const char* StoredName(struct archive_entry* entry) {
  const char* name = Lib().archive_entry_pathname(entry);
  if (name == nullptr) name = Lib().archive_entry_pathname_utf8(entry);
  return name == nullptr ? "" : name;
}

enum class Outcome { kNext, kFatal };

// Streams one regular member: its first bytes decide whether it is read on; a cap or a
// damaged block drops what was read of it. A member the walk streams is handed on block by
// block, so only its first bytes are held.
Outcome ReadEntry(MemberWalk& walk, struct archive* a, const MemberInfo& member, int depth,
                  std::string& fatal) {
  if (!walk.FitsStatedSize(member)) return Outcome::kNext;
  std::vector<std::uint8_t> bytes;  // held: the first bytes, or all of a member not streamed
  std::uint64_t handed = 0;         // bytes of a streamed member handed on already
  bool streaming = false;
  std::optional<MemberWalk::Plan> plan;
  const auto drop = [&] {
    if (streaming) walk.EndStream(false);
  };
  for (;;) {
    if (!plan && (bytes.size() >= walk.hooks().head_bytes)) {
      plan = walk.PlanFor(member, bytes, depth);
      if (*plan == MemberWalk::Plan::kPass) return Outcome::kNext;
      if (walk.Streams(*plan)) {
        streaming = true;
        walk.BeginStream(member);
        walk.StreamBytes(bytes);
        handed = bytes.size();
        bytes = {};
      } else if (member.size_known) {
        MemberWalk::Reserve(bytes, std::min(member.size, walk.Allowance()));
      }
    }
    const void* block = nullptr;
    std::size_t length = 0;
    la_int64_t offset = 0;
    const int status = Lib().archive_read_data_block(a, &block, &length, &offset);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      drop();
      walk.Skip(member.name, Trouble::kDamaged, ErrorText(a, "cannot read its bytes"));
      if (status == ARCHIVE_FATAL) fatal = "the archive cannot be read on past " + member.name;
      return status == ARCHIVE_FATAL ? Outcome::kFatal : Outcome::kNext;
    }
    // A sparse member's holes read as zeros.
    const std::uint64_t held = handed + bytes.size();
    const std::uint64_t start = offset < 0 ? held : static_cast<std::uint64_t>(offset);
    if (start < held) {
      drop();
      walk.Skip(member.name, Trouble::kDamaged, "its blocks run backwards");
      return Outcome::kNext;
    }
    const std::uint64_t more = start - held + length;
    if (!walk.Allow(member, held, more)) {
      drop();
      return walk.stopped() ? Outcome::kFatal : Outcome::kNext;
    }
    const auto* data = static_cast<const std::uint8_t*>(block);
    if (streaming) {
      static constexpr std::uint8_t kZeros[64 * 1024] = {};
      for (std::uint64_t hole = start - held; hole > 0;) {
        const std::size_t piece = std::min<std::uint64_t>(hole, sizeof kZeros);
        walk.StreamBytes({kZeros, piece});
        hole -= piece;
      }
      walk.StreamBytes({data, length});
      handed += more;
    } else {
      bytes.resize(start);
      // An empty block may come without its memory: nothing to copy then.
      if (length > 0) bytes.insert(bytes.end(), data, data + length);
    }
  }
  if (streaming) {
    walk.EndStream(walk.HoldsStatedSize(member, handed));
    return walk.stopped() ? Outcome::kFatal : Outcome::kNext;
  }
  if (!plan) plan = walk.PlanFor(member, bytes, depth);
  if (*plan != MemberWalk::Plan::kPass) walk.Finish(member, std::move(bytes), *plan, depth);
  return walk.stopped() ? Outcome::kFatal : Outcome::kNext;
}

}  // namespace

std::string ReadLibarchiveMembers(MemberWalk& walk, const ContainerInput& input,
                                  const std::string& prefix, int depth) {
  if (const auto& loaded = LoadLibArchive(); !loaded) return loaded.error().Text();
  const Reader reader = NewReader();
  struct archive* a = reader.get();
  int opened = ARCHIVE_FATAL;
  if (input.feed != nullptr) {
    Lib().archive_read_set_seek_callback(
        a, [](struct archive*, void* feed, la_int64_t offset, int whence) -> la_int64_t {
          return static_cast<FileFeed*>(feed)->Seek(offset, whence);
        });
    opened = Lib().archive_read_open2(
        a, input.feed, nullptr,
        [](struct archive*, void* feed, const void** buffer) -> la_ssize_t {
          return static_cast<FileFeed*>(feed)->Read(buffer);
        },
        [](struct archive*, void* feed, la_int64_t request) -> la_int64_t {
          return static_cast<FileFeed*>(feed)->Skip(request);
        },
        nullptr);
  } else if (input.fd >= 0) {
    opened = Lib().archive_read_open_fd(a, input.fd, walk.hooks().block_bytes);
  } else {
    opened = Lib().archive_read_open_memory(a, input.memory.data(), input.memory.size());
  }
  if (opened != ARCHIVE_OK) return ErrorText(a, "not an archive libarchive reads");
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int status = Lib().archive_read_next_header(a, &entry);
    if (status == ARCHIVE_EOF) return "";
    if (status == ARCHIVE_FATAL || status == ARCHIVE_RETRY || entry == nullptr) {
      return ErrorText(a, "the archive cannot be read on");
    }
    if (!walk.CountEntry()) return "";
    const char* stored = StoredName(entry);
    std::string name = CleanMemberName(stored);
    if (status == ARCHIVE_FAILED) {
      walk.Skip(prefix + (name.empty() ? MemberWalk::Escaped(stored) : name), Trouble::kDamaged,
                ErrorText(a, "its header cannot be read"));
      continue;
    }
    const mode_t type = Lib().archive_entry_filetype(entry);
    if (type == AE_IFDIR) continue;
    if (name.empty()) {
      walk.SkipUnusableName(prefix, stored);
      continue;
    }
    name = prefix + name;
    if (type == AE_IFLNK || Lib().archive_entry_hardlink(entry) != nullptr) {
      walk.Skip(name, Trouble::kLink, "a link, not followed");
      continue;
    }
    if (type != AE_IFREG) {
      walk.Skip(name, Trouble::kSpecialFile, "a device, pipe or socket, not read");
      continue;
    }
    if (Lib().archive_entry_is_encrypted(entry)) {
      walk.Skip(name, Trouble::kEncrypted, "encrypted");
      continue;
    }
    const bool size_known = Lib().archive_entry_size_is_set(entry) != 0;
    const la_int64_t size = Lib().archive_entry_size(entry);
    const std::optional<std::int64_t> mtime =
        Lib().archive_entry_mtime_is_set(entry) != 0
            ? std::optional<std::int64_t>(Lib().archive_entry_mtime(entry))
            : walk.container_mtime();
    const MemberInfo member{std::move(name),
                            size_known && size > 0 ? static_cast<std::uint64_t>(size) : 0,
                            size_known && size >= 0, mtime};
    std::string fatal;
    if (ReadEntry(walk, a, member, depth, fatal) == Outcome::kFatal) return fatal;
  }
}

}  // namespace korvane::archive
