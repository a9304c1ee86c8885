#include "viewer/display_key.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QtGlobal>

namespace korvane {
namespace {

// Beyond this a key is cut and a hash of the whole added, keeping the socket's path well under
// the limit of about a hundred bytes.
constexpr std::size_t kMaxKeyBytes = 32;
constexpr std::size_t kKeptBytes = 15;

// ":0.1" and "unix:0" are the display ":0": the screen and the local transport do not make
// another display.
std::string XDisplayOnly(std::string_view display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return std::string(display);
  std::string_view host = display.substr(0, colon);
  std::string_view number = display.substr(colon + 1);
  if (const std::size_t dot = number.find('.'); dot != std::string_view::npos)
    number = number.substr(0, dot);
  if (host == "unix") host = {};
  return std::string(host) + ':' + std::string(number);
}

std::string FileNameWord(std::string_view key) {
  std::string word;
  for (const char c : key) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-';
    word += kept ? c : '_';
  }
  if (word.size() <= kMaxKeyBytes) return word;
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray(key.data(), static_cast<qsizetype>(key.size())),
                               QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  return word.substr(0, kKeptBytes) + '-' + hash.toStdString();
}

}  // namespace

std::string DisplayKey(std::string_view wayland_display, std::string_view x_display,
                       std::string_view platform) {
  if (!wayland_display.empty()) return FileNameWord(wayland_display);
  if (!x_display.empty()) return FileNameWord("x" + XDisplayOnly(x_display));
  // A platform's options ("offscreen:size=...") do not make another display.
  platform = platform.substr(0, platform.find(':'));
  return FileNameWord(platform.empty() ? std::string_view("default") : platform);
}

std::string CurrentDisplayKey() {
  return DisplayKey(qgetenv("WAYLAND_DISPLAY").toStdString(), qgetenv("DISPLAY").toStdString(),
                    qgetenv("QT_QPA_PLATFORM").toStdString());
}

}  // namespace korvane
