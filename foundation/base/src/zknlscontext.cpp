/*
 * Opens the NLS library through functions looked up by ordinal and keeps the context, language
 * record and names in file-level state. A static instance opens it during static initialisation
 * and closes it at exit. The accessors for the context and language call Initialize first, which
 * returns at once when g_open is set and otherwise runs all the steps: loader, data, global
 * context, language.
 */
#include "zknlscontext.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "plat/lxrt33.h"

namespace {

std::atomic<long> g_instances{0};
bool g_open = false;
void* g_loader = nullptr;
void* g_data = nullptr;
alignas(8) unsigned char g_context[LX_GLOBAL_CONTEXT_SIZE];
alignas(8) unsigned char g_language_record[LX_LANGUAGE_ID_SIZE];
void* g_language = nullptr;
char g_symbol[32];
char g_name[32];
char g_version[80];

// Allocated and never destroyed, like the string in DebugText, because Cleanup still writes debug
// text from a static destructor.
std::mutex& DebugLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::string& DebugText() {
  static auto* s = new std::string;
  return *s;
}

void WriteDebug(const char* text) {
  {
    std::lock_guard<std::mutex> g(DebugLock());
    DebugText() += text;
  }
  // The text is stored for DebugOutput in either case; the variable only adds the copy on stderr.
  if (std::getenv("TAMBER_TRACE")) std::fputs(text, stderr);
}

template <class F>
F Entry(int ordinal) {
  // Nothing checks F against the ordinal, so the two must be kept matching at each call.
  return reinterpret_cast<F>(plat::lx::Ordinal(ordinal));
}

// The library's one instance; a failed opening is reported and retried by the next accessor.
struct LibraryInstance {
  ZKNLSContext* context = nullptr;
  LibraryInstance() {
    try {
      context = new ZKNLSContext;
    } catch (const ZKNLX_NLSError& e) {
      std::fprintf(stderr, "ZK: %s (%ld)\n", e.Explanation().c_str(), e.ErrorCode());
    }
  }
  ~LibraryInstance() { delete context; }
};
LibraryInstance g_library_instance;

}  // namespace

ZKNLSContext::ZKNLSContext() {
  // The count is not taken down again, so a second object is refused even after the first is gone.
  if (g_instances.fetch_add(1) > 0) throw ZKNLX_NLSError("ZKNLSContext: Only one instance allowed", 0);
  Initialize();
}

ZKNLSContext::~ZKNLSContext() { Cleanup(); }

bool ZKNLSContext::IsInitialized() { return g_open; }

void ZKNLSContext::Initialize() {
  if (g_open) return;
  g_loader = Entry<lx_ldini_fn>(190)(nullptr, nullptr);
  if (!g_loader) throw ZKNLX_NLSError("lxldini() failed to set client callback structure", 0);
  long error = 0;
  g_data = Entry<lx_linit_fn>(201)(g_loader, 1, &error);
  if (!g_data) throw ZKNLX_NLSError("lxlinit() failed to initialize NLS data loading", error);
  std::memset(g_context, 0, sizeof g_context);
  Entry<lx_init_fn>(175)(g_context, g_data, nullptr, nullptr);
  uint32_t status;
  // The outcome is read from the first four bytes of the context, where 0 means success.
  std::memcpy(&status, g_context, sizeof status);
  if (status != 0) throw ZKNLX_NLSError("lxinit() failed to initialize NLS global context", static_cast<long>(status));
  g_language = Entry<lx_currlangid_fn>(117)(g_language_record, g_context);
  if (!g_language) throw ZKNLX_NLSError("lxhcurrlangid() failed to get NLS language id", 0);
  Entry<lx_langinfo_fn>(130)(g_language, 61, g_symbol, 31, g_context);
  Entry<lx_langname_fn>(127)(g_language, g_name, 31, g_context);
  Entry<lx_version_fn>(293)(g_version, 80, g_language, g_context);
  // Ends each buffer at its last byte, even if a call filled it completely.
  g_symbol[31] = g_name[31] = g_version[79] = '\0';
  std::string text = "Language Symbol: ";
  text += g_symbol;
  text += ", NLS Language: ";
  text += g_name;
  text += "\nLXRT Version: ";
  text += g_version;
  text += "\n";
  WriteDebug(text.c_str());
  WriteDebug("CORE & NLS Opened\n");
  // Set last, so a throw above leaves it false and the next accessor starts over from the first
  // step.
  g_open = true;
}

void ZKNLSContext::Cleanup() {
  if (!g_open) return;
  g_symbol[0] = g_name[0] = g_version[0] = '\0';
  // The context was built on data from the loader, so it is closed before the loader is ended.
  Entry<lx_close_fn>(203)(g_context);
  std::memset(g_context, 0, sizeof g_context);
  Entry<lx_end_fn>(188)(g_loader);
  g_loader = nullptr;
  WriteDebug("CORE & NLS Closed\n");
  g_open = false;
}

void* ZKNLSContext::GlobalContext() {
  Initialize();
  return g_context;
}

void* ZKNLSContext::LanguageId() {
  Initialize();
  return g_language;
}

const char* ZKNLSContext::LanguageSymbol() {
  Initialize();
  return g_symbol;
}

const char* ZKNLSContext::NLSLanguage() {
  Initialize();
  return g_name;
}

std::string ZKNLSContext::DebugOutput() {
  std::lock_guard<std::mutex> g(DebugLock());
  return DebugText();
}
