#include "qvos/qvoserms.h"

#include <memory>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvospq.h"
#include "qvos/qvospqge.h"

CString QvosErrorMsgRowItem::GetTextData(int column) {
  switch (column) {
    case 0:
      return line_;
    case 1:
      return column_;
    case 2:
      return text_;
    default:
      QmrAssertFailedLine("qvoserms", __LINE__);
      return CString();
  }
}

namespace qvos {

void AppendErrorRows(QvxcListWidget& list, const CString& line, const CString& column, const CString& text) {
  const std::string& t = text.str();
  if (t.empty()) return;
  size_t pos = 0;
  bool first = true;
  while (pos < t.size()) {
    const size_t lf = t.find('\n', pos);
    const size_t end = lf == std::string::npos ? t.size() : lf;
    auto row = std::make_unique<QvosErrorMsgRowItem>();
    bool any = false;
    if (first) {
      row->SetLine(line);
      row->SetColumn(column);
      any = true;
    }
    if (end > pos) {
      row->SetText(CString(t.substr(pos, end - pos)));
      any = true;
    }
    if (any) list.InsertRow(-1, row.release());
    first = false;
    if (lf == std::string::npos) break;
    pos = lf + 1;
  }
}

}  // namespace qvos

QvosErrorMessageDialog::QvosErrorMessageDialog(QvosPQGeneralPage* owner) : owner_(owner) {}

QvosErrorMessageDialog::~QvosErrorMessageDialog() {
  if (owner_) owner_->OnErrorMsgDelete();
  list_.DestroyWindow();
}

BOOL QvosErrorMessageDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  CRect rect;
  if (CWnd* frame = GetDlgItem(IDC_PQ_ERRORLIST)) {
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    frame->ShowWindow(SW_HIDE);
  }
  list_.Create(rect, WS_VISIBLE, this, IDC_PQ_ERRORLIST);
  QvxnString heading;
  heading.LoadMessage(6069, "QVS", 0);
  list_.InsertColumn(heading, 1, -1, 6);
  heading.LoadMessage(6070, "QVS", 0);
  list_.InsertColumn(heading, 1, -1, 6);
  heading.LoadMessage(6071, "QVS", 0);
  list_.InsertColumn(heading, 1, 0, 255);
  QvosPLSQLObject* unit = owner_ ? owner_->GetPLSQLObject() : nullptr;
  QveDataSet* rows = nullptr;
  try {
    if (unit && unit->GetSession()) {
      QveParamSet p;
      p.AddItem(unit->GetSchemaName().str());
      p.AddItem(unit->GetObjectName().str());
      p.AddItem(unit->GetPLSQLObjectType(0).str());
      p.AddItem("1");
      p.AddItem("999999");
      unit->GetSession()->DoDataSQLAction("GetErrors", &rows, &p, nullptr);
      for (int r = 0; rows && r < rows->NumRows(); ++r)
        qvos::AppendErrorRows(list_, CString(rows->GetItem(r, 0)), CString(rows->GetItem(r, 1)),
                              CString(rows->GetItem(r, 2)));
    }
  } catch (const std::exception& e) {
    // The list stays as filled so far.
    QmrTrace("GetErrors: %s\n", e.what());
  }
  delete rows;
  list_.SizeToFitAllRows(-1, 1, 0);
  return TRUE;
}

void QvosErrorMessageDialog::OnOK() {
  if (owner_)
    owner_->DestroyErrorMsgDialog();
  else
    CDialog::OnOK();
}

void QvosErrorMessageDialog::OnCancel() {
  if (owner_)
    owner_->DestroyErrorMsgDialog();
  else
    CDialog::OnCancel();
}

void QvosErrorMessageDialog::PostNcDestroy() {
  if (owner_)
    delete this;
  else
    CDialog::PostNcDestroy();
}

BOOL QvosErrorMessageDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_PQ_ERRORLIST && HIWORD(wParam) == BN_CLICKED) return TRUE;  // answered, nothing else
  return CDialog::OnCommand(wParam, lParam);
}
