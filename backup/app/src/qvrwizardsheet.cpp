/*
 * Lays out a wizard's button row from the right edge, giving each button the size of Next; other
 * sheets keep the base class's row.
 */
#include "qvrwizardsheet.h"

void QvrWizardSheet::CreateButtonRow() {
  QvoSessPropertySheet::CreateButtonRow();
  if (!IsWizard()) return;
  CWnd* next = GetButtonOnID(ID_WIZNEXT);
  if (!next) return;
  CRect size;
  next->GetWindowRect(&size);
  const int w = size.Width(), h = size.Height(), gap = 6;
  const CRect area = GetButtonArea();
  // With w 80 and a right edge of 400, Cancel spans 320 to 400, Next 234 to 314, Back 154 to 234
  // and Help 68 to 148.
  const CRect cancel(area.right - w, area.top, area.right, area.top + h);
  const CRect nextAt(cancel.left - gap - w, area.top, cancel.left - gap, area.top + h);
  const CRect backAt(nextAt.left - w, area.top, nextAt.left, area.top + h);
  PlaceRowButton(IDCANCEL, cancel);
  PlaceRowButton(ID_WIZNEXT, nextAt);
  PlaceRowButton(ID_WIZBACK, backAt);
  // Finish gets Next's rectangle, so it must stay hidden until Next has been moved away.
  PlaceRowButton(ID_WIZFINISH, nextAt);
  if (CWnd* finish = GetButtonOnID(ID_WIZFINISH)) finish->ShowWindow(SW_HIDE);
  if (GetButtonOnID(IDHELP)) {
    PlaceRowButton(IDHELP, CRect(backAt.left - gap - w, area.top, backAt.left - gap, area.top + h));
  }
}
