// libFuzzer target for key files: any bytes, of any length, in a file of any
// mode. Reading either gives back exactly the file's bytes (when it holds a
// key of the asked size and only its owner may read it) or is refused with
// KeyFileError; the file is never changed.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/keyfile.h"
#include "plat/testing/fuzzscratch.h"

namespace fs = std::filesystem;

namespace {

const std::string& Dir() {
  return plat::testing::FuzzScratch("keyfuzz");
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 256) return -1;
  const mode_t modes[] = {0600, 0400, 0640, 0644, 0604, 0700, 0666, 0200};
  const mode_t mode = modes[data[0] % 8];
  const size_t want = (data[1] % 4 == 0) ? size - 2 : 32;  // sometimes exactly the length given
  const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string path = Dir() + "/key";
  fs::remove(path);
  std::ofstream(path, std::ios::binary) << content;
  ::chmod(path.c_str(), mode);
  bool refused = false;
  std::string key;
  try {
    key = plat::LoadOrCreateKeyFile(path, want);
  } catch (const plat::KeyFileError&) {
    refused = true;
  }
  ::chmod(path.c_str(), 0600);
  if (Read(path) != content) abort();  // the file was changed
  const bool private_ = (mode & 0077) == 0;
  const bool readable = (mode & 0400) != 0 || ::geteuid() == 0;
  if (!refused && (key != content || key.size() != want || !private_)) abort();
  if (refused && private_ && readable && content.size() == want) abort();  // a good key refused
  return 0;
}
