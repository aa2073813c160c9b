// Program entry. The desktop window comes with the shell; until then the
// program says so plainly.
#include <cstdio>

int main() {
  std::fprintf(stderr, "kivotek: the desktop window is not built yet.\n");
  return 1;
}
