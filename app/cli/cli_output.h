#pragma once

#include <cstdio>
#include <string_view>

namespace korvane::cli {

// The program's standard output, remembering its first failure so that a full disk ends the
// run with a failure instead of losing the results without a word.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) {}

  void Write(std::string_view text);
  // Passes on what was written so far, so that a long run shows each result when it is ready.
  void Flush();
  // 0 while everything went through; else the system's error number of the first failure.
  int error() const { return error_; }

 private:
  void Note(bool ok);

  std::FILE* file_;
  int error_ = 0;
};

}  // namespace korvane::cli
