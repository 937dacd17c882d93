/*
 * Two dialog pages that edit one QvosTrigger through a shared pointer: the general page covers
 * names, table, body and enabled state, the timing page covers events, columns and row-level
 * options. InitializeDialog copies the trigger into the controls, and OnCommand brings edits back
 * by calling a setter and then its change check. While initializing_ is set, OnCommand passes
 * notifications to the base class, so filling a control does not count as editing. The timing page
 * depends on choices made on the general page and refreshes itself in OnSetActive.
 */
#include "qvos/qvostrpg.h"

#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostr.h"

namespace {

CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

CString SelectedText(CWnd* page, UINT id) {
  CComboBox* c = Combo(page, id);
  CString text;
  // No selection gives -1 and so an empty text. The list entry is read because during
  // CBN_SELCHANGE the edit part of the box still holds the old text.
  if (c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), text);
  return text;
}

// Column 0 of every row of a named query; a refusal of the server ends the
// list where it is.
template <class Add>
void FillFrom(CoWubSes* session, const char* action, std::initializer_list<CString> params, Add add) {
  // Names added before a refusal stay in the list; exceptions of other types pass through to the
  // caller.
  try {
    auto rows = qvos::Query(session, action, params);
    for (int r = 0; rows && r < rows->NumRows(); ++r) add(CString(rows->GetItem(r, 0)));
  } catch (const COleDispatchException&) {
  }
}

}  // namespace

// ---- the general page ----

QvosTRGeneralPage::QvosTRGeneralPage(QvosTrigger* trigger) : QvoPropertyPage(IDD_TR_GENERAL), trigger_(trigger) {}

QvosTRGeneralPage::~QvosTRGeneralPage() = default;

void QvosTRGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object that is not a QvosTrigger gives null here, and InitializeDialog and OnCommand then
  // leave the trigger handling out.
  trigger_ = dynamic_cast<QvosTrigger*>(object);
}

BOOL QvosTRGeneralPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvosTRGeneralPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

void QvosTRGeneralPage::FillUsers(UINT id) {
  CComboBox* list = Combo(this, id);
  list->ResetContent();
  QveParamSet none;
  auto rows = qvos::Query(trigger_->GetSession(), "UserList", none);
  for (int r = 0; rows && r < rows->NumRows(); ++r) list->AddString(rows->GetItem(r, 0).c_str());
}

void QvosTRGeneralPage::FillTables() {
  CComboBox* list = Combo(this, IDC_TR_TABLE);
  list->ResetContent();
  if (trigger_->GetTabSchema().IsEmpty()) return;
  // INSTEAD OF triggers stand on views, the others on tables, so the timing must be set in the
  // trigger before this runs.
  const char* action = trigger_->GetBeforeAfterInstead() == QvosTrigger::kInsteadOf ? "ViewList" : "AllTableList";
  FillFrom(trigger_->GetSession(), action, {trigger_->GetTabSchema(), "*_%", "*"},
           [&](const CString& name) { list->AddString(name); });
}

