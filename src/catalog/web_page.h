#pragma once

#include <span>
#include <string_view>

namespace korvane::catalog {

// A file of the catalogue's page, carried inside the program.
struct WebFile {
  const char* name;  // "index.html"
  std::string_view text;
};

// index.html, page.css and the scripts, as src/catalog/web holds them.
std::span<const WebFile> WebPageFiles();

}  // namespace korvane::catalog
