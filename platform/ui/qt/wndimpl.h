// Private: what a CWnd keeps of its widget, and the helpers the Qt side shares.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "plat/ui/cwnd.h"

class QButtonGroup;

namespace plat::res {
struct DialogTemplate;
}

#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115

namespace plat::ui {

inline QString Q(const char* s) { return QString::fromUtf8(s ? s : ""); }
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Per-control facts from the template.
struct ControlInfo {
  std::string cls;
  bool multiline = false;   // EDIT with ES_MULTILINE: CR LF line ends outside
  bool threeState = false;
  std::vector<int> radioGroup;  // ids of the radio group this radio belongs to
  int buddy = 0;                // spin buttons: the edit they drive
  bool setBuddyInt = false;
  int lineSize = 1;
};

struct WndImpl {
  explicit WndImpl(CWnd* o) : owner(o) {}
  ~WndImpl();

  CWnd* owner;
  QPointer<QWidget> widget;
  // Clears the window's handle when its widget goes (its parent deleted it).
  QMetaObject::Connection widgetGone;
  bool ownsWidget = false;
  int id = 0;
  CWnd* parentWnd = nullptr;  // the container this control belongs to

  // Containers (dialogs, pages, sheets).
  int templateId = 0;
  std::string templateFile;
  std::unordered_map<int, QPointer<QWidget>> controls;
  std::unordered_map<int, ControlInfo> info;
  std::unordered_map<int, CWnd*> attached;                   // members subclassed onto a control
  std::unordered_map<int, std::unique_ptr<CWnd>> wrappers;   // handed out by GetDlgItem
  std::unique_ptr<CWnd> inert;                               // answer for ids that do not exist
  std::unordered_map<int, std::unique_ptr<CScrollBar>> scrollViews;  // spins and sliders as OnHScroll's bar
  std::unordered_set<CWnd*> placed;  // windows shown inside this one under no control id (an item's in-place window)
  std::vector<QButtonGroup*> groups;
  std::vector<std::tuple<UINT, UINT, std::function<void()>>> handlers;
  int suppress = 0;  // >0 while the program itself changes a list or slider

  void SetWidget(QWidget* w, bool owns);
  // Shows child inside this window under no control id: child's parent is
  // this window until either goes.
  void Place(CWnd* child);
  // Drops the widget (deleting it when owned) and every control wrapper.
  void DestroyWidget();
  QWidget* Control(int id) const;
  const ControlInfo* Info(int id) const;
  std::string Where() const;  // "template 7065 (file)" for error messages
};

// The id a control widget carries.
int ControlId(const QWidget* w);
void SetControlId(QWidget* w, int id);

// Text of any widget as the framework reads it, and written the same way.
QString WidgetText(QWidget* w, const ControlInfo* ci);
void SetWidgetText(QWidget* w, const ControlInfo* ci, const QString& text);
int WidgetCheck(QWidget* w);
void SetWidgetCheck(QWidget* w, int state);

// The limit of a multi-line edit; 0 when none was set (no limit).
UINT MultiLineEditLimit(const QWidget* w);

// Sends a notification of control id to its container.
void Notify(CWnd* container, int id, UINT code);
void NotifyScroll(CWnd* container, int id, UINT msg, UINT code, int pos);

// Builds the controls of a template into container (which becomes the
// owner's widget); false with the error text when the template is bad.
bool BuildControls(CWnd* owner, QWidget* container, const plat::res::DialogTemplate& t, const std::string& file,
                   std::string& error);
// Pixel size of dialog units for a template's font.
struct DluScale {
  double x = 1.5, y = 1.625;  // pixels per dialog unit
};
DluScale ScaleFor(const plat::res::DialogTemplate& t);

// A step-runner target over a container window.
class ModalTarget;
std::unique_ptr<ModalTarget> MakeDialogTarget(CWnd* container, std::function<bool()> isOpen,
                                              std::function<void(int)> pressSpecial);

// The widget of a window, or null.
inline QWidget* W(const CWnd* w) { return w && w->plat_impl() ? w->plat_impl()->widget.data() : nullptr; }

}  // namespace plat::ui
