// Message boxes. A box goes to the modal responder when a test installed it,
// to the window system when there is one, and otherwise to standard error,
// where it takes its default button.
#pragma once

#include "plat/api.h"

#include <functional>
#include <string>
#include <vector>

#include "plat/ui/types.h"

namespace plat::ui {

struct PLAT_API MessageBoxRequest {
  std::string text;
  std::string caption;
  UINT style = MB_OK;
  UINT helpId = 0;
  UINT messageNumber = 0;  // 0: taken from a leading "CODE-NNNNN:" of the text, when present
};

// The window-system backend: answers the box, or returns 0 when it cannot show one.
using MessageBoxBackend = std::function<int(const MessageBoxRequest&)>;
PLAT_API void SetMessageBoxBackend(MessageBoxBackend backend);

// Shows the box; the answer is one of its buttons (IDOK, IDCANCEL, IDYES, IDNO ...).
PLAT_API int ShowMessageBox(const MessageBoxRequest& request);

// The buttons a style shows, in order, and the default one.
PLAT_API std::vector<int> ButtonsOf(UINT style);
PLAT_API int DefaultButtonOf(UINT style);
// The number of a leading "CODE-NNNNN:" in a message text; 0 when absent.
PLAT_API UINT LeadingMessageNumber(const std::string& text);

// Help requests are recorded, not shown.
struct PLAT_API HelpRequest {
  std::string file;
  UINT command = 0;
  DWORD data = 0;
};
PLAT_API void RecordHelpRequest(const HelpRequest& request);
PLAT_API std::vector<HelpRequest> HelpRequests();
PLAT_API void ClearHelpRequests();

// The application name used as the caption of boxes without one.
PLAT_API void SetAppName(const std::string& name);
PLAT_API const std::string& AppName();

}  // namespace plat::ui

PLAT_API int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The prompt is the resource string of that id.
PLAT_API int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = (UINT)-1);
