#include "archive/member_walk.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "archive/container_type.h"
#include "archive/libarchive_members.h"
#include "archive/member_name.h"
#include "archive/native_members.h"

namespace korvane::archive {

void FileFeed::Saw(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (offset > front_ || offset + bytes.size() <= front_) return;
  sink_(bytes.subspan(front_ - offset));
  front_ = offset + bytes.size();
}

std::int64_t FileFeed::Read(const void** buffer) {
  ssize_t got = 0;
  do {
    got = ::read(fd_, block_.data(), block_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    failed_ = true;
    return -1;
  }
  *buffer = block_.data();
  Saw(position_, std::span(block_).first(static_cast<std::size_t>(got)));
  position_ += static_cast<std::uint64_t>(got);
  return got;
}

bool FileFeed::ReadTo(std::uint64_t target) {
  while (position_ < target) {
    const std::size_t want = std::min<std::uint64_t>(block_.size(), target - position_);
    const ssize_t got = ::read(fd_, block_.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    Saw(position_, std::span(block_).first(static_cast<std::size_t>(got)));
    position_ += static_cast<std::uint64_t>(got);
  }
  return true;
}

std::int64_t FileFeed::Skip(std::int64_t request) {
  // At the front, skipping would leave a gap to read again at the end: read through it now.
  if (position_ == front_) {
    const std::uint64_t from = position_;
    if (!ReadTo(from + static_cast<std::uint64_t>(request))) return -1;
    return static_cast<std::int64_t>(position_ - from);
  }
  const off_t moved = ::lseek(fd_, request, SEEK_CUR);
  if (moved < 0) return -1;
  const std::uint64_t from = position_;
  position_ = static_cast<std::uint64_t>(moved);
  return static_cast<std::int64_t>(position_ - from);
}

std::int64_t FileFeed::Seek(std::int64_t offset, int whence) {
  const std::int64_t base = whence == SEEK_CUR ? static_cast<std::int64_t>(position_) : 0;
  // A step forward from the front is read through; a look at the end (a zip's directory) or
  // anywhere off the front is a plain seek.
  if (whence != SEEK_END && position_ == front_ &&
      base + offset > static_cast<std::int64_t>(front_)) {
    if (!ReadTo(static_cast<std::uint64_t>(base + offset))) return -1;
    return static_cast<std::int64_t>(position_);
  }
  const off_t moved = ::lseek(fd_, offset, whence);
  if (moved < 0) return -1;
  position_ = static_cast<std::uint64_t>(moved);
  return moved;
}

bool FileFeed::Finish() {
  if (failed_) return false;
  for (;;) {
    const ssize_t got = ::pread(fd_, block_.data(), block_.size(), static_cast<off_t>(front_));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    sink_(std::span(block_).first(static_cast<std::size_t>(got)));
    front_ += static_cast<std::uint64_t>(got);
  }
}

std::string MemberWalk::Escaped(std::string_view stored) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : stored) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\') {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0x0F];
    } else {
      text += c;
    }
  }
  return text;
}

MemberWalk::MemberWalk(const Limits& limits, std::uint64_t archive_size, const MemberFilter& filter,
                       const MemberSink& sink, const MemberFilter& open_nested, WalkHooks hooks)
    : limits_(limits),
      ratio_bytes_(std::max(limits.ratio_free_bytes,
                            archive_size > UINT64_MAX / std::max<std::uint64_t>(limits.ratio, 1)
                                ? UINT64_MAX
                                : archive_size * limits.ratio)),
      filter_(filter),
      sink_(sink),
      open_nested_(open_nested),
      hooks_(std::move(hooks)) {}

void MemberWalk::Reserve(std::vector<std::uint8_t>& bytes, std::uint64_t size) {
  constexpr std::uintptr_t kHugePage = 2u << 20;
  bytes.reserve(size);
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes.capacity()) & ~(kHugePage - 1);
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
}

std::string MemberWalk::Read(const ContainerInput& input, std::string_view file_name,
                             const std::string& prefix, int depth) {
  switch (ContainerOf(input.source, file_name)) {
    case Container::kLibarchive:
      return ReadLibarchiveMembers(*this, input, prefix, depth);
    case Container::kUmod:
      return ReadUmodMembers(*this, input.source, prefix, depth);
    case Container::kUz2:
      return ReadUz2Member(*this, input.source, file_name, prefix, depth);
    case Container::kNone:
      break;
  }
  return "not an archive";
}

bool MemberWalk::CountEntry() {
  if (stopped()) return false;
  if (hooks_.progress) {
    const off_t offset = hooks_.progress_fd >= 0 ? ::lseek(hooks_.progress_fd, 0, SEEK_CUR) : 0;
    const std::uint64_t done = std::min<std::uint64_t>(
        offset > 0 ? static_cast<std::uint64_t>(offset) : 0, hooks_.progress_total);
    if (!hooks_.progress(done, hooks_.progress_total)) {
      report_.cancelled = true;
      report_.error = "cancelled";
      return false;
    }
  }
  if (++entries_ <= limits_.members) return true;
  report_.error = "more than " + std::to_string(limits_.members) + " members; the rest not read";
  return false;
}

