/*
 * Lets the user edit a schedule through a grid of Qt entries and converts it between three forms:
 * the schedule string, the fields in fields_ and the entries on screen. PutSchedule parses a
 * string into the fields and shows them; GetSchedule reads the entries back, composes a string and
 * parses that again as a check. The entries are built on first use, once the control has a window;
 * until then the fields alone carry the values. What can be edited follows from the repeat choice,
 * the end box and the read-only flag, and is worked out afresh after each change of these.
 */
#include "plat/ui/mmdx32.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <cstring>

#include "wndimpl.h"

namespace {
// The position of a letter is also its index in kKindNames and in the repeat box: index 2 is 'D'
// and reads "Every few days". A new kind needs an entry at the same place in both arrays, and the
// bound of 6 in ReadFields and UpdateEnabling raised.
const char kKinds[] = "IODHWM";
const char* const kKindNames[] = {"Immediately", "Once", "Every few days", "Every few hours", "Weekly", "Monthly"};
// The index is the day number used in the days field, from 0 for Sunday to 6 for Saturday.
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}  // namespace

// The plain pointers refer to widgets inside box and are valid as long as it is. The QPointer
// turns null when that widget is destroyed, which is how the destructor tells whether they may
// still be used.
struct Mmdx32::Items {
  QPointer<QWidget> box;
  QComboBox* repeat = nullptr;
  QLineEdit *interval = nullptr, *monthDays = nullptr, *startDate = nullptr, *startTime = nullptr;
  QLineEdit *endDate = nullptr, *endTime = nullptr;
  QCheckBox* week[7] = {};
  QCheckBox *end = nullptr, *gmt = nullptr;
  QLabel *intervalUnit = nullptr, *offset = nullptr;
};

Mmdx32::Mmdx32() {
  // A new control shows a start in the next full hour of today.
  const QDateTime next = QDateTime::currentDateTime().addSecs(3600);
  // One hour is added and the minutes are then dropped: 14:25 gives 15:00. At 23:10 the date moves
  // on as well, giving 00:00 of the next day.
  fields_.startDate = next.date().toString("yyyyMMdd").toStdString();
  fields_.startTime = next.time().toString("HH").toStdString() + ":00";
}

Mmdx32::~Mmdx32() {
  // The items belong to the dialog's widget, which may outlive this object.
  if (items_ && items_->box) {
    // The two connections capture this object but live as long as the widgets. If they stayed, a
    // later change of the repeat or end box would call into a destroyed object.
    QObject::disconnect(items_->repeat, nullptr, items_->box, nullptr);
    QObject::disconnect(items_->end, nullptr, items_->box, nullptr);
  }
  delete items_;
}

