// The backup program's message helpers: a text of its message file "QVR" by
// number, and a message box that is tried once more when it cannot be shown.
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/types.h"

// The text of message number of "QVR". A number the file lacks gives
// "QVR-NNNNN" and traces that the message is missing.
QvxnString GetAppMessage(UINT number);

// The framework's message box; when it answers 0 (not shown) the same box is
// tried once more and that answer is returned.
int AppMessageBox(LPCTSTR text, UINT style, UINT helpContext);
int AppMessageBox(const QvxnString& text, UINT style, UINT helpContext);
// A text built from messages: number names the message it starts with.
int AppMessageBox(const CString& text, UINT style, UINT helpContext, UINT number = 0);
