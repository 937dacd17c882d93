// The older backup utility stand-in's program (installed as wvk).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "plat/console/wvk.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.push_back("wvk");
  // Help is recognised only as the sole argument; with further words, "--help" is passed on to
  // Main like the rest.
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    std::fputs("usage: wvk PARAMETER-FILE (logons in WPD_DB_LOGIN and WPD_CAT_LOGIN)\n", stdout);
    return 0;
  }
  std::map<std::string, std::string> env;
  // An unset variable gets no entry in the map, so it stays distinct from one that is set to an
  // empty text.
  for (const char* name : {"WPD_DB_LOGIN", "WPD_CAT_LOGIN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  std::string input;
  if (std::getenv("TAMBER_ARGS_ON_STDIN"))
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::string out;
  const int rc = plat::console::wvk::Main(args, env, input, &out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return rc;
}
