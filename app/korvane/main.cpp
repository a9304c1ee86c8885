#include <cstdio>

int main() {
  std::fputs("korvane: the window is not built yet\n", stderr);
  return 1;
}
