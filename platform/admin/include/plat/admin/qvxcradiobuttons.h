// A radio-button group put over one dialog control: the control's own text
// names the buttons ("Kilobytes|Megabytes"). A change of the chosen button is
// sent to the parent as notification QVXC_RB_CHANGED of the control's id.
#pragma once

#include "plat/api.h"
#include "plat/ui/cwnd.h"

#define QVXC_RB_CHANGED ((WORD)-10)

class PLAT_API QvxcRadioButtons : public CWnd {
 public:
  QvxcRadioButtons() = default;
  ~QvxcRadioButtons() override;
  // Builds the buttons from the control's text, split at "|" (or line ends);
  // the first button is chosen. FALSE when the control is not attached or
  // names fewer than two buttons.
  BOOL InitParseText();
  int GetCount() const { return count_; }
  // The chosen button (0 = first); -1 before InitParseText.
  int GetSelection() const;
  // Chooses a button without notifying; FALSE for an index out of range.
  BOOL SetSelection(int index);
  CString GetButtonText(int index) const;
  // Enables or disables the buttons (the group, not the control under it).
  void EnableButtons(BOOL enable);
  BOOL AreButtonsEnabled() const;
  // Enables or disables the buttons together with the control under them.
  BOOL EnableWindow(BOOL enable = TRUE);

 private:
  void* group_ = nullptr;  // the button group widget
  int count_ = 0;
};
