#include "viewer/run_viewer.h"

int main(int argc, char** argv) {
  korvane::ViewerOptions options;
  options.version = KORVANE_VERSION;
  return korvane::RunViewer(argc, argv, options);
}
