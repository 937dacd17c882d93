// The settings lookup: registry keys of the current client, of the library's
// client and the root, then the environment, then the default.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "plat/registry.h"
#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkmm_message.h"
#include "zkut_internal.h"
#include "zkut_workbench.h"

namespace {

constexpr std::size_t kMaxValue = 254;  // characters of a registry value
constexpr std::size_t kMaxName = 255;   // characters of a key path or value name
constexpr int kMaxRounds = 64;          // expansion rounds of one text

std::string Upper(const std::string& s) {
  std::string u(s);
  std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return u;
}

// The settings whose registry values are being expanded on this thread.
thread_local std::vector<std::string> t_expanding;

struct Expanding {
  explicit Expanding(const std::string& name) { t_expanding.push_back(name); }
  ~Expanding() { t_expanding.pop_back(); }
};

bool IsNoDefault(const ZKST_String& d) { return d.Text() == "-999"; }

[[noreturn]] void EndProcess(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

}  // namespace

namespace zkut {
void Notice(const std::string& text) {
  // Each notice once per process: the lookup runs often.
  static auto* shown = new std::set<std::string>;
  static auto* lock = new std::mutex;
  {
    std::lock_guard<std::mutex> g(*lock);
    if (!shown->insert(text).second) return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}
}  // namespace zkut

long ZKUT_Workbench::ReadRegistry(const ZKST_String& key, const ZKST_String& value_name, ZKST_String& out) {
  std::optional<std::string> v;
  try {
    v = plat::reg::QueryString(plat::reg::Root::LocalMachine, key.Text(), value_name.Text());
  } catch (const std::exception& e) {
    zkut::Notice(std::string("ZK: ") + e.what());
    return 0;
  }
  if (!v) return 0;
  std::string text = v->substr(0, v->find('\0'));
  if (text.size() > kMaxValue) {
    zkut::Notice("ZK: the setting " + value_name.Text() + " at " + key.Text() +
                 " is longer than 254 characters and is ignored");
    return 0;
  }
  out = std::move(text);
  return 1;
}

long ZKUT_Workbench::LookupRegistry(const ZKST_String& name, ZKST_String& out) {
  out = "";
  ZKUT_Lock lock;
  if (!m_wb) return 0;
  const std::string upper = Upper(name.Text());
  if (upper.size() > kMaxName) {
    zkut::Notice("ZK: the setting name " + name.Text() +
                 " is longer than 255 characters; the registry is not searched");
    return 0;
  }
  const std::string& root = m_wb->m_root.Text();
  std::string keys[3];
  int n = 0;
  if (m_current) keys[n++] = root + "\\" + m_current->Subkey().Text();
  if (!m_wb->m_slots.empty()) keys[n++] = root + "\\" + m_wb->m_slots[0]->Subkey().Text();
  keys[n++] = root;
  ZKST_String value;
  for (int i = 0; i < n; ++i) {
    if (keys[i].size() > kMaxName) {
      zkut::Notice("ZK: the registry key " + keys[i] + " is longer than 255 characters and is skipped");
      continue;
    }
    if (!ReadRegistry(ZKST_String(keys[i]), ZKST_String(upper), value)) continue;
    if (std::find(t_expanding.begin(), t_expanding.end(), upper) != t_expanding.end()) {
      ZKST_String text;
      text.Format(7193UL, ZKST_Arg(name), ZKST_Arg(keys[i]));
      zkfc::MessageBox(text.Text(), m_current ? m_current->Name().Text() : std::string(), 0x10);
      EndProcess(1);
    }
    Expanding guard(upper);
    ReplaceEnvironment(value);
    out = value;
    return 1;
  }
  return 0;
}

long ZKUT_Workbench::FindSetting(const ZKST_String& name, ZKST_String& text) {
  std::string value;
  if (!Environment().FindSetting(name.Text(), value)) return 0;
  text = std::move(value);
  return 1;
}

void ZKUT_Workbench::SignalRegistryError(const ZKST_String& name) {
  ZKST_String root(zkut::kRootKey), current_key, library_key, client_name;
  {
    ZKUT_Lock lock;
    if (m_wb) {
      root = m_wb->m_root;
      if (m_current) {
        current_key = root.Text() + "\\" + m_current->Subkey().Text();
        client_name = m_current->Name();
      }
      if (!m_wb->m_slots.empty()) library_key = root.Text() + "\\" + m_wb->m_slots[0]->Subkey().Text();
    }
  }
  ZKST_String text;
  text.Format(7136UL, ZKST_Arg(name), ZKST_Arg(root), ZKST_Arg(current_key), ZKST_Arg(library_key),
              ZKST_Arg(client_name));
  zkfc::MessageBox(text.Text(), client_name.Text(), 0x10);
  EndProcess(1);
}

void ZKUT_Workbench::Getenv(const ZKST_String& name, ZKST_String& out, const ZKST_String& default_value) {
  ZKST_String text;
  if (FindSetting(name, text)) {
    out = text;
    return;
  }
  if (IsNoDefault(default_value)) SignalRegistryError(name);
  out = default_value;
}

void ZKUT_Workbench::Getenv(const ZKST_String& name, long& out, long default_value, long lower, long upper) {
  ZKST_String text;
  if (!FindSetting(name, text)) {
    if (default_value == -999) SignalRegistryError(name);
    text = std::to_string(default_value);
  }
  long v;
  AtoL(text, v);
  if (lower != -999 && v < lower) v = lower;
  if (upper != -999 && v > upper) v = upper;
  out = v;
}

void ZKUT_Workbench::Getenv(const ZKST_String& name, double& out, double default_value, double lower, double upper) {
  ZKST_String text;
  if (!FindSetting(name, text)) {
    if (default_value == -999.0) SignalRegistryError(name);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", default_value);
    text = buf;
  }
  double v;
  AtoF(text, v);
  if (lower != -999.0 && v < lower) v = lower;
  if (upper != -999.0 && v > upper) v = upper;
  out = v;
}

long ZKUT_Workbench::GetEnvInt(const ZKST_String& name, long default_value, long lower, long upper) {
  long v = 0;
  Getenv(name, v, default_value, lower, upper);
  return v;
}

long ZKUT_Workbench::GetEnvBool(const ZKST_String& name) { return GetEnvInt(name, -999, 0, 1); }

void ZKUT_Workbench::Getpath(const ZKST_String& name, ZKST_String& out, const ZKST_String& default_value) {
  Getenv(name, out, default_value);
  const std::string& t = out.Text();
  if (!t.empty() && t.back() != '/' && t.back() != '\\') out += "/";
}

long ZKUT_Workbench::IsDebugFlag(char flag) {
  ZKUT_Lock lock;
  if (!m_wb || !m_current) return 0;
  if (m_current->DebugFlags().Text() == "-999") {
    ZKST_String flags;
    Getenv(ZKST_String("debug_flags"), flags, ZKST_String("-999"));
    if (m_current) m_current->DebugFlags(flags);
  }
  return m_current && m_current->DebugFlags().Text().find(flag) != std::string::npos ? 1 : 0;
}

void ZKUT_Workbench::ReplaceEnvironment(ZKST_String& text) {
  for (int round = 0;; ++round) {
    const std::string& t = text.Text();
    if (t.find('$') == std::string::npos) return;
    if (round == kMaxRounds) {
      ZKST_String name(t_expanding.empty() ? std::string() : t_expanding.front());
      ZKST_String msg;
      msg.Format(7193UL, ZKST_Arg(name.IsNotEmpty() ? name : text), ZKST_Arg(text));
      zkfc::MessageBox(msg.Text(), m_current ? m_current->Name().Text() : std::string(), 0x10);
      EndProcess(1);
    }
    std::string result;
    result.reserve(t.size());
    bool replaced = false;
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n) {
      const char c = t[i];
      if (c != '$') {
        result += c;
        ++i;
        continue;
      }
      if (i + 1 < n && t[i + 1] == '{') {
        const std::size_t close = t.find('}', i + 2);
        if (close == std::string::npos) {
          result.append(t, i, std::string::npos);
          break;
        }
        ZKST_String value;
        Getpath(ZKST_String(t.substr(i + 2, close - i - 2)), value, ZKST_String("-999"));
        result += value.Text();
        replaced = true;
        i = close + 1;
        continue;
      }
      // A "$" that opens no reference keeps the character after it (whole).
      result += c;
      ++i;
      if (i < n) {
        std::size_t len = 1;
        const unsigned char lead = static_cast<unsigned char>(t[i]);
        if (lead >= 0xF0)
          len = 4;
        else if (lead >= 0xE0)
          len = 3;
        else if (lead >= 0xC0)
          len = 2;
        len = std::min(len, n - i);
        result.append(t, i, len);
        i += len;
      }
    }
    if (!replaced) return;
    text = std::move(result);
  }
}

void ZKUT_Workbench::WriteRegistry(const ZKST_String& key, const ZKST_String& value_name, const ZKST_String& text) {
  const std::string upper = Upper(value_name.Text());
  const struct {
    const std::string* s;
    unsigned long limit;
  } checks[] = {{&key.Text(), kMaxName}, {&upper, kMaxName}, {&text.Text(), kMaxValue}};
  for (const auto& c : checks) {
    if (c.s->size() > c.limit) {
      ZKMM_Message* m = ZKMM_Message::NewMessage(7087);
      m->AddArg(ZKST_String(*c.s));
      m->AddArg(c.limit);
      m->Signal();
      throw ZKEX_Error(7087);
    }
  }
  bool written = false;
  try {
    if (auto k = plat::reg::Key::Open(plat::reg::Root::LocalMachine, key.Text()))
      written = k->SetString(upper, text.Text());
  } catch (const std::exception& e) {
    zkut::Notice(std::string("ZK: ") + e.what());
  }
  if (!written) SignalRegistryError(value_name);
}

void ZKUT_Workbench::SetEnv(const ZKST_String& name, const ZKST_String& value) {
  ZKUT_Lock lock;
  if (!m_wb || !m_current) return;
  WriteRegistry(ZKST_String(m_wb->m_root.Text() + "\\" + m_current->Subkey().Text()), name, value);
}

void ZKUT_Workbench::SetEnv(const ZKST_String& name, long value) { SetEnv(name, ZKST_String(std::to_string(value))); }
