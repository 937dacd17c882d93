#include "qvos/qvosob.h"

#include <gtest/gtest.h>

#include "../../core/tests/schematest.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/cwnd.h"
#include "qvos/qvosoerm.h"

namespace {

// An object type with only what the base gives it: its errors after Init
// and one general page on the base.
class TestType : public QvosObjectBase {
 public:
  TestType() : QvosObjectBase(70) {}
  TestType(const TestType& other) : QvosObjectBase(other) {}
  using QvosObjectBase::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override {
    QvoResult r = QvoSchemaObject::Init(name, session, flags);
    if (r.Succeeded()) GetErrorsFromDB();
    return r;
  }
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override {
    return index == 0 ? new QvosObjectsGenPageBase(19500, this) : nullptr;
  }
};

std::vector<std::string> Items(const CStringArray& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i].str());
  return out;
}

class QvosObjectBaseTest : public SchemaTest {};

using Strings = std::vector<std::string>;

TEST_F(QvosObjectBaseTest, ReadsTheErrorsOfBothUnits) {
  TestType t;
  ASSERT_TRUE(t.Init("KYBOPER.CONTACT_T", &ses_, 0).Succeeded());
  EXPECT_FALSE(t.GetHasTypeSpecErrors());
  EXPECT_TRUE(t.GetSpecErrorLines().IsEmpty());
  EXPECT_TRUE(t.GetHasTypeBodyErrors());
  EXPECT_EQ(Items(t.GetBodyErrorLines()), Strings{"4"});
  EXPECT_EQ(Items(t.GetBodyErrorCols()), Strings{"12"});
  EXPECT_EQ(Items(t.GetBodyErrorText()), Strings{"QMR-00201: identifier 'GREETING' must be declared"});

  // The show flags are the outside program's; a fetch sets both again.
  t.SetShowBodyErrors(0);
  t.SetShowSpecErrors(0);
  EXPECT_EQ(t.GetShowBodyErrors(), 0);
  // A copy has the schema object only: no errors, both units shown.
  TestType copy(t);
  EXPECT_EQ(copy.GetObjectName(), "CONTACT_T");
  EXPECT_FALSE(copy.GetHasTypeBodyErrors());
  EXPECT_EQ(copy.GetShowBodyErrors(), 1);
  EXPECT_EQ(copy.GetShowSpecErrors(), 1);
  t.GetErrorsFromDB();
  EXPECT_EQ(t.GetShowBodyErrors(), 1);
  EXPECT_EQ(t.GetShowSpecErrors(), 1);
  EXPECT_EQ(t.GetBodyErrorText().GetSize(), 1);  // read afresh, not appended

  TestType clean;
  ASSERT_TRUE(clean.Init("KYBOPER.ADDRESS_T", &ses_, 0).Succeeded());
  EXPECT_FALSE(clean.GetHasTypeSpecErrors());
  EXPECT_FALSE(clean.GetHasTypeBodyErrors());
}

TEST_F(QvosObjectBaseTest, ATypeBeingCreatedIsAskedForByItsIdentifier) {
  TestType t;
  t.SetCreating(TRUE);
  ASSERT_TRUE(t.Init("KYBOPER.contact_t", &ses_, 0).Succeeded());
  EXPECT_EQ(Items(t.GetBodyErrorLines()), Strings{"4"});
}

