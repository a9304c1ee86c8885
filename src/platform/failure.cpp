#include "platform/failure.h"

#include <cstring>

namespace korvane {

std::string SystemErrorText(int error) { return std::strerror(error); }

std::string Failure::Reason() const { return cause != 0 ? SystemErrorText(cause) : detail; }

std::string Failure::Text() const {
  std::string text = what;
  if (!path.empty()) text += (text.empty() ? "" : " ") + path;
  const std::string reason = Reason();
  if (!reason.empty()) text += (text.empty() ? "" : ": ") + reason;
  return text;
}

Failure FailureFromErrno(std::string what, std::string path) {
  const int cause = errno;  // before anything else can change it
  return FailureWithCause(std::move(what), std::move(path), cause);
}

Failure FailureWithCause(std::string what, std::string path, int cause) {
  return Failure{std::move(what), std::move(path), cause, {}};
}

Failure FailureBecause(std::string what, std::string path, std::string detail) {
  return Failure{std::move(what), std::move(path), 0, std::move(detail)};
}

}  // namespace korvane
