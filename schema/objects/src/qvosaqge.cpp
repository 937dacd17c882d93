/*
 * Runs the general property page of a queue, moving values between the dialog controls and the
 * queue object. InitializeDialog fills the controls, and from then on OnCommand passes each edit
 * to the queue and takes the modified state back from it. The counter filling_ suppresses that
 * path while the page itself writes to controls. The chosen queue table decides whether the
 * property sheet has a second page and whether a retry delay can be entered.
 */
#include "qvos/qvosaqge.h"

#include <climits>
#include <cstdio>
#include <string>

#include "plat/admin/qvopropertysheet.h"
#include "plat/sql/cowubses.h"
#include "qvos/qvosadvqueue.h"
#include "qvos/qvosident.h"
#include "qvos/qvosquery.h"
#include "qvospagesupport.h"

using namespace qvos::pagesupport;

namespace {

// These texts fill the unit lists and are also compared in QueueSeconds, so both places must use
// the same numbers.
constexpr UINT kMsgSeconds = 5010, kMsgMinutes = 5011, kMsgHours = 5012, kMsgDays = 5013;

// A missing result or row gives an empty text. The column is not checked.
CString Cell(const std::unique_ptr<QveDataSet>& rows, int row, int col) {
  return rows && row < rows->NumRows() ? CString(rows->GetItem(row, col)) : CString();
}

}  // namespace

namespace qvos {

// Converts an entered number and unit to seconds: 5 with minutes gives 300, 2 with days gives
// 172800. Blank text gives 0, an unknown unit counts as seconds, and text that is not an unsigned
// number is returned unchanged.
CString QueueSeconds(const CString& text, const CString& unit) {
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) return "0";
  CString digits;
  if (!UnsignedNumber(trimmed, digits)) return text;
  long long factor = 1;
  if (unit == Msg(kMsgMinutes))
    factor = 60;
  else if (unit == Msg(kMsgHours))
    factor = 3600;
  else if (unit == Msg(kMsgDays))
    factor = 86400;
  // A product beyond 32 bits stays as its decimal text, which the queue refuses.
  return Decimal(std::stoll(digits.str()) * factor);
}

}  // namespace qvos

QvosAQGeneralPage::QvosAQGeneralPage() : QvoPropertyPage(IDD_AQ_GENERAL) {}

QvosAQGeneralPage::QvosAQGeneralPage(QvosAdvQueue* queue) : QvoPropertyPage(IDD_AQ_GENERAL), queue_(queue) {
  if (queue_) {
    retries_ = queue_->GetMaxRetries();
    delay_ = queue_->GetRetryDelay();
    retention_ = queue_->GetRetention();
  }
}

QvosAQGeneralPage::~QvosAQGeneralPage() = default;

void QvosAQGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another type gives null here, which InitializeDialog and OnCommand test for.
  queue_ = dynamic_cast<QvosAdvQueue*>(object);
}

void QvosAQGeneralPage::DoDataExchange(CDataExchange* dx) {
  QvoPropertyPage::DoDataExchange(dx);
  // Writing to an edit control raises EN_CHANGE just as typing does. While the counter is above
  // zero, OnCommand does not pass such changes to the queue. It is a counter, not a flag, because
  // FillQueueTableList raises it again inside InitializeDialog.
  if (!dx->m_bSaveAndValidate) ++filling_;
  DDX_Control(dx, IDC_AQ_RETRIES_SPIN, retriesSpin_);
  DDX_Text(dx, IDC_AQ_RETRIES, static_cast<CString&>(retries_));
  DDX_Control(dx, IDC_AQ_DELAY_SPIN, delaySpin_);
  DDX_Text(dx, IDC_AQ_DELAY, static_cast<CString&>(delay_));
  DDX_Control(dx, IDC_AQ_RETENTION_SPIN, retentionSpin_);
  DDX_Text(dx, IDC_AQ_RETENTION, static_cast<CString&>(retention_));
  if (!dx->m_bSaveAndValidate) --filling_;
}

