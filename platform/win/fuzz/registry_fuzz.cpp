// libFuzzer target for the registry file. The first byte picks the mode:
//  - even: the rest is a registry file. It is refused with a RegistryError
//    or read; a file that reads takes a change and reads back the same.
//  - odd: the rest drives key creations, values and deletions with names of
//    any bytes and deep nesting; a fresh read of the file must give back
//    exactly what was written.
// The fuzz build's registry holds changes in memory; Flush saves them (once
// an input) and drops the tree, so that what follows parses the saved file
// and no input leaves memory behind for the next.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "plat/registry.h"
#include "plat/testing/fuzzscratch.h"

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

// Memory-backed when the machine has it: every change writes the file.
const std::string& Dir() { return plat::testing::FuzzScratch("regfuzz"); }

std::string Use(const std::string& name) {
  std::string file = Dir() + "/" + name;
  setenv("TAMBER_REGISTRY", file.c_str(), 1);
  return file;
}

void Check(bool ok) {
  if (!ok) abort();
}

void WriteAll(const std::string& file, const uint8_t* data, size_t size) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Check(fd >= 0);
  while (size) {
    ssize_t n = ::write(fd, data, size);
    Check(n > 0);
    data += n;
    size -= size_t(n);
  }
  ::close(fd);
}

std::string ReadAll(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  Check(fd >= 0);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    Check(n > 0);
    text.append(buf, size_t(n));
  }
  ::close(fd);
  return text;
}

// What one key should hold: its path as first written, its sub-keys (in
// creation order, as first written) and values (folded name -> value).
struct Model {
  std::string written;
  std::vector<std::string> order;
  std::map<std::string, Value> values;
};

std::string Below(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "\\" + name;
}

void FileMode(const uint8_t* data, size_t size) {
  std::string file = Use("file");
  WriteAll(file, data, size);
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
    Check(refused && ReadAll(file) == std::string(reinterpret_cast<const char*>(data), size));
    return;
  }
  Check(SetString(Root::LocalMachine, "", "fuzz", "x"));
  Flush();
  Check(EnumSubKeys(Root::LocalMachine, "") == before);
  Check(QueryString(Root::LocalMachine, "", "fuzz") == std::string("x"));
  Flush();
}

void OpsMode(Input& in) {
  std::string file = Use("ops");
  ::unlink(file.c_str());
  // The current key's path as written and folded, with its ancestors'.
  std::vector<std::string> written{""}, folded{""};
  std::map<std::string, Model> keys;  // by folded path
  keys[""] = Model{};
  bool deepDone = false;
  for (int step = 0; step < 32 && in.more(); ++step) {
    uint8_t op = in.Byte();
    switch (op % 5) {
      case 0: {  // go down into a (new or existing) child
        std::string n = in.Name(false);
        if (written.size() <= kMaxKeyDepth) {
          std::string w = Below(written.back(), n), f = Below(folded.back(), Fold(n));
          bool created = CreateKey(Root::CurrentUser, w);
          auto [me, fresh] = keys.try_emplace(f);
          Check(created == fresh);
          if (fresh) {
            Model& parent = keys[folded.back()];
            parent.order.push_back(n);
            me->second.written = Below(parent.written, n);
          }
          written.push_back(std::move(w));
          folded.push_back(std::move(f));
        }
        break;
      }
      case 1:  // go up
        if (written.size() > 1) {
          written.pop_back();
          folded.pop_back();
        }
        break;
      case 2: {  // deep chain, at or beyond the limit: each of the four depths once a process, as
                 // the chain is the same every time and building it is costly under the sanitizers
        if (deepDone) break;
        deepDone = true;
        size_t pick = in.Byte() % 4;
        static bool depthTried[4];
        if (depthTried[pick]) break;
        depthTried[pick] = true;
        size_t depth = kMaxKeyDepth - 2 + pick;
        std::string p = "d";
        for (size_t i = 1; i < depth; ++i) p += "\\d";
        bool refused = false;
        try {
          CreateKey(Root::ClassesRoot, p);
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
        bool ok = v.type == Type::Dword ? SetDword(Root::CurrentUser, written.back(), v.name, v.dword)
                                        : SetString(Root::CurrentUser, written.back(), v.name, v.text);
        Check(ok);
        auto& m = keys[folded.back()].values;
        std::string f = Fold(v.name);
        auto it = m.find(f);
        if (it != m.end()) v.name = it->second.name;  // the first writing's case stays
        m[f] = std::move(v);
        break;
      }
      case 4: {  // delete a value by any case
        auto& m = keys[folded.back()].values;
        if (m.empty()) break;
        auto it = m.begin();
        std::advance(it, in.Byte() % m.size());
        std::string name = it->second.name;
        for (char& c : name)
          if (c >= 'a' && c <= 'z') c = char(c - 32);
        Check(DeleteValue(Root::CurrentUser, written.back(), name));
        m.erase(it);
        break;
      }
    }
  }
  // A fresh read of the saved text gives back everything.
  Flush();
  for (auto& [f, m] : keys) {
    if (!f.empty()) Check(KeyExists(Root::CurrentUser, m.written));
    Check(EnumSubKeys(Root::CurrentUser, m.written) == m.order);
    auto values = EnumValues(Root::CurrentUser, m.written);
    Check(values.size() == m.values.size());
    for (auto& v : values) {
      auto it = m.values.find(Fold(v.name));
      Check(it != m.values.end());
      Check(it->second.name == v.name && it->second.type == v.type);
      Check(v.type == Type::Dword ? v.dword == it->second.dword : v.text == it->second.text);
    }
  }
  Flush();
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
