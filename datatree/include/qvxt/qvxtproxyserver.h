// The process-wide registry of node types, and the library's shared objects.
#pragma once

#include "qvxt/qvxt_api.h"

#include "plat/admin/qvxciconlist.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"

class QvxtProxy;

class QVXT_API QvxtProxyServer {
 public:
  // Starts the type registry on the structure key (base\Structure). A process
  // uses one key; a different key later is a caller error, reported, and the
  // registry starts over on the new key.
  static BOOL Init(const QvxnString& structureKey);
  static const QvxtProxy* GetProxy(const QvxnString& typeName);
  static void InsertProxy(const QvxnString& name, QvxtProxy* proxy);
  static BOOL DeleteProxy(const QvxnString& name);
  static BOOL GetInternalNameList(CStringArray* names);
  static const QvxnString& GetStructureKey();
  // The shared icon list (made on first use) and its count of built-in images.
  static QvxcIconList* GetIconList();
  static int GetBuiltInImageCount();
  // The names of a key's sub-keys in order; FALSE when the key cannot be opened.
  static BOOL GetSubKeyList(const QvxnString& key, CStringArray* names);
};
