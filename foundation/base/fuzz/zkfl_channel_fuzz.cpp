// libFuzzer target for the file channel's line preprocessor: the directives
// (#ifdef, #ifndef, #if defined(...), #if !defined, #define, #endif) and the
// includes (#include "name" and @name, nested files read below the file that
// names them, at most kMaxIncludeDepth deep). The input holds up to three
// files, split at 0xFF bytes: the file read, "a.kvl" and "b.kvl", which the
// first (and each other) may include, themselves included. Reading ends at
// the end of the text or with the library's file error, never otherwise; no
// line holds a line end, and every include is closed at the end. Read and
// ReadView take the same lines.
//
// The files are written to the scratch folder (memory-backed), which is also
// the working folder, so the names an input gives reach only its own files:
// inputs that could name another place (a separator, a drive, an environment
// variable, a home folder) are left out.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plat/registry.h"
#include "plat/testing/fuzzscratch.h"
#include "zkex_exception.h"
#include "zkfl_file_channel.h"
#include "zkmm_message.h"
#include "zkut_environment.h"

namespace {

std::set<std::string> g_defined;

long IsDefined(const ZKST_String& name) { return g_defined.count(name.Text()) ? 1 : 0; }

void Define(const ZKST_String& name, const ZKST_String&) {
  if (g_defined.size() < 64) g_defined.insert(name.Text());
}

const std::string& Dir() {
  static const std::string dir = [] {
    const std::string d = plat::testing::FuzzScratch("chanfuzz");
    if (::chdir(d.c_str()) != 0) abort();
    setenv("HOME", d.c_str(), 1);
    // #include is followed with the debug flag I, as a run with DEBUG_FLAGS=I does.
    setenv("TAMBER_REGISTRY", (d + "/registry").c_str(), 1);
    plat::reg::CreateKey(plat::reg::Root::LocalMachine, zkut::kRootKey);
    plat::reg::SetString(plat::reg::Root::LocalMachine, zkut::kRootKey, "DEBUG_FLAGS", "I");
    return d;
  }();
  return dir;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  const std::string all(reinterpret_cast<const char*>(data), size);
  if (all.find_first_of("/\\$%~:") != std::string::npos) return -1;
  const std::string& dir = Dir();
  std::string files[3];
  for (size_t i = 0, k = 0; i < all.size(); ++i) {
    if (all[i] == '\xff' && k < 2)
      ++k;
    else
      files[k] += all[i];
  }
  // A file is written again only when this input changes it.
  static const std::string paths[3] = {dir + "/main.kvl", dir + "/a.kvl", dir + "/b.kvl"};
  static std::string written[3];
  static bool made = false;
  for (int i = 0; i < 3; ++i)
    if (!made || files[i] != written[i]) {
      Write(paths[i], files[i]);
      written[i] = files[i];
    }
  made = true;
  // Read twice: by Read, then by ReadView (every line a view); both give
  // the same lines and end the same way.
  std::vector<std::string> read[2];
  bool failed[2] = {false, false};
  for (int pass = 0; pass < 2; ++pass) {
    g_defined = {"DEBUG"};
    ZKFL_File_Channel c;
    c.Input_file(ZKST_String(dir + "/main.kvl"));
    c.Set_ifdef(IsDefined);
    c.Set_define(Define);
    c.Set_nesting();
    ZKST_String line;
    std::string_view view;
    try {
      while (pass == 0 ? c.Read(ZKST_String(""), line) != 0 : c.ReadView(ZKST_String(""), view) != 0)
        read[pass].emplace_back(pass == 0 ? line.View() : view);
    } catch (const ZKEX_Exception&) {
      failed[pass] = true;
    }
    for (const std::string& l : read[pass])
      if (l.find('\n') != std::string::npos) abort();  // a line holds no line end
    if (c.Current() != &c) abort();  // an include left open
  }
  if (read[0] != read[1] || failed[0] != failed[1]) abort();  // ReadView took other lines than Read
  ZKMM_Message::Purge();
  return 0;
}
