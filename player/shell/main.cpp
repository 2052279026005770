#include "shell/CmorvaneApp.h"

int main(int argc, char** argv) {
  CmorvaneApp app(argc, argv);
  app.init_instance();
  return 0;
}
