// The console's copy job stand-in's program (installed as backupts).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "plat/console/backupts.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.push_back("backupts");
  std::string input;
  // Standard input is read to its end only when the variable exists, even with an empty value;
  // otherwise a run from a terminal would wait for input.
  if (std::getenv("TAMBER_ARGS_ON_STDIN"))
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::string out;
  const int rc = plat::console::backupts::Main(args, input, &out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return rc;
}
