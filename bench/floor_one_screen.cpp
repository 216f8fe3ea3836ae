// The start-up floor: a minimal program that only writes one screen (2000 cells of
// text) to standard output and ends.
#include <cstdio>

int main() {
  static char screen[25 * 81];
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) screen[row * 81 + column] = ' ';
    screen[row * 81 + 80] = '\n';
  }
  std::fwrite(screen, 1, sizeof screen, stdout);
  return 0;
}
