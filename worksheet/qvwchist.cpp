/*
 * Shows the document's command history in a list and keeps the list in step while commands are
 * added. OnInitDialog finds the document through the active view and fills the list; later the
 * document calls Refresh after storing a command, and only the difference is applied. List rows
 * and history indexes run in parallel, so a selected row fetches its full text directly for
 * display, recall or dragging.
 */
#include "qvwchist.h"

#include <cstring>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/oledragdrop.h"
#include "qvwapp.h"
#include "qvwdoc.h"
#include "qvwmfrm.h"

// Null when the document writes to panes other than the main frame's, so callers must test it.
CQvwMfrm* QvwCmdHist::Frame() const { return doc_ ? dynamic_cast<CQvwMfrm*>(doc_->Panes()) : nullptr; }

BOOL QvwCmdHist::OnInitDialog() {
  QvxaDialog::OnInitDialog();
  if (!m_list.SubclassDlgItem(IDC_LIST, this)) QmrAssertFailedLine(__FILE__, __LINE__);
  m_list.m_owner = this;
  plat::ui::OnLeftButton(&m_list, [this](bool down, UINT flags, CPoint at) {
    if (down)
      m_list.OnLButtonDown(flags, at);
    else
      m_list.OnLButtonUp(flags, at);
  });
  // The history of the main window's active document.
  auto* view = dynamic_cast<CQvwView*>(GetView());
  doc_ = view ? view->GetDocument() : nullptr;
  if (!doc_) QmrAssertFailedLine(__FILE__, __LINE__);
  m_history = doc_ ? &doc_->GetHistory() : nullptr;
  // With nothing counted as shown, the first Refresh loads the whole history.
  m_commandsShown = 0;
  Refresh();
  return TRUE;
}

BOOL QvwCmdHist::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_LIST && code == LBN_SELCHANGE) {
    ShowSelected();
    return TRUE;
  }
  if ((id == IDC_LIST && code == LBN_DBLCLK) || (id == IDC_RECALL && code == BN_CLICKED)) {
    RecallSelected();
    return TRUE;
  }
  return QvxaDialog::OnCommand(wParam, lParam);
}

CString QvwCmdHist::ShortForm(const CString& command) {
  const int cr = command.Find('\r');
  // Only the first line is shown, and at most 80 characters of it; the dots tell that something
  // was left out.
  if (cr >= 0) return command.Left(cr).Left(80) + " ...";
  const int lf = command.Find('\n');  // a line end that came without its CR
  if (lf >= 0) return command.Left(lf).Left(80) + " ...";
  if (command.GetLength() > 80) return command.Left(80) + " ...";
  return command;
}

void QvwCmdHist::Refresh() {
  if (!m_history || !doc_) return;
  const int32_t total = doc_->m_commandsStored, capacity = doc_->m_historyCapacity;
  if (m_commandsShown > total) QmrAssertFailedLine(__FILE__, __LINE__);
  int first = 0, last = -1;
  if (total <= capacity) {
    first = m_commandsShown;
    last = total - 1;
  } else {
    // The history is full, so old rows leave at the top as new ones come in. With capacity 5,
    // total 8 and 6 already shown, d is 2: two rows are deleted and indexes 3 and 4 are added.
    const int32_t d = total - m_commandsShown;
    // None of the rows shown is still in the history, so the list is built anew.
    if (d >= capacity) {
      m_list.ResetContent();
      first = 0;
    } else {
      for (int i = 0; i < d; ++i) m_list.DeleteString(0);
      first = capacity - d;
    }
    last = capacity - 1;
  }
  for (int i = first; i <= last && i < m_history->GetSize(); ++i) m_list.AddString(ShortForm((*m_history)[i]));
  m_commandsShown = total;
  if (total > 0) {
    // The newest command is selected after each refresh, which also moves the selection away from
    // an older one.
    m_list.SetCurSel(m_list.GetCount() - 1);
    ShowSelected();
    GetDlgItem(IDC_RECALL)->EnableWindow(TRUE);
  } else {
    GetDlgItem(IDC_RECALL)->EnableWindow(FALSE);
  }
}

CString QvwCmdHist::GetCommandText(int index) const {
  // An index out of range, or a dialog without a history, gives an empty text.
  if (!m_history || index < 0 || index >= m_history->GetSize()) return {};
  return (*m_history)[index];
}

void QvwCmdHist::ShowSelected() {
  const int sel = m_list.GetCurSel();
  if (sel < 0) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return;
  }
  SetDlgItemText(IDC_FULL, GetCommandText(sel));
}

void QvwCmdHist::RecallSelected() {
  const int sel = m_list.GetCurSel();
  CQvwMfrm* frame = Frame();
  if (sel < 0 || !frame) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return;
  }
  frame->SetEntryText(QvxnString(GetCommandText(sel)));
}

void QvwHistoryList::OnLButtonDown(UINT, CPoint) {
  const int sel = GetCurSel();
  if (sel < 0 || !m_owner || !m_owner->Doc() || !m_owner->Doc()->App()) return;
  const CString text = m_owner->GetCommandText(sel);
  // One byte more than the text, so that the copy below brings the closing NUL with it.
  HGLOBAL block = GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE, size_t(text.GetLength()) + 1);
  char* p = static_cast<char*>(GlobalLock(block));
  std::memcpy(p, static_cast<const char*>(text), size_t(text.GetLength()) + 1);
  GlobalUnlock(block);
  COleDataSource source;
  source.CacheGlobalData(m_owner->Doc()->App()->GetDragFormat(), block);
  CRect start;
  GetWindowRect(&start);
  // Only a copy is offered, so a drop leaves the history as it was.
  source.DoDragDrop(DROPEFFECT_COPY, &start);
}

void QvwHistoryList::OnLButtonUp(UINT, CPoint) {
  if (QvxxUtility::IsWindows95() && m_owner) m_owner->ShowSelected();
}
