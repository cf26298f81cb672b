// brc-demo-disc <folder>: writes the demo disc (demo_disc.h) into the folder: data/, boot.elf and
// saves/, for `brc --data-dir <folder>/data --elf <folder>/boot.elf --save-dir <folder>/saves`.
// Exit 0; 1 when something cannot be written; 64 on a usage error.
#include <cstdio>
#include <string>

#include "testing/demo_disc/demo_disc.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "brc-demo-disc: a folder is needed\nusage: brc-demo-disc <folder>\n");
    return 64;
  }
  std::string why;
  if (demo_disc::make(argv[1], &why) != 0) {
    std::fprintf(stderr, "brc-demo-disc: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
