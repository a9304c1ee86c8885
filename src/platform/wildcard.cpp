#include "platform/wildcard.h"

#include <array>

#include "platform/ascii_case.h"

namespace korvane {

namespace {

constexpr std::string_view kDotStar = ".*";

// The match state sets, one bit per pattern position; small patterns stay on the stack.
class StateSet {
 public:
  explicit StateSet(std::size_t states) : words_((states + 63) / 64) {
    if (words_ > kSmallWords) heap_.assign(words_, 0);
  }
  bool Test(std::size_t k) const { return (data()[k / 64] >> (k % 64)) & 1U; }
  void Set(std::size_t k) { data()[k / 64] |= std::uint64_t{1} << (k % 64); }
  void Clear() {
    for (std::size_t w = 0; w < words_; ++w) data()[w] = 0;
  }
  bool Empty() const {
    for (std::size_t w = 0; w < words_; ++w) {
      if (data()[w] != 0) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t kSmallWords = 4;
  std::uint64_t* data() { return words_ > kSmallWords ? heap_.data() : small_.data(); }
  const std::uint64_t* data() const { return words_ > kSmallWords ? heap_.data() : small_.data(); }

  std::size_t words_;
  std::array<std::uint64_t, kSmallWords> small_{};
  std::vector<std::uint64_t> heap_;
};

}  // namespace

WildcardPattern::WildcardPattern(std::string_view literal_prefix, std::string_view wildcard)
    : literal_(literal_prefix) {
  std::size_t used = wildcard.size();
  if (wildcard.ends_with(kDotStar)) {
    has_dot_star_end_ = true;
  } else if (wildcard.ends_with('.')) {
    needs_no_dot_ = true;
    used -= 1;
  }
  tokens_ = Compile(wildcard);
  tokens_.resize(tokens_.size() - (wildcard.size() - used));
  if (has_dot_star_end_) {
    tokens_without_dot_star_ = tokens_;
    tokens_without_dot_star_.resize(tokens_.size() - kDotStar.size());
  }
}

// One token per pattern character, so that the trailing part can be cut off by length.
// The `?` rule looks at the whole pattern: a run of `?` directly before a "." is optional.
WildcardPattern::Tokens WildcardPattern::Compile(std::string_view wildcard) {
  Tokens tokens;
  tokens.reserve(wildcard.size());
  for (std::size_t k = 0; k < wildcard.size(); ++k) {
    const char c = wildcard[k];
    if (c == '*') {
      tokens.push_back({TokenKind::kStar, 0});
    } else if (c == '?') {
      std::size_t run_end = k;
      while (run_end < wildcard.size() && wildcard[run_end] == '?') ++run_end;
      const bool before_dot = run_end < wildcard.size() && wildcard[run_end] == '.';
      tokens.push_back({before_dot ? TokenKind::kOptionalAny : TokenKind::kAny, 0});
    } else {
      tokens.push_back({TokenKind::kChar, AsciiUpper(c)});
    }
  }
  return tokens;
}

// Runs the pattern as a set of positions over the name: no backtracking, so the time is
// bounded by pattern length times name length whatever the pattern holds.
bool WildcardPattern::Run(const Tokens& tokens, std::string_view name) {
  const std::size_t count = tokens.size();
  StateSet current(count + 1);
  StateSet next(count + 1);
  const auto close = [&](StateSet& set) {
    for (std::size_t k = 0; k < count; ++k) {
      const TokenKind kind = tokens[k].kind;
      if (set.Test(k) && (kind == TokenKind::kStar || kind == TokenKind::kOptionalAny)) {
        set.Set(k + 1);
      }
    }
  };
  current.Set(0);
  close(current);
  for (const char c : name) {
    next.Clear();
    const char upper = AsciiUpper(c);
    for (std::size_t k = 0; k < count; ++k) {
      if (!current.Test(k)) continue;
      const Token& token = tokens[k];
      if (token.kind == TokenKind::kStar) {
        next.Set(k);
      } else if (token.kind != TokenKind::kChar || token.upper == upper) {
        next.Set(k + 1);
      }
    }
    if (next.Empty()) return false;
    close(next);
    std::swap(current, next);
  }
  return current.Test(count);
}

bool WildcardPattern::Matches(std::string_view name) const {
  if (name.size() < literal_.size() ||
      !AsciiEqualIgnoringCase(name.substr(0, literal_.size()), literal_)) {
    return false;
  }
  const std::string_view rest = name.substr(literal_.size());
  if (needs_no_dot_ && rest.find('.') != std::string_view::npos) return false;
  return Run(tokens_, rest) || (has_dot_star_end_ && Run(tokens_without_dot_star_, rest));
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  return WildcardPattern(pattern).Matches(name);
}

bool WildcardMatch(std::string_view literal_prefix, std::string_view pattern,
                   std::string_view name) {
  return WildcardPattern(literal_prefix, pattern).Matches(name);
}

}  // namespace korvane
