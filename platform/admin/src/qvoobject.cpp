#include "plat/admin/qvoobject.h"

#include <map>
#include <utility>

CString QvoObject::QvoTypeToString(QvoType type, int flag) {
  static const std::map<QvoType, std::pair<const char*, const char*>> names = {
      {2, {"Control File", "Control Files"}},
      {3, {"Channel", "Channels"}},
      {4, {"Job", "Jobs"}},
      {6, {"Stored Script", "Stored Scripts"}},
      {9, {"Redo Log Group", "Redo Log Groups"}},
      {10, {"Redo Log Member", "Redo Log Members"}},
      {11, {"Archived Logs", "Archived Logs"}},
      {12, {"Archived Log", "Archived Logs"}},
      {18, {"Tablespace", "Tablespaces"}},
      {19, {"Datafile", "Datafiles"}},
      {16387, {"Database", "Databases"}},
  };
  auto it = names.find(type);
  if (it == names.end()) return CString(flag == 1 ? "Objects" : "Object");
  return CString(flag == 1 ? it->second.second : it->second.first);
}
