/*
 * Turns an object type number into its display name. A flag of 1 gives the plural and any other
 * value the singular: type 39 is "Tables" with 1 and "Table" with 0 or 2.
 */
#include "plat/admin/qvoobject.h"

#include <map>
#include <utility>

CString QvoObject::QvoTypeToString(QvoType type, int flag) {
  // The table is built on the first call and only read after that, so calls from several threads
  // can share it.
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
      {23, {"Object Privilege", "Object Privileges"}},
      {39, {"Table", "Tables"}},
      {44, {"Package", "Packages"}},
      {45, {"Package Body", "Package Bodies"}},
      {46, {"Procedure", "Procedures"}},
      {47, {"Function", "Functions"}},
      {49, {"Sequence", "Sequences"}},
      {50, {"Snapshot", "Snapshots"}},
      {52, {"Synonym", "Synonyms"}},
      {54, {"View", "Views"}},
      {70, {"Object Type", "Object Types"}},
      {73, {"Array Type", "Array Types"}},
      {74, {"Table Type", "Table Types"}},
      {16387, {"Database", "Databases"}},
  };
  auto it = names.find(type);
  // A type that is not in the table, such as 5, still gets a general word instead of an empty
  // string.
  if (it == names.end()) return CString(flag == 1 ? "Objects" : "Object");
  return CString(flag == 1 ? it->second.second : it->second.first);
}
