/*
 * Replaces a placeholder control with radio buttons named in its window text. InitParseText builds
 * them once; until it succeeds the other methods report no selection, empty text or FALSE. Clicks
 * reach the parent as a QVXC_RB_CHANGED command carrying the control's id.
 */
#include "plat/admin/qvxcradiobuttons.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>
#include <QRegularExpression>
#include <QWidget>

#include "plat/ui/modalresponder.h"

namespace {
QWidget* Widget(const CWnd* w) { return static_cast<QWidget*>(w->m_hWnd); }
struct Group {
  QWidget* box = nullptr;
  QButtonGroup* buttons = nullptr;
};
}  // namespace

// Only the small Group record is freed here; the widgets belong to their Qt parent.
QvxcRadioButtons::~QvxcRadioButtons() { delete static_cast<Group*>(group_); }

BOOL QvxcRadioButtons::InitParseText() {
  QWidget* w = Widget(this);
  if (!w || group_) return FALSE;
  CString text;
  GetWindowText(text);
  // A run of separators counts as one: "Yes|No\r\nMaybe" gives three names.
  QStringList names = QString::fromStdString(text.str()).split(QRegularExpression("[|\\r\\n]+"), Qt::SkipEmptyParts);
  if (names.size() < 2) {
    plat::ui::ReportFrameworkError("QvxcRadioButtons: control " + std::to_string(GetDlgCtrlID()) +
                                   " names fewer than two buttons (\"" + text.str() + "\")");
    return FALSE;
  }
  auto* g = new Group;
  g->box = new QWidget(w->parentWidget());
  g->box->setGeometry(w->geometry());
  g->box->setFont(w->font());
  // A control at least three times as wide as high gets a row: 300 by 90 is a row, 200 by 90 a
  // column.
  QBoxLayout* lay = w->width() >= w->height() * 3 ? static_cast<QBoxLayout*>(new QHBoxLayout(g->box))
                                                  : static_cast<QBoxLayout*>(new QVBoxLayout(g->box));
  lay->setContentsMargins(0, 0, 0, 0);
  g->buttons = new QButtonGroup(g->box);
  for (int i = 0; i < names.size(); ++i) {
    auto* b = new QRadioButton(names[i].trimmed(), g->box);
    lay->addWidget(b);
    // The button's id is its index, which is why checkedId can serve as the selection.
    g->buttons->addButton(b, i);
  }
  g->buttons->button(0)->setChecked(true);
  w->hide();
  g->box->show();
  CWnd* parent = GetParent();
  int id = GetDlgCtrlID();
  // idClicked comes from user clicks only, so SetSelection does not notify the parent. With the
  // box as context object, the connection ends when the box is destroyed.
  QObject::connect(g->buttons, &QButtonGroup::idClicked, g->box, [parent, id, this](int) {
    if (parent) parent->OnCommand(MAKEWPARAM(id, QVXC_RB_CHANGED), LPARAM(0));
    (void)this;
  });
  group_ = g;
  count_ = int(names.size());
  return TRUE;
}

int QvxcRadioButtons::GetSelection() const {
  auto* g = static_cast<Group*>(group_);
  return g ? g->buttons->checkedId() : -1;
}

BOOL QvxcRadioButtons::SetSelection(int index) {
  auto* g = static_cast<Group*>(group_);
  if (!g || index < 0 || index >= count_) return FALSE;
  g->buttons->button(index)->setChecked(true);
  return TRUE;
}

CString QvxcRadioButtons::GetButtonText(int index) const {
  auto* g = static_cast<Group*>(group_);
  if (!g || index < 0 || index >= count_) return CString();
  return CString(g->buttons->button(index)->text().toStdString());
}

void QvxcRadioButtons::EnableButtons(BOOL enable) {
  if (auto* g = static_cast<Group*>(group_)) g->box->setEnabled(enable != FALSE);
}

BOOL QvxcRadioButtons::AreButtonsEnabled() const {
  auto* g = static_cast<Group*>(group_);
  return g && g->box->isEnabled();
}

BOOL QvxcRadioButtons::EnableWindow(BOOL enable) {
  const BOOL was = CWnd::EnableWindow(enable);
  // The placeholder itself is hidden, so the box that the user sees has to follow its state.
  if (auto* g = static_cast<Group*>(group_)) g->box->setEnabled(enable != FALSE);
  return was;
}
