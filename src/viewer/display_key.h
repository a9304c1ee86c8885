#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Which display a start will open its window on, as a short file-name word (only letters,
// digits, '.', '_' and '-'), so that each display has a window of its own: the Wayland display
// when one is named, else the X display without its screen ("x_0" for ":0.1"), else the Qt
// platform ("offscreen"; "default" when none is named). Long names are shortened with a hash,
// as the socket's whole path must stay short.
std::string DisplayKey(std::string_view wayland_display, std::string_view x_display,
                       std::string_view platform);

// The display key of this process's environment.
std::string CurrentDisplayKey();

}  // namespace korvane
