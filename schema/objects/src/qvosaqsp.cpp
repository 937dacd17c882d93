/*
 * Lets the user edit a queue's subscribers and, on the second page class, the propagation
 * schedules of destinations. Grid rows carry addresses of agents or schedules held in the queue's
 * lists, and a blank last row takes a new entry. Grid events and dialog commands change those
 * objects, call UpdateSubscribers or UpdateSchedules, and then set the page's modified state from
 * the queue. The queue's current schedule ties the schedule grid to the edit fields, while
 * filling_ keeps the page's own writes from counting as user input. A constructor or SetObject
 * must supply the queue before InitializeDialog can fill anything.
 */
#include "qvos/qvosaqsp.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "qvos/qvosadvqueue.h"
#include "qvos/qvosaqagent.h"
#include "qvos/qvosident.h"
#include "qvos/qvosquery.h"
#include "qvosgridfont.h"
#include "qvospagesupport.h"

using namespace qvos::pagesupport;

namespace {

constexpr UINT kMsgSubscriber = 5002, kMsgAddress = 5006, kMsgDestination = 5007;
constexpr UINT kMsgLocal = 5008, kMsgDefaultAddress = 5009;
constexpr UINT kMsgSeconds = 5010, kMsgMinutes = 5011, kMsgHours = 5012;
constexpr UINT kMsgNoPropagation = 5017, kMsgPropagationTo = 5018;
constexpr UINT kMsgDeleteSubscriber = 3526, kMsgDeleteSchedule = 5029, kMsgDuplicateDestination = 5030;
constexpr UINT kStrNotScheduled = 42660;
constexpr const char* kLocal = "AQ$_LOCAL";

// The local database's text shown for "AQ$_LOCAL" and read back as it.
CString Destination(const CString& shown) { return shown == Msg(kMsgLocal) ? CString(kLocal) : shown; }
// Inverse of Destination. Schedules are looked up under kLocal while grids and labels show the
// message text, so convert before comparing. Any other name passes through both functions
// unchanged.
CString Shown(const CString& destination) { return destination == kLocal ? Msg(kMsgLocal) : destination; }

}  // namespace

// ---- plain page ----

QvosAQSubscriberPage::QvosAQSubscriberPage() : QvoPropertyPage(IDD_AQ_SUBSCRIBERS) {}

QvosAQSubscriberPage::QvosAQSubscriberPage(QvosAdvQueue* queue) : QvoPropertyPage(IDD_AQ_SUBSCRIBERS), queue_(queue) {}

QvosAQSubscriberPage::QvosAQSubscriberPage(QvosAdvQueue* queue, UINT templateId)
    : QvoPropertyPage(templateId), queue_(queue) {}

QvosAQSubscriberPage::~QvosAQSubscriberPage() { grid_.DestroyWindow(); }

void QvosAQSubscriberPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // The cast gives null for an object of another class, and most handlers test queue_ for that
  // before they work.
  queue_ = dynamic_cast<QvosAdvQueue*>(object);
}

// Left empty because the controls are read and written directly, not through data exchange.
void QvosAQSubscriberPage::DoDataExchange(CDataExchange*) {}

// The row item is a plain address, not an owning pointer; the agent itself sits in the queue's
// list. Null means a row out of range or the blank row, which never had an item set, and callers
// use that to tell a new entry from a loaded one.
QvosAQAgent* QvosAQSubscriberPage::AgentAt(long row) const {
  return row >= 0 && row < grid_.GetRowCount() ? reinterpret_cast<QvosAQAgent*>(grid_.GetRowItem(row)) : nullptr;
}

void QvosAQSubscriberPage::ApplyFont(CMmtx& grid) { qvos::detail::ClientFont(grid); }

