// Hashes one file through calculate_sha256 and prints the digest.
#include <cstdio>

#include "commands/file_hash.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sha256_bench <file>\n");
    return 2;
  }
  auto digest = kivo::calculate_sha256(argv[1]);
  if (!digest.ok) {
    std::fprintf(stderr, "%s\n", digest.error.c_str());
    return 1;
  }
  std::printf("%s\n", digest.value.c_str());
  return 0;
}
