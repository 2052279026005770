// A second process for the settings tests: reads and writes settings the way another
// program (the plug-in reading "path") would.
#include <cstdio>
#include <string>

#include "common/c_config_store.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: config_store_test_helper read-string ENTRY\n"
               "       config_store_test_helper write-string ENTRY VALUE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string command = argv[1];
  if (command == "read-string" && argc == 3) {
    std::printf("%s", c_config_store::read_string(argv[2], "<missing>").c_str());
    return 0;
  }
  if (command == "write-string" && argc == 4) {
    return c_config_store::write_string(argv[2], argv[3]) ? 0 : 1;
  }
  return usage();
}
