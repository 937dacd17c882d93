/*
 * Gives the process a value for the settings it lacks, by way of environment variables. The home
 * folder is settled first, because several defaults are paths below it: a home already set is
 * taken as it is, otherwise one is made near the services file and stocked with scripts. Then the
 * table of defaults is walked. A failure while preparing a new home comes back as false with the
 * reason in error.
 */
#include "krvui_defaults.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "zkut_environment.h"
#include "zkut_workbench.h"

namespace fs = std::filesystem;

namespace {

struct Default {
  const char* name;
  const char* value;  // "@" stands for the home folder
};

// The settings the embedded repository's demo writes: the foundation's own,
// then the repository manager's and the wizard's.
constexpr Default kDefaults[] = {
    {"debug_flags", ""},
    {"startlog", "@/startlog"},
    {"string_cache_size", "64"},
    {"list_cache_size", "64"},
    {"timestamp_format", "%1 %2"},
    {"wip_interval", "0"},
    {"file_wip_enabled", "0"},
    {"local_connection", "LOCAL"},
    {"default_directory", "@"},
    {"scratch_path", "@/fenrod/temp"},
    {"tempfile_mask", "zktmp%1.tmp"},
    {"kb_rule_trace", "0"},
    {"kb_activate_style", "0"},
    {"kb_frame_stack_size", "256"},
    {"kb_variable_stack_size", "1024"},
    {"kb_maximum_function_arguments", "32"},
    {"kb_variable_hash_table_size", "1021"},
    {"kb_rule_hash_table_size", "211"},
    {"kb_int_cache", "0"},
    {"kb_uint_cache", "0"},
    {"kb_float_cache", "0"},
    {"kb_string_cache", "0"},
    {"kb_maximum_registers", "0"},
    {"kb_maximum_data_cache", "0"},
    {"kb_init_file", ""},
    {"kb_source_library", "@/rules"},
    {"kb_source_extension", ".kbl"},
    {"kb_binary_extension", ".kbb"},
    {"kb_rule_bootstrap_file", ""},
    {"kb_rule_bootstrap_command", ""},
    {"kb_maximum_debug_breaks", "16"},
    {"krvctrl_kvl", ""},
    {"version_table", "KRV_VERSION"},
    {"help_path", "@/"},
    {"allow_ignore", "0"},
};

// Makes the home with its folders and copies in the scripts it lacks.
bool MakeHome(const fs::path& home, std::string& error) {
  std::error_code ec;
  const fs::path scripts = KRVUI_Defaults::ScriptsFolder();
  if (!fs::is_directory(scripts, ec)) {
    error = "the installation's repository scripts are not in " + scripts.string();
    return false;
  }
  // Missing parents are made too, so home itself comes into being here. Folders that already exist
  // are no error, which lets a later run pass.
  for (const fs::path& folder : {home / "rules", home / "fenrod" / "temp"}) {
    fs::create_directories(folder, ec);
    if (ec) {
      error = "the folder " + folder.string() + " cannot be made: " + ec.message();
      return false;
    }
  }
  for (const fs::directory_entry& e : fs::directory_iterator(scripts, ec)) {
    if (!e.is_regular_file()) continue;
    const fs::path target = home / e.path().filename();
    // A script already in the home stays, even when the installation's copy differs.
    if (fs::exists(target)) continue;
    // A temporary beside the target, then renamed: no half-copied script.
    const fs::path temporary = target.string() + ".new";
    // Overwriting matters for a ".new" file left by an interrupted run, which would otherwise make
    // the copy fail.
    fs::copy_file(e.path(), temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temporary, target, ec);
    if (ec) {
      fs::remove(temporary);
      error = "the script " + target.string() + " cannot be written: " + ec.message();
      return false;
    }
  }
  // When the scripts folder cannot be opened, the loop body never runs and the error is still in
  // ec here.
  if (ec) {
    error = "the folder " + scripts.string() + " cannot be read: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

std::string KRVUI_Defaults::ScriptsFolder() { return KRVWIZ_REPOSITORY_SCRIPTS; }

bool KRVUI_Defaults::Fill(std::string& error) {
  ZKUT_Environment& env = ZKUT_Workbench::Environment();
  std::string home;
  if (!env.FindSetting("home", home) || home.empty()) {
    // With a services file /a/b/services the home becomes /a/b/krvwiz/home.
    home = (fs::path(plat::srv::ServicesFile()).parent_path() / "krvwiz" / "home").string();
    if (!MakeHome(home, error)) return false;
    // The table below has no entry for home, so it must be exported here; the 1 replaces a
    // variable that is set but empty.
    setenv("home", home.c_str(), 1);
    // The embedded repository with its demo users, so that their password
    // is there to read before the first logon.
    try {
      for (const plat::srv::Service& s : plat::srv::ReadServices())
        if (s.kind == plat::srv::Service::Kind::Sqlite && s.name.size() == 4 &&
            std::equal(s.name.begin(), s.name.end(), "DEMO",
                       [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; })) {
          plat::srv::sim::DemoPassword();
          break;
        }
    } catch (const std::exception& e) {
      error = std::string("the embedded repository DEMO cannot be made: ") + e.what();
      return false;
    }
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  for (const Default& d : kDefaults) {
    std::string value;
    if (env.FindSetting(d.name, value)) continue;
    value = d.value;
    // With home /srv/kw, "@/fenrod/temp" becomes /srv/kw/fenrod/temp. The slashes cut from the end
    // of home above keep a given /srv/kw/ from doubling the separator.
    if (!value.empty() && value[0] == '@') value = home + value.substr(1);
    // The 0 keeps a variable the environment already holds, even if FindSetting did not report it.
    setenv(d.name, value.c_str(), 0);
  }
  return true;
}
