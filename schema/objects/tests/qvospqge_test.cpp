#include <gtest/gtest.h>

#include "../../core/tests/schematest.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/cwnd.h"
#include "qvos/qvoserms.h"
#include "qvos/qvospq.h"
#include "qvos/qvospqge.h"

namespace {

class QvosPQPageTest : public SchemaTest {};

TEST_F(QvosPQPageTest, ErrorRowsAreSplitAtLineFeeds) {
  CDialog host(9325);
  ASSERT_TRUE(host.Create(9325, nullptr));
  QvxcListWidget list;
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 100), WS_VISIBLE, &host, 9326));
  for (int i = 0; i < 3; ++i) list.InsertColumn("h", 1, -1, 6);
  qvos::AppendErrorRows(list, "3", "20", "first\n\nlast");   // two rows
  qvos::AppendErrorRows(list, "4", "1", "\nonly");            // a first row with an empty text
  qvos::AppendErrorRows(list, "5", "2", "");                  // none
  qvos::AppendErrorRows(list, "6", "3", "ends\n");            // one
  ASSERT_EQ(list.NumRows(), 5);
  const char* want[5][3] = {{"3", "20", "first"}, {"", "", "last"}, {"4", "1", ""}, {"", "", "only"}, {"6", "3", "ends"}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(list.GetCellText(r, c), want[r][c]) << r << "," << c;
  host.DestroyWindow();
}

TEST_F(QvosPQPageTest, TheSheetShowsTheSourceAndTheErrorList) {
  QvosFunction f;
  ASSERT_TRUE(f.Init("SALES.ORDER_TOTAL", &ses_, 0).Succeeded());
  QvoPropertySheet sheet("Function");
  auto* page = ShowPage<QvosPQGeneralPage>(sheet, &f);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->Initialized());
  EXPECT_EQ(page->GetSourceEdit().GetLineCount(), 4);
  EXPECT_EQ(page->GetSourceEdit().GetLineText(2), "  RETURN p_order * rate");
  CString first;
  page->GetDlgItemText(IDC_PQ_FIRSTLINE, first);
  EXPECT_EQ(first, "FUNCTION ORDER_TOTAL");
  EXPECT_TRUE(page->GetDlgItem(IDC_PQ_ERRORS)->IsWindowEnabled());  // status Invalid

  // Typing marks the unit modified and fills the panel; Tab inserts a tab.
  page->GetSourceEdit().SetSel(0, 0);
  page->GetSourceEdit().plat_TypeText("\tx");
  EXPECT_TRUE(f.IsModified());
  EXPECT_EQ(f.GetSource().Left(2), "\tx");
  EXPECT_NE(f.GetSQLText().Find("CREATE OR REPLACE FUNCTION"), -1);
  // The SQL panel shows the statement the commit would run.
  sheet.OnCommand(MAKEWPARAM(QVO_IDC_SQL, BN_CLICKED), 0);
  CString panel;
  sheet.GetDlgItemText(QVO_IDC_SQLPANEL, panel);
  EXPECT_EQ(panel, f.GetSQLText());
  plat::ui::SaveScreenshot(&sheet, "qvos_function_sheet");

  // The errors button opens the list, hides and shows it again.
  page->OnCommand(MAKEWPARAM(IDC_PQ_ERRORS, BN_CLICKED), 0);
  QvosErrorMessageDialog* d = page->GetErrorDialog();
  ASSERT_NE(d, nullptr);
  CString caption;
  page->GetDlgItemText(IDC_PQ_ERRORS, caption);
  EXPECT_EQ(caption, Msg(1904));
  QvxcListWidget& list = d->GetList();
  EXPECT_EQ(list.GetColumnHeading(0), Msg(6069));
  // One line, then a message of three lines whose empty middle line gives no row.
  ASSERT_EQ(list.NumRows(), 3);
  EXPECT_EQ(list.GetCellText(0, 0), "3");
  EXPECT_EQ(list.GetCellText(0, 2), "QMR-00201: identifier 'RATE' must be declared");
  EXPECT_EQ(list.GetCellText(1, 0), "4");
  EXPECT_EQ(list.GetCellText(1, 1), "16");
  EXPECT_EQ(list.GetCellText(2, 0), "");
  EXPECT_EQ(list.GetCellText(2, 2), "   ;");
  plat::ui::SaveScreenshot(d, "qvos_function_errors");
  page->OnCommand(MAKEWPARAM(IDC_PQ_ERRORS, BN_CLICKED), 0);
  EXPECT_FALSE(d->IsWindowVisible());
  page->GetDlgItemText(IDC_PQ_ERRORS, caption);
  EXPECT_EQ(caption, Msg(1903));
  page->OnCommand(MAKEWPARAM(IDC_PQ_ERRORS, BN_CLICKED), 0);
  EXPECT_EQ(page->GetErrorDialog(), d);
  EXPECT_TRUE(d->IsWindowVisible());
  // Leaving the page closes the list and resets the caption.
  page->OnKillActive();
  EXPECT_EQ(page->GetErrorDialog(), nullptr);
  page->GetDlgItemText(IDC_PQ_ERRORS, caption);
  EXPECT_EQ(caption, Msg(1903));
  sheet.DestroyWindow();
}

}  // namespace