TEST_F(QvosObjectBaseTest, TheErrorsButtonOpensHidesAndShowsTheList) {
  TestType t;
  ASSERT_TRUE(t.Init("KYBOPER.CONTACT_T", &ses_, 0).Succeeded());
  QvoPropertySheet sheet("Object Type");
  auto* page = ShowPage<QvosObjectsGenPageBase>(sheet, &t);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->Initialized());
  EXPECT_EQ(page->GetSchemaObject(), &t);
  EXPECT_TRUE(page->GetDlgItem(IDC_OB_SHOWERRORS)->IsWindowEnabled());

  auto caption = [&] {
    CString c;
    page->GetDlgItemText(IDC_OB_SHOWERRORS, c);
    return c.str();
  };
  page->OnCommand(MAKEWPARAM(IDC_OB_SHOWERRORS, BN_CLICKED), 0);
  QvosObjectsErrMsgDlg* d = page->GetErrorDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->IsWindowVisible());
  EXPECT_EQ(caption(), Msg(1904));
  QvxcListWidget& list = d->GetList();
  ASSERT_EQ(list.NumColumns(), 3);
  EXPECT_EQ(list.GetColumnHeading(0), "Line");
  EXPECT_EQ(list.GetColumnHeading(1), "Col.");
  EXPECT_EQ(list.GetColumnHeading(2), "Text of Error Message");
  ASSERT_EQ(list.NumRows(), 1);
  EXPECT_EQ(list.GetCellText(0, 0), "4");
  EXPECT_EQ(list.GetCellText(0, 1), "12");
  EXPECT_EQ(list.GetCellText(0, 2), "QMR-00201: identifier 'GREETING' must be declared");

  page->OnCommand(MAKEWPARAM(IDC_OB_SHOWERRORS, BN_CLICKED), 0);
  EXPECT_FALSE(d->IsWindowVisible());
  EXPECT_EQ(caption(), Msg(1903));
  page->OnCommand(MAKEWPARAM(IDC_OB_SHOWERRORS, BN_CLICKED), 0);
  EXPECT_EQ(page->GetErrorDialog(), d);
  EXPECT_TRUE(d->IsWindowVisible());
  EXPECT_EQ(caption(), Msg(1904));

  // Leaving the page closes the list and puts the caption back.
  page->OnKillActive();
  EXPECT_EQ(page->GetErrorDialog(), nullptr);
  EXPECT_EQ(caption(), Msg(1903));

  // The list's own OK has the page destroy it.
  page->OnCommand(MAKEWPARAM(IDC_OB_SHOWERRORS, BN_CLICKED), 0);
  ASSERT_NE(page->GetErrorDialog(), nullptr);
  page->GetErrorDialog()->OnOK();
  EXPECT_EQ(page->GetErrorDialog(), nullptr);
  EXPECT_EQ(caption(), Msg(1903));

  // Without the body's errors the list is empty; a commit closes it and
  // sets the button from the errors again.
  t.SetShowBodyErrors(0);
  page->OnCommand(MAKEWPARAM(IDC_OB_SHOWERRORS, BN_CLICKED), 0);
  ASSERT_NE(page->GetErrorDialog(), nullptr);
  EXPECT_EQ(page->GetErrorDialog()->GetList().NumRows(), 0);
  page->CommitSucceeded();
  EXPECT_EQ(page->GetErrorDialog(), nullptr);
  EXPECT_TRUE(page->GetDlgItem(IDC_OB_SHOWERRORS)->IsWindowEnabled());
  // An open list goes with the page.
  page->OnCommand(MAKEWPARAM(IDC_OB_SHOWERRORS, BN_CLICKED), 0);
  ASSERT_NE(page->GetErrorDialog(), nullptr);
  sheet.DestroyWindow();
}

TEST_F(QvosObjectBaseTest, WithoutErrorsTheButtonIsDisabled) {
  TestType t;
  ASSERT_TRUE(t.Init("KYBOPER.ADDRESS_T", &ses_, 0).Succeeded());
  QvoPropertySheet sheet("Object Type");
  auto* page = ShowPage<QvosObjectsGenPageBase>(sheet, &t);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->GetDlgItem(IDC_OB_SHOWERRORS)->IsWindowEnabled());
  sheet.DestroyWindow();
}

// The error list without an owner ends the framework's way and lists nothing.
TEST_F(QvosObjectBaseTest, AListWithoutAnOwner) {
  QvosObjectsErrMsgDlg d(nullptr);
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(d.GetList().NumRows(), 0);
  EXPECT_EQ(d.GetList().NumColumns(), 3);
  d.DestroyWindow();
}

}  // namespace
