#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/unique_fd.h"

namespace korvane::install {

// A file's bytes kept between the plan and its carrying out, so that no source is ever held
// in memory whole: a small file in memory, within a budget all share; a larger one in an
// unnamed file of the game's file system, which vanishes with the process when it is killed
// and so is never left behind. Where the file system makes no unnamed files, the bytes stay in
// memory after all.
class StagedFile {
 public:
  // Whether bytes were kept (a dry run keeps none).
  bool kept() const { return kept_; }

  // A fresh temporary in the folder open as `folder`, beside the file to be called `name`,
  // holding the bytes: its name, for the caller to rename into place. On failure none is left.
  Result<std::string> PutBeside(int folder, const std::string& name) const;

 private:
  friend class StagingWriter;
  bool kept_ = false;
  std::vector<std::uint8_t> bytes_;
  UniqueFd file_;                   // the unnamed file, when they went to one
  std::optional<Failure> failure_;  // why they could not be kept
};

// The memory the small staged files of one install may take together.
struct StagingBudget {
  std::uint64_t left = 16u << 20;
};

// Keeps one file's bytes as they arrive. `folder` (open) is where an unnamed file is made: on
// the file system the file will go to, so that putting it in place copies nothing.
class StagingWriter {
 public:
  StagingWriter(int folder, std::string name, StagingBudget& budget);

  void Write(std::span<const std::uint8_t> bytes);
  StagedFile Finish() &&;

 private:
  // Moves the bytes held so far to an unnamed file; false when none can be made.
  bool Spill();

  int folder_;
  std::string name_;
  StagingBudget& budget_;
  bool memory_only_ = false;
  StagedFile staged_;
};

}  // namespace korvane::install
