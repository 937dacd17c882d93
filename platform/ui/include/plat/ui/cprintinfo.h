// Printing of views: what one print or preview of a view is about (its pages,
// whether it is a preview), the framework's print dialog, and the print
// recorder. Nothing reaches a printer: each print or preview of a view is
// recorded as a job with what the view drew on each page.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

#include "plat/ui/cwnd.h"

// The framework's standard print commands.
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109

// One print or preview of a view, from the preparation to the last page.
struct PLAT_API CPrintInfo {
  // The pages are 1-based; a maximum of 0xFFFF means not known, and then
  // only the first page prints unless the view keeps m_bContinuePrinting.
  void SetMinPage(UINT page) { minPage_ = page; }
  void SetMaxPage(UINT page) { maxPage_ = page; }
  UINT GetMinPage() const { return minPage_; }
  UINT GetMaxPage() const { return maxPage_; }
  // The range asked for: all pages.
  UINT GetFromPage() const { return minPage_; }
  UINT GetToPage() const { return maxPage_; }

  BOOL m_bDirect = FALSE;   // printed without the print dialog
  BOOL m_bPreview = FALSE;  // a print preview
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CRect m_rectDraw;  // the page's printable area, in the printer's units
  void* m_lpUserData = nullptr;

 private:
  UINT minPage_ = 1;
  UINT maxPage_ = 0xFFFF;
};

namespace plat::ui {

// The printer's page in its units (a hundredth of an inch: letter size).
inline constexpr int kPrintPageWidth = 850;
inline constexpr int kPrintPageHeight = 1100;

// The framework's print dialog before a print: IDOK to print, IDCANCEL.
// Under the modal responder (ExpectPrintDialog, answered with Answer(IDOK)
// or Answer(IDCANCEL)) no window shows; with a window system it asks; with
// none it cannot be shown and answers IDCANCEL.
PLAT_API int ShowPrintDialog(CWnd* parent, const std::string& title);

// One recorded print or preview of a view.
struct PLAT_API PrintJob {
  std::string view;  // the view's run-time class name
  const void* source = nullptr;  // the view itself (only compared)
  bool preview = false;
  bool direct = false;
  std::vector<std::vector<DrawOp>> pages;  // what the view drew on each page
  // The texts drawn on a page, in order (empty past the last page).
  std::vector<std::string> Texts(size_t page) const;
};

PLAT_API void RecordPrintJob(const PrintJob& job);
// The jobs recorded so far, in order.
PLAT_API std::vector<PrintJob> PrintJobs();
PLAT_API void ClearPrintJobs();

}  // namespace plat::ui
