#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A file name pattern: a part taken literally, then a wildcard part. Both are matched
// without regard to ASCII letter case. In the wildcard part `*` matches any run, `?` one
// character, and a run of `?` just before a "." may match fewer, down to none. A trailing
// ".*" also matches the end of the name (so a name without a dot matches "*.*"), and a
// trailing "." asks for a name whose wildcard part holds no dot ("*." = no extension).
// The literal part lets a name that itself holds `*`, `?` or `[` head a pattern.
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view wildcard) : WildcardPattern({}, wildcard) {}
  WildcardPattern(std::string_view literal_prefix, std::string_view wildcard);

  bool Matches(std::string_view name) const;

 private:
  enum class TokenKind : std::uint8_t { kChar, kAny, kOptionalAny, kStar };
  struct Token {
    TokenKind kind;
    char upper;
  };
  using Tokens = std::vector<Token>;

  static Tokens Compile(std::string_view wildcard);
  static bool Run(const Tokens& tokens, std::string_view name);

  std::string literal_;
  Tokens tokens_;
  Tokens tokens_without_dot_star_;  // for the empty-end reading of a trailing ".*"
  bool has_dot_star_end_ = false;
  bool needs_no_dot_ = false;
};

// True when `name` matches the wildcard `pattern` (see WildcardPattern).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// True when `name` starts with `literal_prefix` (letter case aside) and the rest matches
// the wildcard `pattern`: for patterns built from a name that may itself hold wildcards.
bool WildcardMatch(std::string_view literal_prefix, std::string_view pattern,
                   std::string_view name);

}  // namespace korvane
