#include "package/byte_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane::package {

bool ByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > size() || out.size() > size() - offset) return false;
  ++reads_;
  bytes_read_ += out.size();
  return DoReadAt(offset, out);
}

Result<std::unique_ptr<FileByteSource>> FileByteSource::Open(const std::string& path) {
  // Non-blocking so that a named pipe cannot hold the open; it is turned away below.
  UniqueFd fd = OpenForReading(path);
  if (!fd) return FailureFromErrno("cannot open", path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return FailureBecause("cannot open", path, "not a regular file");
  }
  return std::unique_ptr<FileByteSource>(
      new FileByteSource(std::move(fd), static_cast<std::uint64_t>(st.st_size)));
}

bool FileByteSource::DoReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n =
        ::pread(fd_.get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool MemoryByteSource::DoReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

}  // namespace korvane::package
