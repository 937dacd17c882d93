// The tree proxies of the older utility's navigator: tablespaces, datafiles
// (of a tablespace or all), redo log groups and their members, archived logs
// and control files. The tablespace and datafile nodes read the "V$" forms
// of their queries while the database is mounted and not open; the redo log
// nodes add the create and drop commands to their context menus.
#pragma once

#include "plat/admin/qvxcrtree.h"

// Context-menu commands of the redo log nodes.
enum : UINT {
  WVK_CMD_CREATE_REDO_GROUP = 30396,
  WVK_CMD_DROP_REDO_GROUP = 30397,
  WVK_CMD_CREATE_REDO_MEMBER = 30398,
  WVK_CMD_DROP_REDO_MEMBER = 30399,
};

class WvkRtreeProxyTSBackup : public QvxcRtreeProxyCont {
 public:
  ~WvkRtreeProxyTSBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                              CPoint point) override;
  int AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) override { return 0; }
  int AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) override { return 0; }
};

class WvkRtreeProxyDFBackup : public QvxcRtreeProxyCont {
 public:
  ~WvkRtreeProxyDFBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override = 0;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                              CPoint point) override;
  int AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) override { return 0; }
  int AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) override { return 0; }

 protected:
  // "NavDatafiles" or, while mounted, "NavDatafilesV$" for the tablespace pattern.
  short FetchDatafiles(QveDataSet** rows, QvxcRtreeCtrlNode* node, const CString& tablespace);
};

class WvkRtreeProxyDF_AllBackup : public WvkRtreeProxyDFBackup {
 public:
  ~WvkRtreeProxyDF_AllBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
};

class WvkRtreeProxyDF_TSBackup : public WvkRtreeProxyDFBackup {
 public:
  ~WvkRtreeProxyDF_TSBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
};

class WvkRtreeProxyRDGBackup : public QvxcRtreeProxyCont {
 public:
  ~WvkRtreeProxyRDGBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) override { return 0; }
  int AddToRightMenu(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu) override;
  int AddToRightMenuChildInst(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu) override;
};

class WvkRtreeProxyRDMBackup : public QvxcRtreeProxyCont {
 public:
  ~WvkRtreeProxyRDMBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) override { return 0; }
  int AddToRightMenu(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu) override;
  int AddToRightMenuChildInst(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu) override;
};

// No children: never asks the session.
class WvkRtreeProxyArchiveLogBackup : public QvxcRtreeProxyCont {
 public:
  ~WvkRtreeProxyArchiveLogBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) override { return 0; }
  int AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) override { return 0; }
  int AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) override { return 0; }
};

class WvkRtreeProxyCFBackup : public QvxcRtreeProxyCont {
 public:
  ~WvkRtreeProxyCFBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) override { return 0; }
  int AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) override { return 0; }
  int AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) override { return 0; }
};
