#include "catalog/catalog_json.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/json_text.h"

namespace korvane::catalog {

using package::PackageSummary;
using package::SummaryScreenshot;

namespace {

// [{"name":...,"format":...,"width":...,"height":...},...]
std::string SummaryScreenshotsJson(const PackageSummary& summary) {
  std::string screenshots = "[";
  for (const SummaryScreenshot& shot : summary.screenshots) {
    if (screenshots.size() > 1) screenshots += ',';
    screenshots += "{\"name\":" + JsonString(shot.name) + ",\"format\":" + JsonString(shot.format) +
                   ",\"width\":" + std::to_string(shot.width) +
                   ",\"height\":" + std::to_string(shot.height) + "}";
  }
  return screenshots + "]";
}

}  // namespace

SummaryJsonValues SummaryValuesOf(const PackageSummary& summary) {
  return {std::to_string(summary.package_version),
          std::to_string(summary.licensee_version),
          JsonString(summary.title),
          JsonString(summary.author),
          JsonString(summary.description),
          std::to_string(summary.players_min),
          std::to_string(summary.players_max),
          JsonString(summary.game_type),
          JsonString(summary.music),
          SummaryScreenshotsJson(summary)};
}

std::string SummaryJsonMembers(const PackageSummary& summary) {
  const SummaryJsonValues v = SummaryValuesOf(summary);
  return "\"package_version\":" + v.package_version +
         ",\"licensee_version\":" + v.licensee_version + ",\"title\":" + v.title +
         ",\"author\":" + v.author + ",\"description\":" + v.description +
         ",\"players_min\":" + v.players_min + ",\"players_max\":" + v.players_max +
         ",\"game_type\":" + v.game_type + ",\"music\":" + v.music +
         ",\"screenshots\":" + v.screenshots;
}

std::string JsonStringArray(const std::vector<std::string>& texts) {
  std::string json = "[";
  for (const std::string& text : texts) {
    if (json.size() > 1) json += ',';
    json += JsonString(text);
  }
  return json + "]";
}

std::string IsoUtcTime(std::time_t seconds) {
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string IsoUtcTime(const timespec& time) {
  std::string text = IsoUtcTime(time.tv_sec);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%09ld", static_cast<long>(time.tv_nsec));
  return text.insert(text.size() - 1, fraction);
}

const std::string* JsonObject::Find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

void JsonObject::Set(std::string_view key, std::string value) {
  for (auto& [name, old] : members) {
    if (name == key) {
      old = std::move(value);
      return;
    }
  }
  members.emplace_back(std::string(key), std::move(value));
}

std::string JsonObject::Text() const {
  std::string text = "{";
  for (const auto& [name, value] : members) {
    if (text.size() > 1) text += ',';
    text += JsonString(name) + ":" + value;
  }
  return text + "}";
}

namespace {

// A reader that checks the structure and hands back each value's text unparsed.
class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text) : text_(text) {}

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t')) {
      ++pos_;
    }
  }
  bool Take(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    SkipSpace();
    return pos_ == text_.size();
  }
  char Peek() {
    SkipSpace();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }

  // The text of the next value; nothing when it is not well formed.
  std::optional<std::string_view> Value() {
    SkipSpace();
    const std::size_t start = pos_;
    if (!SkipValue(0)) return std::nullopt;
    return text_.substr(start, pos_ - start);
  }

  std::optional<std::string> Key() {
    const std::optional<std::string_view> key = Value();
    if (!key || !Take(':')) return std::nullopt;
    return JsonStringText(*key);
  }

 private:
  static constexpr int kMaxDepth = 64;

  bool SkipValue(int depth) {
    if (depth > kMaxDepth || pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '"') return SkipString();
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++pos_;
      if (Take(close)) return true;
      do {
        if (c == '{') {
          SkipSpace();
          if (!SkipString() || !Take(':')) return false;
        }
        SkipSpace();
        if (!SkipValue(depth + 1)) return false;
      } while (Take(','));
      return Take(close);
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::string_view("+-.0123456789eEtruefalsn").find(text_[pos_]) !=
                                      std::string_view::npos) {
      ++pos_;
    }
    return pos_ > start;
  }

  bool SkipString() {
    if (pos_ >= text_.size() || text_[pos_] != '"') return false;
    for (++pos_; pos_ < text_.size(); ++pos_) {
      if (text_[pos_] == '\\') {
        ++pos_;
      } else if (text_[pos_] == '"') {
        ++pos_;
        return true;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// RFC 8259's grammar, for the values a new catalogue copies from an old one.
class StrictJson {
 public:
  explicit StrictJson(std::string_view text) : text_(text) {}

  bool AtEnd() {
    SkipSpace();
    return pos_ == text_.size();
  }

  bool Value(int depth) {
    SkipSpace();
    if (depth > kMaxDepth || pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '"') return String();
    if (c == '{' || c == '[') return Container(depth);
    if (c == '-' || (c >= '0' && c <= '9')) return Number();
    for (const std::string_view word : {"true", "false", "null"}) {
      if (text_.substr(pos_, word.size()) == word) {
        pos_ += word.size();
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr int kMaxDepth = 64;

  void SkipSpace() {
    while (pos_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos) {
      ++pos_;
    }
  }
  bool Take(char c) {
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool Digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  bool Container(int depth) {
    const char close = text_[pos_] == '{' ? '}' : ']';
    ++pos_;
    if (Take(close)) return true;
    do {
      if (close == '}') {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '"' || !String() || !Take(':')) return false;
      }
      if (!Value(depth + 1)) return false;
    } while (Take(','));
    return Take(close);
  }

  bool Number() {
    if (text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!Digits()) {
      return false;
    }
    if (pos_ < text_.size() && text_[pos_] == '.' && (++pos_, !Digits())) return false;
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!Digits()) return false;
    }
    return true;
  }

  bool String() {
    for (++pos_; pos_ < text_.size(); ++pos_) {
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (++pos_ >= text_.size()) return false;
      const char escaped = text_[pos_];
      if (escaped == 'u') {
        if (pos_ + 4 >= text_.size()) return false;
        for (int i = 1; i <= 4; ++i) {
          if (!std::isxdigit(static_cast<unsigned char>(text_[pos_ + i]))) return false;
        }
        pos_ += 4;
      } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<JsonObject> ParseJsonObject(std::string_view value) {
  JsonScanner scanner(value);
  JsonObject object;
  if (!scanner.Take('{')) return std::nullopt;
  if (scanner.Take('}')) return object;
  do {
    const std::optional<std::string> key = scanner.Key();
    const std::optional<std::string_view> member = key ? scanner.Value() : std::nullopt;
    if (!member) return std::nullopt;
    object.members.emplace_back(*key, std::string(*member));
  } while (scanner.Take(','));
  if (!scanner.Take('}') || !scanner.AtEnd()) return std::nullopt;
  return object;
}

std::optional<std::vector<JsonObject>> ParseCatalogMaps(std::string_view json) {
  const std::optional<JsonObject> top = ParseJsonObject(json);
  const std::string* maps = top ? top->Find("maps") : nullptr;
  if (maps == nullptr) return std::nullopt;
  JsonScanner scanner(*maps);
  std::vector<JsonObject> entries;
  if (!scanner.Take('[')) return std::nullopt;
  if (scanner.Take(']')) return entries;
  do {
    const std::optional<std::string_view> value = scanner.Value();
    std::optional<JsonObject> entry = value ? ParseJsonObject(*value) : std::nullopt;
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  } while (scanner.Take(','));
  if (!scanner.Take(']')) return std::nullopt;
  return entries;
}

std::optional<std::string> JsonStringText(std::string_view value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] != '\\' || i + 2 >= value.size()) {
      text += value[i];
      continue;
    }
    const char escaped = value[++i];
    if (escaped == 'u' && i + 4 < value.size() && value.substr(i + 1, 2) == "00") {
      const std::string_view hex = value.substr(i + 3, 2);
      unsigned code = 0x80;
      const auto [end, error] = std::from_chars(hex.data(), hex.data() + 2, code, 16);
      if (error == std::errc() && end == hex.data() + 2 && code < 0x80) {
        text += static_cast<char>(code);
        i += 4;
        continue;
      }
    }
    if (escaped == '"' || escaped == '\\' || escaped == '/') {
      text += escaped;
    } else {
      text += '\\';
      text += escaped;
    }
  }
  return text;
}

std::optional<std::vector<std::string_view>> JsonArrayElements(std::string_view value) {
  JsonScanner scanner(value);
  std::vector<std::string_view> elements;
  if (!scanner.Take('[')) return std::nullopt;
  if (scanner.Take(']')) return scanner.AtEnd() ? std::optional(elements) : std::nullopt;
  do {
    const std::optional<std::string_view> element = scanner.Value();
    if (!element) return std::nullopt;
    elements.push_back(*element);
  } while (scanner.Take(','));
  if (!scanner.Take(']') || !scanner.AtEnd()) return std::nullopt;
  return elements;
}

bool IsStrictJson(std::string_view text) {
  if (!IsUtf8(text)) return false;
  StrictJson reader(text);
  return reader.Value(0) && reader.AtEnd();
}

std::vector<std::string> JsonStringList(std::string_view value) {
  JsonScanner scanner(value);
  std::vector<std::string> texts;
  if (!scanner.Take('[') || scanner.Take(']')) return texts;
  do {
    const std::optional<std::string_view> element = scanner.Value();
    if (!element) return texts;
    if (std::optional<std::string> text = JsonStringText(*element)) texts.push_back(*text);
  } while (scanner.Take(','));
  return texts;
}

}  // namespace korvane::catalog
