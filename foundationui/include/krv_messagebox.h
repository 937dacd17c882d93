// The family's message box: a text with an icon, up to three buttons chosen
// by a style word, and a detail area with the pending numbered messages (and,
// on request, the start log).
#pragma once

#include "zkgui_api.h"

#include "plat/ui/cdialog.h"
#include "plat/ui/crichedit.h"
#include "zkst_string.h"

// The answer of a box as the repository manager reads it.
enum krvmgr_msgstatus_t {
  KRVMGR_MSG_ABORT = 2,
  KRVMGR_MSG_IGNORE = 3,
  KRVMGR_MSG_RETRY = 4,
  KRVMGR_MSG_CANCEL = 5,
  KRVMGR_MSG_CONTINUE = 6,
  KRVMGR_MSG_OK = 7,
  KRVMGR_MSG_YES = 8,
  KRVMGR_MSG_NO = 9,
};

class ZKGUI_API KRV_MessageBox : public CDialog {
 public:
  // Builds the box and shows it modally.
  KRV_MessageBox(long number, int style, long statusNumber);
  KRV_MessageBox(ZKST_String text, int style, long statusNumber);
  // An empty box that is not shown.
  KRV_MessageBox();
  ~KRV_MessageBox() override = default;

  unsigned Status() const { return m_status; }
  // The status number given to the constructor.
  long StatusNumber() const { return m_statusNumber; }
  const ZKST_String& MessageText() const { return m_detail; }
  void MessageText(const ZKST_String& text) { m_detail = text; }
  int OptionSet(int bits) const { return static_cast<int>(m_style & bits); }
  // The system icon shown (32513 error, 32514 question, 32515 warning, 32516 information).
  int IconId() const { return m_icon; }
  static void Load_title(long number);
  static krvmgr_msgstatus_t MessageBoxA(const ZKST_String& text, long style);
  static krvmgr_msgstatus_t MapStatus(unsigned id);

  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange*) override {}

  static ZKST_String m_title;

 private:
  void DisplayMessageBox();
  void GetMessages();
  void GetStartLogFile();
  void SetButtons();
  void AddButton(int id);
  // The message text's size in static 1003's font: the widest line by the sum of the line heights.
  CSize GetMessageSize();
  void Layout();
  void OnMaxtextEdit();

  ZKST_String m_text;
  long m_statusNumber = 0;
  int m_count = 0;
  int m_firstLeft = 0, m_lastRight = 0;
  int m_buttonIds[3] = {1000, 1001, 1002};
  unsigned m_status = 3;
  long m_style = 0;
  ZKST_String m_detail;
  int m_icon = 0;
  CFont m_detailFont;
};

class ZKGUI_API KRVUI_MessageBox {
 public:
  virtual ~KRVUI_MessageBox() = default;
  virtual krvmgr_msgstatus_t MessageBoxA(const ZKST_String& text, long style) {
    return KRV_MessageBox::MessageBoxA(text, style);
  }
  virtual KRVUI_MessageBox* Clone() const { return new KRVUI_MessageBox; }
};

// The raw id of the button pressed.
ZKGUI_API unsigned ZKMessageBox(long number, int style);
ZKGUI_API unsigned ZKMessageBox(const ZKST_String& text, int style);
