// The database-application framework's application switches, its basic
// logon dialog and its database frame, offscreen.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxabasiclogondlg.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxadbviews.h"
#include "plat/admin/qvxadoc.h"
#include "plat/admin/qvxamainframe.h"
#include "plat/ui/crichedit.h"
#include "plat/ui/messagebox.h"
#include "uitestsupport.h"

namespace {

// The same values as IDOK and IDCANCEL, which DoModal returns for these buttons.
constexpr int kOk = 1, kCancel = 2;

class QvxaFrameworkTest : public plat::ui::testing::UiTest {};

// A switch is one dash or slash followed by the exact word. Other arguments are passed over, the
// order does not matter, and both switches may be given together. A missing dash, a doubled one or
// a small first letter makes it an ordinary argument.
TEST_F(QvxaFrameworkTest, EmbeddingAndAutomationSwitches) {
  struct Case {
    std::vector<std::string> args;
    bool embedded, automated;
  } cases[] = {
      {{}, false, false},
      {{"-Embedding"}, true, false},
      {{"/Embedding"}, true, false},
      {{"-Automation"}, false, true},
      {{"/Automation"}, false, true},
      {{"script.sql", "/Automation", "-Embedding"}, true, true},
      {{"Embedding", "-embedding", "--Automation"}, false, false},
  };
  for (const auto& c : cases) {
    // A new application for each row, since the flags would otherwise stay set from the row
    // before.
    QvxaDBApp app;
    app.ParseCommandLine(c.args);
    EXPECT_EQ(app.m_bRunEmbedded, c.embedded) << testing::PrintToString(c.args);
    EXPECT_EQ(app.m_bRunAutomated, c.automated) << testing::PrintToString(c.args);
  }
}

TEST_F(QvxaFrameworkTest, AboutVersionAndTheOneFixedPitchFont) {
  QvxaDBApp app;
  EXPECT_EQ(app.GetAboutBoxVersion(), "Version 8.0.3");
  CFont* font = app.GetFixedPitchFont();
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsFixedPitch());
  // The size is in tenths of a point, so 90 is 9 points.
  EXPECT_EQ(font->PointSizeTenths(), 90);
  // The application hands out the same font each time. A caller must not delete it, or the next
  // one gets a dead pointer.
  EXPECT_EQ(app.GetFixedPitchFont(), font);
}

TEST_F(QvxaFrameworkTest, BasicLogonDialogShowsTheValuesAndTakesTheEditedOnes) {
  QvxaDBApp app;
  ASSERT_TRUE(app.InitInstance("qvxar", "nuv"));
  QvxaBasicLogonDlg dlg;
  dlg.SetUsername("scott");
  dlg.SetPassword("old secret");
  dlg.SetService("DEMO");
  dlg.SetRole(QVXA_ROLE_OPERATOR);
  // The script is queued here and played inside DoModal. It first reads the fields as the dialog
  // filled them, then edits them and presses OK.
  responder()
      .ExpectDialog(QvxaBasicLogonDlg::IDD)
      .Call([](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_USER), "scott");
        EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_PASSWORD), "old secret");
        EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_SERVICE), "DEMO");
        EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_ROLE), "SYSOPER");
      })
      .SetText(QvxaBasicLogonDlg::IDC_USER, "system")
      .SetText(QvxaBasicLogonDlg::IDC_PASSWORD, "new secret")
      .SetText(QvxaBasicLogonDlg::IDC_SERVICE, "SALES")
      .Select(QvxaBasicLogonDlg::IDC_ROLE, 2)
      .Press(kOk);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetUsername(), "system");
  EXPECT_EQ(dlg.GetPassword(), "new secret");
  EXPECT_EQ(dlg.GetService(), "SALES");
  // The role is picked by its place in the list, counted from 0: the third entry is the
  // administrator role.
  EXPECT_EQ(dlg.GetRole(), QVXA_ROLE_ADMINISTRATOR);
}