BOOL QvosAQGeneralPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosAQGeneralPage::InitializeDialog() {
  if (!queue_) return;
  QvosAdvQueue& q = *queue_;
  CoWubSes* s = q.GetSession();
  initialised_ = 1;
  ++filling_;
  retriesSpin_.SetRange(0, 32767);
  delaySpin_.SetRange(0, 32767);
  retentionSpin_.SetRange(0, 32767);

  // Owners.
  CComboBox* owners = Box(this, IDC_AQ_OWNER);
  owners->ResetContent();
  const bool dba = s && s->GetDBA();
  auto rows = qvos::Query(s, dba ? "SchemaListAdvQueue" : "SchemaListAdvQueue2M", {});
  for (int r = 0; rows && r < rows->NumRows(); ++r) owners->AddString(rows->GetItem(r, 0).c_str());
  // Without DBA rights the first listed owner is taken. A new queue that still has no schema then
  // gets the default. Both must happen before the selection and SetOwner below, which use the
  // result.
  if (!dba && q.GetSchemaName().IsEmpty() && rows && rows->NumRows() > 0) q.SetSchemaName(Cell(rows, 0, 0));
  if (q.IsCreating() && q.GetSchemaName().IsEmpty()) q.SetSchemaName(q.GetDefaultSchemaName());
  owners->SetCurSel(owners->FindStringExact(-1, q.GetSchemaName()));
  q.SetOwner(q.GetSchemaName());

  FillQueueTableList();

  for (UINT id : {IDC_AQ_DELAY_UNIT, IDC_AQ_RETENTION_UNIT}) {
    CComboBox* units = Box(this, id);
    units->ResetContent();
    for (UINT m : {kMsgSeconds, kMsgMinutes, kMsgHours, kMsgDays}) units->AddString(Msg(m));
    // Index 0 is seconds, with factor 1, so the delay and retention loaded below stand as the
    // queue gives them.
    units->SetCurSel(0);
  }

  SetDlgItemText(IDC_AQ_NAME, q.GetObjectName());
  SetDlgItemText(IDC_AQ_COMMENT, q.GetUserComment());
  const BOOL exception = q.IsQueueTypeException();
  CheckDlgButton(IDC_AQ_NORMAL, exception ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(IDC_AQ_EXCEPTION, exception ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_AQ_ENQ_ON, q.IsEnqueueEnabled() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_AQ_ENQ_OFF, q.IsEnqueueEnabled() ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(IDC_AQ_DEQ_ON, q.IsDequeueEnabled() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_AQ_DEQ_OFF, q.IsDequeueEnabled() ? BST_UNCHECKED : BST_CHECKED);
  // The enqueue controls are disabled for an exception queue, matching what OnCommand does when
  // the type is switched.
  if (exception) Enable(this, {IDC_AQ_ENQ_LABEL, IDC_AQ_ENQ_ON, IDC_AQ_ENQ_OFF}, FALSE);

  retries_ = q.GetMaxRetries();
  delay_ = q.GetRetryDelay();
  retention_ = q.GetRetention();
  SetDlgItemText(IDC_AQ_RETRIES, retries_);
  SetDlgItemText(IDC_AQ_DELAY, delay_);
  SetDlgItemText(IDC_AQ_RETENTION, retention_);

  // For an existing queue the identity, type and comment are locked. Retries, delay, retention and
  // the enqueue and dequeue switches are not in this list.
  if (!q.IsCreating())
    Enable(this,
           {IDC_AQ_TYPE_LABEL, IDC_AQ_NAME, IDC_AQ_NAME_LABEL, IDC_AQ_OWNER, IDC_AQ_OWNER_LABEL, IDC_AQ_QTABLE,
            IDC_AQ_QTABLE_LABEL, IDC_AQ_COMMENT, IDC_AQ_COMMENT_LABEL, IDC_AQ_NORMAL, IDC_AQ_EXCEPTION},
           FALSE);
  // Queues of a table with several subscribers have no retry delay.
  if (q.GetBaseNumPages() == 2) Enable(this, {IDC_AQ_DELAY_LABEL, IDC_AQ_DELAY, IDC_AQ_DELAY_UNIT}, FALSE);
  --filling_;
}

// Returns the number of pages allowed, not a flag: 2 when the table supports several subscribers,
// otherwise 1.
int QvosAQGeneralPage::AskMultipleSubscribers(const CString& table) {
  auto rows = qvos::Query(queue_->GetSession(), "DoesQTableSupportMultipleSubscribers", {table});
  int v = 0;
  QvxnString::ConvertToInteger(Cell(rows, 0, 0), v);
  return v != 0 ? 2 : 1;
}

void QvosAQGeneralPage::FillQueueTableList() {
  QvosAdvQueue& q = *queue_;
  CoWubSes* s = q.GetSession();
  CComboBox* tables = Box(this, IDC_AQ_QTABLE);
  ++filling_;
  tables->ResetContent();
  auto rows =
      qvos::Query(s, s && s->GetDBA() ? "NavSchemaAdvQueueTables" : "NavSchemaAdvQueueTables2M", {q.GetSchemaName()});
  for (int r = 0; rows && r < rows->NumRows(); ++r) tables->AddString(rows->GetItem(r, 0).c_str());
  // A new queue's table that the owner does not have (the schema its node
  // was made under) counts as none chosen yet.
  if (q.IsCreating() && !q.GetQueueTable().IsEmpty() && tables->FindStringExact(-1, q.GetQueueTable()) < 0)
    q.SetQueueTable("");
  // A new queue without a table takes the first one listed. The allowed page count must be set
  // before AdjustPages, which reads it.
  if (q.IsCreating() && q.GetQueueTable().IsEmpty()) {
    if (tables->GetCount() > 0) {
      tables->SetCurSel(0);
      const CString first = Selected(tables);
      q.SetQueueTable(first);
      q.SetNumAllowedPages(AskMultipleSubscribers(first));
      AdjustPages();
    }
  } else {
    // A table missing from the list gives -1, which leaves the box without a selection.
    tables->SetCurSel(tables->FindStringExact(-1, q.GetQueueTable()));
  }
  --filling_;
}

// Brings the sheet in line with the allowed page count. Allowed 2 with base 1 adds a page, allowed
// 1 with base 2 removes one, and equal counts change nothing.
void QvosAQGeneralPage::AdjustPages() {
  QvosAdvQueue& q = *queue_;
  QvoPropertySheet* sheet = GetPS();
  if (q.GetNumAllowedPages() == 2 && q.GetBaseNumPages() == 1) {
    q.SetNumPages(2);
    // If the sheet does not add the page, the count goes back to 1 so that it matches what is
    // shown.
    if (sheet && !sheet->AddNPages(1, 1)) q.SetNumPages(1);
  } else if (q.GetNumAllowedPages() == 1 && q.GetBaseNumPages() == 2) {
    q.SetNumPages(1);
    if (sheet) sheet->RemoveLastNPages(1);
  }
}

void QvosAQGeneralPage::OnOwnerChanged() {
  QvosAdvQueue& q = *queue_;
  const CString owner = Selected(Box(this, IDC_AQ_OWNER));
  q.SetSchemaName(owner);
  q.SetOwner(owner);
  // The old table belongs to the previous owner. Clearing it lets FillQueueTableList choose the
  // first table of the new one while the queue is being created.
  q.SetQueueTable("");
  FillQueueTableList();
}

void QvosAQGeneralPage::OnQueueTableChanged() {
  QvosAdvQueue& q = *queue_;
  const CString table = Selected(Box(this, IDC_AQ_QTABLE));
  const int allowed = AskMultipleSubscribers(table);
  // AdjustPages at the end compares this value with the current page count, so it has to be set
  // first.
  q.SetNumAllowedPages(allowed);
  Enable(this, {IDC_AQ_DELAY_LABEL, IDC_AQ_DELAY, IDC_AQ_DELAY_UNIT}, allowed == 2 ? FALSE : TRUE);
  q.SetQueueTable(table);
  AdjustPages();
}

CString QvosAQGeneralPage::SecondsFrom(UINT edit, UINT unitList, bool fromEdit, bool& skip) {
  CComboBox* units = Box(this, unitList);
  // An edit that changes while no unit is selected cannot be converted, so the caller is told to
  // skip it. A unit change comes from a selection and is not skipped.
  skip = fromEdit && units->GetCurSel() < 0;
  CString text;
  GetDlgItemText(int(edit), text);
  return qvos::QueueSeconds(text, Selected(units));
}

BOOL QvosAQGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Changes made by the page itself, or arriving without a queue, go straight to the base class.
  if (!queue_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosAdvQueue& q = *queue_;
  CString text;
  if (code == EN_CHANGE) GetDlgItemText(int(id), text);
  bool skip = false;
  if (code == EN_CHANGE && id == IDC_AQ_NAME) {
    q.SetQueueName(text);
  } else if (code == EN_CHANGE && id == IDC_AQ_COMMENT) {
    q.SetUserComment(text);
  } else if (code == BN_CLICKED && id == IDC_AQ_NORMAL) {
    q.SetQueueType(0);
    Enable(this, {IDC_AQ_ENQ_LABEL, IDC_AQ_ENQ_ON, IDC_AQ_ENQ_OFF}, TRUE);
  } else if (code == BN_CLICKED && id == IDC_AQ_EXCEPTION) {
    q.SetQueueType(1);
    Enable(this, {IDC_AQ_ENQ_LABEL, IDC_AQ_ENQ_ON, IDC_AQ_ENQ_OFF}, FALSE);
  } else if (code == BN_CLICKED && (id == IDC_AQ_ENQ_ON || id == IDC_AQ_ENQ_OFF)) {
    q.SetEnqueueEnabled(id == IDC_AQ_ENQ_ON ? 1 : 0);
  } else if (code == BN_CLICKED && (id == IDC_AQ_DEQ_ON || id == IDC_AQ_DEQ_OFF)) {
    q.SetDequeueEnabled(id == IDC_AQ_DEQ_ON ? 1 : 0);
  } else if (code == EN_CHANGE && id == IDC_AQ_RETRIES) {
    retries_ = text;
    // An emptied edit leaves the number as it was.
    if (initialised_ && !text.IsEmpty()) q.SetMaxRetries(text);
  } else if (code == EN_CHANGE && id == IDC_AQ_DELAY) {
    delay_ = text;
    // Unlike the retries, an emptied delay or retention is passed on, as 0.
    const CString secs = SecondsFrom(IDC_AQ_DELAY, IDC_AQ_DELAY_UNIT, true, skip);
    if (initialised_ && !skip) q.SetRetryDelayInSecs(secs);
  } else if (code == EN_CHANGE && id == IDC_AQ_RETENTION) {
    retention_ = text;
    const CString secs = SecondsFrom(IDC_AQ_RETENTION, IDC_AQ_RETENTION_UNIT, true, skip);
    if (initialised_ && !skip) q.SetRetentionInSecs(secs);
  } else if (code == CBN_SELCHANGE && id == IDC_AQ_DELAY_UNIT) {
    // The number in the edit stays and only its meaning changes: 2 switched from hours to days
    // goes from 7200 to 172800 seconds.
    q.SetRetryDelayInSecs(SecondsFrom(IDC_AQ_DELAY, IDC_AQ_DELAY_UNIT, false, skip));
  } else if (code == CBN_SELCHANGE && id == IDC_AQ_RETENTION_UNIT) {
    q.SetRetentionInSecs(SecondsFrom(IDC_AQ_RETENTION, IDC_AQ_RETENTION_UNIT, false, skip));
  } else if (code == CBN_SELCHANGE && id == IDC_AQ_OWNER) {
    OnOwnerChanged();
  } else if (code == CBN_SELCHANGE && id == IDC_AQ_QTABLE) {
    OnQueueTableChanged();
  } else {
    // Commands not handled here return early and so do not touch the page's modified state.
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  // The queue is asked each time, because an edit can also bring it back to an unmodified state.
  SetModified(q.IsModified());
  return TRUE;
}
