// Building content generator: recipes in, templates and the level table out.
//   buildings_gen <recipe dir> <output dir>
#include <iostream>

#include "BuildingGenerator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: buildings_gen <recipe dir> <output dir>\n";
    return 2;
  }
  BuildingGenerator gen;
  if (!gen.Load(argv[1])) return 1;
  if (!gen.Write(argv[2])) return 1;
  for (const auto& b : gen.Buildings())
    std::cout << b._id << ": " << b._pieces.size() << " pieces, " << b._placed.size() << " placed, height "
              << b._max[1] << "\n";
  return 0;
}
