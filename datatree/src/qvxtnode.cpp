// Tree nodes and the filter dialog.
#include "qvxt/qvxtnode.h"

#include "plat/admin/qmrtrace.h"
#include "qvxt/qvxtproxy.h"

namespace {
constexpr UINT kFilterDialog = 24201;
constexpr int kFilterEdit = 24202;
constexpr int kFilterOff = 24203;
// The string is allocated once and never deleted, so GetFilter can hand out a reference to it that
// stays valid until the process ends.
const QvxnString& EmptyText() {
  static const QvxnString* e = new QvxnString;
  return *e;
}
}  // namespace

QvxtFilterDialog::QvxtFilterDialog(CWnd* parent) : CDialog(kFilterDialog, parent) {}

BOOL QvxtFilterDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  QvxnString fmt;
  if (fmt.LoadMessage(10114, "QVX", 0)) {
    CString title;
    // The loaded message is the format string for the title; when it cannot be loaded, or the
    // result is empty, the caption from the dialog template stays.
    title.Format(fmt.GetString(), m_name.GetString());
    if (!title.IsEmpty()) SetWindowText(title);
  }
  return TRUE;
}

void QvxtFilterDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kFilterEdit, m_filter);
  DDX_Check(dx, kFilterOff, m_filterOff);
}

BOOL QvxtNode::Init(const QvxtProxy* type, const QvxtNode* parent, const QvxnString& displayName,
                    const YuqTreeContext* context) {
  m_type = type;
  m_parent = parent;
  m_displayName = displayName.IsEmpty() && type ? type->GetDisplayName() : displayName;
  if (!parent) QmrTrace("NOTE: Root node created: %s\n", m_displayName.GetString());
  if (context) m_context = *context;
  return TRUE;
}

const QvxnString& QvxtNode::GetInternalName() const { return GetProxy()->GetInternalName(); }

const QvxtProxy* QvxtNode::GetProxy() const {
  if (!m_type) QmrAssertFailedLine(__FILE__, __LINE__);
  return m_type;
}

// The cached path ends with this node's own entry. A later call pops that entry and adds it again,
// so a changed filter is picked up; the ancestors' entries are fetched through the parent only
// while the cache is empty. Init must have set a type first.
const YuqTreeContext& QvxtNode::GetNodeContext() const {
  if (!m_context.IsEmpty())
    m_context.PopNodeInfo();
  else if (m_parent)
    m_context = m_parent->GetNodeContext();
  m_context.AddNodeInfo(m_type->GetInternalName(), m_displayName, m_type->IsService() ? 1 : 0, GetFilter());
  return m_context;
}

const QvxnString& QvxtNode::GetFilter() const { return m_filterOff ? EmptyText() : m_filter; }

BOOL QvxtNode::SetFilter() {
  QvxtFilterDialog dlg;
  dlg.m_filter = m_filter;
  dlg.m_filterOff = m_filterOff;
  if (dlg.DoModal() != IDOK) return FALSE;
  // TRUE means the filter really changed, so OK without an edit counts as no change. Both flags
  // are reduced to zero or nonzero before they are compared.
  if (dlg.m_filter == m_filter && (dlg.m_filterOff != 0) == (m_filterOff != 0)) return FALSE;
  m_filter = dlg.m_filter;
  m_filterOff = dlg.m_filterOff;
  return TRUE;
}

int QvxtNode::GetFolderImage(int open, int currentImage) const {
  return m_type->GetFolderImage(open, GetFilter().IsEmpty() ? 0 : 1, currentImage);
}