TEST_F(QvxaFrameworkTest, BasicLogonDialogCancelAndFixedService) {
  QvxaDBApp app;
  ASSERT_TRUE(app.InitInstance("qvxar", "nuv"));
  // One dialog object is shown twice. The second run starts from what the first left, so a role
  // kept after Cancel would show up again in the last check.
  QvxaBasicLogonDlg dlg;
  dlg.SetUsername("scott");
  dlg.SetService("DEMO");
  dlg.FixService();
  // Cancel keeps the values as they were.
  responder()
      .ExpectDialog(QvxaBasicLogonDlg::IDD)
      .SetText(QvxaBasicLogonDlg::IDC_USER, "other")
      .Select(QvxaBasicLogonDlg::IDC_ROLE, 2)
      .Press(kCancel);
  ASSERT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetUsername(), "scott");
  EXPECT_EQ(dlg.GetRole(), QVXA_ROLE_DEFAULT);
  // A fixed service is shown disabled and kept whatever the field holds.
  bool serviceEnabled = true;
  responder()
      .ExpectDialog(QvxaBasicLogonDlg::IDD)
      .Call([&](plat::ui::ModalTarget&) {
        serviceEnabled = dlg.GetDlgItem(QvxaBasicLogonDlg::IDC_SERVICE)->IsWindowEnabled();
      })
      .SetText(QvxaBasicLogonDlg::IDC_SERVICE, "SALES")
      .Press(kOk);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(serviceEnabled);
  EXPECT_EQ(dlg.GetService(), "DEMO");
  EXPECT_EQ(dlg.GetRole(), QVXA_ROLE_DEFAULT);
}

// An application whose command map handles one command.
class MapApp : public QvxaDBApp {
 public:
  // Notes each id before answering, so the test can see which commands came this far, including
  // those it turns down. 57664, the about command, is the one it takes.
  BOOL OnCommand(UINT id) override {
    seen.push_back(id);
    return id == 57664;
  }
  std::vector<UINT> seen;
};

TEST_F(QvxaFrameworkTest, DatabaseFrameMenusPlacementAndCommandRouting) {
  plat::ui::SetAppName("QVTEST");
  MapApp app;
  QvxaDBFrame frame;
  ASSERT_TRUE(frame.LoadFrame(0, &app, nullptr));
  EXPECT_EQ(frame.GetApp(), &app);
  EXPECT_EQ(frame.GetDoc(), nullptr);
  // Without a document there is nothing for an embedded launch.
  EXPECT_EQ(frame.OnEmbeddedLaunch(0, 0), 0);

  // The common popups come once, however often they are asked for.
  frame.OnAddCommonMenus(8, 0);
  frame.OnAddCommonMenus(8, 0);
  std::vector<std::string> popups;
  for (const auto& p : frame.GetMenuModel()) popups.push_back(p.text);
  EXPECT_EQ(popups, (std::vector<std::string>{"&View", "&Help"}));

  frame.SetDBAppWindow(100, 50, 600, 400);
  // The window is set by left, top, width and height and read back as edges: 100 + 600 = 700 and
  // 50 + 400 = 450.
  EXPECT_EQ(frame.GetDBAppWindow(), CRect(100, 50, 700, 450));

  // The about box ends in the application's command map; a command nobody
  // handles is not reported as handled.
  EXPECT_TRUE(frame.OnCommand(57664, 0));
  EXPECT_FALSE(frame.OnCommand(43210, 0));
  EXPECT_EQ(app.seen, (std::vector<UINT>{57664, 43210}));

  // Exit is the frame's own.
  EXPECT_FALSE(frame.ExitRequested());
  // The frame handles 57665 itself and does not pass it on, which is why the application's list
  // stays at two.
  EXPECT_TRUE(frame.OnCommand(57665, 0));
  EXPECT_TRUE(frame.ExitRequested());
  EXPECT_EQ(app.seen.size(), 2u);
}

using Ids = std::vector<UINT>;

