// The framework's OLE template server: it connects a document template to a
// program's class id and registers the class factories. No system registry
// is changed: what was asked is kept, in order, for the program and its tests.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

enum { OAT_INPLACE_SERVER = 0, OAT_SERVER = 1 };

class PLAT_API COleTemplateServer {
 public:
  void ConnectTemplate(const std::string& clsid, void* docTemplate, bool multiInstance);
  void UpdateRegistry(int serverType);
  static void RegisterAll();
  static void UpdateRegistryAll();
  // What was asked, in order ("ConnectTemplate {clsid} multi", "RegisterAll" ...).
  static std::vector<std::string>& Journal();
};
