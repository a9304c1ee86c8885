#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/unique_fd.h"

namespace korvane::package {

// Where a package's bytes come from. The reader asks only for the ranges it needs, so the
// source counts what it handed out: that is what reading a package costs.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  virtual std::uint64_t size() const = 0;
  // Fills `out` from `offset`; false when the bytes are not all there (also when a file
  // shrank after it was opened).
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);

  std::uint64_t bytes_read() const { return bytes_read_; }
  std::uint64_t reads() const { return reads_; }

 protected:
  virtual bool DoReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

 private:
  std::uint64_t bytes_read_ = 0;
  std::uint64_t reads_ = 0;
};

// A file read with pread, range by range; never the whole file at once.
class FileByteSource final : public ByteSource {
 public:
  // Fails ("cannot open" the path, and why) when the path is not a readable regular file.
  static Result<std::unique_ptr<FileByteSource>> Open(const std::string& path);

  std::uint64_t size() const override { return size_; }

 protected:
  bool DoReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  FileByteSource(UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}
  UniqueFd fd_;
  std::uint64_t size_;
};

// Bytes already in memory (tests, fuzzing). The bytes must outlive the source.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }

 protected:
  bool DoReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace korvane::package
