// The tree beside a view's query: schemas, below each its tables (each with
// its columns) and its views, fetched from the catalogue when a container
// opens. Showing, expanding, selecting and menus are the tree control's own;
// nothing can be dropped on this tree's instances.
#pragma once

#include "plat/admin/qvxcrtree.h"
#include "plat/admin/qvxcrtreectrl.h"
#include "qvos/qvos_api.h"

class QVOS_API QvosViewTree : public QvxcRtreeCtrl {
 public:
  QvosViewTree();
  ~QvosViewTree() override;

  // The four containers: the root "schemas" with "tables" (and "columns"
  // below it) and "views" below each schema.
  QvxcRtreeCtrlNode* BuildNodeList() override;
};

// The schemas, by administrator rights.
class QVOS_API QvosRtreeProxySchemas : public QvxcRtreeProxyCont {
 public:
  ~QvosRtreeProxySchemas() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                              CPoint point) override;
};

// The tables of the schema above, by the objects option.
class QVOS_API QvosRtreeProxyTables : public QvxcRtreeProxyCont {
 public:
  ~QvosRtreeProxyTables() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                              CPoint point) override;
};

// The views of the schema above.
class QVOS_API QvosRtreeProxyViews : public QvxcRtreeProxyCont {
 public:
  ~QvosRtreeProxyViews() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                              CPoint point) override;
};

// The columns of the table above, in the schema of the nearest schema above it.
class QVOS_API QvosRtreeProxyColumns : public QvxcRtreeProxyCont {
 public:
  ~QvosRtreeProxyColumns() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                              CPoint point) override;
};
