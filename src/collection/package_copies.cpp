#include "collection/package_copies.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "package/byte_source.h"
#include "package/package_tables.h"

namespace korvane::collection {

namespace {

constexpr std::size_t kCompareBlock = 1 << 20;

struct OpenCopy {
  PackageCopy copy;
  std::unique_ptr<package::FileByteSource> source;  // none for an archive's package
  struct stat identity {};
  std::uint64_t size = 0;
};

OpenCopy Open(const Provider& provider) {
  OpenCopy open{{provider, std::nullopt, {}}, nullptr, {}, 0};
  if (provider.held != nullptr) {
    const PackageFacts& facts = provider.held->facts;
    if (facts.error.empty()) {
      open.copy.guid = facts.guid;
    } else {
      open.copy.error = facts.error;
    }
    open.size = provider.held->size;
    return open;
  }
  Result<std::unique_ptr<package::FileByteSource>> opened =
      package::FileByteSource::Open(provider.path);
  if (!opened) {
    open.copy.error = "cannot open: " + opened.error().Reason();
    return open;
  }
  open.source = std::move(*opened);
  if (::stat(provider.path.c_str(), &open.identity) != 0) open.identity = {};
  open.size = open.source->size();
  std::uint8_t header[kPackageGuidAt + 16] = {};
  if (!open.source->ReadAt(0, header) ||
      (header[0] | (header[1] << 8) | (header[2] << 16) |
       (static_cast<std::uint32_t>(header[3]) << 24)) != package::kPackageTag) {
    open.copy.error = "not an Unreal package";
    return open;
  }
  PackageGuid guid;
  std::copy(header + kPackageGuidAt, header + kPackageGuidAt + 16, guid.begin());
  open.copy.guid = guid;
  return open;
}

bool SameFile(const OpenCopy& a, const OpenCopy& b) {
  return a.identity.st_ino != 0 && a.identity.st_dev == b.identity.st_dev &&
         a.identity.st_ino == b.identity.st_ino;
}

bool SameBytes(package::ByteSource& a, package::ByteSource& b) {
  if (a.size() != b.size()) return false;
  std::vector<std::uint8_t> left(kCompareBlock), right(kCompareBlock);
  for (std::uint64_t at = 0; at < a.size(); at += kCompareBlock) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kCompareBlock, a.size() - at));
    if (!a.ReadAt(at, std::span(left).first(n)) || !b.ReadAt(at, std::span(right).first(n)) ||
        !std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(n), right.begin())) {
      return false;
    }
  }
  return true;
}

bool OneBuild(const OpenCopy& first, const OpenCopy& other) {
  if (!first.copy.guid || !other.copy.guid) return false;
  if (SameFile(first, other)) return true;
  if (*first.copy.guid != *other.copy.guid || first.size != other.size) return false;
  // An archive's package is no longer at hand: its GUID and size stand for its bytes.
  return !first.source || !other.source || SameBytes(*first.source, *other.source);
}

}  // namespace

std::vector<PackageCopy> DifferingCopies(std::span<const Provider> copies) {
  if (copies.size() < 2) return {};
  std::vector<OpenCopy> open;
  bool differ = false;
  for (const Provider& provider : copies) {
    open.push_back(Open(provider));
    if (open.size() == 1) continue;
    if (!OneBuild(open.front(), open.back())) differ = true;
    open.back().source.reset();  // only the first is compared with again
  }
  std::vector<PackageCopy> result;
  if (!differ) return result;
  for (OpenCopy& copy : open) result.push_back(std::move(copy.copy));
  return result;
}

}  // namespace korvane::collection
