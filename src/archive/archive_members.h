#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::archive {

// How far an archive may make us go. Inflated bytes are counted over the archive with
// everything nested in it, so a bomb inside a bomb runs into the same caps.
struct Limits {
  std::uint64_t member_bytes = 1ull << 30;       // one member, inflated
  std::uint64_t archive_bytes = 4ull << 30;      // all members of one archive, inflated
  std::uint64_t ratio = 100;                     // inflated bytes per byte of the archive's file...
  std::uint64_t ratio_free_bytes = 64ull << 20;  // ...once past this many
  std::size_t members = 20000;                   // entries, nested ones included
  int depth = 3;  // the archive itself is at depth 1; an archive inside it at 2
};

// Why a member was passed over.
enum class Trouble {
  kLink,          // a symbolic or hard link: never followed
  kSpecialFile,   // a device, pipe or socket
  kUnusableName,  // nothing is left of its name once cleaned
  kEncrypted,     // needs a password
  kMemberCap,     // would inflate past Limits::member_bytes
  kArchiveCap,    // the archive's inflated bytes would pass Limits::archive_bytes
  kRatioCap,      // ... or Limits::ratio times the archive's size
  kTooDeep,       // an archive nested deeper than Limits::depth
  kSizeMismatch,  // its bytes are not the size it states
  kDamaged,       // its bytes cannot be read
};

struct SkippedMember {
  std::string name;  // cleaned as far as it can be; the stored name when nothing is left
  Trouble why;
  std::string message;  // for people: "inflates past the 1073741824-byte cap"
};

struct MemberInfo {
  // Cleaned ("Maps/DM-Foo.ut2"); a member of a nested archive is named through it:
  // "Maps.zip//Maps/DM-Foo.ut2".
  std::string name;
  std::uint64_t size = 0;  // as the archive states it; 0 when it does not
  bool size_known = false;
  // Seconds since the epoch: the archive's entry time, else the time of the archive that holds
  // it (a UMOD or UZ2 keeps none per member).
  std::optional<std::int64_t> mtime;
};

// What reading an archive came to: `error` is empty when it was read to its end; each member
// passed over is named in `skipped`, and no byte of it reaches the caller.
struct ArchiveReport {
  std::string error;
  std::vector<SkippedMember> skipped;
  bool cancelled = false;  // the progress callback asked to stop
  bool ok() const { return error.empty() && skipped.empty(); }
};

// Asked for every regular member (nested archives are opened, not offered; a program that
// holds none is offered); true asks for its bytes. A member's bytes are given whole or not at
// all.
using MemberFilter = std::function<bool(const MemberInfo& member)>;
using MemberSink = std::function<void(const MemberInfo& member, std::vector<std::uint8_t> bytes)>;

// Reads the archive file at `path` (any format IsArchiveFile accepts), streaming each wanted
// member into memory; nothing is written to disk.
ArchiveReport ReadMembers(const std::string& path, const MemberFilter& filter,
                          const MemberSink& sink, const Limits& limits = {});
// The same for an archive already in memory; `name` is its file name (a UZ2's member is named
// from it).
ArchiveReport ReadMembers(std::span<const std::uint8_t> bytes, std::string_view name,
                          const MemberFilter& filter, const MemberSink& sink,
                          const Limits& limits = {});

// A wanted member's bytes handed on as they arrive, for a reader that must not hold them all:
// `begin`, then `bytes` any number of times, then `end`. Whole false: the member was passed
// over part-way (the report names it), and what came of it must be dropped.
struct MemberStream {
  std::function<void(const MemberInfo& member)> begin;
  std::function<void(std::span<const std::uint8_t> bytes)> bytes;
  std::function<void(bool whole)> end;
};

// ReadMembers handing each wanted member on in pieces: only a member's first bytes, a nested
// archive and a UZ2's member are held whole. `file_bytes`, when set, is handed the archive
// file's own bytes in order, each once, to its end, read on the way (a zip's are read once);
// the report's error says when the file could not be read to its end.
using FileBytes = std::function<void(std::span<const std::uint8_t> bytes)>;
ArchiveReport StreamMembers(const std::string& path, const MemberFilter& filter,
                            const MemberStream& stream, const Limits& limits = {},
                            const FileBytes& file_bytes = {});

struct MemberListing {
  std::vector<MemberInfo> members;  // in the archive's order
  ArchiveReport report;
};
// Every regular member, nested archives opened; only nested archives are inflated.
MemberListing ListMembers(const std::string& path, const Limits& limits = {});

// How far the archive file has been read, of its size, asked between entries; false stops the
// read (the report then says cancelled).
using ReadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct MemberHead {
  MemberInfo info;
  bool archive = false;            // its first bytes mark an archive (opened, not offered)
  std::vector<std::uint8_t> head;  // the first bytes of any other member, as many as asked
};
struct HeadListing {
  std::vector<MemberHead> members;  // in the archive's order
  ArchiveReport report;
};
// Every regular member with its first `head_bytes` bytes, nested archives named where they lie
// and opened. Only a member's first block is inflated; the rest is passed over.
HeadListing ListMemberHeads(const std::string& path, std::size_t head_bytes,
                            const ReadProgress& progress, const Limits& limits = {});

struct ReadMemberResult {
  bool found = false;  // false: no readable member of that name (see report)
  std::vector<std::uint8_t> bytes;
  ArchiveReport report;
};
// The bytes of the member named exactly `name` (as ListMembers names it).
ReadMemberResult ReadMember(const std::string& path, std::string_view name,
                            const Limits& limits = {});

}  // namespace korvane::archive
