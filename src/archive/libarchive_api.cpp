#include "archive/libarchive_api.h"

#include <dlfcn.h>

namespace korvane::archive {

namespace {

Result<const LibArchive*> Bind() {
  // Never closed: readers may run until the process ends.
  void* library = ::dlopen(KORVANE_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return FailureBecause("cannot load", KORVANE_LIBARCHIVE_SONAME, ::dlerror());
  }
  static LibArchive api;
#define KORVANE_LIBARCHIVE_BIND(name)                                       \
  api.name = reinterpret_cast<decltype(api.name)>(::dlsym(library, #name)); \
  if (api.name == nullptr)                                                  \
    return FailureBecause("cannot load", KORVANE_LIBARCHIVE_SONAME, "it lacks " #name);
  KORVANE_LIBARCHIVE_FUNCTIONS(KORVANE_LIBARCHIVE_BIND)
#undef KORVANE_LIBARCHIVE_BIND
  return &api;
}

}  // namespace

const Result<const LibArchive*>& LoadLibArchive() {
  static const Result<const LibArchive*> bound = Bind();
  return bound;
}

}  // namespace korvane::archive
