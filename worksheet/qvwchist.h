// The command history dialog: the last commands of the document's history in
// short form, newest last; the selected one in full; recalled into the entry
// pane by the button or a double click, or dragged there.
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "plat/ui/controls.h"
#include "plat/admin/qvxadialog.h"

class CQvwDoc;
class CQvwMfrm;
class QvwCmdHist;

class QvwHistoryList : public CListBox {
 public:
  // The left button went down on the list (after the list selected the line):
  // drags the selected command.
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  QvwCmdHist* m_owner = nullptr;
};

class QvwCmdHist : public QvxaDialog {
 public:
  enum { IDD = 10422, IDC_LIST = 10001, IDC_FULL = 10002, IDC_RECALL = 10003 };
  QvwCmdHist() : QvxaDialog(IDD) {}

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

  void Refresh();
  void ShowSelected();
  void RecallSelected();
  CString GetCommandText(int index) const;
  // The line the list shows for a command.
  static CString ShortForm(const CString& command);

  // Members in the order of the design.
  int32_t m_commandsShown = 0;
  const CStringArray* m_history = nullptr;
  QvwHistoryList m_list;

  CQvwDoc* Doc() const { return doc_; }

 private:
  CQvwDoc* doc_ = nullptr;
  CQvwMfrm* Frame() const;
};
