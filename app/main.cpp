#include <cstdio>

#include "engine/core/Engine.h"

int main(int argc, char** argv) {
  engine::Engine e;
  for (int i = 0; i < 3; ++i) e.Tick(1.0f / 60);
  std::printf("ok\n");
  return 0;
}
