#pragma once

#include <cerrno>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvane {

// Why something could not be done: what was tried, on which path, and the system's error
// number captured where it failed (0 when the cause is not a system error; `detail` then
// says it). Captured once, at the failure, so that later calls cannot overwrite errno first.
struct Failure {
  std::string what;    // "cannot write", "cannot read the folder", ...
  std::string path;    // the file or folder; may be empty
  int cause = 0;       // errno at the failure, or 0
  std::string detail;  // the reason when there is no error number ("larger than 4 MiB")

  // "what path: reason", the line shown to the user; parts that are empty are left out.
  std::string Text() const;
  // The reason alone: strerror(cause), else detail.
  std::string Reason() const;
};

// A failure with the error number in errno now.
Failure FailureFromErrno(std::string what, std::string path);
// A failure with error number `cause`.
Failure FailureWithCause(std::string what, std::string path, int cause);
// A failure that no error number explains.
Failure FailureBecause(std::string what, std::string path, std::string detail);

// The system's text for error number `error`.
std::string SystemErrorText(int error);

// A value or the Failure that kept it from being made, shaped like C++23's std::expected so
// that it can become one: has_value(), value(), error(), *, ->.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Failure& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// Done, or the Failure that stopped it.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}  // NOLINT: implicit

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  const Failure& error() const { return failure_; }

 private:
  Failure failure_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace korvane