// Builds the entries once and does nothing before the window exists, so every caller may call it
// freely and must cope with items_ still being null. It ends in ShowFields, which brings in values
// and flags that were set before the window was there.
void Mmdx32::Build() {
  if (items_ || !m_hWnd) return;
  auto* frame = static_cast<QWidget*>(m_hWnd);
  items_ = new Items;
  Items& it = *items_;
  it.box = frame;
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  CWnd* container = plat_impl()->parentWnd;
  // Registers an entry in the container's tables under its id, beside the container's own
  // controls. The ids must therefore not clash with others in the same container, as a later entry
  // would replace an earlier one.
  auto add = [&](QWidget* w, int id, const char* cls) {
    plat::ui::SetControlId(w, id);
    if (container) {
      container->plat_impl()->controls[id] = w;
      container->plat_impl()->info[id].cls = cls;
    }
  };
  auto label = [&](const char* text) {
    auto* l = new QLabel(text, frame);
    return l;
  };
  auto edit = [&](int id, const char* hint, int width) {
    auto* e = new QLineEdit(frame);
    e->setPlaceholderText(hint);
    e->setMaximumWidth(width);
    add(e, id, "EDIT");
    return e;
  };
  it.repeat = new QComboBox(frame);
  for (const char* n : kKindNames) it.repeat->addItem(n);
  add(it.repeat, plat::ui::kScheduleRepeat, "COMBO");
  grid->addWidget(label("Run:"), 0, 0);
  grid->addWidget(it.repeat, 0, 1, 1, 3);

  it.interval = edit(plat::ui::kScheduleInterval, "NN", 60);
  it.intervalUnit = label("");
  grid->addWidget(label("Every:"), 1, 0);
  grid->addWidget(it.interval, 1, 1);
  grid->addWidget(it.intervalUnit, 1, 2, 1, 2);

  // The week days in two rows, so that a narrow control shows them whole.
  auto* days = new QWidget(frame);
  auto* row = new QGridLayout(days);
  row->setContentsMargins(0, 0, 0, 0);
  row->setHorizontalSpacing(4);
  row->setVerticalSpacing(1);
  // Four days go in the first row and three in the second: Friday, d = 5, lands in row 1, column
  // 1. The ids count up from kScheduleWeekDay0, so seven consecutive ids have to be free there.
  for (int d = 0; d < 7; ++d) {
    it.week[d] = new QCheckBox(kDayNames[d], days);
    add(it.week[d], plat::ui::kScheduleWeekDay0 + d, "BUTTON");
    row->addWidget(it.week[d], d / 4, d % 4);
  }
  row->setColumnStretch(4, 1);
  grid->addWidget(label("On:"), 2, 0);
  grid->addWidget(days, 2, 1, 1, 3);
  it.monthDays = edit(plat::ui::kScheduleMonthDays, "1,15", 120);
  grid->addWidget(label("Days:"), 3, 0);
  grid->addWidget(it.monthDays, 3, 1, 1, 2);

  it.startDate = edit(plat::ui::kScheduleStartDate, "YYYYMMDD", 90);
  it.startTime = edit(plat::ui::kScheduleStartTime, "HH:MM", 60);
  grid->addWidget(label("Start:"), 4, 0);
  grid->addWidget(it.startDate, 4, 1);
  grid->addWidget(it.startTime, 4, 2);

  it.end = new QCheckBox("End:", frame);
  add(it.end, plat::ui::kScheduleEnd, "BUTTON");
  it.endDate = edit(plat::ui::kScheduleEndDate, "YYYYMMDD", 90);
  it.endTime = edit(plat::ui::kScheduleEndTime, "HH:MM", 60);
  grid->addWidget(it.end, 5, 0);
  grid->addWidget(it.endDate, 5, 1);
  grid->addWidget(it.endTime, 5, 2);

  it.gmt = new QCheckBox("Times in GMT", frame);
  add(it.gmt, plat::ui::kScheduleGmt, "BUTTON");
  it.offset = label("");
  add(it.offset, plat::ui::kScheduleOffset, "STATIC");
  grid->addWidget(it.gmt, 6, 1, 1, 3);
  grid->addWidget(it.offset, 7, 1, 1, 3);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(8, 1);

  // With the frame as context, the connections end when the frame is destroyed; the destructor
  // handles the case where this object goes first.
  QObject::connect(it.repeat, &QComboBox::currentIndexChanged, frame, [this](int) { UpdateEnabling(); });
  QObject::connect(it.end, &QCheckBox::toggled, frame, [this](bool) { UpdateEnabling(); });
  ShowFields();
}

void Mmdx32::ShowFields() {
  if (!items_) return;
  Items& it = *items_;
  // A letter that is not in kKinds selects the first entry, "Immediately".
  const char* k = std::strchr(kKinds, fields_.kind);
  it.repeat->setCurrentIndex(k ? int(k - kKinds) : 0);
  it.interval->setText(plat::ui::Q(fields_.interval));
  for (auto* w : it.week) w->setChecked(false);
  it.monthDays->clear();
  // The days field means different things by kind: for 'W' it holds day numbers, so "1,3,5" ticks
  // Mon, Wed and Fri; for 'M' it is shown as text. Both places are emptied beforehand so that
  // nothing of an earlier kind remains.
  if (fields_.kind == 'W') {
    for (const QString& d : plat::ui::Q(fields_.days).split(',', Qt::SkipEmptyParts))
      if (int n = d.toInt(); n >= 0 && n <= 6) it.week[n]->setChecked(true);
  } else if (fields_.kind == 'M') {
    it.monthDays->setText(plat::ui::Q(fields_.days));
  }
  it.startDate->setText(plat::ui::Q(fields_.startDate));
  it.startTime->setText(plat::ui::Q(fields_.startTime));
  // The end box follows the end date alone. An end time without a date leaves it unticked, and the
  // next ReadFields then clears that time.
  it.end->setChecked(!fields_.endDate.empty());
  it.endDate->setText(plat::ui::Q(fields_.endDate));
  it.endTime->setText(plat::ui::Q(fields_.endTime));
  it.gmt->setChecked(fields_.gmt);
  UpdateEnabling();
}

