// The recovery tool stand-in's program (installed as plov and plov80).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "plat/console/plov.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The tool's words take their values as they are; what looks like an option
// is one of the program's own: --help, or an unknown option (-1: none).
int CheckOptions(const std::vector<std::string>& args) {
  const std::string name = args[0].substr(args[0].find_last_of('/') + 1);
  const std::string usage =
      "usage: " + name + " target USER@SERVICE [rcvcat USER@SERVICE | nocatalog] cmdfile FILE [debug]\n";
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string word = Lower(args[i]);
    if (word == "target" || word == "rcvcat" || word == "cmdfile") {
      ++i;
    } else if (word == "--help" || word == "-h") {
      std::fputs(usage.c_str(), stdout);
      return 0;
    } else if (word.size() > 1 && word[0] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n%s", name.c_str(), args[i].c_str(), usage.c_str());
      return 2;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.push_back("plov");
  if (const int rc = CheckOptions(args); rc >= 0) return rc;
  std::string input;
  if (std::getenv("TAMBER_ARGS_ON_STDIN"))
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::string out;
  int rc = plat::console::plov::Main(args, input, &out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return rc;
}