void MemberWalk::Skip(std::string name, Trouble why, std::string message) {
  report_.skipped.push_back({std::move(name), why, std::move(message)});
}

void MemberWalk::SkipUnusableName(std::string_view prefix, std::string_view stored) {
  Skip(std::string(prefix) + Escaped(stored), Trouble::kUnusableName,
       "no usable name is left once cleaned");
}

MemberWalk::Plan MemberWalk::PlanFor(const MemberInfo& member, std::span<const std::uint8_t> head,
                                     int depth) {
  const bool archive = ContainerOfHead(head, MemberFileName(member.name)) != Container::kNone;
  if (hooks_.observe) hooks_.observe(member, head, archive);
  if (archive) {
    if (depth >= limits_.depth) {
      Skip(member.name, Trouble::kTooDeep,
           "an archive nested deeper than " + std::to_string(limits_.depth) + " levels");
      return Plan::kPass;
    }
    return open_nested_(member) ? Plan::kOpen : Plan::kPass;
  }
  return filter_(member) ? Plan::kTake : Plan::kPass;
}

bool MemberWalk::FitsStatedSize(const MemberInfo& member) {
  if (!member.size_known || member.size <= limits_.member_bytes) return true;
  Skip(member.name, Trouble::kMemberCap,
       "states " + std::to_string(member.size) + " bytes, past the " +
           std::to_string(limits_.member_bytes) + "-byte cap of a member");
  return false;
}

std::uint64_t MemberWalk::Allowance() const {
  const std::uint64_t walk_cap = std::min(limits_.archive_bytes, ratio_bytes_);
  return std::min(limits_.member_bytes, walk_cap > inflated_ ? walk_cap - inflated_ : 0);
}

bool MemberWalk::Allow(const MemberInfo& member, std::uint64_t held, std::uint64_t more) {
  if (member.size_known && held + more > member.size) {
    Skip(member.name, Trouble::kSizeMismatch,
         "holds more than its stated " + std::to_string(member.size) + " bytes");
    return false;
  }
  if (held + more > limits_.member_bytes) {
    Skip(member.name, Trouble::kMemberCap,
         "inflates past the " + std::to_string(limits_.member_bytes) + "-byte cap of a member");
    return false;
  }
  if (inflated_ + more > limits_.archive_bytes) {
    Skip(member.name, Trouble::kArchiveCap,
         "inflates past the " + std::to_string(limits_.archive_bytes) + "-byte cap of an archive");
    report_.error = "stopped at " + member.name + ": the archive inflates past its cap";
    return false;
  }
  if (inflated_ + more > ratio_bytes_) {
    Skip(member.name, Trouble::kRatioCap,
         "the archive inflates to more than " + std::to_string(limits_.ratio) + " times its size");
    report_.error = "stopped at " + member.name + ": the archive inflates too far for its size";
    return false;
  }
  inflated_ += more;
  return true;
}

bool MemberWalk::HoldsStatedSize(const MemberInfo& member, std::uint64_t size) {
  if (!member.size_known || size == member.size) return true;
  Skip(member.name, Trouble::kSizeMismatch,
       "holds " + std::to_string(size) + " bytes, not its stated " + std::to_string(member.size));
  return false;
}

void MemberWalk::Take(const MemberInfo& member, std::vector<std::uint8_t> bytes) {
  if (hooks_.stream == nullptr) {
    sink_(member, std::move(bytes));
    return;
  }
  BeginStream(member);
  StreamBytes(bytes);
  EndStream(true);
}

void MemberWalk::Finish(const MemberInfo& member, std::vector<std::uint8_t> bytes, Plan plan,
                        int depth) {
  if (!HoldsStatedSize(member, bytes.size())) return;
  if (plan == Plan::kTake) {
    Take(member, std::move(bytes));
  } else if (plan == Plan::kOpen) {
    package::MemoryByteSource source(bytes);
    const std::optional<std::int64_t> outer_mtime = container_mtime_;
    if (member.mtime) container_mtime_ = member.mtime;
    const std::string failure = Read({source, -1, bytes, nullptr}, MemberFileName(member.name),
                                     member.name + "//", depth + 1);
    container_mtime_ = outer_mtime;
    if (failure.empty()) return;
    // A program that holds no archive is a member like any other, not a damaged archive.
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
      if (filter_(member)) Take(member, std::move(bytes));
      return;
    }
    Skip(member.name, Trouble::kDamaged, failure);
  }
}

}  // namespace korvane::archive
