#include "zkfc_hooks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "plat/registry.h"
#include "plat/resources.h"

ZKFC_Hooks& zkfc_hooks() {
  static ZKFC_Hooks hooks;
  return hooks;
}

namespace zkfc {
namespace {

// Never destroyed: the messages are released at exit under this lock.
std::recursive_mutex& DefaultLock() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

bool DefaultLoadString(unsigned long number, std::string& text) {
  try {
    const plat::res::ResourceLibrary* lib = plat::res::LoadResourceLibrary("ZKFCUS");
    if (!lib) return false;
    const std::string* s = lib->FindString(static_cast<int>(number));
    if (!s) return false;
    text = *s;
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ZK: %s\n", e.what());
    return false;
  }
}

long DefaultGetEnvInt(const char* name, long default_value) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::optional<std::string> v;
  try {
    v = plat::reg::QueryString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", upper);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ZK: %s\n", e.what());
  }
  if (v) {
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    if (errno == 0 && end != v->c_str()) return n;
    std::fprintf(stderr, "ZK: setting %s is not a number: %s\n", name, v->c_str());
  }
  return default_value == -999 ? 0 : default_value;
}

}  // namespace

void ProcessLock() {
  auto& h = zkfc_hooks();
  if (h.lock)
    h.lock();
  else
    DefaultLock().lock();
}

void ProcessUnlock() {
  auto& h = zkfc_hooks();
  if (h.unlock)
    h.unlock();
  else
    DefaultLock().unlock();
}

bool LoadString(unsigned long number, std::string& text) {
  auto& h = zkfc_hooks();
  return h.loadString ? h.loadString(number, text) : DefaultLoadString(number, text);
}

long GetEnvInt(const char* name, long default_value) {
  auto& h = zkfc_hooks();
  return h.getEnvInt ? h.getEnvInt(name, default_value) : DefaultGetEnvInt(name, default_value);
}

int MessageBox(const std::string& text, const std::string& title, unsigned style) {
  auto& h = zkfc_hooks();
  if (h.messageBox) return h.messageBox(text, title, style);
  // Batch policy: the text goes to standard error and the default button answers.
  std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
  const unsigned buttons = style & 0xF;
  const bool second = (style & 0x100) != 0;
  switch (buttons) {
    case 1: return second ? 2 : 1;  // OK/Cancel
    case 3: return second ? 7 : 6;  // Yes/No/Cancel
    case 4: return second ? 7 : 6;  // Yes/No
    default: return 1;
  }
}

}  // namespace zkfc
