// Builds a template's controls as widgets, in template order.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTextEdit>
#include <QTreeWidget>

#include <QFocusEvent>
#include <functional>
#include <unordered_set>

#include "plat/resources.h"
#include "spinarrows.h"
#include "wndimpl.h"

namespace plat::ui {
namespace {

// Reports a control's loss of the focus as the framework does (EN_KILLFOCUS,
// CBN_KILLFOCUS); a combo box opening its own list keeps it.
class FocusOutFilter : public QObject {
 public:
  FocusOutFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
  // It only watches: false is returned for every event, so the widget still handles its own focus
  // change.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) fn_();
    return false;
  }

 private:
  std::function<void()> fn_;
};

// The filter is a child of the widget and goes with it. Owner, id and code are captured by value
// because the caller's variables are gone when the focus moves.
void NotifyFocusOut(QWidget* w, CWnd* owner, int id, UINT code) {
  w->installEventFilter(new FocusOutFilter(w, [owner, id, code] { Notify(owner, id, code); }));
}

}  // namespace

namespace {

// Turns a control's style words into a set. "NOT" consumes the word after it: "NOT WS_VISIBLE"
// marks the control hidden, and any other negated word is skipped without removing an earlier one.
struct Styles {
  std::unordered_set<std::string> on;
  bool hidden = false;
  explicit Styles(const std::vector<std::string>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == "NOT" && i + 1 < words.size()) {
        if (words[i + 1] == "WS_VISIBLE") hidden = true;
        ++i;
        continue;
      }
      on.insert(words[i]);
    }
    if (on.count("WS_HIDDEN")) hidden = true;
  }
  bool has(const char* s) const { return on.count(s) != 0; }
};

QFont TemplateFont(const plat::res::DialogTemplate& t) {
  QFont f(QString::fromStdString(t.font));
  // A missing or negative size becomes 8 points.
  f.setPointSize(t.fontSize > 0 ? t.fontSize : 8);
  // A face that is not installed falls back to the application font's face at the template's size.
  if (!QFontDatabase::families().contains(f.family(), Qt::CaseInsensitive)) {
    QFont app;
    app.setPointSize(f.pointSize());
    return app;
  }
  return f;
}

// The class is checked too, so the radio style words have no effect on other controls.
bool IsRadio(const plat::res::ControlTemplate& c, const Styles& s) {
  return c.cls == "BUTTON" && (s.has("BS_RADIOBUTTON") || s.has("BS_AUTORADIOBUTTON"));
}

}  // namespace

// Measures the font TemplateFont picks, including its fallback, so the scale follows the face that
// is really shown.
DluScale ScaleFor(const plat::res::DialogTemplate& t) {
  QFontMetrics fm(TemplateFont(t));
  DluScale s;
  int avg = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The width of all 52 letters gives the average character, and a horizontal unit is a quarter of
  // it: 364 pixels / 52 = 7, / 4 = 1.75. A vertical unit is an eighth of the height: 16 pixels
  // give 2.
  s.x = (avg / 52.0) / 4.0;
  s.y = fm.height() / 8.0;
  // A font that reports no size would collapse each control to nothing, so the defaults of
  // DluScale are used instead.
  if (s.x <= 0) s.x = 1.5;
  if (s.y <= 0) s.y = 1.625;
  return s;
}