TEST_F(QvxaFrameworkTest, TheToolbarPutsTheCommonButtonsFirstAndMovesApplicationButtonsById) {
  // The toolbar resource has to exist before its number can be used. 900 is registered with five
  // buttons, 901 is not.
  Register("TOOLBAR 900 16 15\n  1 2 3 4 5\nEND\n");
  QvxaDBApp app;
  QvxaDBFrame frame;
  ASSERT_TRUE(frame.LoadFrame(0, &app, nullptr));
  const UINT items[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(frame.SetAppToolbarItems(901, items, 5));  // no such toolbar resource
  ASSERT_TRUE(frame.SetAppToolbarItems(900, items, 5));
  frame.OnAddCommonToolbarItems(15);
  // The common buttons come first although they were added last. The 0 is a separator between them
  // and the application's own.
  EXPECT_EQ(frame.GetToolbarButtons(), (Ids{57665, 59393, 57664, 0, 1, 2, 3, 4, 5}));
  struct Step {
    bool insert;
    Ids ids;
    int position;
    Ids after;
  };
  // The steps run one after another on the same frame, so each expected list is the starting point
  // of the next. Position 5 counts the common buttons and the separator: button 1 is at 4, so 2
  // and 4 land between 1 and 3. A negative position goes to the very front, even before the common
  // buttons.
  const Step steps[] = {
      {false, {2, 4}, 0, {57665, 59393, 57664, 0, 1, 3, 5}},
      {false, {2}, 0, {57665, 59393, 57664, 0, 1, 3, 5}},  // not there: nothing
      {true, {2, 4}, 5, {57665, 59393, 57664, 0, 1, 2, 4, 3, 5}},
      {false, {1, 2, 3, 4, 5}, 0, {57665, 59393, 57664, 0}},
      {true, {3}, 99, {57665, 59393, 57664, 0, 3}},  // past the end: at the end
      {true, {1}, -4, {1, 57665, 59393, 57664, 0, 3}},
  };
  // Deleting goes by id and makes no use of the position.
  for (const Step& st : steps) {
    if (st.insert)
      frame.InsertAppToolbarButtons(st.ids.data(), int(st.ids.size()), st.position);
    else
      frame.DeleteAppToolbarButtons(st.ids.data(), int(st.ids.size()));
    EXPECT_EQ(frame.GetToolbarButtons(), st.after);
    // The bar shows what the list holds.
    ASSERT_EQ(frame.GetToolBar().GetCount(), int(st.after.size()));
    for (size_t i = 0; i < st.after.size(); ++i) EXPECT_EQ(frame.GetToolBar().GetItemID(int(i)), st.after[i]);
  }
  ASSERT_TRUE(frame.GetToolBar().plat_Click(3));
}

// An object whose Init answers what the test asks and whose sheet is counted.
class Made : public QvoSessObject {
 public:
  explicit Made(QvoType type) : QvoSessObject(type) {}
  // Notes the flags and the creating state before it may fail, so the test sees what the frame had
  // set up by the time it called. A cause other than 0 makes it fail without reaching the base
  // class.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override {
    seenFlags = flags;
    seenCreating = IsCreating();
    if (initCause) {
      QvoResult r;
      r.SetFailure("The object cannot be made here.", initCause, 0);
      return r;
    }
    return QvoSessObject::Init(name, session, flags);
  }
  QvoResult LaunchDialog(CWnd*) override {
    ++launched;
    return QvoResult::SUCCESS;
  }
  QvoResult Drop() override {
    ++dropped;
    return QvoResult::SUCCESS;
  }
  // Static because the objects are made by the document's factory inside the frame, where the test
  // has no pointer to them. The values outlive each object, so they must be set back before each
  // case.
  static inline int initCause = 0, launched = 0, dropped = 0;
  static inline long seenFlags = -1;
  static inline BOOL seenCreating = FALSE;
};

class MakingDoc : public QvxaDBDoc {
 public:
  // Makes an object for type 7 and gives null for the rest, which the frame must take as a plain
  // refusal.
  QvoSessObject* CreateNewSessObject(QvoType type) override { return type == 7 ? new Made(type) : nullptr; }
  // The create-like form: a new object of the source's type, separate from the source.
  QvoSessObject* CreateNewSessObject(QvoSessObject* source) override {
    return source ? new Made(source->GetType()) : nullptr;
  }
};