void QvosTRGeneralPage::InitializeDialog() {
  if (!trigger_) return;
  // SetDlgItemText on an edit box sends EN_CHANGE at once; without this flag OnCommand would store
  // the text as if the user had typed it.
  initializing_ = 1;
  QvosTrigger& t = *trigger_;
  const BOOL creating = t.IsCreating();
  SetDlgItemText(IDC_TR_NAME, t.GetObjectName());
  FillUsers(IDC_TR_OWNER);
  if (creating && t.GetSchemaName().IsEmpty()) t.SetTriggerSchema(t.GetDefaultSchemaName());
  Combo(this, IDC_TR_OWNER)->SelectString(-1, t.GetSchemaName());
  FillUsers(IDC_TR_TABOWNER);
  Combo(this, IDC_TR_TABOWNER)->SelectString(-1, t.GetTabSchema());
  FillTables();
  Combo(this, IDC_TR_TABLE)->SelectString(-1, t.GetTable());
  const bool onView = t.GetBeforeAfterInstead() == QvosTrigger::kInsteadOf;
  CheckDlgButton(IDC_TR_ONTABLE, onView ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(IDC_TR_ONVIEW, onView ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TR_REPLACE, t.GetReplace() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TR_ENABLED, t.GetEnabled() ? BST_CHECKED : BST_UNCHECKED);
  // A multi-line edit box breaks lines at carriage return plus line feed, so the body passes
  // through InsertCR first.
  SetDlgItemText(IDC_TR_BODY, QvxnString::InsertCR(t.GetTriggerBody()));
  // What identifies the trigger and where it stands can be chosen while creating; afterwards only
  // the body and the enabled state are open on this page.
  for (UINT id :
       {IDC_TR_NAME, IDC_TR_OWNER, IDC_TR_TABOWNER, IDC_TR_TABLE, IDC_TR_ONTABLE, IDC_TR_ONVIEW, IDC_TR_REPLACE})
    GetDlgItem(id)->EnableWindow(creating);
  GetDlgItem(IDC_TR_ENABLED)->EnableWindow(!creating);
  GetDlgItem(IDC_TR_BODY)->EnableWindow(TRUE);
  initializing_ = 0;
}

BOOL QvosTRGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!trigger_ || initializing_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosTrigger& t = *trigger_;
  CString text;
  if (id == IDC_TR_NAME && code == EN_CHANGE) {
    GetDlgItemText(id, text);
    // SetTriggerName and SetTriggerSchema call UpdateModified themselves on success, so no change
    // check follows them.
    t.SetTriggerName(text);
  } else if (id == IDC_TR_OWNER && code == CBN_SELCHANGE) {
    t.SetTriggerSchema(SelectedText(this, id));
  } else if (id == IDC_TR_TABOWNER && code == CBN_SELCHANGE) {
    // The table and the update columns belong to the old schema, so both are cleared. FillTables
    // has to come after SetTabSchema because it reads the schema from the trigger.
    t.SetTabSchema(SelectedText(this, id));
    t.CheckTabSchemaModified();
    t.SetTable("");
    t.CheckTableModified();
    FillTables();
    t.GetUpdColumns()->RemoveAll();
    t.CheckUpdColumnsModified();
  } else if (id == IDC_TR_TABLE && code == CBN_SELCHANGE) {
    t.SetTable(SelectedText(this, id));
    t.CheckTableModified();
    t.GetUpdColumns()->RemoveAll();
    t.CheckUpdColumnsModified();
  } else if (id == IDC_TR_REPLACE && code == BN_CLICKED) {
    t.SetReplace(IsDlgButtonChecked(id) == BST_CHECKED);
    t.CheckReplaceModified();
  } else if (id == IDC_TR_ENABLED && code == BN_CLICKED) {
    t.SetEnabled(IsDlgButtonChecked(id) == BST_CHECKED);
    t.CheckEnabledModified();
  } else if (id == IDC_TR_BODY && code == EN_CHANGE) {
    GetDlgItemText(id, text);
    t.SetTriggerBody(text);
    t.CheckBodyModified();
  } else if (id == IDC_TR_ONTABLE && code == BN_CLICKED) {
    // The timing test keeps a click on the option already in force from wiping the table. Leaving
    // INSTEAD OF needs another timing, and kBefore is taken; the timing page can change it to
    // kAfter.
    if (IsDlgButtonChecked(id) == BST_CHECKED && t.GetBeforeAfterInstead() == QvosTrigger::kInsteadOf) {
      t.SetBeforeAfterInstead(QvosTrigger::kBefore);
      t.CheckTimingModified();
      t.SetTable("");
      t.CheckTableModified();
      FillTables();
    }
  } else if (id == IDC_TR_ONVIEW && code == BN_CLICKED) {
    if (IsDlgButtonChecked(id) == BST_CHECKED && t.GetBeforeAfterInstead() != QvosTrigger::kInsteadOf) {
      t.SetBeforeAfterInstead(QvosTrigger::kInsteadOf);
      t.CheckTimingModified();
      t.SetTable("");
      t.CheckTableModified();
      FillTables();
      // The timing page disables the column list and the condition for INSTEAD OF, so values left
      // here could no longer be edited there yet might still reach the statement.
      t.GetUpdColumns()->RemoveAll();
      t.CheckUpdColumnsModified();
      t.SetCondition("");
      t.CheckConditionModified();
    }
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  // Read after the change checks, which have just recomputed it; for a trigger being created
  // UpdateModified leaves it at 0.
  SetModified(t.IsModified());
  return TRUE;
}

// ---- the timing page ----

QvosTRTimingPage::QvosTRTimingPage(QvosTrigger* trigger) : QvoPropertyPage(IDD_TR_TIMING), trigger_(trigger) {}

QvosTRTimingPage::~QvosTRTimingPage() = default;

void QvosTRTimingPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  trigger_ = dynamic_cast<QvosTrigger*>(object);
}

