/*
 * Gives each test its own directory, environment and preset registry, and takes them away again
 * afterwards. SetUp makes the directory, notes it in a process-wide list, redirects the variables
 * through SetEnv and only then writes the registry keys, so that TAMBER_REGISTRY already names the
 * test's file. TearDown puts the saved variables back, deletes the directory and strikes it from
 * the list. What is still listed when a process ends is removed by the list's destructor or by
 * ExitChild.
 */
#include "plat/testing/fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "plat/registry.h"

namespace fs = std::filesystem;

namespace plat::testing {
namespace {

// A function-local static is built on first use, so a hook added from another file's static
// initialiser finds the vector ready whatever the initialisation order.
std::vector<std::function<void(int&, char**)>>& Hooks() {
  static std::vector<std::function<void(int&, char**)>> hooks;
  return hooks;
}

// With dir "/tmp/x", "${TEST_DIR}/tamber/rules" becomes "/tmp/x/tamber/rules". The search starts
// again from the front after each replacement, so dir must not contain the mark itself.
std::string Expand(const std::string& v, const std::string& dir) {
  std::string out = v;
  const std::string mark = "${TEST_DIR}";
  for (size_t p; (p = out.find(mark)) != std::string::npos;) out.replace(p, mark.size(), dir);
  return out;
}

// A death test's child (the "threadsafe" style runs the test again in a new
// process) makes its own directory and ends without TearDown: the directories
// a process made and has not removed go when it exits. A forked child ("fast"
// style) shares its parent's directory and leaves it to the parent.
struct Made {
  // Zero matches no running process, so Remove does nothing until SetUp has stored the pid.
  pid_t owner = 0;
  std::vector<std::string> dirs;
  ~Made() { Remove(); }
  void Remove() {
    if (owner != getpid() || std::getenv("TAMBER_KEEP_TEST_DIRS")) return;
    std::error_code ec;
    for (const std::string& d : dirs) fs::remove_all(d, ec);
    dirs.clear();
  }
};

Made& MadeDirs() {
  static Made made;
  return made;
}

void Forget(const std::string& dir) {
  auto& dirs = MadeDirs().dirs;
  std::erase(dirs, dir);
}

}  // namespace

void AddStartHook(std::function<void(int&, char**)> hook) { Hooks().push_back(std::move(hook)); }

void RunStartHooks(int& argc, char** argv) {
  for (auto& h : Hooks()) h(argc, argv);
}

// Values stay unexpanded here because the table is shared by all tests of the process while the
// directory differs for each; SetUp expands them.
const std::map<std::string, std::string>& PresetSettings() {
  static const std::map<std::string, std::string> settings = {
      {"HOME", "${TEST_DIR}/tamber"},
      {"DEBUG_FLAGS", ""},
      {"STARTLOG", "${TEST_DIR}/tamber/startlog"},
      {"STRING_CACHE_SIZE", "64"},
      {"LIST_CACHE_SIZE", "64"},
      {"TIMESTAMP_FORMAT", "%1 %2"},
      {"WIP_INTERVAL", "0"},
      {"FILE_WIP_ENABLED", "0"},
      {"LOCAL_CONNECTION", "LOCAL"},
      {"DEFAULT_DIRECTORY", "${TEST_DIR}/tamber"},
      {"SCRATCH_PATH", "${TEST_DIR}/tamber/fenrod/temp"},
      {"TEMPFILE_MASK", "zktmp%1.tmp"},
      {"KB_RULE_TRACE", "0"},
      {"KB_ACTIVATE_STYLE", "0"},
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
      {"KB_SOURCE_LIBRARY", "${TEST_DIR}/tamber/rules"},
      {"KB_SOURCE_EXTENSION", ".kbl"},
      {"KB_BINARY_EXTENSION", ".kbb"},
      {"KB_RULE_BOOTSTRAP_FILE", ""},
      {"KB_RULE_BOOTSTRAP_COMMAND", ""},
      {"KB_MAXIMUM_DEBUG_BREAKS", "16"},
  };
  return settings;
}

// Only the first call for a name records anything: after HOME is set twice in one test, the value
// from before the test is still the one restored. nullopt means the variable was not set, which
// differs from set but empty.
void TempEnv::SaveEnv(const std::string& name) {
  if (saved_.count(name)) return;
  const char* v = std::getenv(name.c_str());
  saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
}

void TempEnv::SetEnv(const std::string& name, const std::string& value) {
  SaveEnv(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void TempEnv::UnsetEnv(const std::string& name) {
  SaveEnv(name);
  unsetenv(name.c_str());
}

// An empty variable counts as not given. The folder itself is not created here.
std::string TempEnv::UseScreenshotDir() {
  const char* given = std::getenv("TAMBER_SCREENSHOTS");
  if (given && *given) return given;
  SetEnv("TAMBER_SCREENSHOTS", path("shots"));
  return path("shots");
}

void TempEnv::SetUp() {
  std::string tmpl = (fs::temp_directory_path() / "tamber-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  ASSERT_NE(mkdtemp(buf.data()), nullptr);
  dir_ = buf.data();
  MadeDirs().owner = getpid();
  MadeDirs().dirs.push_back(dir_);
  registry_ = dir_ + "/registry";
  services_ = dir_ + "/services";
  clientHome_ = dir_ + "/tamber";
  fs::create_directories(dir_ + "/home/.config");
  fs::create_directories(dir_ + "/run");
  fs::create_directories(clientHome_ + "/fenrod/temp");
  // The XDG base directory rules want the runtime directory open to its owner alone (0700);
  // replace drops whatever bits the umask left for others.
  fs::permissions(dir_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
  SetEnv("TAMBER_REGISTRY", registry_);
  SetEnv("TAMBER_SERVICES", services_);
  SetEnv("HOME", dir_ + "/home");
  SetEnv("XDG_CONFIG_HOME", dir_ + "/home/.config");
  SetEnv("XDG_RUNTIME_DIR", dir_ + "/run");
  SetEnv("TAMBER_HOME", clientHome_);

  using namespace plat::reg;
  CreateKey(Root::LocalMachine, kSettingsRoot);
  for (const char* k : kClientKeys) CreateKey(Root::LocalMachine, std::string(kSettingsRoot) + "\\" + k);
  for (auto& [name, value] : PresetSettings()) SetString(Root::LocalMachine, kSettingsRoot, name, Expand(value, dir_));
}

// The environment goes back first, so TAMBER_KEEP_TEST_DIRS is read below with the run's value
// even if the test changed it through SetEnv.
void TempEnv::TearDown() {
  for (auto& [name, value] : saved_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  saved_.clear();
  std::error_code ec;
  // dir_ is empty when mkdtemp failed, since the assertion leaves SetUp before it is assigned.
  if (!dir_.empty() && !std::getenv("TAMBER_KEEP_TEST_DIRS")) fs::remove_all(dir_, ec);
  Forget(dir_);
}

void TempEnv::ExitChild(int code) {
  MadeDirs().Remove();
  std::_Exit(code);
}

std::string TempEnv::WriteFile(const std::string& rel, const std::string& content) const {
  fs::path p = fs::path(dir_) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << content;
  return p.string();
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string TempEnv::ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace plat::testing
