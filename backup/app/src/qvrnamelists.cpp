/*
 * Moves the current name between two list boxes, keeping both selections in step with the move.
 */
#include "qvrnamelists.h"

BOOL QvrAddCurrentName(CListBox* available, CListBox* chosen, CString& name) {
  const int at = available->GetCurSel();
  if (at < 0) return FALSE;
  available->GetText(at, name);
  const int there = chosen->FindStringExact(-1, name);
  // The equal name goes before the add, because deleting it afterwards could shift the index in
  // added and select the wrong row.
  if (there >= 0) chosen->DeleteString(UINT(there));
  const int added = chosen->AddString(name);
  available->SetCurSel(-1);
  chosen->SetCurSel(added);
  available->DeleteString(UINT(at));
  return TRUE;
}

BOOL QvrRemoveCurrentName(CListBox* chosen, CListBox* available, CString& name) {
  const int at = chosen->GetCurSel();
  if (at < 0) return FALSE;
  chosen->GetText(at, name);
  chosen->DeleteString(UINT(at));
  available->SetCurSel(available->AddString(name));
  return TRUE;
}