BOOL QvosTRTimingPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvosTRTimingPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

void QvosTRTimingPage::ShowTiming() {
  const QvosTrigger::TriggerTimingT timing = trigger_->GetBeforeAfterInstead();
  CheckDlgButton(IDC_TR_INSTEADOF, timing == QvosTrigger::kInsteadOf ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TR_BEFORE, timing == QvosTrigger::kBefore ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TR_AFTER, timing == QvosTrigger::kAfter ? BST_CHECKED : BST_UNCHECKED);
  // Shown but not clickable: INSTEAD OF follows from choosing a view on the general page.
  GetDlgItem(IDC_TR_INSTEADOF)->EnableWindow(FALSE);
  GetDlgItem(IDC_TR_BEFORE)->EnableWindow(timing != QvosTrigger::kInsteadOf);
  GetDlgItem(IDC_TR_AFTER)->EnableWindow(timing != QvosTrigger::kInsteadOf);
}

// Refills the list with the table's columns. It stays empty and disabled unless the update event
// is on and the timing is BEFORE or AFTER. The flag tells whether the trigger's own columns are
// then selected; with false the list comes up with no selection.
void QvosTRTimingPage::RebuildColumns(bool selectTriggerColumns) {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TR_COLUMNS));
  list->ResetContent();
  QvosTrigger& t = *trigger_;
  if (!t.GetUpdate() || t.GetBeforeAfterInstead() == QvosTrigger::kInsteadOf) {
    list->EnableWindow(FALSE);
    return;
  }
  FillFrom(t.GetSession(), "ColumnList", {t.GetTabSchema(), t.GetTable()},
           [&](const CString& name) { list->AddString(name); });
  list->EnableWindow(TRUE);
  if (!selectTriggerColumns) return;
  CStringList* columns = t.GetUpdColumns();
  for (POSITION p = columns->GetHeadPosition(); p;) {
    // A column that the list does not have is passed over here and stays in the trigger.
    const int at = list->FindStringExact(-1, columns->GetNext(p));
    if (at >= 0) list->SetSel(at, TRUE);
  }
}

void QvosTRTimingPage::ShowRowLevel() {
  QvosTrigger& t = *trigger_;
  // ReferencingClause and WhenClause give nothing for a statement trigger, so the three boxes are
  // closed without row level. INSTEAD OF closes the condition box as well.
  const bool row = t.GetForEachRow() != 0;
  GetDlgItem(IDC_TR_REFOLD)->EnableWindow(row);
  GetDlgItem(IDC_TR_REFNEW)->EnableWindow(row);
  GetDlgItem(IDC_TR_CONDITION)->EnableWindow(row && t.GetBeforeAfterInstead() != QvosTrigger::kInsteadOf);
}

