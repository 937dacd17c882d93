// libFuzzer target for the services file: any bytes are refused with a
// ServerError naming the file and line, or read into services whose names are
// unique (ignoring case), each found again by its name in any case, with no
// NUL in a target.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "plat/server/servererror.h"
#include "plat/server/services.h"
#include "plat/testing/fuzzscratch.h"

namespace fs = std::filesystem;
using namespace plat::srv;

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

const std::string& File() {
  static const std::string file = [] {
    // Memory-backed: the file is written for every input.
    std::string t = plat::testing::FuzzScratch("svcfuzz") + "/services";
    setenv("TAMBER_SERVICES", t.c_str(), 1);
    return t;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = File();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  std::vector<Service> all;
  try {
    all = ReadServices();
  } catch (const ServerError& e) {
    Check(e.number() == 12154 && std::string(e.what()).find(file + ":") != std::string::npos);
    return 0;
  }
  std::set<std::string> names;
  for (const Service& s : all) {
    Check(!s.name.empty() && names.insert(Lower(s.name)).second);
    Check(s.target.find('\0') == std::string::npos);
    Service again = ResolveService(" " + Lower(s.name) + "\t");
    Check(again.name == s.name && again.target == s.target && again.kind == s.kind);
  }
  bool unknown = false;
  try {
    ResolveService("no-such-service-" + std::to_string(size));
  } catch (const ServerError& e) {
    unknown = e.number() == 12154;
  }
  Check(unknown || names.count("no-such-service-" + std::to_string(size)));
  return 0;
}
