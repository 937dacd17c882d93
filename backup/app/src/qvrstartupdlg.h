// The start-up dialog (template 46): the picture of the server's release,
// the choice between the release's tool and operating-system copies, and
// whether to remember it.
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/cdialog.h"

class QvrDoc;

#define QVR_IDD_STARTUP 46
#define QVR_IDC_STARTUP_PICTURE 7505
#define QVR_IDC_STARTUP_TOOL 7375
#define QVR_IDC_STARTUP_COPIES 7487
#define QVR_IDC_STARTUP_REMEMBER 7306

class QvrStartupDlg : public CDialog {
 public:
  QvrStartupDlg(QvrDoc* doc, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Paints the document's start-up picture into the picture control.
  void OnPaint();

  int m_choice = 0;  // 0 the tool, 1 copies
  BOOL m_remember = FALSE;
  QvxnString m_optionText;
  QvxnString m_pictureName;

 private:
  QvrDoc* doc_;
};
