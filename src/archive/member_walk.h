#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/archive_members.h"
#include "archive/container_type.h"
#include "package/byte_source.h"

namespace korvane::archive {

// The archive file read through one descriptor, its bytes handed on in order from its start,
// each once, as libarchive reads them: a caller that needs all of them (a hash of the file)
// needs no second reading. What libarchive skips while at the front is read on the way; what
// it never reads is read at the end (Finish).
class FileFeed {
 public:
  using Sink = std::function<void(std::span<const std::uint8_t> bytes)>;
  FileFeed(int fd, std::size_t block_bytes, Sink sink)
      : fd_(fd), block_(block_bytes), sink_(std::move(sink)) {}

  // The callbacks libarchive reads through.
  std::int64_t Read(const void** buffer);
  std::int64_t Skip(std::int64_t request);
  std::int64_t Seek(std::int64_t offset, int whence);

  // Hands on the rest of the file; false when it cannot be read to its end.
  bool Finish();

 private:
  // Hands on what of `bytes`, read at `offset`, lies past the front.
  void Saw(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Reads forward to `target`, handing the bytes on; false on a read error.
  bool ReadTo(std::uint64_t target);

  int fd_;
  std::vector<std::uint8_t> block_;
  Sink sink_;
  std::uint64_t position_ = 0;  // of the descriptor
  std::uint64_t front_ = 0;     // every byte before it was handed on
  bool failed_ = false;
};

// An archive's bytes as its readers take them: random access for all, and for libarchive
// either an open file (read through `feed` when there is one) or the memory they lie in.
struct ContainerInput {
  package::ByteSource& source;
  int fd = -1;
  std::span<const std::uint8_t> memory;
  FileFeed* feed = nullptr;
};

// What a listing asks of a walk beyond its filter: to be shown each regular member's first
// bytes (and whether they mark an archive), and to be asked between entries whether to go on.
struct WalkHooks {
  std::function<void(const MemberInfo& member, std::span<const std::uint8_t> head, bool archive)>
      observe;
  ReadProgress progress;
  int progress_fd = -1;  // the archive file, whose offset tells how far it has been read
  std::uint64_t progress_total = 0;
  // How much of a member decides what it is, and how much of the file libarchive reads at a
  // time. A listing takes less than kHeadBytes (a nested ISO is then told by its name alone)
  // and smaller reads, so that a member's first block is all that is inflated of it.
  std::size_t head_bytes = kHeadBytes;
  std::size_t block_bytes = 64 * 1024;
  // Set: a member to take is handed on in pieces as it is read, never held whole.
  const MemberStream* stream = nullptr;
};

// One walk over an archive and everything nested in it: the caps' counts, what is passed
// over, and what becomes of each member. The format readers feed it entry by entry.
class MemberWalk {
 public:
  MemberWalk(const Limits& limits, std::uint64_t archive_size, const MemberFilter& filter,
             const MemberSink& sink, const MemberFilter& open_nested, WalkHooks hooks = {});

  // Reads a container: empty when it was read to its end (or a cap stopped the whole walk),
  // else why it could not be.
  std::string Read(const ContainerInput& input, std::string_view file_name,
                   const std::string& prefix, int depth);

  ArchiveReport& report() { return report_; }
  const WalkHooks& hooks() const { return hooks_; }

  // Room for a member of `size` bytes, backed by huge pages where the system grants them: the
  // first touch of every 4 KB page would otherwise cost more than inflating into it.
  static void Reserve(std::vector<std::uint8_t>& bytes, std::uint64_t size);
  // What the caps still let one member inflate to: a size a member only states is reserved no
  // further, so a small archive that claims a huge member cannot make us ask for that memory.
  std::uint64_t Allowance() const;
  // A cap of the whole walk was reached: nothing more is read.
  bool stopped() const { return !report_.error.empty(); }

  // The time a member without one of its own takes: that of the archive that holds it.
  std::optional<std::int64_t> container_mtime() const { return container_mtime_; }
  void set_container_mtime(std::optional<std::int64_t> mtime) { container_mtime_ = mtime; }

  // Counts one entry; false once there are more than the cap allows or the progress callback
  // asks to stop (the walk stops).
  bool CountEntry();
  void Skip(std::string name, Trouble why, std::string message);
  // A stored name as it may be shown: control bytes and backslashes as \xNN.
  static std::string Escaped(std::string_view stored);
  // Names of stored entries that cleaning left empty are shown escaped.
  void SkipUnusableName(std::string_view prefix, std::string_view stored);

  enum class Plan { kPass, kTake, kOpen };
  // What becomes of a regular member whose first bytes are `head`.
  Plan PlanFor(const MemberInfo& member, std::span<const std::uint8_t> head, int depth);
  // Whether a member's stated size is within the cap of a member; false names it.
  bool FitsStatedSize(const MemberInfo& member);
  // Whether `more` bytes may join the `held` bytes of a member: false names it as passed
  // over (and may stop the walk).
  bool Allow(const MemberInfo& member, std::uint64_t held, std::uint64_t more);
  // Whether a member read to its end holds its stated size; false names it as passed over.
  bool HoldsStatedSize(const MemberInfo& member, std::uint64_t size);
  // Hands a whole member on: to the caller, or opened as an archive one level deeper.
  void Finish(const MemberInfo& member, std::vector<std::uint8_t> bytes, Plan plan, int depth);

  // Whether a member of this plan goes to the caller in pieces (see WalkHooks::stream).
  bool Streams(Plan plan) const { return plan == Plan::kTake && hooks_.stream != nullptr; }
  // The pieces of a streamed member: its start, its bytes in order, its end (whole false: it
  // was passed over part-way).
  void BeginStream(const MemberInfo& member) const { hooks_.stream->begin(member); }
  void StreamBytes(std::span<const std::uint8_t> bytes) const {
    if (!bytes.empty()) hooks_.stream->bytes(bytes);
  }
  void EndStream(bool whole) const { hooks_.stream->end(whole); }

 private:
  const Limits& limits_;
  std::uint64_t ratio_bytes_;
  const MemberFilter& filter_;
  const MemberSink& sink_;
  const MemberFilter& open_nested_;
  std::uint64_t inflated_ = 0;
  std::size_t entries_ = 0;
  WalkHooks hooks_;
  std::optional<std::int64_t> container_mtime_;
  ArchiveReport report_;

  // A member to take, to the caller whole or in one piece.
  void Take(const MemberInfo& member, std::vector<std::uint8_t> bytes);
};

}  // namespace korvane::archive
