#include "analysis/package_buffer.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/descriptor_io.h"
#include "platform/unique_fd.h"

namespace korvane {

namespace {

// Huge pages spare the first-touch cost of every 4 KB page, which otherwise dominates loading.
constexpr std::size_t kHugePage = 2u << 20;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

PackageBuffer::~PackageBuffer() { Release(); }

PackageBuffer::PackageBuffer(PackageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PackageBuffer& PackageBuffer::operator=(PackageBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

bool PackageBuffer::Allocate(std::size_t capacity) {
  Release();
  if (capacity == 0) return true;
  const std::size_t rounded = RoundUp(capacity, kHugePage);
  void* p = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  ::madvise(p, rounded, MADV_HUGEPAGE);
  data_ = static_cast<std::uint8_t*>(p);
  capacity_ = rounded;
  return true;
}

void PackageBuffer::Release() {
  if (data_ != nullptr) {
    ASAN_UNPOISON_MEMORY_REGION(data_, capacity_);
    ::munmap(data_, capacity_);
  }
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

void PackageBuffer::SetSize(std::size_t size) {
  size_ = size;
  // The mapping runs on to a whole huge page: under the address sanitizer a read past the
  // package's bytes must fail as a read past a heap block would.
  if (data_ != nullptr) ASAN_POISON_MEMORY_REGION(data_ + size_, capacity_ - size_);
}

Result<PackageBuffer> PackageBuffer::Load(const std::string& path, std::size_t limit) {
  return Load(path, limit, PackageBuffer());
}

Result<PackageBuffer> PackageBuffer::Load(const std::string& path, std::size_t limit,
                                          PackageBuffer reuse) {
  PackageBuffer buffer;
  const UniqueFd fd = OpenForReading(path);
  if (!fd) return buffer;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return buffer;
  const std::size_t length = std::min(static_cast<std::size_t>(st.st_size), limit);
  if (reuse.capacity_ >= length) {
    buffer = std::move(reuse);
    ASAN_UNPOISON_MEMORY_REGION(buffer.data_, buffer.capacity_);
  } else if (!buffer.Allocate(length)) {
    return FailureBecause("cannot load", path,
                          "not enough memory to load its " + std::to_string(length >> 20) + " MiB");
  }
  // Read no more than the length taken at the start, however the file changes meanwhile.
  buffer.SetSize(ReadUpTo(fd.get(), {buffer.data_, length}).bytes);
  return buffer;
}

PackageBuffer PackageBuffer::FromBytes(std::span<const std::uint8_t> bytes) {
  PackageBuffer buffer;
  if (!buffer.Allocate(bytes.size())) throw std::bad_alloc();
  if (!bytes.empty()) std::memcpy(buffer.data_, bytes.data(), bytes.size());
  buffer.SetSize(bytes.size());
  return buffer;
}

}  // namespace korvane
