// A private services file and DEMO database for a benchmark of the
// administration family, removed when the program ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "plat/server/simulator.h"

namespace bench {

struct Demo {
  std::string dir;
  Demo() {
    char tmpl[] = "/tmp/tamber-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("TAMBER_SERVICES", (dir + "/services").c_str(), 1);
    plat::srv::sim::DemoPassword();  // makes the database
  }
  ~Demo() { std::filesystem::remove_all(dir); }
};

inline Demo& TheDemo() {
  static Demo d;
  return d;
}

}  // namespace bench