class PresetFrame : public QvxaDBFrame {
 public:
  void PreCreateObject(QvoSessObject* object, long flags) override {
    // -1 marks a call without an object, apart from the 0 that means no call at all.
    presetType = object ? object->GetType() : -1;
    presetFlags = flags;
  }
  int presetType = 0;
  long presetFlags = -1;
};

TEST_F(QvxaFrameworkTest, TheObjectCommandsMakeThroughTheDocumentsFactory) {
  QvxaDBApp app;
  MakingDoc doc;
  PresetFrame frame;
  ASSERT_TRUE(frame.LoadFrame(0, &app, &doc));
  struct Case {
    QvoType type;
    int cause;
    bool result;
    int launched;
    bool message;
  };
  const Case cases[] = {
      {7, 0, true, 1, false},   // made, preset, shown
      {8, 0, false, 0, false},  // the factory has none
      {7, 2, false, 0, false},  // Init told the user already
      {7, 3, false, 0, true},   // Init's text is shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.cause));
    Made::initCause = c.cause;
    Made::launched = 0;
    frame.presetType = 0;
    // An expected message is queued for the one case that should show it: cause 3 is reported,
    // cause 2 is not.
    if (c.message) responder().ExpectMessageText("The object cannot be made here.");
    EXPECT_EQ(bool(frame.OnObjectCreate(c.type, 1, "", "")), c.result);
    EXPECT_EQ(Made::launched, c.launched);
    // The preset step follows a successful Init. When the factory or Init fails it is skipped and
    // the type stays 0.
    EXPECT_EQ(frame.presetType, c.result ? 7 : 0);
    if (c.result) {
      EXPECT_EQ(frame.presetFlags, 1);
      EXPECT_EQ(Made::seenFlags, 1);
      // The object has to be marked as creating before Init runs, since Init may behave
      // differently for a new object.
      EXPECT_TRUE(Made::seenCreating);
    }
  }
  // Create-like and drop work on the focused object; without one nothing happens.
  Made::initCause = 0;
  Made::launched = Made::dropped = 0;
  EXPECT_FALSE(frame.OnObjectCreatelike());
  EXPECT_FALSE(frame.OnObjectDrop());
  // The object lives on the stack and the selection just points to it, so neither command may
  // delete it.
  Made focused(7);
  QvxaSelection sel;
  sel.focusedObject = &focused;
  doc.SetSelection(sel);
  int updates = 0;
  doc.AddUpdateListener([&](CView*, LPARAM, CObject*) { ++updates; });
  EXPECT_TRUE(frame.OnObjectCreatelike());
  // The launch is counted on the new object from the factory, and the shared counter makes it
  // visible here.
  EXPECT_EQ(Made::launched, 1);
  EXPECT_TRUE(frame.OnObjectDrop());
  EXPECT_EQ(Made::dropped, 1);
  // The two commands together notify the document's listeners once.
  EXPECT_EQ(updates, 1);
}

TEST_F(QvxaFrameworkTest, TheSelectionIsWalkedNodeByNode) {
  QvxaDBDoc doc;
  int pos = doc.GetFirstSelectionPos();
  // Position 0 means there is nothing to walk, and asking for the next node from there gives null.
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(doc.GetNextSelection(pos), nullptr);
  QvxaSelection sel;
  sel.focus = QvxaSelection::kTree;
  sel.treeNodes = {{12, 9991, "Archived logs", "a"}, {18, 0, "USERS", "b"}};
  doc.SetSelection(sel);
  EXPECT_TRUE(doc.IsTreeFocused());
  EXPECT_FALSE(doc.IsRHSFocused());
  EXPECT_EQ(doc.NumSelected(), 2);
  std::vector<std::string> seen;
  // Each call returns a node and moves pos on. After the last node pos is 0, which ends the loop.
  for (pos = doc.GetFirstSelectionPos(); pos;) seen.push_back(doc.GetNextSelection(pos)->name.GetString());
  EXPECT_EQ(seen, (std::vector<std::string>{"Archived logs", "USERS"}));
  EXPECT_EQ(pos, 0);
}

