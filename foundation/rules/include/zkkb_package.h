// A package of external functions: its library and its entry, which
// registers the package's functions when the package is enabled.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkel_element.h"
#include "zkst_string.h"

using zkkb_package_entry_fn = void (*)();

// A package library declares its packages: it exports one C function named
// "zkkb_package_entries" that answers its table, ended by a null name.
// Only a package of that table is ever set up; no other function of a
// library is called.
//
//   extern "C" MYLIB_API const zkkb_package_decl* zkkb_package_entries() {
//     static const zkkb_package_decl table[] = {{"mypkg", &mypkg}, {nullptr, nullptr}};
//     return table;
//   }
struct zkkb_package_decl {
  const char* name;
  zkkb_package_entry_fn entry;
};
using zkkb_package_entries_fn = const zkkb_package_decl* (*)();
inline constexpr const char kZkkbPackageEntries[] = "zkkb_package_entries";

class ZKFC_API ZKKB_Package : public ZKEL_Element {
 public:
  ZKKB_Package() = default;
  ZKKB_Package(const ZKKB_Package& o) = default;
  ZKKB_Package& operator=(const ZKKB_Package& o) = default;
  ZKEL_Element* Clone() const override { return new ZKKB_Package(*this); }

  int32_t loaded = 0;       // 1 when the engine loaded the library and must free it
  void* module = nullptr;
  ZKST_String package_name; // also the name of the entry
  ZKST_String library_name; // as given
  zkkb_package_entry_fn entry = nullptr;
};
