// libFuzzer target for compiled rule files: any bytes as the file that
// ACTIVATE reads in the compiled style (Load_compiled_rules, which ACTIVATE
// calls). The file is refused with the engine's status or its definitions
// are filed; ACTIVATE runs nothing, so no input can act outside the engine.
// Every rule filed is then looked up, which reads its tree from the bytes it
// kept, and dropped (as DROP PROCEDURES does). The engine's set-up is made
// once, and the file is written to the memory-backed scratch folder; now and
// then the engine runs a program, to show it runs as before.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plat/registry.h"
#include "plat/testing/fuzzscratch.h"
#include "zkex_exception.h"
#include "zkkb_engine.h"
#include "zkmm_message.h"
#include "zksb_symbol.h"
#include "zkst_string.h"
#include "zkut_client.h"
#include "zkut_workbench.h"

namespace fs = std::filesystem;

namespace {

const std::string& Dir() { return plat::testing::FuzzScratch("kbcfuzz"); }

std::vector<std::string> g_names;

void Collect(ZKSB_Element_c* e) { g_names.push_back(e->Name().Text()); }

long Run(const std::string& text) {
  try {
    ZKKB_Engine::Execute_buffer(ZKST_String(text));
  } catch (const ZKEX_Exception& e) {
    return e.Status();
  }
  return 0;
}

ZKKB_Engine& Engine() {
  static std::unique_ptr<ZKKB_Engine> engine = [] {
    setenv("TAMBER_REGISTRY", (Dir() + "/registry").c_str(), 1);
    const std::string home = Dir() + "/home";
    fs::create_directories(home + "/fenrod/temp");
    const std::string settings[][2] = {
        {"HOME", home},
        {"DEBUG_FLAGS", ""},
        {"STARTLOG", home + "/startlog"},
        {"STRING_CACHE_SIZE", "64"},
        {"LIST_CACHE_SIZE", "64"},
        {"TIMESTAMP_FORMAT", "%1 %2"},
        {"WIP_INTERVAL", "0"},
        {"FILE_WIP_ENABLED", "0"},
        {"LOCAL_CONNECTION", "LOCAL"},
        {"DEFAULT_DIRECTORY", home},
        {"SCRATCH_PATH", home + "/fenrod/temp"},
        {"TEMPFILE_MASK", "zktmp%1.tmp"},
        {"KB_RULE_TRACE", "0"},
        {"KB_ACTIVATE_STYLE", "Binary"},
        {"KB_FRAME_STACK_SIZE", "256"},
        {"KB_VARIABLE_STACK_SIZE", "1024"},
        {"KB_MAXIMUM_FUNCTION_ARGUMENTS", "32"},
        {"KB_VARIABLE_HASH_TABLE_SIZE", "1021"},
        {"KB_RULE_HASH_TABLE_SIZE", "211"},
        {"KB_INT_CACHE", "0"},
        {"KB_UINT_CACHE", "0"},
        {"KB_FLOAT_CACHE", "0"},
        {"KB_STRING_CACHE", "0"},
        {"KB_MAXIMUM_REGISTERS", "0"},
        {"KB_MAXIMUM_DATA_CACHE", "0"},
        {"KB_INIT_FILE", ""},
        {"KB_SOURCE_LIBRARY", ""},
        {"KB_SOURCE_EXTENSION", ".kvl"},
        {"KB_BINARY_EXTENSION", ".kvb"},
        {"KB_RULE_BOOTSTRAP_FILE", ""},
        {"KB_RULE_BOOTSTRAP_COMMAND", ""},
        {"KB_MAXIMUM_DEBUG_BREAKS", "16"}};
    plat::reg::CreateKey(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER");
    for (auto& s : settings) plat::reg::SetString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", s[0], s[1]);
    ZKUT_Client c;
    c.Name("Compiled file fuzz");
    c.Version(ZKST_String("2.0"));
    c.Facility(ZKST_String("TST"));
    c.Subkey(ZKST_String("KRVMGR1.5.5"));
    c.Home(ZKST_String("home"));
    ZKUT_Workbench::Register(c);
    auto e = std::make_unique<ZKKB_Engine>();
    if (Run("int zz_runs = 0;\n") != 0) abort();
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return -1;
  Engine();
  static const std::string file = Dir() + "/rules";  // the engine adds ".kvb"
  std::ofstream(file + ".kvb", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  const long depth = ZKKB_Engine::Arg_depth();
  try {
    ZKKB_Engine::Load_compiled_rules(ZKST_String(file), ZKST_String("*::*"));
  } catch (const ZKEX_Exception&) {
  }
  ZKMM_Message::Purge();
  g_names.clear();
  ZKKB_Engine::Rules().Traverse(&Collect, nullptr);
  for (const std::string& name : g_names) {
    try {
      ZKKB_Engine::Find_rule(ZKST_String(name));
    } catch (const ZKEX_Exception&) {
    }
    ZKMM_Message::Purge();
  }
  ZKKB_Engine::Drop_rules(0, ZKST_String("*::*"));
  ZKMM_Message::Purge();
  if (ZKKB_Engine::Rules().Count() != 0 || ZKKB_Engine::Arg_depth() != depth) abort();  // left behind
  static unsigned runs = 0;
  if (++runs % 256 == 0) {
    if (Run("zz_runs = zz_runs + 1;\n") != 0) abort();
    ZKMM_Message::Purge();
  }
  return 0;
}
