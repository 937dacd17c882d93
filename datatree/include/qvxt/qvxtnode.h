// The node that every item of the navigator tree carries, and its filter dialog.
#pragma once

#include "qvxt/qvxt_api.h"

#include "plat/admin/qvxnstring.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/cobject.h"
#include "yuq/yuqtreecontext.h"

class QvxtProxy;

class QVXT_API QvxtFilterDialog : public CDialog {
 public:
  explicit QvxtFilterDialog(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  CString m_filter;
  BOOL m_filterOff = FALSE;
  CString m_name;
};

class QVXT_API QvxtNode : public CObject {
 public:
  QvxtNode() = default;
  ~QvxtNode() override = default;

  BOOL Init(const QvxtProxy* type, const QvxtNode* parent, const QvxnString& displayName,
            const YuqTreeContext* context);
  const QvxnString& GetDisplayName() const { return m_displayName; }
  const QvxnString& GetInternalName() const;
  const QvxtProxy* GetProxy() const;
  const YuqTreeContext& GetNodeContext() const;
  const QvxnString& GetFilter() const;
  // Opens the filter dialog; TRUE when the user changed the filter.
  BOOL SetFilter();
  int GetFolderImage(int open, int currentImage) const;
  // The stored filter text and switch (whatever the switch says).
  const QvxnString& GetFilterText() const { return m_filter; }
  BOOL IsFilterOff() const { return m_filterOff; }
  void SetFilterValues(const QvxnString& text, BOOL off) {
    m_filter = text;
    m_filterOff = off;
  }

 protected:
  const QvxtNode* GetParent() const { return m_parent; }

 private:
  QvxnString m_displayName;
  QvxnString m_filter;
  BOOL m_filterOff = FALSE;
  const QvxtProxy* m_type = nullptr;
  const QvxtNode* m_parent = nullptr;
  mutable YuqTreeContext m_context;
};
