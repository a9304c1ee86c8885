#include <cstdio>

int main() {
  std::fputs("make_samples: not built yet\n", stderr);
  return 1;
}
