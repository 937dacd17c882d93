// File-backed registry store.
//
// One file holds the three roots. Key paths and value names compare
// case-insensitively (ASCII fold) and keep the case they were written with.
// Every change re-reads the file under an exclusive lock, applies itself and
// saves by write-and-rename, so concurrent writers in several processes lose
// no update. A damaged file is reported with its name and line and is never
// overwritten. Key and value names may hold any byte (the file escapes them).
#pragma once

#include "plat/api.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat::reg {

enum class Root { ClassesRoot, LocalMachine, CurrentUser };

// Registry value types, numbered as the system's callers know them.
enum class Type : uint32_t { String = 1, Dword = 4 };

struct PLAT_API Value {
  std::string name;  // as written
  Type type = Type::String;
  std::string text;   // String
  uint32_t dword = 0; // Dword
};

class PLAT_API RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keys nest at most this deep below their root; CreateKey refuses deeper
// paths with a RegistryError, and a file holding deeper keys is damaged.
inline constexpr size_t kMaxKeyDepth = 512;

// How often this process has parsed the registry file (the file is parsed
// again only when its contents changed); for tests and benchmarks.
PLAT_API uint64_t FileParses();

#ifdef TAMBER_REGISTRY_WRITE_BEHIND
// The fuzz build holds its changes in memory instead of saving each one
// (one process, the only writer of its files), and takes the tree it holds
// for the file. Flush saves what is held and lets go of the tree, so that the
// next query reads the file afresh. Held changes are also saved when another
// file is asked for; a change that fails drops them.
PLAT_API void Flush();
#endif

// While one lives on a thread, the queries that thread makes look at the
// registry file once: the first reads it (or finds it missing) and the rest
// take what it found, as a reader asking for several settings in a row
// wants; changes made meanwhile by the thread itself are seen, those of
// other threads and processes after it ends. Looks nest.
class PLAT_API OneLook {
 public:
  OneLook();
  ~OneLook();
  OneLook(const OneLook&) = delete;
  OneLook& operator=(const OneLook&) = delete;
};

// Path of the registry file: $TAMBER_REGISTRY, else $XDG_CONFIG_HOME/tamber/registry,
// else $HOME/.config/tamber/registry.
PLAT_API std::string RegistryFile();

// Root names as they appear in the file and in messages.
PLAT_API const char* RootName(Root root);
// Parses "HKEY_LOCAL_MACHINE" (and HKLM, HKCR, HKCU); nullopt when unknown.
PLAT_API std::optional<Root> ParseRoot(const std::string& name);

// Queries. A missing key or value answers nullopt / false / empty.
PLAT_API bool KeyExists(Root root, const std::string& path);
PLAT_API std::optional<Value> QueryValue(Root root, const std::string& path, const std::string& name);
// The value as text: a String as is, a Dword in decimal.
PLAT_API std::optional<std::string> QueryString(Root root, const std::string& path, const std::string& name);
PLAT_API std::optional<uint32_t> QueryDword(Root root, const std::string& path, const std::string& name);
// Sub-key names of a key in the order they were created; empty when the key is missing.
PLAT_API std::vector<std::string> EnumSubKeys(Root root, const std::string& path);
PLAT_API std::vector<Value> EnumValues(Root root, const std::string& path);

// Changes. CreateKey creates every missing key on the path and answers true
// when the key was new. Set* create no key: they answer false when the key is
// missing (callers that want it created call CreateKey first). A path deeper
// than kMaxKeyDepth throws RegistryError.
PLAT_API bool CreateKey(Root root, const std::string& path);
PLAT_API bool SetString(Root root, const std::string& path, const std::string& name, const std::string& text);
PLAT_API bool SetDword(Root root, const std::string& path, const std::string& name, uint32_t value);
PLAT_API bool DeleteValue(Root root, const std::string& path, const std::string& name);
// Deletes a key with everything below it; false when it is missing.
PLAT_API bool DeleteKey(Root root, const std::string& path);

// A key opened by path, for callers that read or write several values of it.
class PLAT_API Key {
 public:
  // Opens an existing key; never creates one.
  static std::optional<Key> Open(Root root, const std::string& path);
  // Opens the key, creating it (and its parents) when missing.
  static Key Create(Root root, const std::string& path);

  Root root() const { return root_; }
  const std::string& path() const { return path_; }

  std::optional<std::string> QueryString(const std::string& name) const;
  std::optional<uint32_t> QueryDword(const std::string& name) const;
  bool SetString(const std::string& name, const std::string& text) const;
  bool SetDword(const std::string& name, uint32_t value) const;
  bool DeleteValue(const std::string& name) const;
  std::vector<std::string> SubKeys() const;
  std::vector<Value> Values() const;

 private:
  Key(Root root, std::string path) : root_(root), path_(std::move(path)) {}
  Root root_;
  std::string path_;
};

}  // namespace plat::reg
