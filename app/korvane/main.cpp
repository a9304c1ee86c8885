#include "viewer/run_viewer.h"
#include "viewer/single_instance.h"

int main(int argc, char** argv) {
  return korvane::RunViewer(argc, argv, {korvane::DefaultLockPath(), QString()});
}
