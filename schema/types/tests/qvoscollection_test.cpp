/*
 * Tests the array and table collection types: the statements they build, the values they refuse,
 * what is read back, and their property pages. Most tests follow one path: NewArray or NewTable
 * prepares an unsaved type, Commit sends its statement, Actions and LastParams show what was sent,
 * and Open reads the type back into a fresh object. Where a test's own preparation has already
 * committed something, the statement log is cleared before an exact list of actions is checked.
 * The page tests put a type into SheetOn and drive its controls through the notifications a user
 * would cause.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/schematest.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/server/database.h"
#include "plat/server/serversession.h"
#include "plat/server/services.h"
#include "plat/ui/controls.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/trace.h"
#include "qvos/qvosat.h"
#include "qvos/qvosatpg.h"
#include "qvos/qvosoerm.h"
#include "qvos/qvosot.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostt.h"
#include "qvos/qvosttpg.h"
#include "qvos/qvostwge.h"

namespace {

// The element datatype of a collection type as the tests give it.
struct Elem {
  // The initialisers below rely on this field order, and Describe prints the same order: {"",
  // "NUMBER", "10", "2", ""} reads back as "|NUMBER|10|2|". The reference is either "REF" or
  // empty.
  std::string schema, name, length, precision, ref;
};

// Sets all five values, the empty ones too, so filling a loaded type again leaves nothing of its
// old datatype: NUMBER(10, 2) filled with VARCHAR2 and 30 loses the precision 2.
template <class T>
void Fill(T& t, const Elem& e) {
  t.SetTypeSchema(e.schema.c_str());
  t.SetTypeName(e.name.c_str());
  t.SetTypeLength(e.length.c_str());
  t.SetTypePrecision(e.precision.c_str());
  t.SetTypeRef(e.ref.c_str());
}

// The bars keep empty values visible, so a type with no datatype at all gives "||||" and a value
// in the wrong field shows up as a difference.
template <class T>
std::string Describe(const T& t) {
  return t.GetTypeSchema().str() + "|" + t.GetTypeName().str() + "|" + t.GetTypeLength().str() + "|" +
         t.GetTypePrecision().str() + "|" + t.GetTypeRef().str();
}

class CollectionTypeTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    plat::ui::ClearTrace();
  }

  // Gives a type that is filled but not yet committed. The creating state is set before Init,
  // which gets an empty name and the flag 1, where Open passes a name and 0. The check is an
  // EXPECT because a googletest ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<QvosArrayType> NewArray(const char* name, const char* size, const Elem& e) {
    auto t = std::make_unique<QvosArrayType>();
    t->SetCreating(TRUE);
    EXPECT_TRUE(t->Init("", &ses_, 1).Succeeded());
    t->SetArrayTypeName(name);
    t->SetSize(size);
    Fill(*t, e);
    return t;
  }
  std::unique_ptr<QvosTableType> NewTable(const char* name, const Elem& e) {
    auto t = std::make_unique<QvosTableType>();
    t->SetCreating(TRUE);
    EXPECT_TRUE(t->Init("", &ses_, 1).Succeeded());
    t->SetTableTypeName(name);
    Fill(*t, e);
    return t;
  }
  // Takes the name as SCHEMA.NAME. Success says only that Init worked, not that a type of this
  // kind was found: a name of another kind also succeeds and leaves the values empty.
  template <class T>
  std::unique_ptr<T> Open(const std::string& name) {
    auto t = std::make_unique<T>();
    const QvoResult r = t->Init(name.c_str(), &ses_, 0);
    EXPECT_TRUE(r.Succeeded()) << name << ": " << r.GetErrorText().str();
    return t;
  }
};

// ---- the element datatype and the checks ----

TEST(CollectionDatatype, TheCompleteDatatype) {
  // Neither object is given a session or Init, so the text has to come from the five values alone.
  // Both kinds of collection must give the same text for the same values.
  const struct {
    Elem elem;
    const char* text;
  } cases[] = {
      {{"", "NUMBER", "10", "2", ""}, "NUMBER(10, 2)"},
      {{"", "VARCHAR2", "30", "", ""}, "VARCHAR2(30)"},
      {{"", "DATE", "", "", ""}, "DATE"},
      {{"SALES", "ADDRESS", "", "", "REF"}, "REF SALES.ADDRESS"},
      {{"", "ADDRESS", "", "", "REF"}, "REF ADDRESS"},
      {{"KYBOPER", "ADDRESS_T", "", "", ""}, "KYBOPER.ADDRESS_T"},
      {{"", "", "", "", ""}, ""},
  };
  for (const auto& c : cases) {
    QvosArrayType a;
    Fill(a, c.elem);
    EXPECT_EQ(a.GetCompleteDatatype().str(), c.text);
    QvosTableType t;
    Fill(t, c.elem);
    EXPECT_EQ(t.GetCompleteDatatype().str(), c.text);
  }
}

TEST_F(CollectionTypeTest, TheChecksOfANewArrayTypeInTheirOrder) {
  // Each row spoils one value, so its message number belongs to one check. For the size, "ten" is
  // not a number (6080), while 0 and -3 are numbers below 1 (6081). A name that cannot be written
  // has cause 11, a failed value check cause 1.
  const struct {
    const char* name;
    const char* size;
    Elem elem;
    UINT message;
    int cause;
  } cases[] = {
      {"a b", "1", {"", "DATE", "", "", ""}, 1000, 11},
      {"SIZED_A", "", {"", "DATE", "", "", ""}, 6080, 1},
      {"SIZED_A", "ten", {"", "DATE", "", "", ""}, 6080, 1},
      {"SIZED_A", "0", {"", "DATE", "", "", ""}, 6081, 1},
      {"SIZED_A", "-3", {"", "DATE", "", "", ""}, 6081, 1},
      {"SIZED_A", "1", {"", "", "", "", ""}, 6084, 1},
      {"SIZED_A", "1", {"", "VARCHAR2", "", "", ""}, 6082, 1},
      {"SIZED_A", "1", {"", "NUMBER", "", "2", ""}, 6082, 1},
      {"SIZED_A", "1", {"", "NUMBER", "ten", "", ""}, 6082, 1},
      {"SIZED_A", "1", {"", "NUMBER", "10", "2.5", ""}, 6083, 1},
      // Checked numbers that a statement still cannot write: no statement is built.
      {"SIZED_A", "+5", {"", "DATE", "", "", ""}, 6080, 1},
      {"SIZED_A", "1", {"", "NUMBER", "-5", "", ""}, 6082, 1},
      {"SIZED_A", "1", {"", "NUMBER", "5", "-1", ""}, 6083, 1},
      {"SIZED_A", "1", {"KYBOPER", "T\" X", "", "", ""}, 1000, 11},
      {"SIZED_A", "1", {"two\nlines", "ADDRESS_T", "", "", ""}, 1000, 11},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that a statement sent by mistake is reported with the row that sent
    // it.
    plat::srv::ClearStatementLog();
    auto t = NewArray(c.name, c.size, c.elem);
    const QvoResult r = t->Commit();
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.size << " " << c.elem.name << " " << c.elem.length;
    EXPECT_EQ(r.GetCause(), c.cause) << c.size << " " << c.elem.name;
    // The refusal has to come before anything is sent, so not even a partial attempt may appear in
    // the log.
    EXPECT_TRUE(Actions().empty()) << c.size << " " << c.elem.name;
  }
}

TEST_F(CollectionTypeTest, TheChecksOfANewTableType) {
  const struct {
    Elem elem;
    UINT message;
  } cases[] = {
      {{"", "", "", "", ""}, 6084},
      {{"", "CHAR", "", "", ""}, 6082},
      {{"", "NUMBER", "", "2", ""}, 6082},
      {{"", "NUMBER", "8", "two", ""}, 6083},
  };
  // The rows can share one name because none of them gets as far as creating the type.
  for (const auto& c : cases) {
    auto t = NewTable("CHECKED_T", c.elem);
    EXPECT_EQ(t->Commit().GetMessageNumber(), c.message) << c.elem.name;
  }
  EXPECT_TRUE(Actions().empty());
  // The counterpart to the refused rows: DATE has no length and still commits, so the length check
  // depends on the datatype.
  auto dated = NewTable("DATES_T", {"", "DATE", "", "", ""});
  EXPECT_EQ(dated->GetCompleteDatatype().str(), "DATE");
  EXPECT_TRUE(dated->Commit().Succeeded());
}

// ---- create, load, replace ----

TEST_F(CollectionTypeTest, AnArrayTypeIsCreatedWithItsExactStatementAndReadBack) {
  auto t = NewArray("AMOUNTS_A", "12", {"", "NUMBER", "10", "2", ""});
  // Being created, it is not modified, and the panel shows what a commit runs.
  EXPECT_FALSE(t->IsModified());
  // The test sets no owner; SYSTEM is filled in without it. The type's own schema and name are
  // quoted even though they are plain upper-case names.
  EXPECT_EQ(t->GetSQLText().str(), "CREATE TYPE \"SYSTEM\".\"AMOUNTS_A\" AS VARRAY(12) OF NUMBER(10, 2)");
  ASSERT_TRUE(t->Commit().Succeeded());
  // The log holds the pieces of the statement separately: schema, name, size and the finished
  // datatype. A table type has no size, so its datatype comes third.
  EXPECT_EQ(LastParams("ArrayTypeCreate"), (V{"\"SYSTEM\"", "\"AMOUNTS_A\"", "12", "NUMBER(10, 2)"}));

  auto again = Open<QvosArrayType>("SYSTEM.AMOUNTS_A");
  EXPECT_EQ(again->GetSize().str(), "12");
  // Loading splits the datatype into its parts again, so NUMBER(10, 2) comes back as three values
  // rather than one text.
  EXPECT_EQ(Describe(*again), "|NUMBER|10|2|");
  EXPECT_FALSE(again->IsModified());
  EXPECT_EQ(again->GetSQLText().str(), "");
  EXPECT_FALSE(again->GetHasTypeSpecErrors());

  // A change of the size replaces the type; changing it back is no change.
  again->SetSize("20");
  EXPECT_TRUE(again->IsModified());
  EXPECT_EQ(again->GetSQLText().str(),
            "CREATE OR REPLACE TYPE \"SYSTEM\".\"AMOUNTS_A\" AS VARRAY(20) OF NUMBER(10, 2)");
  again->SetSize("12");
  // The state is a comparison with the loaded values, not a record that a setter was called: 12 to
  // 20 and back to 12 leaves nothing to commit, and the statement text is empty again.
  EXPECT_FALSE(again->IsModified());
  EXPECT_EQ(again->GetSQLText().str(), "");
  // The type kind is the outside program's: it changes nothing.
  again->SetTypeType("VARRAY");
  EXPECT_FALSE(again->IsModified());

  again->SetSize("20");
  Fill(*again, {"", "VARCHAR2", "30", "", ""});
  ASSERT_TRUE(again->Commit().Succeeded());
  EXPECT_EQ(LastParams("ArrayTypeReplace"), (V{"\"SYSTEM\"", "\"AMOUNTS_A\"", "20", "VARCHAR2(30)"}));
  // A successful commit makes the committed values the new basis of comparison, so the same object
  // can go on being edited without another Init.
  EXPECT_FALSE(again->IsModified());
  auto third = Open<QvosArrayType>("SYSTEM.AMOUNTS_A");
  EXPECT_EQ(third->GetSize().str(), "20");
  EXPECT_EQ(Describe(*third), "|VARCHAR2|30||");
  // Reinit reads it again.
  third->SetSize("7");
  ASSERT_TRUE(third->Reinit(0).Succeeded());
  EXPECT_EQ(third->GetSize().str(), "20");
  EXPECT_FALSE(third->IsModified());
}

TEST_F(CollectionTypeTest, ElementsOfAnObjectTypeHeldByReference) {
  auto arr = NewArray("CONTACTS_A", "5", {"KYBOPER", "CONTACT_T", "", "", "REF"});
  ASSERT_TRUE(arr->Commit().Succeeded());
  EXPECT_EQ(LastParams("ArrayTypeCreate")[3], "REF KYBOPER.CONTACT_T");
  EXPECT_EQ(Describe(*Open<QvosArrayType>("SYSTEM.CONTACTS_A")), "KYBOPER|CONTACT_T|||REF");

  auto tab = NewTable("HOMES_T", {"KYBOPER", "ADDRESS_T", "", "", ""});
  // The element's names are plain and go without quotes, unlike the type's own. The missing REF
  // means that the elements are the objects themselves, where the array above holds references.
  EXPECT_EQ(tab->GetSQLText().str(), "CREATE TYPE \"SYSTEM\".\"HOMES_T\" AS TABLE OF KYBOPER.ADDRESS_T");
  ASSERT_TRUE(tab->Commit().Succeeded());
  EXPECT_EQ(LastParams("TableTypeCreate"), (V{"\"SYSTEM\"", "\"HOMES_T\"", "KYBOPER.ADDRESS_T"}));
  auto loaded = Open<QvosTableType>("SYSTEM.HOMES_T");
  EXPECT_EQ(Describe(*loaded), "KYBOPER|ADDRESS_T|||");
  // The new types are collections of the dictionary, as a table's column sees them.
  auto rows = qvos::Query(&ses_, "GetCollectionAttributes", {"SYSTEM", "HOMES_T"});
  // The collection belongs to SYSTEM, so KYBOPER in column 3 is the owner of the element type.
  // Column 2 tells the kind of collection.
  ASSERT_EQ(rows->NumRows(), 1);
  EXPECT_EQ(rows->GetItem(0, 2), "TABLE");
  EXPECT_EQ(rows->GetItem(0, 3), "KYBOPER");
}

TEST_F(CollectionTypeTest, TheSeededTableTypeLoads) {
  auto t = Open<QvosTableType>("KYBOPER.PHONE_LIST_T");
  // Loading takes a VARCHAR2 without a length as it is, although the commit of a new array type
  // with one is refused with 6082.
  EXPECT_EQ(Describe(*t), "|VARCHAR2|||");
  EXPECT_FALSE(t->IsModified());
  // An array type of that name is not there.
  auto a = std::make_unique<QvosArrayType>();
  // Init succeeds although there is nothing to load; the empty type name is the only sign of it
  // here. Code that opens a type by name cannot go by the result alone.
  ASSERT_TRUE(a->Init("KYBOPER.PHONE_LIST_T", &ses_, 0).Succeeded());
  EXPECT_EQ(a->GetTypeName().str(), "");
}

TEST_F(CollectionTypeTest, AReplaceThatDoesNotCompilePutsThePreviousSpecificationBack) {
  ASSERT_TRUE(NewArray("UNDONE_A", "3", {"", "DATE", "", "", ""})->Commit().Succeeded());
  auto t = Open<QvosArrayType>("SYSTEM.UNDONE_A");
  Fill(*t, {"KYBOPER", "NO_SUCH_T", "", "", ""});
  // Removes the create statement of the preparation, so that the two actions below are exactly
  // those of the failing commit.
  plat::srv::ClearStatementLog();
  QvoResult r = t->Commit();
  EXPECT_EQ(r.GetMessageNumber(), 6087u);
  EXPECT_EQ(r.GetCause(), 8);
  // The order matters: the replace has already overwritten the type by the time its errors are
  // known, so a second statement has to restore it. That one carries the old text from the word
  // TYPE on, with size 3 and DATE.
  EXPECT_EQ(Actions(), (V{"ArrayTypeReplace", "ObjectTypeReplaceUsingSpec"}));
  EXPECT_EQ(LastParams("ObjectTypeReplaceUsingSpec"), (V{"TYPE \"SYSTEM\".\"UNDONE_A\" AS VARRAY(3) OF DATE"}));
  // The errors of the refused change stay for the list; the values the user entered stay.
  ASSERT_TRUE(t->GetHasTypeSpecErrors());
  EXPECT_NE(t->GetSpecErrorText()[0].str().find("NO_SUCH_T"), std::string::npos);
  EXPECT_TRUE(t->IsModified());
  EXPECT_EQ(t->GetTypeName().str(), "NO_SUCH_T");
  // The dictionary holds the previous type again, without errors.
  auto back = Open<QvosArrayType>("SYSTEM.UNDONE_A");
  EXPECT_EQ(Describe(*back), "|DATE|||");
  EXPECT_FALSE(back->GetHasTypeSpecErrors());

  // The table type does the same with its own message.
  ASSERT_TRUE(NewTable("UNDONE_T", {"", "DATE", "", "", ""})->Commit().Succeeded());
  auto tt = Open<QvosTableType>("SYSTEM.UNDONE_T");
  // Uses a reference and another schema, so the way back is also covered for an element held by
  // REF.
  Fill(*tt, {"SYSTEM", "NO_SUCH_T", "", "", "REF"});
  EXPECT_EQ(tt->Commit().GetMessageNumber(), 6089u);
  EXPECT_EQ(Describe(*Open<QvosTableType>("SYSTEM.UNDONE_T")), "|DATE|||");
}

TEST_F(CollectionTypeTest, ANewTypeThatDoesNotCompileIsKeptWithItsErrors) {
  // With no earlier specification to return to, the create is the only action and the faulty type
  // stays in the dictionary. Hence 6086 here, against 6087 for a replace that was undone.
  auto t = NewArray("BROKEN_A", "4", {"KYBOPER", "NO_SUCH_T", "", "", ""});
  QvoResult r = t->Commit();
  EXPECT_EQ(r.GetMessageNumber(), 6086u);
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_EQ(Actions(), (V{"ArrayTypeCreate"}));
  auto loaded = Open<QvosArrayType>("SYSTEM.BROKEN_A");
  EXPECT_TRUE(loaded->GetHasTypeSpecErrors());
  // The values of a type with errors can still be loaded, so it can be opened and corrected.
  EXPECT_EQ(loaded->GetSize().str(), "4");

  auto tt = NewTable("BROKEN_T", {"KYBOPER", "NO_SUCH_T", "", "", ""});
  EXPECT_EQ(tt->Commit().GetMessageNumber(), 6088u);
}

TEST_F(CollectionTypeTest, ARefusedStatementShowsTheServersText) {
  ASSERT_TRUE(NewArray("TWICE_A", "2", {"", "DATE", "", "", ""})->Commit().Succeeded());
  // The client's checks all pass here, as the values are the same as before; that the name is
  // taken comes back from the server, as cause 8 with its own text.
  auto t = NewArray("TWICE_A", "2", {"", "DATE", "", "", ""});
  const QvoResult r = t->Commit();
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_NE(r.GetErrorText().str().find("QMR-00955"), std::string::npos) << r.GetErrorText().str();
  // After the refused commit the SQL text is message 1200 filled with QVX, not the statement that
  // failed.
  EXPECT_EQ(t->GetSQLText().str(), Msg(1200, "QVX"));
  // A replace does not turn an object type into a collection.
  auto other = Open<QvosArrayType>("KYBOPER.ADDRESS_T");
  other->SetSize("3");
  other->SetTypeName("DATE");
  EXPECT_EQ(other->Commit().GetCause(), 8);
  EXPECT_EQ(Open<QvosArrayType>("KYBOPER.ADDRESS_T")->GetTypeName().str(), "");
}

// A collection type's name is taken: an object type of that name, even one
// without members yet, is refused and the collection stays as it was.
TEST_F(CollectionTypeTest, AnObjectTypeDoesNotTakeTheNameOfACollection) {
  ASSERT_TRUE(NewArray("TAKEN_A", "2", {"", "DATE", "", "", ""})->Commit().Succeeded());
  // The object type is tried first without attributes and then with one, since both must meet the
  // same refusal.
  for (bool members : {false, true}) {
    auto t = std::make_unique<QvosObjectType>();
    t->SetCreating(TRUE);
    ASSERT_TRUE(t->Init("", &ses_, 1).Succeeded());
    t->SetObjectTypeName("TAKEN_A");
    if (members) {
      // The launcher stands in for the attribute dialog: it fills in the new attribute and reports
      // success, so AddNewAttr finishes without a window.
      plat::admin::DialogLauncher previous = plat::admin::SetDialogLauncher([](QvoSessObject* o, CWnd*) {
        auto* a = dynamic_cast<QvosObjectTypeAttr*>(o);
        a->SetAttrName("N");
        a->SetTypeName("DATE");
        return QvoResult(QvoResult::SUCCESS);
      });
      EXPECT_NE(t->AddNewAttr(), nullptr);
      // The launcher is shared by the whole program and has to be put back. Only an EXPECT stands
      // between the two calls, so a failed check does not skip this.
      plat::admin::SetDialogLauncher(std::move(previous));
    }
    const QvoResult r = t->Commit();
    EXPECT_EQ(r.GetCause(), 8) << members;
    EXPECT_NE(r.GetErrorText().str().find("QMR-00955"), std::string::npos) << r.GetErrorText().str();
  }
  auto a = Open<QvosArrayType>("SYSTEM.TAKEN_A");
  EXPECT_EQ(a->GetSize().str(), "2");
  EXPECT_EQ(Describe(*a), "|DATE|||");
}

TEST_F(CollectionTypeTest, DropAsksFirst) {
  ASSERT_TRUE(NewArray("GONE_A", "2", {"", "DATE", "", "", ""})->Commit().Succeeded());
  ASSERT_TRUE(NewTable("GONE_T", {"", "DATE", "", "", ""})->Commit().Succeeded());
  auto a = Open<QvosArrayType>("SYSTEM.GONE_A");
  auto t = Open<QvosTableType>("SYSTEM.GONE_T");
  plat::srv::ClearStatementLog();
  auto& responder = plat::ui::ModalResponder::Instance();
  // The answer is registered before the call that asks, because Drop puts its question before it
  // returns.
  responder.ExpectMessage(6078).Answer(IDNO);
  QvoResult r = a->Drop();
  // Answering no has a cause of its own, 7, and an empty text, so a caller can tell it from a
  // failure and has nothing to display.
  EXPECT_EQ(r.GetCause(), 7);
  EXPECT_EQ(r.GetErrorText().str(), "");
  responder.ExpectMessage(6079).Answer(IDNO);
  EXPECT_EQ(t->Drop().GetCause(), 7);
  EXPECT_TRUE(Actions().empty());

  responder.ExpectMessage(6078).Answer(IDYES);
  ASSERT_TRUE(a->Drop().Succeeded());
  EXPECT_EQ(responder.Shown().back().text, "Drop the array type GONE_A?");
  // Array and table types have separate questions, 6078 and 6079, but are dropped by the same
  // action as object types, with only schema and name.
  EXPECT_EQ(LastParams("ObjectTypeDrop"), (V{"\"SYSTEM\"", "\"GONE_A\""}));
  responder.ExpectMessage(6079).Answer(IDYES);
  ASSERT_TRUE(t->Drop().Succeeded());
  EXPECT_EQ(responder.Shown().back().text, "Drop the table type GONE_T?");
  // Gone: a second drop is the server's refusal.
  responder.ExpectMessage(6079).Answer(IDYES);
  // The dropped object still asks its question and sends its statement; it does not remember that
  // it is gone. The refusal is therefore cause 8, not 7.
  EXPECT_EQ(t->Drop().GetCause(), 8);
}

TEST_F(CollectionTypeTest, ACopyTakesTheValuesButNotTheLoadedState) {
  auto t = NewArray("COPIED_A", "6", {"", "NUMBER", "8", "2", ""});
  t->SetTypeType("VARRAY");
  ASSERT_TRUE(t->Commit().Succeeded());
  auto loaded = Open<QvosArrayType>("SYSTEM.COPIED_A");
  QvosArrayType copy(*loaded);
  EXPECT_EQ(copy.GetSize().str(), "6");
  EXPECT_EQ(Describe(copy), "|NUMBER|8|2|");
  EXPECT_EQ(copy.GetDialogCaption(), loaded->GetDialogCaption());
  // Made like another, it is created under a new name.
  copy.SetCreating(TRUE);
  // Init for a new type must leave the copied values alone: the statement below still has the size
  // 6 and NUMBER(8, 2), although only the name was set again.
  ASSERT_TRUE(copy.Init("", &ses_, 1).Succeeded());
  copy.SetArrayTypeName("COPIED_B");
  ASSERT_TRUE(copy.Commit().Succeeded());
  EXPECT_EQ(LastParams("ArrayTypeCreate"), (V{"\"SYSTEM\"", "\"COPIED_B\"", "6", "NUMBER(8, 2)"}));
}

// Names from the hostile-name table are refused (1000) or created exactly,
// and replaced and dropped under the name the dictionary holds.
TEST_F(CollectionTypeTest, HostileTypeNamesAreRefusedOrKeptExactly) {
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    auto t = NewTable(n.typed.c_str(), {"", "DATE", "", "", ""});
    QvoResult r = t->Commit();
    // An empty stored form marks a name that has to be refused; for the others it is the exact
    // text the dictionary must hold.
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_EQ(r.GetCause(), 11) << n.typed;
      EXPECT_TRUE(Actions().empty()) << n.typed;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().str();
    EXPECT_EQ(LastParams("TableTypeCreate")[1], "\"" + n.stored + "\"") << n.typed;
    // After the commit the object goes by the stored form, not by what was typed. The replace
    // below depends on it.
    EXPECT_EQ(t->GetObjectName().str(), n.stored);
    // Turns the object just created into an existing one without loading it, so the next commit
    // sends a replace instead of a second create.
    t->SetCreating(FALSE);
    t->SetTypeName("INTEGER");
    ASSERT_TRUE(t->Commit().Succeeded()) << n.typed;
    EXPECT_EQ(LastParams("TableTypeReplace")[1], "\"" + n.stored + "\"") << n.typed;
    auto again = Open<QvosTableType>("SYSTEM." + n.stored);
    EXPECT_EQ(Describe(*again), "|INTEGER|||") << n.typed;
    plat::ui::ModalResponder::Instance().ExpectMessage(6079).Answer(IDYES);
    // Dropping the type also frees its name, in case a later entry has the same stored form.
    ASSERT_TRUE(again->Drop().Succeeded()) << n.typed;
    EXPECT_EQ(LastParams("ObjectTypeDrop")[1], "\"" + n.stored + "\"") << n.typed;
  }
}

// ---- the general pages ----

// Opens the type's sheet with its one page.
template <class T>
struct SheetOn {
  // The object is set before the pages are added, and the page is made active before it is handed
  // out, because a property page has its controls only once it has been shown. Being a
  // constructor, it can use EXPECT but not ASSERT.
  explicit SheetOn(T& t) : sheet("Type") {
    sheet.SetObject(&t);
    EXPECT_TRUE(sheet.AddNPages(0, 1));
    EXPECT_TRUE(sheet.Create(nullptr));
    sheet.SetActivePage(0);
    page = sheet.GetPage(0);
  }
  // Closes the sheet even when an ASSERT leaves the test early. The sheet points to the type, so a
  // test declares the type first and it outlives the sheet.
  ~SheetOn() { sheet.DestroyWindow(); }
  bool Enabled(int id) { return page->GetDlgItem(id)->IsWindowEnabled() != 0; }
  std::string Text(int id) {
    CString s;
    page->GetDlgItemText(id, s);
    return s.str();
  }
  CComboBox* Box(int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
  // SetCurSel does not send CBN_SELCHANGE, so the page is told by hand. A text that is not in the
  // list gives -1, which clears the selection instead of choosing something.
  void Choose(int id, const char* text) {
    Box(id)->SetCurSel(Box(id)->FindStringExact(-1, text));
    page->OnCommand(MAKEWPARAM(id, CBN_SELCHANGE), 0);
  }
  QvoPropertySheet sheet;
  CPropertyPage* page = nullptr;
};

TEST_F(CollectionTypeTest, TheArrayPageFollowsTheDatatype) {
  // The flags say which controls the datatype enables; the two texts are what the page shows. A
  // value the datatype has no use for is not shown: FLOAT keeps its length 10 but not the
  // precision 3, and DATE shows neither 4 nor 1.
  const struct {
    Elem elem;
    bool length, precision, ref;
    const char* lengthText;
    const char* precisionText;
  } cases[] = {
      {{"", "NUMBER", "8", "2", ""}, true, true, false, "8", "2"},
      {{"", "DEC", "6", "1", ""}, true, true, false, "6", "1"},
      {{"", "FLOAT", "10", "3", ""}, true, false, false, "10", ""},
      {{"", "DATE", "4", "1", ""}, false, false, false, "", ""},
      {{"KYBOPER", "ADDRESS_T", "", "", "REF"}, false, false, true, "", ""},
      {{"", "", "", "", ""}, false, false, false, "", ""},
  };
  for (const auto& c : cases) {
    auto t = NewArray("PAGE_A", "3", c.elem);
    SheetOn<QvosArrayType> s(*t);
    ASSERT_NE(dynamic_cast<QvosATGeneralPage*>(s.page), nullptr);
    EXPECT_EQ(s.Enabled(IDC_AT_LENGTH), c.length) << c.elem.name;
    EXPECT_EQ(s.Enabled(IDC_AT_LENGTH_SPIN), c.length) << c.elem.name;
    EXPECT_EQ(s.Enabled(IDC_AT_LENGTH_LABEL), c.length) << c.elem.name;
    EXPECT_EQ(s.Enabled(IDC_AT_PRECISION), c.precision) << c.elem.name;
    EXPECT_EQ(s.Enabled(IDC_AT_PRECISION_SPIN), c.precision) << c.elem.name;
    EXPECT_EQ(s.Enabled(IDC_AT_REF), c.ref) << c.elem.name;
    EXPECT_EQ(s.Text(IDC_AT_LENGTH), c.lengthText) << c.elem.name;
    EXPECT_EQ(s.Text(IDC_AT_PRECISION), c.precisionText) << c.elem.name;
    EXPECT_EQ(s.page->IsDlgButtonChecked(IDC_AT_REF), c.elem.ref == "REF" ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(s.Text(IDC_AT_TYPE), c.elem.name) << c.elem.name;
    EXPECT_EQ(s.Text(IDC_AT_TYPE_SCHEMA), c.elem.schema.empty() ? "<none>" : c.elem.schema);
    EXPECT_EQ(s.Text(IDC_AT_SIZE), "3");
    // Being created: the name and the owner can be chosen.
    EXPECT_TRUE(s.Enabled(IDC_AT_NAME));
    EXPECT_TRUE(s.Enabled(IDC_AT_SCHEMA));
    EXPECT_EQ(s.Text(IDC_AT_SCHEMA), "SYSTEM");
  }
}

TEST_F(CollectionTypeTest, TheArrayPageWritesIntoTheType) {
  auto t = NewArray("", "", {"", "", "", "", ""});
  SheetOn<QvosArrayType> s(*t);
  // A new type gets the size 1.
  EXPECT_EQ(t->GetSize().str(), "1");
  EXPECT_EQ(s.Text(IDC_AT_SIZE), "1");
  s.page->SetDlgItemText(IDC_AT_NAME, "TYPED_A");
  // A field's text reaches the type when the page handles EN_CHANGE for that control, so each edit
  // is followed by its own notification.
  s.page->OnCommand(MAKEWPARAM(IDC_AT_NAME, EN_CHANGE), 0);
  EXPECT_EQ(t->GetObjectName().str(), "TYPED_A");
  s.page->SetDlgItemText(IDC_AT_SIZE, "9");
  s.page->OnCommand(MAKEWPARAM(IDC_AT_SIZE, EN_CHANGE), 0);
  EXPECT_EQ(t->GetSize().str(), "9");

  // An owner offers its object types after the predefined ones.
  s.Choose(IDC_AT_TYPE_SCHEMA, "KYBOPER");
  EXPECT_EQ(t->GetTypeSchema().str(), "KYBOPER");
  EXPECT_EQ(s.Box(IDC_AT_TYPE)->GetCount(), 20 + 3);  // ADDRESS_T, CONTACT_T, STAFF_T; not PHONE_LIST_T
  s.Choose(IDC_AT_TYPE, "CONTACT_T");
  EXPECT_TRUE(s.Enabled(IDC_AT_REF));
  s.page->CheckDlgButton(IDC_AT_REF, BST_CHECKED);
  // CheckDlgButton changes the box without sending a click; this call is what carries the
  // reference into the type.
  s.page->OnCommand(MAKEWPARAM(IDC_AT_REF, BN_CLICKED), 0);
  EXPECT_EQ(t->GetCompleteDatatype().str(), "REF KYBOPER.CONTACT_T");

  // A predefined type resets the owner to "<none>" and empties the sizes and the reference.
  s.Choose(IDC_AT_TYPE, "NUMBER");
  EXPECT_EQ(s.Text(IDC_AT_TYPE_SCHEMA), "<none>");
  // Back from 23 entries to 20: with no owner chosen, only the predefined types are offered.
  EXPECT_EQ(s.Box(IDC_AT_TYPE)->GetCount(), 20);
  EXPECT_EQ(t->GetTypeRef().str(), "");
  EXPECT_FALSE(s.Enabled(IDC_AT_REF));
  s.page->SetDlgItemText(IDC_AT_LENGTH, "10");
  s.page->OnCommand(MAKEWPARAM(IDC_AT_LENGTH, EN_CHANGE), 0);
  s.page->SetDlgItemText(IDC_AT_PRECISION, "2");
  s.page->OnCommand(MAKEWPARAM(IDC_AT_PRECISION, EN_CHANGE), 0);
  EXPECT_EQ(t->GetCompleteDatatype().str(), "NUMBER(10, 2)");
  // Puts the separate edits together: the typed name, the size 9 and the datatype chosen last,
  // with nothing left of the earlier reference.
  EXPECT_EQ(t->GetSQLText().str(), "CREATE TYPE \"SYSTEM\".\"TYPED_A\" AS VARRAY(9) OF NUMBER(10, 2)");

  // "<none>" as the owner empties type, length, precision and reference.
  s.Choose(IDC_AT_TYPE_SCHEMA, "<none>");
  EXPECT_EQ(Describe(*t), "||||");
  EXPECT_EQ(s.Box(IDC_AT_TYPE)->GetCount(), 20);
  EXPECT_FALSE(s.Enabled(IDC_AT_LENGTH));
}

TEST_F(CollectionTypeTest, AnExistingTypesPageShowsItAndKeepsItsName) {
  ASSERT_TRUE(NewTable("SHOWN_T", {"", "VARCHAR2", "40", "", ""})->Commit().Succeeded());
  auto t = Open<QvosTableType>("SYSTEM.SHOWN_T");
  SheetOn<QvosTableType> s(*t);
  ASSERT_NE(dynamic_cast<QvosTTGeneralPage*>(s.page), nullptr);
  EXPECT_EQ(s.Text(IDC_TT_NAME), "SHOWN_T");
  // Name and owner are fixed once the type exists, where the page of a type being created leaves
  // both open.
  EXPECT_FALSE(s.Enabled(IDC_TT_NAME));
  EXPECT_FALSE(s.Enabled(IDC_TT_SCHEMA));
  EXPECT_EQ(s.Text(IDC_TT_SCHEMA), "SYSTEM");
  EXPECT_EQ(s.Text(IDC_TT_TYPE), "VARCHAR2");
  EXPECT_EQ(s.Text(IDC_TT_LENGTH), "40");
  EXPECT_TRUE(s.Enabled(IDC_TT_LENGTH));
  // VARCHAR2 has a length but no precision, so one field is open and the other is not.
  EXPECT_FALSE(s.Enabled(IDC_TT_PRECISION));
  EXPECT_FALSE(s.Enabled(IDC_OB_SHOWERRORS));
  // Showing the values changed none of them.
  EXPECT_FALSE(t->IsModified());
  s.page->SetDlgItemText(IDC_TT_LENGTH, "60");
  s.page->OnCommand(MAKEWPARAM(IDC_TT_LENGTH, EN_CHANGE), 0);
  EXPECT_TRUE(t->IsModified());
  // The type was opened rather than created, so a single changed length gives a full CREATE OR
  // REPLACE with the rest of the definition repeated.
  EXPECT_EQ(t->GetSQLText().str(), "CREATE OR REPLACE TYPE \"SYSTEM\".\"SHOWN_T\" AS TABLE OF VARCHAR2(60)");
}

TEST_F(CollectionTypeTest, TheErrorsButtonOfATypeWithErrors) {
  auto broken = NewArray("FAULTY_A", "2", {"KYBOPER", "NO_SUCH_T", "", "", ""});
  // The failed commit is the preparation here: it leaves the type in the dictionary with errors,
  // which the next line loads.
  ASSERT_EQ(broken->Commit().GetMessageNumber(), 6086u);
  auto t = Open<QvosArrayType>("SYSTEM.FAULTY_A");
  SheetOn<QvosArrayType> s(*t);
  EXPECT_TRUE(s.Enabled(IDC_OB_SHOWERRORS));
  // The missing element type is none of the owner's object types: the list shows none, the type keeps it.
  EXPECT_EQ(s.Text(IDC_AT_TYPE), "");
  EXPECT_EQ(t->GetTypeName().str(), "NO_SUCH_T");
  // The reference box goes by the values of the type, not by the list, where nothing is selected.
  EXPECT_TRUE(s.Enabled(IDC_AT_REF));
}

// The page needs only an object with a schema, so a table type serves as the table, and neither a
// session nor a window is involved. Before SetObject the schema name is empty.
TEST(TableWizardGeneralPage, HoldsTheSchemaOfItsTable) {
  QvosTWGeneralPage page;
  EXPECT_EQ(page.GetSchemaName().str(), "");
  QvosTableType table;
  table.SetSchemaName("SALES");
  page.SetObject(&table);
  EXPECT_EQ(page.GetSchemaName().str(), "SALES");
}

}  // namespace