void QvosTRTimingPage::InitializeDialog() {
  if (!trigger_) return;
  initializing_ = 1;
  QvosTrigger& t = *trigger_;
  ShowTiming();
  CheckDlgButton(IDC_TR_INSERT, t.GetInsert() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TR_DELETE, t.GetDelete() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TR_UPDATE, t.GetUpdate() ? BST_CHECKED : BST_UNCHECKED);
  RebuildColumns(true);
  CheckDlgButton(IDC_TR_FOREACHROW, t.GetForEachRow() ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(IDC_TR_REFOLD, t.GetRefOld());
  SetDlgItemText(IDC_TR_REFNEW, t.GetRefNew());
  SetDlgItemText(IDC_TR_CONDITION, t.GetCondition());
  ShowRowLevel();
  initializing_ = 0;
}

// A timing or table chosen on the general page since this page was shown.
BOOL QvosTRTimingPage::OnSetActive() {
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  if (!trigger_) return TRUE;
  // Switching to a view on the general page empties the condition and changes the timing in the
  // trigger, while the controls here would still show the old values.
  initializing_ = 1;
  ShowTiming();
  RebuildColumns(true);
  SetDlgItemText(IDC_TR_CONDITION, trigger_->GetCondition());
  GetDlgItem(IDC_TR_CONDITION)
      ->EnableWindow(trigger_->GetForEachRow() && trigger_->GetBeforeAfterInstead() != QvosTrigger::kInsteadOf);
  initializing_ = 0;
  return TRUE;
}

BOOL QvosTRTimingPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!trigger_ || initializing_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosTrigger& t = *trigger_;
  CString text;
  const bool checked = IsDlgButtonChecked(id) == BST_CHECKED;
  if ((id == IDC_TR_BEFORE || id == IDC_TR_AFTER) && code == BN_CLICKED) {
    if (checked) t.SetBeforeAfterInstead(id == IDC_TR_BEFORE ? QvosTrigger::kBefore : QvosTrigger::kAfter);
    t.CheckTimingModified();
  } else if (id == IDC_TR_INSTEADOF && code == BN_CLICKED) {
    return TRUE;
  } else if (id == IDC_TR_INSERT && code == BN_CLICKED) {
    t.SetInsert(checked);
    t.CheckInsertModified();
  } else if (id == IDC_TR_DELETE && code == BN_CLICKED) {
    t.SetDelete(checked);
    t.CheckDeleteModified();
  } else if (id == IDC_TR_UPDATE && code == BN_CLICKED) {
    t.SetUpdate(checked);
    t.CheckUpdateModified();
    initializing_ = 1;
    RebuildColumns(false);
    initializing_ = 0;
  } else if (id == IDC_TR_COLUMNS && code == LBN_SELCHANGE) {
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TR_COLUMNS));
    CStringList* columns = t.GetUpdColumns();
    // Rebuilt whole, in the order of the list box. CompareLists ignores order, so loaded B, A and
    // selected A, B count as unchanged.
    columns->RemoveAll();
    for (int i = 0; i < list->GetCount(); ++i) {
      if (!list->GetSel(i)) continue;
      list->GetText(i, text);
      columns->AddTail(text);
    }
    t.CheckUpdColumnsModified();
  } else if (id == IDC_TR_FOREACHROW && code == BN_CLICKED) {
    t.SetForEachRow(checked);
    t.CheckForEachRowModified();
    if (!checked) {
      // The EN_CHANGE sent by these three calls must not reach the branch below; the trigger's
      // values are cleared explicitly afterwards, with a check for each.
      initializing_ = 1;
      SetDlgItemText(IDC_TR_REFNEW, "");
      SetDlgItemText(IDC_TR_REFOLD, "");
      SetDlgItemText(IDC_TR_CONDITION, "");
      initializing_ = 0;
      t.SetRefNew("");
      t.CheckRefNewModified();
      t.SetRefOld("");
      t.CheckRefOldModified();
      t.SetCondition("");
      t.CheckConditionModified();
    }
    ShowRowLevel();
  } else if ((id == IDC_TR_REFOLD || id == IDC_TR_REFNEW || id == IDC_TR_CONDITION) && code == EN_CHANGE) {
    GetDlgItemText(id, text);
    if (id == IDC_TR_REFOLD) {
      t.SetRefOld(text);
      t.CheckRefOldModified();
    } else if (id == IDC_TR_REFNEW) {
      t.SetRefNew(text);
      t.CheckRefNewModified();
    } else {
      t.SetCondition(text);
      t.CheckConditionModified();
    }
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  SetModified(t.IsModified());
  return TRUE;
}
