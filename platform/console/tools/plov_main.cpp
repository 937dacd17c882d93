// The recovery tool stand-in's program (installed as plov and plov80).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "plat/console/plov.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::string input;
  if (std::getenv("TAMBER_ARGS_ON_STDIN"))
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::string out;
  int rc = plat::console::plov::Main(args, input, &out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return rc;
}
