// kbl: runs a kbl script from the command line through ZKKB_Engine::Main.
//
//   kbl script.kvl          runs the script
//   kbl -C "statements"     runs the text
//   kbl                     reads statements from standard input
//
// The arguments go to ZKKB_Engine::Main as they are (-C, -P, -I, -N, -K, -L,
// -D). The engine's "kb_" settings come from the registry or the environment
// as for every foundation program; those that neither gives take the defaults
// below, so that a script runs on a machine with no settings at all. The exit
// status is 0 when the run ended without an error and 1 when an error ended it
// (reading standard input: when any statement failed); 2 for a bad command line.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <string>

#include "kbl_arguments.h"
#include "plat/registry.h"
#include "zkex_exception.h"
#include "zkfl_tty_channel.h"
#include "zkkb_engine.h"
#include "zkmm_message.h"
#include "zkst_string.h"
#include "zkut_environment.h"
#include "zkut_workbench.h"

namespace {

struct Default {
  const char* name;
  const char* value;
};

// The engine's defaults where it has one of its own (50 frames, 100 stack
// slots, 25 arguments); no trace, rules from source files in the current folder,
// compiled rule files there too.
constexpr Default kDefaults[] = {
    {"kb_rule_trace", "0"},
    {"kb_activate_style", "Source"},
    {"kb_frame_stack_size", "50"},
    {"kb_variable_stack_size", "100"},
    {"kb_maximum_function_arguments", "25"},
    {"kb_variable_hash_table_size", "1021"},
    {"kb_rule_hash_table_size", "211"},
    {"kb_int_cache", "64"},
    {"kb_uint_cache", "16"},
    {"kb_float_cache", "64"},
    {"kb_string_cache", "64"},
    {"kb_maximum_registers", "64"},
    {"kb_maximum_data_cache", "64"},
    {"kb_init_file", ""},
    {"kb_source_library", ""},
    {"kb_source_extension", ".kvl"},
    {"kb_binary_extension", ".kvb"},
    {"kb_maximum_debug_breaks", "16"},
    {"home", "."},
    {"wip_interval", "0"},
};

// A setting that neither the registry nor the environment holds gets its
// default as an environment value of this process.
void Fill_defaults() {
  ZKUT_Environment& env = ZKUT_Workbench::Environment();
  plat::reg::OneLook settings;  // the registry file is looked for once
  for (const Default& d : kDefaults) {
    std::string value;
    if (!env.FindSetting(d.name, value)) setenv(d.name, d.value, 0);
  }
}

// Main answers 0 or 1; anything else that is not 0 still ends as a failure.
int Exit_code(long status) {
  if (status == 0) return 0;
  return status > 0 && status < 256 ? static_cast<int>(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int bad = Kbl_check_arguments(argc, argv, stdout, stderr); bad >= 0) return bad;
  try {
    Fill_defaults();
    // With no arguments the terminal engine reads statements until the end of
    // its input, reporting each error and going on. A script or a command
    // runs under the plain engine, where an error ends the run; its output
    // goes to a terminal channel, made before the engine and ended after it.
    if (argc < 2) {
      const long before = ZKMM_Message::ErrorOutputs();
      ZKKB_TTY_Engine engine;
      const int code = Exit_code(engine.Main(argc, argv));
      return code == 0 && ZKMM_Message::ErrorOutputs() != before ? 1 : code;
    }
    ZKFL_TTY_Channel channel;
    ZKKB_Engine engine;
    return Exit_code(engine.Main(argc, argv));
  } catch (const ZKEX_Exception& e) {
    ZKMM_Message::DumpMessages();
    std::fprintf(stderr, "kbl: the run ended with error %ld\n", static_cast<long>(e.Status()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kbl: %s\n", e.what());
  }
  return 1;
}
