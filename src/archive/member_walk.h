#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_members.h"
#include "package/byte_source.h"

namespace korvane::archive {

// An archive's bytes as its readers take them: random access for all, and for libarchive
// either an open file or the memory they lie in.
struct ContainerInput {
  package::ByteSource& source;
  int fd = -1;
  std::span<const std::uint8_t> memory;
};

// One walk over an archive and everything nested in it: the caps' counts, what is passed
// over, and what becomes of each member. The format readers feed it entry by entry.
class MemberWalk {
 public:
  MemberWalk(const Limits& limits, std::uint64_t archive_size, const MemberFilter& filter,
             const MemberSink& sink, const MemberFilter& open_nested);

  // Reads a container: empty when it was read to its end (or a cap stopped the whole walk),
  // else why it could not be.
  std::string Read(const ContainerInput& input, std::string_view file_name,
                   const std::string& prefix, int depth);

  ArchiveReport& report() { return report_; }

  // Room for a member of `size` bytes, backed by huge pages where the system grants them: the
  // first touch of every 4 KB page would otherwise cost more than inflating into it.
  static void Reserve(std::vector<std::uint8_t>& bytes, std::uint64_t size);
  // A cap of the whole walk was reached: nothing more is read.
  bool stopped() const { return !report_.error.empty(); }

  // Counts one entry; false once there are more than the cap allows (the walk stops).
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
  // Hands a whole member on: to the caller, or opened as an archive one level deeper.
  void Finish(const MemberInfo& member, std::vector<std::uint8_t> bytes, Plan plan, int depth);

 private:
  const Limits& limits_;
  std::uint64_t ratio_bytes_;
  const MemberFilter& filter_;
  const MemberSink& sink_;
  const MemberFilter& open_nested_;
  std::uint64_t inflated_ = 0;
  std::size_t entries_ = 0;
  ArchiveReport report_;
};

}  // namespace korvane::archive
