#include "platform/wildcard.h"

#include <algorithm>
#include <array>

#include "platform/ascii_case.h"

namespace korvane {

namespace {

constexpr std::string_view kDotStar = ".*";
constexpr std::size_t kByteValues = 256;

// A set of pattern positions; small patterns keep it on the stack.
class StateSet {
 public:
  explicit StateSet(std::size_t words) : words_(words) {
    if (words_ > kSmallWords) heap_.assign(words_, 0);
  }
  std::uint64_t* data() { return words_ > kSmallWords ? heap_.data() : small_.data(); }
  const std::uint64_t* data() const { return words_ > kSmallWords ? heap_.data() : small_.data(); }

 private:
  static constexpr std::size_t kSmallWords = 4;
  std::size_t words_;
  std::array<std::uint64_t, kSmallWords> small_{};
  std::vector<std::uint64_t> heap_;
};

void SetBit(std::uint64_t* words, std::size_t k) { words[k / 64] |= std::uint64_t{1} << (k % 64); }

// out = (in & mask) moved one position on.
void AdvanceMasked(const std::uint64_t* in, const std::uint64_t* mask, std::uint64_t* out,
                   std::size_t words) {
  std::uint64_t carry = 0;
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t moving = in[w] & mask[w];
    out[w] = (moving << 1) | carry;
    carry = moving >> 63;
  }
}

}  // namespace

WildcardPattern::Automaton::Automaton(const Tokens& tokens)
    : states_(tokens.size() + 1),
      words_((states_ + 63) / 64),
      advance_(kByteValues * words_),
      star_(words_),
      skip_(words_) {
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& token = tokens[k];
    if (token.kind == TokenKind::kStar) {
      SetBit(star_.data(), k);
      SetBit(skip_.data(), k);
      continue;
    }
    if (token.kind == TokenKind::kOptionalAny) SetBit(skip_.data(), k);
    for (std::size_t c = 0; c < kByteValues; ++c) {
      if (token.kind != TokenKind::kChar || AsciiUpper(static_cast<char>(c)) == token.upper) {
        SetBit(advance_.data() + c * words_, k);
      }
    }
  }
}

bool WildcardPattern::Automaton::Run(std::string_view name) const {
  StateSet current_set(words_);
  StateSet next_set(words_);
  StateSet moved_set(words_);
  std::uint64_t* current = current_set.data();
  std::uint64_t* next = next_set.data();
  std::uint64_t* moved = moved_set.data();
  // Adds every position reachable without a byte; runs of skippable positions are short.
  const auto close = [&](std::uint64_t* set) {
    for (;;) {
      AdvanceMasked(set, skip_.data(), moved, words_);
      bool grew = false;
      for (std::size_t w = 0; w < words_; ++w) {
        grew = grew || (moved[w] & ~set[w]) != 0;
        set[w] |= moved[w];
      }
      if (!grew) return;
    }
  };
  current[0] = 1;
  close(current);
  for (const char c : name) {
    const std::uint64_t* advance = advance_.data() + static_cast<unsigned char>(c) * words_;
    AdvanceMasked(current, advance, next, words_);
    bool any = false;
    for (std::size_t w = 0; w < words_; ++w) {
      next[w] |= current[w] & star_[w];
      any = any || next[w] != 0;
    }
    if (!any) return false;
    close(next);
    std::swap(current, next);
  }
  const std::size_t last = states_ - 1;
  return (current[last / 64] >> (last % 64)) & 1U;
}

WildcardPattern::WildcardPattern(std::string_view wildcard)
    : automaton_([&] {
        Tokens tokens = Compile(wildcard);
        // A trailing "." is no character to match: it asks for a name without a dot.
        if (wildcard.ends_with('.')) tokens.pop_back();
        return tokens;
      }()),
      automaton_without_dot_star_([&] {
        if (!wildcard.ends_with(kDotStar)) return Tokens{};
        Tokens tokens = Compile(wildcard);
        tokens.resize(tokens.size() - kDotStar.size());
        return tokens;
      }()),
      has_dot_star_end_(wildcard.ends_with(kDotStar)),
      needs_no_dot_(wildcard.ends_with('.')) {}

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
      const std::size_t run_end = std::min(wildcard.find_first_not_of('?', k), wildcard.size());
      const bool before_dot = run_end < wildcard.size() && wildcard[run_end] == '.';
      tokens.push_back({before_dot ? TokenKind::kOptionalAny : TokenKind::kAny, 0});
    } else {
      tokens.push_back({TokenKind::kChar, AsciiUpper(c)});
    }
  }
  return tokens;
}

bool WildcardPattern::Matches(std::string_view name) const {
  if (needs_no_dot_ && name.find('.') != std::string_view::npos) return false;
  return automaton_.Run(name) || (has_dot_star_end_ && automaton_without_dot_star_.Run(name));
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  return WildcardPattern(pattern).Matches(name);
}

}  // namespace korvane
