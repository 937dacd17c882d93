// The engine's command line and start-up entries: options, the initial
// file, the command text or script, and the bootstrap rules.
#include <cctype>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkkb_arguments.h"
#include "zkfl_fileservices.h"
#include "zkkb_control.h"
#include "zkkb_internal.h"
#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zkmm_message.h"
#include "zkst_arg.h"
#include "zkst_string.h"
#include "zkut_workbench.h"

namespace {

void Run_buffer(const ZKST_String& text) { ZKKB_Engine::Execute_buffer(text); }

void Run_file(const ZKST_String& name, bool compiled) {
  if (compiled)
    ZKKB_Engine::Execute_compiled_file(name);
  else
    ZKKB_Engine::Execute_source_file(name, 0);
}

[[noreturn]] void Bad_argument(const ZKST_String& text) {
  zkkb::Signal(8004, {&text});
  ZKKB_Engine::Fatal_error(8004);
}

void Set_parameter(long i, const ZKST_String& value) {
  ZKKB_Var_c* p = ZKKB_Engine::m_parameters;
  // Element picks the entry that the following Set writes, so the order matters. gl_parameters is
  // made by Set_up with 5 elements, so an engine must be live.
  p->Element(static_cast<int32_t>(i));
  p->Set(value);
}

}  // namespace

// Runs the initial file, then exactly one of command text, script or user interface, and gives 0
// for success or 1 for failure. A ZKEX_Exception from the initial file does not stop what follows.
long ZKKB_Engine::Main(int argc, const char* const* argv) {
  ZKKB_Arguments args;
  long status = 7083;

  try {
    // Read before the command line, so that args starts out with the setting's file; the flag
    // remembers where the name came from.
    ZKUT_Workbench::Getenv(ZKST_String("kb_init_file"), args.init, ZKST_String("-999"));
    args.init_from_setting = args.init.IsNotEmpty() != 0;
  } catch (const ZKEX_Exception&) {
    ZKMM_Message::DumpMessages();
    return 1;
  }

  try {
    args.Read(argc, argv);
    for (const ZKST_String& flags : args.debug_flags) ZKUT_Workbench::SetDebugFlags(flags);
    // Filled before the initial file runs, so that its rules can already read gl_parameters. A
    // refused argument is raised only after this, when flags and parameters have taken effect.
    for (size_t i = 0; i < args.parameters.size(); ++i) Set_parameter(long(i), args.parameters[i]);
    if (args.refused) Bad_argument(args.bad);
    const ZKST_String &command = args.command, &script = args.script, &init = args.init;
    const bool init_compiled = args.init_compiled, script_compiled = args.script_compiled;
    bool init_from_setting = args.init_from_setting;

    if (init.IsNotEmpty()) {
      try {
        ZKST_String extension, name;
        ZKUT_Workbench::Getenv(ZKST_String("kb_source_extension"), extension, ZKST_String("-999"));
        ZKFL_FileServices::ConstructFilename(name, init, extension, 0);
        // Splits the failures in two. Until here, trouble with a name that came from the setting
        // is purged in silence; once the name is built, a failure while running the file is
        // printed wherever the name came from.
        init_from_setting = false;
        Run_file(name, init_compiled);
      } catch (const ZKEX_Exception&) {
        if (init_from_setting)
          ZKMM_Message::Purge();
        else
          ZKMM_Message::DumpMessages();
      }
    }

    // Command text wins over a script when both are given.
    if (command.IsNotEmpty()) {
      Run_buffer(command);
    } else if (script.IsNotEmpty()) {
      ZKST_String name = script;
      bool compiled = script_compiled;
      // A script marked as compiled keeps its name as given; otherwise the finished name's
      // extension decides.
      if (!script_compiled) {
        ZKST_String binary, source;
        ZKUT_Workbench::Getenv(ZKST_String("kb_binary_extension"), binary, ZKST_String("-999"));
        ZKUT_Workbench::Getenv(ZKST_String("kb_source_extension"), source, ZKST_String("-999"));
        ZKFL_FileServices::ConstructFilename(name, script, source, 1);
        ZKST_String drive, dir, base, ext;
        ZKFL_FileServices::ParseFilespec(name, drive, dir, base, ext);
        // Compared in upper case; the extension may be written with or without its dot.
        std::string e = ext.Text(), b = binary.Text();
        // The cast keeps bytes above 127 from reaching toupper as negative values, which it does
        // not allow.
        for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // At most one leading dot is taken off each side, so ".bin" from the file and "BIN" from
        // the setting both end as "BIN" and the script runs as compiled.
        if (!e.empty() && e[0] == '.') e.erase(0, 1);
        if (!b.empty() && b[0] == '.') b.erase(0, 1);
        compiled = e == b;
      }
      Run_file(name, compiled);
    } else {
      Execute_ui();
    }
  } catch (const ZKEX_Exception& e) {
    status = e.Status();
  }
  // Printed after success too, so messages that are still pending are not lost.
  ZKMM_Message::DumpMessages();
  return status == 7083 ? 0 : 1;
}

// Cuts one text into words as a command line would and passes them to the other Main.
long ZKKB_Engine::Main(const ZKST_String& text) {
  std::vector<std::string> words;
  const std::string& t = text.Text();
  size_t i = 0;
  const size_t n = t.size();
  // At most nine words are taken; the rest of the text is ignored.
  while (words.size() < 9) {
    const size_t start = i;
    while (i < n && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    if (i >= n) {
      // A text that ends in blanks gives an empty last word.
      if (i > start) words.emplace_back();
      break;
    }
    std::string word;
    bool quoted = false;
    while (i < n) {
      const char c = t[i];
      // Inside quotes blanks are kept and the quotes themselves dropped. A closing quote does not
      // end the word, so "a b"c gives one word, a bc, while ab"c d" gives two, ab and c d. A quote
      // left open runs to the end of the text.
      if (quoted) {
        ++i;
        if (c == '"') quoted = false;
        else word += c;
        continue;
      }
      if (c == '"') {
        if (!word.empty()) break;  // ends this word; the quote starts the next
        quoted = true;
        ++i;
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(c))) break;
      word += c;
      ++i;
    }
    words.push_back(std::move(word));
  }
  // Holds pointers into words, so it is filled only after the last push_back; a growing vector
  // would move the strings and leave the pointers stale.
  std::vector<const char*> argv;
  // Takes the place of the program name, so the first word has index 1.
  argv.push_back("");
  for (const auto& w : words) argv.push_back(w.c_str());
  return Main(static_cast<int>(argv.size()), argv.data());
}

void ZKKB_Engine::Execute_rules(const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3, const ZKST_Arg& a4,
                                const ZKST_Arg& a5) {
  ZKST_String file;
  ZKUT_Workbench::Getenv(ZKST_String("kb_rule_bootstrap_file"), file, ZKST_String("-999"));
  // Rules are loaded first, then the parameters set, then the command run, since the command may
  // need both. Nothing is caught here, so a failure reaches the caller.
  Load_rules(file, ZKST_String("*::*"));
  const ZKST_Arg* args[5] = {&a1, &a2, &a3, &a4, &a5};
  // An empty argument is skipped without shifting the others: with only a1 and a3 given, elements
  // 0 and 2 are set and the rest keep their values.
  for (long i = 0; i < 5; ++i)
    if (args[i]->IsNotEmpty()) Set_parameter(i, *args[i]);
  ZKST_String command;
  ZKUT_Workbench::Getenv(ZKST_String("kb_rule_bootstrap_command"), command, ZKST_String("-999"));
  Run_buffer(command);
}
