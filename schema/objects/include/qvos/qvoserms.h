// The compile-error list of stored code: a modeless dialog (template 9325)
// with a three-column list of line, column and message text, read once from
// the server when its window is made. A message of several lines is spread
// over several rows.
#pragma once

#include "plat/admin/qvxclistwidget.h"
#include "plat/ui/cdialog.h"
#include "qvos/qvos_api.h"

class QvosPQGeneralPage;

// One row of a compile-error list: line (column 0), column (1), text (2).
class QVOS_API QvosErrorMsgRowItem : public QvxcRowItem {
 public:
  QvosErrorMsgRowItem() : QvxcRowItem(-1, 0) {}
  void SetLine(LPCTSTR line) { line_ = line; }
  void SetColumn(LPCTSTR column) { column_ = column; }
  void SetText(LPCTSTR text) { text_ = text; }
  CString GetTextData(int column) override;

 private:
  CString line_, column_, text_;
};

class QVOS_API QvosErrorMessageDialog : public CDialog {
 public:
  explicit QvosErrorMessageDialog(QvosPQGeneralPage* owner);
  ~QvosErrorMessageDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvxcListWidget& GetList() { return list_; }

 private:
  QvosPQGeneralPage* owner_;
  QvxcListWidget list_;
};

namespace qvos {
// Appends the rows of one error: its text cut at line feeds, the first row
// with line and column; empty later segments and an empty text give none.
QVOS_API void AppendErrorRows(QvxcListWidget& list, const CString& line, const CString& column, const CString& text);
}  // namespace qvos
