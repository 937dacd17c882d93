// The main window's release-8 commands reach the release-8 objects: the
// backup wizard from its menu item and its toolbar button.
#include <gtest/gtest.h>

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

}  // namespace
