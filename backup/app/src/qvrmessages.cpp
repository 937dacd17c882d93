/*
 * Looks up numbered message texts and shows message boxes; every box overload ends in one helper
 * that fills the request and differs only in the message number it passes.
 */
#include "qvrmessages.h"

#include "plat/ui/messagebox.h"
#include "plat/ui/trace.h"

QvxnString GetAppMessage(UINT number) {
  QvxnString text;
  if (!text.LoadMessage(number, "QVR", 0))
    plat::ui::Trace("GetAppMessage: the message file \"QVR\" has no message " + std::to_string(number));
  return text;
}

namespace {
int Show(LPCTSTR text, UINT style, UINT helpContext, UINT number) {
  plat::ui::MessageBoxRequest m;
  m.text = text ? text : "";
  m.style = style;
  m.helpId = helpContext;
  m.messageNumber = number;
  // An answer of 0 means no box came up, so the same request goes out a second time; a second 0
  // reaches the caller, who must not take it for a button.
  int r = plat::ui::ShowMessageBox(m);
  if (r == 0) r = plat::ui::ShowMessageBox(m);
  return r;
}
}  // namespace

int AppMessageBox(LPCTSTR text, UINT style, UINT helpContext) { return Show(text, style, helpContext, 0); }

int AppMessageBox(const QvxnString& text, UINT style, UINT helpContext) {
  return Show(text, style, helpContext, text.GetMessageNumber());
}

int AppMessageBox(const CString& text, UINT style, UINT helpContext, UINT number) {
  return Show(text, style, helpContext, number);
}