void Mmdx32::ReadFields() {
  if (!items_) return;
  Items& it = *items_;
  const int i = it.repeat->currentIndex();
  fields_.kind = i >= 0 && i < 6 ? kKinds[i] : 'I';
  fields_.interval = plat::ui::S(it.interval->text());
  if (fields_.kind == 'W') {
    // The list is rebuilt in ascending order with a comma before every number but the first:
    // Monday and Wednesday ticked give "1,3". For kinds other than 'W' and 'M' the field keeps its
    // former value.
    fields_.days.clear();
    for (int d = 0; d < 7; ++d)
      if (it.week[d]->isChecked()) fields_.days += (fields_.days.empty() ? "" : ",") + std::to_string(d);
  } else if (fields_.kind == 'M') {
    fields_.days = plat::ui::S(it.monthDays->text());
  }
  fields_.startDate = plat::ui::S(it.startDate->text());
  fields_.startTime = plat::ui::S(it.startTime->text());
  // An unticked end box reads as no end at all, while the text stays in the disabled entries and
  // counts again once the box is ticked.
  fields_.endDate = it.end->isChecked() ? plat::ui::S(it.endDate->text()) : "";
  fields_.endTime = it.end->isChecked() ? plat::ui::S(it.endTime->text()) : "";
  fields_.gmt = it.gmt->isChecked();
}

void Mmdx32::UpdateEnabling() {
  if (!items_) return;
  Items& it = *items_;
  const int i = it.repeat->currentIndex();
  // An empty selection has index -1 and is treated as 'I'.
  const char k = i >= 0 && i < 6 ? kKinds[i] : 'I';
  const bool edit = !readOnly_;
  it.repeat->setEnabled(edit);
  it.interval->setEnabled(edit && (k == 'D' || k == 'H'));
  it.interval->setPlaceholderText(k == 'H' ? "HH:MM" : "NN");
  it.intervalUnit->setText(k == 'H' ? "hours and minutes" : k == 'D' ? "days" : "");
  for (auto* w : it.week) w->setEnabled(edit && k == 'W');
  it.monthDays->setEnabled(edit && k == 'M');
  // An immediate run has no start, end or time zone to enter. For the other kinds these open up,
  // the end entries only if their box is ticked too.
  const bool timed = edit && k != 'I';
  it.startDate->setEnabled(timed);
  it.startTime->setEnabled(timed);
  it.end->setEnabled(timed);
  it.endDate->setEnabled(timed && it.end->isChecked());
  it.endTime->setEnabled(timed && it.end->isChecked());
  it.gmt->setEnabled(timed);
  it.gmt->setVisible(offerGmt_);
  it.offset->setVisible(offerGmt_);
  it.offset->setText(offset_.IsEmpty() ? QString() : "(local time is GMT " + plat::ui::Q(offset_.str()) + ")");
}

// The flag is stored even when there is no window yet; Build applies it later. An unknown id
// changes nothing.
void Mmdx32::SetFlagProperty(DISPID id, BOOL value) {
  Build();
  if (id == MMDX32_DISPID_READONLY) readOnly_ = value;
  if (id == MMDX32_DISPID_OFFERGMT) offerGmt_ = value;
  UpdateEnabling();
}

BOOL Mmdx32::GetFlagProperty(DISPID id) const {
  return id == MMDX32_DISPID_READONLY ? readOnly_ : id == MMDX32_DISPID_OFFERGMT ? offerGmt_ : FALSE;
}

void Mmdx32::SetTextProperty(DISPID id, LPCTSTR value) {
  Build();
  if (id == MMDX32_DISPID_GMTOFFSET) offset_ = value ? value : "";
  if (id == MMDX32_DISPID_NLSLANG) language_ = value ? value : "";
  UpdateEnabling();
}

CString Mmdx32::GetTextProperty(DISPID id) const {
  return id == MMDX32_DISPID_GMTOFFSET ? offset_ : id == MMDX32_DISPID_NLSLANG ? language_ : CString();
}

BOOL Mmdx32::PutSchedule(LPCTSTR schedule) {
  Build();
  plat::ui::ScheduleFields f;
  // Parsing goes into a local copy, so a bad string leaves both the fields and the entries as they
  // were and only sets lastError_. A null string is parsed as an empty one.
  lastError_ = plat::ui::ParseSchedule(schedule ? schedule : "", &f);
  if (lastError_) return FALSE;
  // What the string leaves out keeps what the entries showed.
  if (f.startDate.empty()) f.startDate = fields_.startDate;
  // The end is not carried over in this way: a string without an end date leaves the end box
  // unticked.
  if (f.startTime.empty()) f.startTime = fields_.startTime;
  if (f.interval.empty()) f.interval = fields_.interval;
  fields_ = f;
  ShowFields();
  return TRUE;
}

// The result is null from the start, so a caller sees null on failure. Passing a null pointer
// still reads and checks the entries.
BOOL Mmdx32::GetSchedule(BSTR* schedule) {
  if (schedule) *schedule = nullptr;
  Build();
  ReadFields();
  const std::string text = plat::ui::ComposeSchedule(fields_);
  // Parsing the composed text again applies the same rules to typed entries as PutSchedule applies
  // to strings.
  lastError_ = plat::ui::ParseSchedule(text, nullptr);
  if (lastError_) return FALSE;
  if (schedule) *schedule = plat::ole::AllocWide(text);
  return TRUE;
}
