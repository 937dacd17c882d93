// The main window's release-8 commands reach the release-8 objects: the
// backup wizard from its menu item and its toolbar button.
#include <gtest/gtest.h>

#include "plat/server/simulator.h"
#include "qvr_redolog.h"
#include "qvrclassfactory.h"
#include "qvrmainframe.h"
#include "qvrobjecttest.h"

namespace {

using qvrtest::QvrObjectTest;

TEST_F(QvrObjectTest, TheBackupWizardCommandInitialisesTheWizardOnTheTarget) {
  ASSERT_TRUE(QvrClassFactory::IsRegistered("QvrBackupWizard"));
  AddRepository();
  // The target has no channel: the wizard's Init asks for one, each time.
  responder().ExpectMessage(14233).Answer(IDNO);
  frame_->SendMessage(WM_COMMAND, 40048, 0);
  responder().ExpectMessage(14233).Answer(IDNO);
  ASSERT_TRUE(frame_->GetToolBar().plat_Click(40048));
  plat::ui::ProcessPostedMessages();
  EXPECT_EQ(responder().Pending(), 0u);
  // The command is enabled by its rule once its class is there.
  EXPECT_TRUE(frame_->IsCommandEnabled(40048));
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Started);
  doc_->RefreshDatabaseStatus();
  EXPECT_FALSE(frame_->IsCommandEnabled(40048));
}

// The create-member command's preset: the focused redo log group's number.
TEST_F(QvrObjectTest, ANewMemberGetsTheFocusedGroupPreset) {
  struct Case {
    const char* what;
    QvxaSelection::Focus focus;
    bool treeNode;
    QvoType focused;
    const char* focusedName;
    const char* selectedName;
    long flags;
    bool preset;
    int group;
  };
  const Case cases[] = {
      {"group in the list", QvxaSelection::kList, true, 9, "2", "Redo log groups", 1, true, 2},
      {"group in the tree", QvxaSelection::kTree, true, 9, "ignored", "3", 1, true, 3},
      {"leading digits", QvxaSelection::kList, true, 9, "12 (current)", "", 1, true, 12},
      {"no digits", QvxaSelection::kList, true, 9, "G", "", 1, true, 0},
      {"empty name", QvxaSelection::kList, true, 9, "", "x", 1, false, 0},
      {"not the member command", QvxaSelection::kList, true, 9, "2", "", 0, false, 0},
      {"a tablespace focused", QvxaSelection::kList, true, 18, "2", "", 1, false, 0},
      {"no selected node", QvxaSelection::kList, false, 9, "2", "", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvxaSelection sel;
    sel.focus = c.focus;
    if (c.treeNode) sel.treeNodes.push_back({9, 0, "Redo log groups", ""});
    sel.listSelected = 1;
    sel.focusedType = c.focused;
    sel.focusedName = c.focusedName;
    sel.selectedName = c.selectedName;
    doc_->SetSelection(sel);
    QvrRedoLogMember member;
    frame_->PreCreateObject(&member, c.flags);
    EXPECT_EQ(bool(member.IsGroupPreset()), c.preset);
    if (c.preset) {
      EXPECT_EQ(member.GetGroupNumber(), c.group);
    }
  }
  // Any other object is not one the preset takes.
  QvrRedoLogGroup group;
  EXPECT_FALSE(QvrClassFactory::PresetGroup(&group, 2));
  QvrRedoLogMember member;
  EXPECT_TRUE(QvrClassFactory::PresetGroup(&member, 2));
  EXPECT_EQ(member.GetGroupNumber(), 2);
}

// The backup action from the main window: the sheet of the selected node's
// type (the archived logs folder's node 9991 makes type 11, options page 7308).
TEST_F(QvrObjectTest, TheBackupActionCommandShowsTheSheetOfTheSelectedNode) {
  ASSERT_TRUE(QvrClassFactory::IsRegistered("QvrBackupAction"));
  CoWubSes* rep = AddRepository();
  AddChannel(rep, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
  plat::srv::sim::SetArchiveMode("DEMO", true);
  doc_->RefreshDatabaseStatus();
  struct Case {
    QvoType type;
    int nodeType;
    BOOL container;
    const char* name;
    int optionsPage;
  };
  const Case cases[] = {{18, 0, FALSE, "USERS", 7070}, {12, 9991, TRUE, "", 7308}, {16387, 0, FALSE, "DEMO", 7070}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QvxaSelection sel;
    sel.focus = QvxaSelection::kTree;
    sel.treeNodes.push_back({c.type, c.nodeType, c.name, ""});
    sel.focusedType = c.type;
    sel.containerFocused = c.container;
    sel.focusedName = sel.selectedName = c.name;
    doc_->SetSelection(sel);
    EXPECT_TRUE(frame_->IsCommandEnabled(40033));
    responder().ExpectSheet(c.optionsPage).Press(IDCANCEL);
    frame_->SendMessage(WM_COMMAND, 40033, 0);
    EXPECT_EQ(responder().Pending(), 0u);
  }
  EXPECT_EQ(qvrtest::JobCount(*console_), 0u);  // cancelled: no job
}

}  // namespace
