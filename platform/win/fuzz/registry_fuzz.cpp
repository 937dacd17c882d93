// libFuzzer target for the registry file. The first byte picks the mode:
//  - even: the rest is a registry file. It is refused with a RegistryError
//    or read; a file that reads takes a change and reads back the same.
//  - odd: the rest drives key creations, values and deletions with names of
//    any bytes and deep nesting; a fresh read of the file must give back
//    exactly what was written.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "plat/registry.h"

using namespace plat::reg;
namespace fs = std::filesystem;

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool more() const { return p_ < end_; }
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  // A key or value name of up to 8 bytes, any byte but the path separators.
  std::string Name(bool allowEmpty) {
    size_t n = Byte() % 9;
    std::string s;
    while (n-- && more()) {
      char c = char(Byte());
      s += (c == '\\' || c == '/') ? '_' : c;
    }
    if (s.empty() && !allowEmpty) s = "k";
    return s;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

std::string Fold(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

const std::string& Dir() {
  static const std::string dir = [] {
    // Memory-backed when the machine has it: every change writes the file.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string t = (base / "tamber-regfuzz-XXXXXX").string();
    if (!mkdtemp(t.data())) abort();
    return t;
  }();
  return dir;
}

std::string Use(const std::string& name) {
  std::string file = Dir() + "/" + name;
  setenv("TAMBER_REGISTRY", file.c_str(), 1);
  return file;
}

void Check(bool ok) {
  if (!ok) abort();
}

// What one key should hold: its sub-keys (folded name -> written name, in
// creation order) and values (folded name -> value).
struct Model {
  std::vector<std::string> path;  // folded names
  std::vector<std::string> order;
  std::map<std::string, Value> values;
};

std::string Join(const std::vector<std::string>& parts) {
  std::string s;
  for (auto& p : parts) s += (s.empty() ? "" : "\\") + p;
  return s;
}

void FileMode(const uint8_t* data, size_t size) {
  std::string file = Use("file");
  fs::remove(file);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  std::vector<std::string> before;
  try {
    before = EnumSubKeys(Root::LocalMachine, "");
  } catch (const RegistryError&) {
    // Refused: a change is refused too, and the file stays as it was.
    bool refused = false;
    try {
      SetString(Root::LocalMachine, "", "fuzz", "x");
    } catch (const RegistryError&) {
      refused = true;
    }
    std::ifstream f(file, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Check(refused && now == std::string(reinterpret_cast<const char*>(data), size));
    return;
  }
  Check(SetString(Root::LocalMachine, "", "fuzz", "x"));
  Use("file-copy");
  fs::copy_file(file, Dir() + "/file-copy", fs::copy_options::overwrite_existing);
  Check(EnumSubKeys(Root::LocalMachine, "") == before);
  Check(QueryString(Root::LocalMachine, "", "fuzz") == std::string("x"));
}

void OpsMode(Input& in) {
  std::string file = Use("ops");
  fs::remove(file);
  std::vector<std::string> path;          // as written
  std::map<std::string, Model> keys;       // by joined folded path
  keys[""] = Model{};
  auto folded = [](const std::vector<std::string>& p) {
    std::vector<std::string> f;
    for (auto& s : p) f.push_back(Fold(s));
    return f;
  };
  bool deepDone = false;
  for (int step = 0; step < 32 && in.more(); ++step) {
    uint8_t op = in.Byte();
    switch (op % 5) {
      case 0: {  // go down into a (new or existing) child
        std::string n = in.Name(false);
        if (path.size() < kMaxKeyDepth) {
          std::vector<std::string> p = path;
          p.push_back(n);
          bool created = CreateKey(Root::CurrentUser, Join(p));
          std::string parent = Join(folded(path)), me = Join(folded(p));
          bool known = keys.count(me) != 0;
          Check(created == !known);
          if (!known) {
            keys[parent].order.push_back(n);
            keys[me].path = folded(p);
          }
          path = p;
        }
        break;
      }
      case 1:  // go up
        if (!path.empty()) path.pop_back();
        break;
      case 2: {  // deep chain, at or beyond the limit: each of the four depths once a process, as
                 // the chain's text is the same every time and writing it dominated the run
        if (deepDone) break;
        deepDone = true;
        size_t pick = in.Byte() % 4;
        static bool depthTried[4];
        if (depthTried[pick]) break;
        depthTried[pick] = true;
        size_t depth = kMaxKeyDepth - 2 + pick;
        std::vector<std::string> p(depth, "d");
        bool refused = false;
        try {
          CreateKey(Root::ClassesRoot, Join(p));
        } catch (const RegistryError&) {
          refused = true;
        }
        Check(refused == (depth > kMaxKeyDepth));
        Check(DeleteKey(Root::ClassesRoot, "d") == !refused);
        break;
      }
      case 3: {  // a value of the current key
        Value v;
        v.name = in.Name(true);
        if (in.Byte() & 1) {
          v.type = Type::Dword;
          v.dword = uint32_t(in.Byte()) * 0x01010101u;
        } else {
          v.type = Type::String;
          v.text = in.Name(true) + in.Name(true);
        }
        bool ok = v.type == Type::Dword ? SetDword(Root::CurrentUser, Join(path), v.name, v.dword)
                                        : SetString(Root::CurrentUser, Join(path), v.name, v.text);
        Check(ok);
        auto& m = keys[Join(folded(path))].values;
        auto it = m.find(Fold(v.name));
        if (it != m.end()) v.name = it->second.name;  // the first writing's case stays
        m[Fold(v.name)] = v;
        break;
      }
      case 4: {  // delete a value by any case
        auto& m = keys[Join(folded(path))].values;
        if (m.empty()) break;
        auto it = m.begin();
        std::advance(it, in.Byte() % m.size());
        std::string name = it->second.name;
        for (char& c : name)
          if (c >= 'a' && c <= 'z') c = char(c - 32);
        Check(DeleteValue(Root::CurrentUser, Join(path), name));
        m.erase(it);
        break;
      }
    }
  }
  if (!fs::exists(file)) return;
  // A fresh read of the text gives back everything.
  Use("ops-copy");
  fs::copy_file(file, Dir() + "/ops-copy", fs::copy_options::overwrite_existing);
  for (auto& [joined, m] : keys) {
    std::string p;
    // Look the key up by the names as written, found through the parents.
    std::vector<std::string> written;
    std::vector<std::string> fp;
    for (auto& f : m.path) {
      std::string parent = Join(fp);
      fp.push_back(f);
      for (auto& n : keys[parent].order)
        if (Fold(n) == f) written.push_back(n);
    }
    p = Join(written);
    if (!joined.empty()) Check(KeyExists(Root::CurrentUser, p));
    Check(EnumSubKeys(Root::CurrentUser, p) == m.order);
    auto values = EnumValues(Root::CurrentUser, p);
    Check(values.size() == m.values.size());
    for (auto& v : values) {
      auto it = m.values.find(Fold(v.name));
      Check(it != m.values.end());
      Check(it->second.name == v.name && it->second.type == v.type);
      Check(v.type == Type::Dword ? v.dword == it->second.dword : v.text == it->second.text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Input in(data + 1, size - 1);
  if (data[0] & 1)
    OpsMode(in);
  else
    FileMode(data + 1, size - 1);
  return 0;
}
