#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvane {

// A file name pattern, matched without regard to ASCII letter case: `*` matches any run,
// `?` one character, and a run of `?` just before a "." may match fewer, down to none. A
// trailing ".*" also matches the end of the name (so a name without a dot matches "*.*"),
// and a trailing "." asks for a name without a dot ("*." = no extension).
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view wildcard);

  bool Matches(std::string_view name) const;

 private:
  enum class TokenKind : std::uint8_t { kChar, kAny, kOptionalAny, kStar };
  struct Token {
    TokenKind kind;
    char upper;
  };
  using Tokens = std::vector<Token>;

  // The pattern as a set of positions run over the name a byte at a time, one bit per
  // position: the time is bounded by pattern length times name length, whatever the
  // pattern holds.
  class Automaton {
   public:
    explicit Automaton(const Tokens& tokens);
    bool Run(std::string_view name) const;

   private:
    std::size_t states_;
    std::size_t words_;
    std::vector<std::uint64_t> advance_;  // per byte: positions that consume it and move on
    std::vector<std::uint64_t> star_;     // positions that consume any byte and stay
    std::vector<std::uint64_t> skip_;     // positions that may be passed without a byte
  };

  static Tokens Compile(std::string_view wildcard);

  Automaton automaton_;
  Automaton automaton_without_dot_star_;  // for the empty-end reading of a trailing ".*"
  bool has_dot_star_end_ = false;
  bool needs_no_dot_ = false;
};

// True when `name` matches the wildcard `pattern` (see WildcardPattern).
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace korvane
