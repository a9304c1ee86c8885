#include "cli/cli_commands.h"
#include "platform/heap_reuse.h"

int main(int argc, char** argv) {
  // Every command reads package after package, each making and dropping buffers of the same
  // few sizes: the allocator keeps them for the next one.
  korvane::ReuseFreedMemory();
  return korvane::cli::RunCommandLine(argc, argv);
}