// Fills container with the template's widgets and enters them in the owner's maps. The owner must
// already have its WndImpl, which is used without a test. On failure error is set and no widget
// has been made, though the template id and file are already recorded.
bool BuildControls(CWnd* owner, QWidget* container, const plat::res::DialogTemplate& t, const std::string& file,
                   std::string& error) {
  WndImpl& im = *owner->plat_impl();
  im.templateId = t.id;
  im.templateFile = file;
  const QFont font = TemplateFont(t);
  // Set before any child exists so the controls inherit it. It is the font the scale is measured
  // from, which keeps text and boxes in proportion.
  container->setFont(font);
  const DluScale sc = ScaleFor(t);
  // Rounds to the nearest pixel: 5 units at 1.5 are 7.5 and become 8.
  auto px = [&](int v) { return int(v * sc.x + 0.5); };
  auto py = [&](int v) { return int(v * sc.y + 0.5); };
  auto where = [&](const plat::res::ControlTemplate& c) {
    return "dialog template " + std::to_string(t.id) + (file.empty() ? "" : " in " + file) + ", line " +
           std::to_string(c.line) + ": control " + std::to_string(c.id);
  };

  // Check first, so a bad template builds nothing.
  std::unordered_set<int> seen;
  // Keep this list in step with the chain of class tests below. That chain ends in a plain else,
  // so a class listed here without a branch of its own would turn into an empty frame.
  static const std::unordered_set<std::string> known = {"EDIT",    "RICHEDIT", "STATIC", "BUTTON", "COMBO",
                                                        "LISTBOX", "SPIN",     "SLIDER", "PROGRESS", "ANIMATE",
                                                        "TREE",    "LISTVIEW", "PLACEHOLDER"};
  for (auto& c : t.controls) {
    if (!known.count(c.cls)) {
      error = where(c) + ": unknown control class \"" + c.cls + "\"";
      return false;
    }
    // -1 is the shared id of labels that code never reaches.
    if (c.id != -1 && c.id != 0xFFFF && !seen.insert(c.id).second) {
      error = where(c) + ": duplicate control id " + std::to_string(c.id);
      return false;
    }
  }

  QButtonGroup* group = nullptr;
  std::vector<int> groupIds;
  // Ends the current run of radio buttons and gives each member the ids of the whole run. The
  // members' info entries are already stored, because a run is closed only when a later control
  // starts or the loop is over. With no run open it does nothing.
  auto closeGroup = [&] {
    for (int id : groupIds) im.info[id].radioGroup = groupIds;
    group = nullptr;
    groupIds.clear();
  };
  // Zero means no control has come before, so a spin button that opens the template gets no buddy.
  int previousId = 0;
  // Labels whose "&" marks a mnemonic, waiting for the control it moves the focus to.
  std::vector<QLabel*> mnemonicLabels;
  for (auto& c : t.controls) {
    Styles st(c.styles);
    QWidget* w = nullptr;
    ControlInfo ci;
    ci.cls = c.cls;
    const QString text = QString::fromStdString(c.text);
    const bool radio = IsRadio(c, st);
    // Any control that is not a radio button ends the run, even a label. Radios 10, 11 and 12 with
    // WS_GROUP on 12 give the groups {10, 11} and {12}.
    if (!radio || st.has("WS_GROUP")) closeGroup();

    if (c.cls == "EDIT") {
      if (st.has("ES_MULTILINE")) {
        auto* e = new QPlainTextEdit(container);
        // Qt's document uses bare line feeds. The text is set before textChanged is connected
        // below, so filling in the template's text sends no EN_CHANGE.
        e->setPlainText(QString(text).replace("\r\n", "\n"));
        e->setReadOnly(st.has("ES_READONLY"));
        if (!st.has("ES_AUTOHSCROLL") && !st.has("WS_HSCROLL")) e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        else e->setLineWrapMode(QPlainTextEdit::NoWrap);
        ci.multiline = true;
        w = e;
        QObject::connect(e, &QPlainTextEdit::textChanged, container, [owner, id = c.id] { Notify(owner, id, EN_CHANGE); });
        NotifyFocusOut(e, owner, c.id, EN_KILLFOCUS);
      } else {
        auto* e = new QLineEdit(text, container);
        e->setReadOnly(st.has("ES_READONLY"));
        if (st.has("ES_PASSWORD")) e->setEchoMode(QLineEdit::Password);
        // The pattern also matches empty text, so the field can be cleared. A validator restricts
        // what the user types, not text set by the program.
        if (st.has("ES_NUMBER")) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        if (st.has("ES_RIGHT")) e->setAlignment(Qt::AlignRight);
        if (st.has("ES_CENTER")) e->setAlignment(Qt::AlignHCenter);
        w = e;
        QObject::connect(e, &QLineEdit::textChanged, container, [owner, id = c.id] { Notify(owner, id, EN_CHANGE); });
        NotifyFocusOut(e, owner, c.id, EN_KILLFOCUS);
      }
    } else if (c.cls == "RICHEDIT") {
      // With rich text off, pasted content arrives without its formatting.
      auto* e = new QTextEdit(container);
      e->setAcceptRichText(false);
      e->setPlainText(text);
      e->setReadOnly(st.has("ES_READONLY"));
      w = e;
      QObject::connect(e, &QTextEdit::textChanged, container, [owner, id = c.id] { Notify(owner, id, EN_CHANGE); });
    } else if (c.cls == "STATIC") {
      if (st.has("SS_ETCHEDHORZ") || st.has("SS_ETCHEDVERT") || st.has("SS_BLACKFRAME") || st.has("SS_ETCHEDFRAME") ||
          st.has("SS_GRAYFRAME") || st.has("SS_WHITEFRAME")) {
        auto* f = new QFrame(container);
        // If several frame styles are given, the horizontal line wins, then the vertical one; the
        // rest are boxes.
        f->setFrameShape(st.has("SS_ETCHEDHORZ") ? QFrame::HLine : st.has("SS_ETCHEDVERT") ? QFrame::VLine : QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
        if (st.has("SS_BLACKFRAME")) {  // an outline in the text colour
          f->setFrameShadow(QFrame::Plain);
          f->setLineWidth(2);
        }
        w = f;
      } else {
        auto* l = new QLabel(container);
        if (st.has("SS_BITMAP") || st.has("SS_ICON")) {
          // The template's text is not shown on picture labels. The picture is stretched to the
          // control unless SS_CENTERIMAGE is set.
          l->setScaledContents(!st.has("SS_CENTERIMAGE"));
        } else {
          l->setText(text);
          l->setWordWrap(!st.has("SS_LEFTNOWORDWRAP") && !st.has("SS_SIMPLE"));
          // As on a button: "&" underlines the next letter, "&&" is a literal "&".
          if (!st.has("SS_NOPREFIX")) mnemonicLabels.push_back(l);
        }
        if (st.has("SS_CENTER")) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        else if (st.has("SS_RIGHT")) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        else l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (st.has("SS_SUNKEN")) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        w = l;
      }
    } else if (c.cls == "BUTTON") {
      if (st.has("BS_GROUPBOX")) {
        w = new QGroupBox(text, container);
      } else if (st.has("BS_CHECKBOX") || st.has("BS_AUTOCHECKBOX") || st.has("BS_3STATE") || st.has("BS_AUTO3STATE")) {
        auto* b = new QCheckBox(text, container);
        ci.threeState = st.has("BS_3STATE") || st.has("BS_AUTO3STATE");
        b->setTristate(ci.threeState);
        w = b;
        // Qt emits clicked for user clicks but not for setChecked, so a program that sets the
        // state causes no BN_CLICKED. The radio buttons below rely on the same rule.
        QObject::connect(b, &QAbstractButton::clicked, container, [owner, id = c.id] { Notify(owner, id, BN_CLICKED); });
      } else if (radio) {
        auto* b = new QRadioButton(text, container);
        // Qt would otherwise make all radio buttons in one container exclude each other, across
        // group borders. The QButtonGroup does this for one run only.
        b->setAutoExclusive(false);
        if (!group) {
          group = new QButtonGroup(container);
          group->setExclusive(true);
          im.groups.push_back(group);
        }
        group->addButton(b);
        groupIds.push_back(c.id);
        w = b;
        QObject::connect(b, &QAbstractButton::clicked, container, [owner, id = c.id] { Notify(owner, id, BN_CLICKED); });
      } else {
        auto* b = new QPushButton(text, container);
        // In a dialog Qt makes push buttons auto-default, so Enter could press whichever has the
        // focus. Only the button with BS_DEFPUSHBUTTON is to be the default.
        b->setAutoDefault(false);
        if (st.has("BS_DEFPUSHBUTTON")) b->setDefault(true);
        w = b;
        QObject::connect(b, &QAbstractButton::clicked, container, [owner, id = c.id] { Notify(owner, id, BN_CLICKED); });
      }
    } else if (c.cls == "COMBO") {
      auto* b = new QComboBox(container);
      b->setEditable(!st.has("CBS_DROPDOWNLIST"));
      // Pressing Enter in the edit field must not add the typed text to the list, which Qt does by
      // default.
      b->setInsertPolicy(QComboBox::NoInsert);
      if (st.has("CBS_SORT")) b->setProperty("plat_sorted", true);
      w = b;
      // activated fires only for a choice by the user, so no suppress test is needed here, unlike
      // the list box and slider.
      QObject::connect(b, &QComboBox::activated, container, [owner, id = c.id](int) { Notify(owner, id, CBN_SELCHANGE); });
      // A box that is not editable has no line edit, so lineEdit() would be null.
      if (b->isEditable())
        QObject::connect(b->lineEdit(), &QLineEdit::textEdited, container,
                         [owner, id = c.id](const QString&) { Notify(owner, id, CBN_EDITCHANGE); });
      NotifyFocusOut(b, owner, c.id, CBN_KILLFOCUS);
    } else if (c.cls == "LISTBOX") {
      auto* l = new QListWidget(container);
      if (st.has("LBS_MULTIPLESEL"))
        l->setSelectionMode(QAbstractItemView::MultiSelection);
      else if (st.has("LBS_EXTENDEDSEL"))
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
      else if (st.has("LBS_NOSEL"))
        l->setSelectionMode(QAbstractItemView::NoSelection);
      else
        l->setSelectionMode(QAbstractItemView::SingleSelection);
      if (st.has("LBS_SORT") || st.has("LBS_STANDARD")) l->setProperty("plat_sorted", true);
      w = l;
      QObject::connect(l, &QListWidget::itemSelectionChanged, container, [owner, id = c.id] {
        // This signal also fires when the program changes the selection; suppress is above 0
        // during such changes and holds the notification back.
        if (owner->plat_impl()->suppress == 0) Notify(owner, id, LBN_SELCHANGE);
      });
      QObject::connect(l, &QListWidget::itemDoubleClicked, container,
                       [owner, id = c.id](QListWidgetItem*) { Notify(owner, id, LBN_DBLCLK); });
    } else if (c.cls == "SPIN") {
      auto* s = new SpinArrows(container);
      ci.setBuddyInt = st.has("UDS_SETBUDDYINT");
      s->setBuddyInt = ci.setBuddyInt;
      // The buddy is the control just before in template order, so moving either one in the
      // template breaks the pair. It can be looked up already because each control is registered
      // at the end of its round.
      if (st.has("UDS_AUTOBUDDY") && previousId) {
        ci.buddy = previousId;
        s->buddy = im.Control(previousId);
      }
      s->onChange = [owner, id = c.id](int pos) { NotifyScroll(owner, id, WM_VSCROLL, SB_THUMBPOSITION, pos); };
      w = s;
    } else if (c.cls == "SLIDER") {
      auto* s = new QSlider(st.has("TBS_VERT") ? Qt::Vertical : Qt::Horizontal, container);
      // The range is set before the signal is connected, so setup sends no scroll message.
      s->setRange(0, 100);
      if (st.has("TBS_AUTOTICKS")) s->setTickPosition(QSlider::TicksBelow);
      const UINT msg = st.has("TBS_VERT") ? WM_VSCROLL : WM_HSCROLL;
      QObject::connect(s, &QSlider::valueChanged, container, [owner, id = c.id, msg](int v) {
        if (owner->plat_impl()->suppress == 0) NotifyScroll(owner, id, msg, SB_THUMBPOSITION, v);
      });
      w = s;
    } else if (c.cls == "PROGRESS") {
      auto* p = new QProgressBar(container);
      p->setRange(0, 100);
      p->setValue(0);
      p->setTextVisible(false);
      w = p;
    } else if (c.cls == "ANIMATE") {
      w = new QLabel(container);
    } else if (c.cls == "TREE") {
      auto* tr = new QTreeWidget(container);
      tr->setHeaderHidden(true);
      w = tr;
    } else if (c.cls == "LISTVIEW") {
      // The same widget as TREE, but its header stays visible for the columns.
      w = new QTreeWidget(container);
    } else {  // PLACEHOLDER: a frame where a rich control is put later
      auto* f = new QFrame(container);
      f->setFrameShape(QFrame::NoFrame);
      w = f;
    }

    // A combo box's template height includes its dropped-down list.
    int h = c.cls == "COMBO" ? std::min(py(c.h), w->sizeHint().height()) : py(c.h);
    // A size that comes to 0 is raised to 1 pixel, so a separator with a template height of 0 is
    // still visible.
    w->setGeometry(px(c.x), py(c.y), std::max(1, px(c.w)), std::max(1, h));
    SetControlId(w, c.id);
    if (st.has("WS_DISABLED")) w->setEnabled(false);
    if (st.has("WS_TABSTOP")) w->setFocusPolicy(Qt::StrongFocus);
    // An explicit hide lasts when the container is shown, whereas a child never hidden would
    // appear with it.
    if (st.hidden) w->hide();
    // Controls with the shared id are built and shown but not registered, so they cannot be found
    // by id or overwrite each other in the maps.
    if (c.id != -1 && c.id != 0xFFFF) {
      im.controls[c.id] = w;
      im.info[c.id] = ci;
    }
    previousId = c.id;
    // All labels waiting go to the first control that is not STATIC: two labels followed by an
    // edit both move the focus to that edit.
    if (c.cls != "STATIC") {
      for (QLabel* l : mnemonicLabels) l->setBuddy(w);
      mnemonicLabels.clear();
    }
  }
  // A label with no control after it still shows its mnemonic; it moves the focus to the window.
  for (QLabel* l : mnemonicLabels) l->setBuddy(container);
  // Nothing follows a run of radio buttons at the end of the template, so it is closed here;
  // without this its members would have no group ids.
  closeGroup();
  container->resize(px(t.w), py(t.h));
  return true;
}

}  // namespace plat::ui
