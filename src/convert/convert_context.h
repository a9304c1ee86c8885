#pragma once

#include <functional>
#include <string>

#include "convert/export_observer.h"
#include "convert/texture_converter.h"
#include "platform/blocking_wait.h"

namespace korvane {

// What the screenshot writers share: the cache folder they write into (ending in "/"), the
// converter, where their texts go, and the pause of the grey-picture message (tests pass one
// that returns at once).
struct ConvertContext {
  std::string cache_folder;
  const TextureConverter& converter;
  ExportObserver& observer;
  std::function<void(int)> wait = Wait;
};

}  // namespace korvane