// Takes 1 column for the plain page and 3 for the later one. Other methods compare the column
// count with kLink to learn whether address and link cells exist.
void QvosAQSubscriberPage::SetUpSubscriberGrid(long columns) {
  grid_.Attach(this, IDC_AQ_SUBGRID);
  grid_.SetUp(columns, 0);
  grid_.SetColumnKind(kName, CMmtx::kText);
  grid_.SetColumnHeading(kName, Msg(kMsgSubscriber));
  grid_.SetColumnWidth(kName, nameWidth_);
  ApplyFont(grid_);
  CMmtx::Events events;
  // Either text pointer may be null and is then passed on as an empty string.
  events.textChanged = [this](long c, long r, CString* o, CString* n) {
    OnCellChanged(c, r, o ? *o : CString(), n ? *n : CString());
  };
  events.rowChanged = [this](long) { OnSelectionChanged(); };
  events.rowDeleteKey = [this](long row) { OnDeleteKey(row); };
  grid_.SetEvents(events);
}

BOOL QvosAQSubscriberPage::OnInitDialog() {
  SetUpSubscriberGrid(1);
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvosAQSubscriberPage::OnSetActive() {
  if (queue_) {
    // A queue that allows exactly one page makes the grid read-only: editable_ becomes 0, the grid
    // window is disabled and OnCellChanged returns at once.
    editable_ = queue_->GetNumAllowedPages() != 1 ? 1 : 0;
    grid_.EnableWindow(editable_ ? TRUE : FALSE);
    RefreshNameEditing();
  }
  return QvoPropertyPage::OnSetActive();
}

// The counter is the row to insert at and is advanced by one on return, so a caller can pass the
// same variable for each agent and end with the index of the next free row.
void QvosAQSubscriberPage::PopulateSpreadSheetCtrl(QvosAQAgent* agent, long& counter) {
  const long row = counter;
  grid_.InsertRow(row);
  grid_.SetRowItem(row, reinterpret_cast<intptr_t>(agent));
  grid_.SetCellText(kName, row, agent->GetName());
  grid_.SetCellEditable(kName, row, false);
  if (grid_.GetColumnCount() > kLink) {
    grid_.SetCellText(kAddress, row, agent->GetStrippedAddress());
    if (agent->IsLinkProtocol()) {
      grid_.SetCellText(kLink, row, agent->GetLinkAddress());
    } else {
      grid_.SetCellText(kLink, row, "");
      // An agent without the link protocol has no destination, so its link cell is blank and
      // disabled, not merely locked.
      grid_.SetCellEnabled(kLink, row, false);
    }
    grid_.SetCellEditable(kAddress, row, false);
    grid_.SetCellEditable(kLink, row, false);
  }
  ++counter;
}

// Does nothing on a one-column grid or for a row outside the grid, so callers need not check which
// page they are on.
void QvosAQSubscriberPage::SetRowCells(long row, bool editable, bool setDefaults) {
  if (grid_.GetColumnCount() <= kLink || row < 0 || row >= grid_.GetRowCount()) return;
  if (setDefaults) {
    grid_.SetCellText(kAddress, row, Msg(kMsgDefaultAddress));
    grid_.SetCellText(kLink, row, Msg(kMsgLocal));
  }
  grid_.SetCellEditable(kAddress, row, editable);
  grid_.SetCellEditable(kLink, row, editable);
}

// For a queue being created the page's editable_ flag decides; for an existing one only a
// subscriber table that is not busy allows typing.
bool QvosAQSubscriberPage::NameEditAllowed() const {
  if (!queue_) return false;
  if (queue_->IsCreating()) return editable_ != 0;
  return queue_->IsSubscriberTableBusy() == 0;
}

// Names are typed only where a new subscriber may start: the trailing row,
// and the loaded rows' names are renamed only as the queue allows.
void QvosAQSubscriberPage::RefreshNameEditing() {
  const long n = grid_.GetRowCount();
  // A row that holds an agent stays locked even when NameEditAllowed is true, so names go into
  // blank rows.
  for (long r = 0; r < n; ++r) grid_.SetCellEditable(kName, r, NameEditAllowed() && !AgentAt(r));
}

// Rows are added in list order, and OnDeleteKey depends on that because it passes a row number as
// a list index. With three agents the rows are 0 to 2, and the blank row is 3.
void QvosAQSubscriberPage::InitializeDialog() {
  if (!queue_) return;
  grid_.RemoveAllRows();
  long counter = 0;
  QvosAQAgentList& list = queue_->Subscribers();
  for (POSITION p = list.GetHeadPosition(); p;) {
    auto* a = static_cast<QvosAQAgent*>(list.GetNext(p));
    // The qualified name runs this class's version on the later page too, so address and link
    // cells are filled along with the name.
    QvosAQSubscriberPage::PopulateSpreadSheetCtrl(a, counter);
  }
  grid_.InsertRow(counter);
  SetRowCells(counter, false, false);
  RefreshNameEditing();
}

// Handles a typed cell. A name in the blank row creates an agent, while an address or link edit
// goes to the agent already on that row.
void QvosAQSubscriberPage::OnCellChanged(long column, long row, const CString& oldText, const CString& newText) {
  if (!queue_ || !editable_) return;
  QvosAdvQueue& q = *queue_;
  QvosAQAgent* agent = AgentAt(row);
  if (column == kName) {
    if (!NameEditAllowed()) return;
    if (!agent) {
      CoWubSes* s = q.GetSession();
      short a = 0, b = 0, c = 0;
      // A missing session counts as release 0, so the agent is then built with 0 as its second
      // argument.
      const int release = s ? s->GetVersion(&a, &b, &c) : 0;
      agent = new QvosAQAgent(newText, release >= 7 ? 1 : 0);
      // Appending matches the position of the blank row, which keeps row numbers and list indexes
      // equal. The page does not delete the agent; the queue's list holds it from here on.
      q.Subscribers().AddTail(agent);
      grid_.SetRowItem(row, reinterpret_cast<intptr_t>(agent));
      // The typed row becomes a loaded one and a new blank row follows. A name typed in row 3
      // leaves its agent in row 3 and the blank row at 4.
      grid_.InsertRow(row + 1);
      q.SetMaybeAddedSubscribers(1);
      SetRowCells(row, true, true);
      SetRowCells(row + 1, false, true);
      RefreshNameEditing();
    } else {
      POSITION pos = q.Subscribers().FindByName(oldText);
      if (pos) {
        q.Subscribers().SetNameAt(pos, newText);
        // The item is read back from the list after the rename, so the row refers to the object
        // now at that position.
        grid_.SetRowItem(row, reinterpret_cast<intptr_t>(q.Subscribers().AgentAt(pos)));
      }
    }
  } else if (column == kAddress && agent) {
    agent->SetStrippedAddress(newText);
  } else if (column == kLink && agent) {
    agent->SetLinkAddress(newText);
  } else {
    // An address or link typed on a row without an agent has nothing to be stored in, so the queue
    // is not updated.
    return;
  }
  q.UpdateSubscribers();
  SetModified(q.IsModified());
}

// Only the first selected row counts. The blank row has no agent, so selecting it withdraws both
// the prompt and the permission to delete.
void QvosAQSubscriberPage::OnSelectionChanged() {
  if (promptShown_ & 1) {
    promptShown_ &= ~1;
    prompt_ = "";
  }
  const std::vector<long> rows = grid_.GetSelectedRows();
  if (!rows.empty() && AgentAt(rows.front())) {
    prompt_ = Msg(kMsgDeleteSubscriber);
    promptShown_ = 1;
    deletable_ = true;
  } else {
    promptShown_ = 0;
    deletable_ = false;
  }
}

// Ignores the row passed by the event and works on the selection, after OnSelectionChanged has set
// deletable_.
void QvosAQSubscriberPage::OnDeleteKey(long) {
  if (!queue_ || !deletable_) return;
  const std::vector<long> rows = grid_.GetSelectedRows();
  if (rows.empty() || !AgentAt(rows.front())) return;
  const long row = rows.front();
  // The list entry and the grid row go together; removing just one would shift every later row
  // against its list index.
  queue_->RemoveSubscriberFromList(int(row));
  grid_.DeleteRow(row);
  grid_.ClearSelection();
  deletable_ = false;
  prompt_ = "";
  promptShown_ = 0;
  SetModified(queue_->IsModified());
}

// The plain page handles no schedules, so there is nothing to update.
void QvosAQSubscriberPage::UpdatePropagationSection(long) {}

// ---- page of release code 7 and later ----

QvosAQ804SubscriberPage::QvosAQ804SubscriberPage() : QvosAQSubscriberPage(nullptr, IDD_AQ_SUBSCRIBERS_804) {}

QvosAQ804SubscriberPage::QvosAQ804SubscriberPage(QvosAdvQueue* queue)
    : QvosAQSubscriberPage(queue, IDD_AQ_SUBSCRIBERS_804) {}

QvosAQ804SubscriberPage::~QvosAQ804SubscriberPage() { schedGrid_.DestroyWindow(); }

// Counterpart of AgentAt for the schedule grid, with the same meaning of null.
QvosAQPropagation* QvosAQ804SubscriberPage::ScheduleAt(long row) const {
  return row >= 0 && row < schedGrid_.GetRowCount() ? reinterpret_cast<QvosAQPropagation*>(schedGrid_.GetRowItem(row))
                                                    : nullptr;
}

// The local entry comes first and is present even without a queue or when the query returns
// nothing.
void QvosAQ804SubscriberPage::FillLinkChoices(CStringArray& out) {
  out.Add(Msg(kMsgLocal));
  if (!queue_) return;
  auto rows = qvos::Query(queue_->GetSession(), "NavSchemaDBLinks", {CString("%")});
  for (int r = 0; rows && r < rows->NumRows(); ++r) out.Add(CString(rows->GetItem(r, 0)));
}

BOOL QvosAQ804SubscriberPage::OnInitDialog() {
  SetUpSubscriberGrid(3);
  grid_.SetColumnWidth(kName, 8);
  grid_.SetColumnKind(kAddress, CMmtx::kText);
  grid_.SetColumnHeading(kAddress, Msg(kMsgAddress));
  grid_.SetColumnWidth(kAddress, 10);
  CStringArray links;
  FillLinkChoices(links);
  grid_.SetColumnKind(kLink, CMmtx::kText);
  grid_.SetColumnHeading(kLink, Msg(kMsgDestination));
  grid_.SetColumnList(kLink, links);
  grid_.SetColumnWidth(kLink, 9);
  nameWidthPx_ = grid_.GetColumnPixelWidth(kName);
  addressWidth_ = grid_.GetColumnPixelWidth(kAddress);
  // The link column takes the width left over, so the other two must be sized and measured first.
  // With a cell area of 300, widths of 80 and 100 and a visible scroll bar of 16, it gets 104
  // pixels, but only if that is wider than it already is.
  linkWidth_ = grid_.GetCellAreaWidth() - nameWidthPx_ - addressWidth_ - (subScrollShown_ ? scrollWidth_ : 0);
  if (linkWidth_ > grid_.GetColumnPixelWidth(kLink)) grid_.SetColumnPixelWidth(kLink, short(linkWidth_));

  for (UINT id : {IDC_AQ_DURATION_UNIT, IDC_AQ_LATENCY_UNIT}) {
    CComboBox* units = Box(this, id);
    units->ResetContent();
    // The order fixes the indexes that FieldSeconds relies on: 0 for seconds, 1 for minutes and 2
    // for hours.
    for (UINT m : {kMsgSeconds, kMsgMinutes, kMsgHours}) units->AddString(Msg(m));
    units->SetCurSel(0);
  }

  schedGrid_.Attach(this, IDC_AQ_SCHEDGRID);
  schedGrid_.SetUp(1, 0);
  schedGrid_.SetColumnKind(0, CMmtx::kText);
  schedGrid_.SetColumnHeading(0, Msg(kMsgDestination));
  schedGrid_.SetColumnList(0, links);
  schedGrid_.SetColumnWidth(0, 27);
  destWidth_ = schedGrid_.GetCellAreaWidth() - (schedScrollShown_ ? scrollWidth_ : 0);
  if (destWidth_ > schedGrid_.GetColumnPixelWidth(0)) schedGrid_.SetColumnPixelWidth(0, short(destWidth_));
  ApplyFont(schedGrid_);
  CMmtx::Events events;
  // The fields are switched to the new row first, then the delete prompt is worked out from the
  // selection.
  events.rowChanged = [this](long row) {
    OnScheduleRowChanged(row);
    OnScheduleSelection();
  };
  events.textChanged = [this](long c, long r, CString* o, CString* n) {
    if (c == 0) OnScheduleCellChanged(r, o ? *o : CString(), n ? *n : CString());
  };
  events.rowDeleteKey = [this](long row) { OnScheduleDeleteKey(row); };
  schedGrid_.SetEvents(events);

  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosAQ804SubscriberPage::PopulateSpreadSheetCtrl(QvosAQAgent* agent, long& counter) {
  grid_.InsertRow(counter);
  grid_.SetRowItem(counter, reinterpret_cast<intptr_t>(agent));
  grid_.SetCellText(kName, counter, agent->GetName());
  grid_.SetCellEditable(kName, counter, false);
  ++counter;
}

void QvosAQ804SubscriberPage::PopulateScheduleSpreadSheetCtrl(QvosAQPropagation* schedule, long& counter) {
  schedGrid_.InsertRow(counter);
  schedGrid_.SetRowItem(counter, reinterpret_cast<intptr_t>(schedule));
  schedGrid_.SetCellText(0, counter, Shown(schedule->GetDestinationName()));
  schedGrid_.SetCellEditable(0, counter, false);
  ++counter;
}

// The base class rebuilds the subscriber grid first, then the schedule rows and their blank row
// are added. Finally the fields show the active row's schedule, or are cleared if that is the
// blank row.
void QvosAQ804SubscriberPage::InitializeDialog() {
  QvosAQSubscriberPage::InitializeDialog();
  if (!queue_) return;
  schedGrid_.RemoveAllRows();
  long counter = 0;
  QvosAQPropagationList& list = queue_->Schedules();
  for (POSITION p = list.GetHeadPosition(); p;) {
    auto* s = static_cast<QvosAQPropagation*>(list.GetNext(p));
    PopulateScheduleSpreadSheetCtrl(s, counter);
  }
  schedGrid_.InsertRow(counter);
  schedGrid_.SetCellEditable(0, counter, true);
  // Until this is set, OnCommand drops changes to the schedule fields.
  initialised_ = 1;
  QvosAQPropagation* active = ScheduleAt(schedGrid_.GetActiveRow());
  if (active)
    DisplaySchedule(active);
  else
    ClearScheduleFields();
}

// Makes the schedule current and copies it into the fields. Callers must have checked queue_ and
// pass a schedule that is not null.
void QvosAQ804SubscriberPage::DisplaySchedule(QvosAQPropagation* schedule) {
  queue_->SetCurrentSchedule(schedule);
  // Setting an edit's text raises EN_CHANGE, which OnCommand would otherwise write straight back
  // into the schedule. A counter is used instead of a flag so that guarded sections can nest.
  ++filling_;
  SetDlgItemText(IDC_AQ_START, schedule->GetStartTime());
  SetDlgItemText(IDC_AQ_NEXT, schedule->GetNextTime());
  SetDlgItemText(IDC_AQ_DURATION, schedule->GetDuration());
  SetDlgItemText(IDC_AQ_LATENCY, schedule->GetLatency());
  // The units return to seconds because FieldSeconds stores seconds. A duration typed as 5 minutes
  // is stored as 300 and has to be read as 300 seconds.
  Box(this, IDC_AQ_DURATION_UNIT)->SetCurSel(0);
  Box(this, IDC_AQ_LATENCY_UNIT)->SetCurSel(0);
  SetDlgItemText(IDC_AQ_DESTLABEL, Msg(kMsgPropagationTo) + " " + Shown(schedule->GetDestinationName()));
  --filling_;
}

// With no current schedule, OnCommand ignores edits in these fields, and OnPropagate falls back to
// the active subscriber's link.
void QvosAQ804SubscriberPage::ClearScheduleFields() {
  queue_->SetCurrentSchedule(nullptr);
  ++filling_;
  for (UINT id : {IDC_AQ_START, IDC_AQ_NEXT, IDC_AQ_DURATION, IDC_AQ_LATENCY}) SetDlgItemText(int(id), "");
  Box(this, IDC_AQ_DURATION_UNIT)->SetCurSel(0);
  Box(this, IDC_AQ_LATENCY_UNIT)->SetCurSel(0);
  SetDlgItemText(IDC_AQ_DESTLABEL, Msg(kMsgNoPropagation));
  --filling_;
}

// The two propagation buttons are not in this list, so the choice can still be reversed while the
// fields are disabled.
void QvosAQ804SubscriberPage::EnableScheduleControls(BOOL on) {
  Enable(this,
         {IDC_AQ_START, IDC_AQ_NEXT, IDC_AQ_DURATION, IDC_AQ_LATENCY, 1224, 1225, 1226, IDC_AQ_FIELDLABEL4,
          IDC_AQ_DURATION_UNIT, IDC_AQ_LATENCY_UNIT},
         on);
}

// Looks the schedule up again by destination and shows the list's own entry; the blank row clears
// the fields.
void QvosAQ804SubscriberPage::OnScheduleRowChanged(long row) {
  if (!queue_) return;
  QvosAQPropagation* s = ScheduleAt(row);
  POSITION pos = s ? queue_->Schedules().FindByDestination(Destination(s->GetDestinationName())) : nullptr;
  if (pos)
    DisplaySchedule(queue_->Schedules().ScheduleAt(pos));
  else
    ClearScheduleFields();
}

// Typing in the blank row creates a schedule, and changing a loaded row moves its schedule to the
// new destination. Both store the converted name, so the local text is kept as kLocal.
void QvosAQ804SubscriberPage::OnScheduleCellChanged(long row, const CString& oldText, const CString& newText) {
  if (!queue_ || !editable_) return;
  QvosAdvQueue& q = *queue_;
  const CString dest = Destination(newText);
  // Only an entry that is still scheduled counts as a duplicate. The cell is emptied before the
  // message appears, and the lists stay as they were.
  if (POSITION dup = q.Schedules().FindByDestination(dest); dup && q.Schedules().ScheduleAt(dup)->IsScheduled() == 1) {
    schedGrid_.SetCellText(0, row, "");
    ClearScheduleFields();
    QvxnString m;
    m.LoadMessage(kMsgDuplicateDestination, "QVS", 0);
    QvxnMsgDlg(m).DoModal(MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!ScheduleAt(row)) {
    auto* s = new QvosAQPropagation(dest);
    q.Schedules().AddTail(s);
    schedGrid_.SetRowItem(row, reinterpret_cast<intptr_t>(s));
    // Once the row has a schedule its destination is locked, and the next row becomes the blank
    // one.
    schedGrid_.SetCellEditable(0, row, false);
    DisplaySchedule(s);
    schedGrid_.InsertRow(row + 1);
    schedGrid_.SetCellEditable(0, row + 1, true);
  } else {
    POSITION pos = q.Schedules().FindByDestination(Destination(oldText));
    if (pos) {
      q.Schedules().SetDestinationAt(pos, dest);
      QvosAQPropagation* s = q.Schedules().ScheduleAt(pos);
      schedGrid_.SetRowItem(row, reinterpret_cast<intptr_t>(s));
      DisplaySchedule(s);
    }
  }
  q.UpdateSchedules();
  SetModified(q.IsModified());
}

void QvosAQ804SubscriberPage::OnScheduleSelection() {
  const std::vector<long> rows = schedGrid_.GetSelectedRows();
  if (!rows.empty() && ScheduleAt(rows.front())) {
    prompt_ = Msg(kMsgDeleteSchedule);
    schedDeletable_ = true;
  } else {
    schedDeletable_ = false;
  }
}

// Switches the schedule off instead of taking it out of the queue's list; only the grid row goes.
// Schedule rows therefore need not match list positions, unlike subscriber rows, and must be
// resolved through ScheduleAt or by destination.
void QvosAQ804SubscriberPage::OnScheduleDeleteKey(long) {
  if (!queue_ || !schedDeletable_) return;
  QvosAdvQueue& q = *queue_;
  const std::vector<long> rows = schedGrid_.GetSelectedRows();
  if (rows.empty()) return;
  const long row = rows.front();
  QvosAQPropagation* s = ScheduleAt(row);
  if (!s) return;
  s->SetScheduled(0, q.IsCreating());
  q.UpdateSchedules();
  schedGrid_.DeleteRow(row);
  schedGrid_.ClearSelection();
  schedDeletable_ = false;
  // The row above takes over the display. Deleting row 2 shows row 1, and deleting row 0 shows
  // what has moved up into row 0, which may be the blank row.
  const long shown = row > 0 ? row - 1 : 0;
  QvosAQPropagation* next = ScheduleAt(shown);
  if (next)
    DisplaySchedule(next);
  else
    ClearScheduleFields();
  SetModified(q.IsModified());
}

// Turns propagation on for the current schedule. If there is none, the destination comes from the
// active subscriber's link, and without such a link nothing happens. OnCommand has already checked
// queue_.
void QvosAQ804SubscriberPage::OnPropagate() {
  QvosAdvQueue& q = *queue_;
  QvosAQPropagation* s = q.GetCurrentSchedule();
  if (!s) {
    QvosAQAgent* agent = AgentAt(grid_.GetActiveRow());
    if (!agent || agent->GetLinkAddress().IsEmpty()) return;
    const CString dest = Destination(agent->GetLinkAddress());
    POSITION pos = q.Schedules().FindByDestination(dest);
    // An entry that exists is used again, even one switched off earlier, so the destination does
    // not get a second schedule.
    if (pos) {
      s = q.Schedules().ScheduleAt(pos);
    } else {
      s = new QvosAQPropagation(dest);
      q.Schedules().AddTail(s);
    }
    DisplaySchedule(s);
  }
  s->SetScheduled(1, q.IsCreating());
  EnableScheduleControls(TRUE);
  CheckDlgButton(IDC_AQ_PROPAGATE, BST_CHECKED);
  CheckDlgButton(IDC_AQ_NOPROPAGATE, BST_UNCHECKED);
  q.UpdateSchedules();
}

// The schedule stays in the list and stays current with its flag at 0, so OnPropagate can switch
// the same object on again.
void QvosAQ804SubscriberPage::OnNoPropagate() {
  QvosAdvQueue& q = *queue_;
  CheckDlgButton(IDC_AQ_NOPROPAGATE, BST_CHECKED);
  CheckDlgButton(IDC_AQ_PROPAGATE, BST_UNCHECKED);
  if (QvosAQPropagation* s = q.GetCurrentSchedule()) {
    s->SetScheduled(0, q.IsCreating());
    q.UpdateSchedules();
  }
  EnableScheduleControls(FALSE);
}

// Returns the field's value in seconds as text. An entry of 5 with minutes chosen gives 300, and 2
// with hours gives 7200; with seconds, or no unit selected, the text is returned as typed.
CString QvosAQ804SubscriberPage::FieldSeconds(UINT edit, UINT unitList) {
  CString text;
  GetDlgItemText(int(edit), text);
  const int unit = Box(this, unitList)->GetCurSel();
  if (unit <= 0) return text;
  CString digits;
  // A text that is no number stays as typed, for the queue's check to refuse.
  if (!qvos::UnsignedNumber(text, digits)) return text;
  return Decimal(std::stoll(digits.str()) * (unit == 1 ? 60 : 3600));
}

BOOL QvosAQ804SubscriberPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // While the page fills its own controls, notifications go to the base class and leave the
  // schedule alone.
  if (!queue_ || filling_) return QvosAQSubscriberPage::OnCommand(wParam, lParam);
  QvosAdvQueue& q = *queue_;
  if (code == BN_CLICKED && id == IDC_AQ_PROPAGATE) {
    OnPropagate();
  } else if (code == BN_CLICKED && id == IDC_AQ_NOPROPAGATE) {
    OnNoPropagate();
  } else if ((code == EN_CHANGE &&
              (id == IDC_AQ_START || id == IDC_AQ_NEXT || id == IDC_AQ_DURATION || id == IDC_AQ_LATENCY)) ||
             (code == CBN_SELCHANGE && (id == IDC_AQ_DURATION_UNIT || id == IDC_AQ_LATENCY_UNIT))) {
    // A change of unit alone also rewrites the value: 90 switched from seconds to minutes is
    // stored as 5400.
    QvosAQPropagation* s = q.GetCurrentSchedule();
    if (!initialised_ || !s) return TRUE;
    const int mode = q.IsCreating();
    CString text;
    if (id == IDC_AQ_START || id == IDC_AQ_NEXT) GetDlgItemText(int(id), text);
    if (id == IDC_AQ_START)
      s->SetStartTime(text, mode);
    else if (id == IDC_AQ_NEXT)
      s->SetNextTime(text, mode);
    else if (id == IDC_AQ_DURATION || id == IDC_AQ_DURATION_UNIT)
      s->SetDuration(FieldSeconds(IDC_AQ_DURATION, IDC_AQ_DURATION_UNIT), mode);
    else
      s->SetLatency(FieldSeconds(IDC_AQ_LATENCY, IDC_AQ_LATENCY_UNIT), mode);
    q.UpdateSchedules();
  } else {
    return QvosAQSubscriberPage::OnCommand(wParam, lParam);
  }
  SetModified(q.IsModified());
  return TRUE;
}

// Brings the propagation controls in line with the subscriber on this row. There are three
// outcomes: no destination, a destination with a schedule, and one that has none yet.
void QvosAQ804SubscriberPage::UpdatePropagationSection(long row) {
  if (!queue_) return;
  QvosAdvQueue& q = *queue_;
  QvosAQAgent* agent = AgentAt(row);
  CString dest;
  if (agent && agent->IsLinkProtocol()) {
    grid_.SetCellEnabled(kAddress, row, true);
    if (grid_.GetCellText(kAddress, row).IsEmpty()) grid_.SetCellText(kAddress, row, Msg(kMsgDefaultAddress));
    dest = Destination(agent->GetLinkAddress());
  } else if (agent) {
    grid_.SetCellEnabled(kAddress, row, false);
    if (grid_.GetCellText(kAddress, row) == Msg(kMsgDefaultAddress)) grid_.SetCellText(kAddress, row, "");
  }
  ++filling_;
  // Empty when the row has no agent, the agent does not use the link protocol, or its link address
  // is blank.
  if (dest.IsEmpty()) {
    CheckDlgButton(IDC_AQ_NOPROPAGATE, BST_CHECKED);
    CheckDlgButton(IDC_AQ_PROPAGATE, BST_UNCHECKED);
    Enable(this, {IDC_AQ_NOPROPAGATE, IDC_AQ_PROPAGATE, IDC_AQ_DESTLABEL}, FALSE);
    SetDlgItemText(IDC_AQ_DESTLABEL, Msg(kMsgNoPropagation));
    --filling_;
    EnableScheduleControls(FALSE);
    ClearScheduleFields();
    return;
  }
  --filling_;
  if (POSITION pos = q.Schedules().FindByDestination(dest)) {
    DisplaySchedule(q.Schedules().ScheduleAt(pos));
  } else {
    ++filling_;
    CheckDlgButton(IDC_AQ_PROPAGATE, BST_UNCHECKED);
    CheckDlgButton(IDC_AQ_NOPROPAGATE, BST_CHECKED);
    Enable(this, {IDC_AQ_NOPROPAGATE, IDC_AQ_PROPAGATE, IDC_AQ_DESTLABEL}, TRUE);
    --filling_;
    EnableScheduleControls(FALSE);
    ClearScheduleFields();
    CString notScheduled;
    notScheduled.LoadString(kStrNotScheduled);
    // Must follow ClearScheduleFields, which writes its own text into the same label.
    SetDlgItemText(IDC_AQ_DESTLABEL, notScheduled + " " + Shown(dest));
  }
}
