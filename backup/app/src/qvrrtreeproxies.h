// The tree proxies of the backup program's navigator: for each container
// of the recovery-tool tree (QvrRtreeProxy...) and of the file-copy tree
// (QvbRtreeProxy...), the named query that fetches its instances, the
// commands of its own menu and of its instances' menus, and its second
// drop test. The root's proxy and the jobs proxy serve every tree.
#pragma once

#include "plat/admin/qvxcrtree.h"

#define QVR_PROXY_COMMON_OVERRIDES                                                                             \
  DROPEFFECT DragOverChildInst(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,    \
                               CPoint point) override;                                                        \
  int AddToRightMenu(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu) override;                 \
  int AddToRightMenuChildInst(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu) override;

// The root: the group's own fetch; its menu offers the backup, restore and
// recover actions except with the older utility.
class QvrRtreeProxyDatabaseBackup : public QvxcRtreeProxyGroup {
 public:
  ~QvrRtreeProxyDatabaseBackup() override;
  QVR_PROXY_COMMON_OVERRIDES
};

class QvrRtreeProxyTSBackup : public QvxcRtreeProxyCont {
 public:
  ~QvrRtreeProxyTSBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
  QVR_PROXY_COMMON_OVERRIDES
};

// The datafiles of a tablespace or of every tablespace: the instance menu
// and the drop test; the subclasses fetch.
class QvrRtreeProxyDFBackup : public QvxcRtreeProxyCont {
 public:
  ~QvrRtreeProxyDFBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override = 0;
  QVR_PROXY_COMMON_OVERRIDES

 protected:
  short FetchDatafiles(const char* className, QveDataSet** rows, QvxcRtreeCtrlNode* node, const CString& pattern);
};

class QvrRtreeProxyDF_AllBackup : public QvrRtreeProxyDFBackup {
 public:
  ~QvrRtreeProxyDF_AllBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
};

class QvrRtreeProxyDF_TSBackup : public QvrRtreeProxyDFBackup {
 public:
  ~QvrRtreeProxyDF_TSBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
};

#define QVR_PROXY_CONT(name)                                  \
  class name : public QvxcRtreeProxyCont {                    \
   public:                                                    \
    ~name() override;                                         \
    short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override; \
    QVR_PROXY_COMMON_OVERRIDES                                \
  };

QVR_PROXY_CONT(QvrRtreeProxyRDGBackup)
QVR_PROXY_CONT(QvrRtreeProxyRDMBackup)
QVR_PROXY_CONT(QvrRtreeProxyArchiveLogBackup)
QVR_PROXY_CONT(QvrRtreeProxyCFBackup)
QVR_PROXY_CONT(QvrRtreeProxyChannelBackup)
QVR_PROXY_CONT(QvrRtreeProxyJobsBackup)
QVR_PROXY_CONT(QvbRtreeProxyCFBackup)
QVR_PROXY_CONT(QvbRtreeProxyTSBackup)
QVR_PROXY_CONT(QvbRtreeProxyRDGBackup)
QVR_PROXY_CONT(QvbRtreeProxyRDMBackup)

class QvbRtreeProxyDFBackup : public QvxcRtreeProxyCont {
 public:
  ~QvbRtreeProxyDFBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override = 0;
  QVR_PROXY_COMMON_OVERRIDES
};

class QvbRtreeProxyDF_AllBackup : public QvbRtreeProxyDFBackup {
 public:
  ~QvbRtreeProxyDF_AllBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
};

class QvbRtreeProxyDF_TSBackup : public QvbRtreeProxyDFBackup {
 public:
  ~QvbRtreeProxyDF_TSBackup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
};

#undef QVR_PROXY_CONT