// Panes that take the commands of one id each and keep every command they hear.
class RoutedTree : public QvxaDBTreeView {
 public:
  // Lets the frame create the view from its runtime class, without knowing the C++ type.
  DECLARE_DYNCREATE(RoutedTree)
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    heard.push_back(LOWORD(wParam));
    // Takes 43001 itself and leaves the rest to the base view. The id is noted first, so refused
    // commands are on the list too.
    return LOWORD(wParam) == 43001 || QvxaDBTreeView::OnCommand(wParam, lParam);
  }
  std::vector<UINT> heard;
};
IMPLEMENT_DYNCREATE(RoutedTree, QvxaDBTreeView)

class RoutedDetail : public QvxaDBDetailView {
 public:
  DECLARE_DYNCREATE(RoutedDetail)
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    heard.push_back(LOWORD(wParam));
    // The counterpart of the tree's rule, with 43002 as its command, so the answer to a command
    // tells which pane got it.
    return LOWORD(wParam) == 43002 || QvxaDBDetailView::OnCommand(wParam, lParam);
  }
  std::vector<UINT> heard;
};
IMPLEMENT_DYNCREATE(RoutedDetail, QvxaDBDetailView)

class RoutedFrame : public QvxaDBFrame {
 public:
  // The frame asks here which view classes to create. The casts in the test depend on these two.
  void InitializeRuntimeClasses(CRuntimeClass** tree, CRuntimeClass** detail) override {
    *tree = RUNTIME_CLASS(RoutedTree);
    *detail = RUNTIME_CLASS(RoutedDetail);
  }
};

TEST_F(QvxaFrameworkTest, ACommandTheFrameDoesNotHandleGoesToTheActiveViewBeforeTheApplication) {
  MapApp app;
  QvxaDBDoc doc;
  RoutedFrame frame;
  ASSERT_TRUE(frame.LoadFrame(0, &app, &doc));
  auto* tree = dynamic_cast<RoutedTree*>(frame.GetTreeView());
  auto* detail = dynamic_cast<RoutedDetail*>(frame.GetDetailView());
  ASSERT_TRUE(tree && detail);
  // Loading makes the views but activates none. InitialUpdateFrame does that.
  EXPECT_EQ(frame.GetView(), nullptr);
  frame.InitialUpdateFrame();
  EXPECT_EQ(frame.GetView(), tree);  // the first view until one takes the focus

  EXPECT_TRUE(frame.OnCommand(43001, 0));
  // The tree refuses it, then the application does, and the result is false. The detail view would
  // take it but is not asked, because it is not the active one.
  EXPECT_FALSE(frame.OnCommand(43002, 0));  // the other pane's command: the tree does not take it
  EXPECT_EQ(tree->heard, (std::vector<UINT>{43001, 43002}));
  EXPECT_TRUE(detail->heard.empty());
  // 43001 is missing here since the tree took it before the application's turn.
  EXPECT_EQ(app.seen, (std::vector<UINT>{43002}));

  // The focus going to the detail view makes it the one.
  frame.ShowFrame();
  plat::ui::BringToTop(&frame);
  // Focus moves within an active window, and activation arrives as an event. The events are
  // handled here so that it has happened before SetFocus, and again afterwards for the focus
  // change itself.
  QApplication::processEvents();
  // Without an active window the focus would not move and the checks below would fail for a
  // misleading reason, so the test stops here.
  ASSERT_NE(QApplication::activeWindow(), nullptr);
  detail->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(frame.GetView(), detail);
  // Emptied so that the lists below hold just the commands sent after the focus moved.
  tree->heard.clear();
  app.seen.clear();
  EXPECT_TRUE(frame.OnCommand(43002, 0));
  EXPECT_TRUE(frame.OnCommand(57664, 0));  // the view leaves the about box to the application
  EXPECT_EQ(detail->heard, (std::vector<UINT>{43002, 57664}));
  EXPECT_TRUE(tree->heard.empty());
  EXPECT_EQ(app.seen, (std::vector<UINT>{57664}));

  // The frame's own commands stay the frame's.
  EXPECT_TRUE(frame.OnCommand(57665, 0));
  EXPECT_TRUE(frame.ExitRequested());
  // Still two: the exit command was handled by the frame before any view was asked.
  EXPECT_EQ(detail->heard.size(), 2u);
}

}  // namespace
