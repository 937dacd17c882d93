/*
 * Exercises the editing classes for object types: values are put into attributes, methods and
 * parameters, turned into statements, committed to a simulated server and read back through a
 * second object to see what the dictionary holds. Small helpers build members from plain text
 * specs and flatten a loaded type into one string per member, so that most comparisons are between
 * lists of strings. Member sheets are driven in two ways: a replaced dialog launcher that fills
 * the object directly, or a scripted responder that works the real pages. The statement log, the
 * trace, injected errors and the launcher live outside the objects under test, so a test has to
 * clear or restore them around the step it measures.
 */
#include "qvos/qvosot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/schematest.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvosessobject.h"
#include "plat/server/database.h"
#include "plat/server/serversession.h"
#include "plat/server/services.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/trace.h"
#include "qvos/qvosoapg.h"
#include "qvos/qvosomge.h"
#include "qvos/qvosompg.h"

namespace {

// Stands in for the member sheets: fill sets the scratch member's values as
// a user would and answers whether the user pressed OK; the sheet's apply
// runs the member's Commit.
class ScopedSheet {
 public:
  // The launcher captures this in order to count in shown, so the object has to stay where it is
  // until its destructor has run. SetDialogLauncher hands back the launcher that was in force,
  // which is kept for putting back.
  explicit ScopedSheet(std::function<bool(QvoSessObject*)> fill)
      : previous_(plat::admin::SetDialogLauncher([this, fill](QvoSessObject* o, CWnd*) {
          // Counted before fill runs, so cancelled sheets are included.
          ++shown;
          QvoResult r;
          if (!fill(o)) {
            // Cause 7 without a text is the form a refusal by the user takes; Drop gives the same
            // pair when its question is answered with No.
            r.SetFailure("", 7, 0);
            return r;
          }
          // The result of Commit is passed on as the sheet's own, so values that fail the member's
          // checks make AddNewAttr or EditAttr return null although fill said OK.
          return o->Commit();
        })) {}
  // Puts the earlier launcher back. Nested sheets therefore have to end in the reverse order of
  // their creation, which block scope ensures.
  ~ScopedSheet() { plat::admin::SetDialogLauncher(std::move(previous_)); }
  int shown = 0;

 private:
  // The launcher that was in force before this one.
  plat::admin::DialogLauncher previous_;
};

// The values of one attribute in the order the tables below write them. Length and precision are
// text, so that entries such as "ten" or "2.5" can be tried; ref is "REF" or empty.
struct AttrSpec {
  std::string name, schema, type, length, precision, ref;
};

// One parameter of a method. There is no position here: it follows from the place in the list when
// the method is filled.
struct ParamSpec {
  std::string name, mode, schema, type, ref;
};

struct MethSpec {
  std::string name, kind, retSchema, retName, retRef;
  std::vector<ParamSpec> params;
  int wnds = 0, wnps = 0, rnds = 0, rnps = 0;
};

// Calls all six setters, so an empty field of the spec is handed on as an empty value and not
// skipped. Nothing is checked here; that is left to Validate or Commit.
void Fill(QvosObjectTypeAttr& a, const AttrSpec& s) {
  a.SetAttrName(s.name.c_str());
  a.SetTypeSchema(s.schema.c_str());
  a.SetTypeName(s.type.c_str());
  a.SetTypeLength(s.length.c_str());
  a.SetTypePrecision(s.precision.c_str());
  a.SetTypeRef(s.ref.c_str());
}

// Makes a parameter that is not marked as being in the database. The position counts from 1 and is
// stored as text, and the callers hand the pointer to AddParam.
QvosOTMethParameter* NewParam(const ParamSpec& s, int position) {
  auto* p = new QvosOTMethParameter;
  p->m_name = s.name.c_str();
  p->m_mode = s.mode.c_str();
  p->m_typeSchema = s.schema.c_str();
  p->m_typeName = s.type.c_str();
  p->m_ref = s.ref.c_str();
  p->m_position = std::to_string(position).c_str();
  return p;
}

// Meant for a method without parameters: numbering starts at 1 on each call, and the parameters
// are added to whatever the list holds. A second call on the same method would bring position 1
// after a higher one, which PositionsCopiesAndChanges shows to be a failed check.
void Fill(QvosObjectTypeMeth& m, const MethSpec& s) {
  m.SetMethName(s.name.c_str());
  m.SetMethType(s.kind.c_str());
  m.SetRetTypeSchema(s.retSchema.c_str());
  m.SetRetTypeName(s.retName.c_str());
  m.SetRetTypeRef(s.retRef.c_str());
  int position = 0;
  // The increment comes first, so two parameters get positions 1 and 2.
  for (const ParamSpec& p : s.params) m.AddParam(NewParam(p, ++position));
  m.SetPragmaWNDS(s.wnds);
  m.SetPragmaWNPS(s.wnps);
  m.SetPragmaRNDS(s.rnds);
  m.SetPragmaRNPS(s.rnps);
}

// Copies the list's pointers into a vector, so that members can be reached by index. The cast is
// unchecked: T has to be the class the list really holds. The members still belong to the list,
// and a vector taken before a removal goes on showing the old contents.
template <class T>
std::vector<T*> Members(const CObList& list) {
  std::vector<T*> out;
  // GetNext returns the current element and moves p on; p becomes null after the last one, so an
  // empty list gives an empty vector.
  for (POSITION p = list.GetHeadPosition(); p;) out.push_back(static_cast<T*>(list.GetNext(p)));
  return out;
}

// Turns the strings into standard ones, so that the clauses can be compared with a V literal and
// printed when they differ.
std::vector<std::string> Items(const std::vector<QvxnString>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(s.str());
  return out;
}

// Counts the trace lines that report a failed assertion in a source whose name starts with the
// given text; "qvosom" stands for the method sources and "qvosoa" for the attribute ones. A line
// counts once at most. The trace accumulates, so the answer covers everything since the last
// ClearTrace.
int FailedChecks(const char* source) {
  int n = 0;
  for (const std::string& line : plat::ui::TraceLines())
    n += line.find(std::string("Assertion failed: ") + source) != std::string::npos;
  return n;
}

// Adds to the schema fixture the two ways in which a type comes about here: Open loads an existing
// one, New builds one through the member sheets. Both return an object owned by the test, and both
// use the fixture's session unless Open is given another.
class ObjectTypeTest : public SchemaTest {
 protected:
  // The trace is cleared after the base has set itself up, so that nothing reported during that
  // step is counted by FailedChecks.
  void SetUp() override {
    SchemaTest::SetUp();
    plat::ui::ClearTrace();
  }

  // Takes the name as OWNER.NAME. A failed load is recorded but does not end the test, and the
  // object is returned all the same.
  std::unique_ptr<QvosObjectType> Open(const char* name, CoWubSes* ses = nullptr) {
    auto t = std::make_unique<QvosObjectType>();
    const QvoResult r = t->Init(name, ses ? ses : &ses_, 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return t;
  }

  // A new type of SYSTEM with the members given, as the sheets would add them.
  std::unique_ptr<QvosObjectType> New(const char* name, std::vector<AttrSpec> attrs, std::vector<MethSpec> meths) {
    auto t = std::make_unique<QvosObjectType>();
    // Marked as new before Init, so that Init runs on an object that is known not to exist yet.
    // The name follows afterwards, because Init is given an empty one.
    t->SetCreating(TRUE);
    EXPECT_TRUE(t->Init("", &ses_, 1).Succeeded());
    t->SetObjectTypeName(name);
    Add(*t, attrs, meths);
    return t;
  }

  // Sends each member through AddNewAttr or AddNewMeth with a sheet that accepts at once.
  // Attributes go first and methods after them, each in the order given, which is also the order
  // they take in the statement.
  static void Add(QvosObjectType& t, std::vector<AttrSpec> attrs, std::vector<MethSpec> meths) {
    for (const AttrSpec& a : attrs) {
      ScopedSheet sheet([&](QvoSessObject* o) {
        Fill(*dynamic_cast<QvosObjectTypeAttr*>(o), a);
        return true;
      });
      // Null would mean that the member's Commit refused the values. Specs passed here must
      // therefore be valid; tests that need bad values add good ones and change them afterwards
      // through the setters.
      EXPECT_NE(t.AddNewAttr(), nullptr) << a.name;
    }
    for (const MethSpec& m : meths) {
      ScopedSheet sheet([&](QvoSessObject* o) {
        Fill(*dynamic_cast<QvosObjectTypeMeth*>(o), m);
        return true;
      });
      EXPECT_NE(t.AddNewMeth(), nullptr) << m.name;
    }
  }
};

// What the dictionary gives back of a type, as one text per member.
V Describe(QvosObjectType& t) {
  // Attributes come before methods, and several tests index into this. For KYBOPER.STAFF_T entries
  // 0 and 1 are SNAME and PAY, 2 and 3 are BONUS and UNIT.
  V out;
  for (auto* a : Members<QvosObjectTypeAttr>(t.GetAttrList()))
    out.push_back(a->GetAttrName().str() + " " + a->GetCompleteDatatype().str());
  for (auto* m : Members<QvosObjectTypeMeth>(t.GetMethList()))
    out.push_back(m->GetMethHeading().str() + std::to_string(m->GetPragmaWNDS()) + std::to_string(m->GetPragmaWNPS()) +
                  std::to_string(m->GetPragmaRNDS()) + std::to_string(m->GetPragmaRNPS()));
  return out;
}

// ---- predefined datatypes ----

TEST(PredefinedDatatypes, TheTwentyNamesAndTheirClasses) {
  // Each row holds a name and the exact 1 or 0 expected for taking a length, needing one and
  // taking a precision. NUMBER may have both sizes but needs neither, VARCHAR2 needs a length, and
  // FLOAT is the one row that takes an optional length without a precision.
  struct Case {
    const char* name;
    int length, mandatory, precision;
  };
  const Case cases[] = {{"VARCHAR2", 1, 1, 0},
                        {"NUMBER", 1, 0, 1},
                        {"DATE", 0, 0, 0},
                        {"RAW", 1, 1, 0},
                        {"CHAR", 1, 1, 0},
                        {"CHARACTER", 1, 1, 0},
                        {"CHARACTER VARYING", 1, 1, 0},
                        {"CHAR VARYING", 1, 1, 0},
                        {"NUMERIC", 1, 0, 1},
                        {"DECIMAL", 1, 0, 1},
                        {"DEC", 1, 0, 1},
                        {"INTEGER", 0, 0, 0},
                        {"INT", 0, 0, 0},
                        {"SMALLINT", 0, 0, 0},
                        {"FLOAT", 1, 0, 0},
                        {"DOUBLE PRECISION", 0, 0, 0},
                        {"REAL", 0, 0, 0},
                        {"BLOB", 0, 0, 0},
                        {"CLOB", 0, 0, 0},
                        {"BFILE", 0, 0, 0}};
  CStringArray names;
  QvosObjectType::GetPredefinedTypes(names);
  // Stops the test on a wrong size, because the loop below indexes the array without checking.
  ASSERT_EQ(names.GetSize(), 20);
  int i = 0;
  for (const Case& c : cases) {
    // The index moves in step with the table, so the order of the names is tested too, not just
    // their presence. The list in the attribute sheet relies on these twenty coming first.
    EXPECT_EQ(names[i++].str(), c.name);
    EXPECT_EQ(QvosObjectType::IsPredefinedType(c.name), 1) << c.name;
    EXPECT_EQ(QvosObjectType::IsLengthType(c.name), c.length) << c.name;
    EXPECT_EQ(QvosObjectType::IsLengthMandatoryType(c.name), c.mandatory) << c.name;
    EXPECT_EQ(QvosObjectType::IsPrecisionType(c.name), c.precision) << c.name;
  }
  // The array is appended to, not emptied.
  QvosObjectType::GetPredefinedTypes(names);
  EXPECT_EQ(names.GetSize(), 40);
  // The second call starts again at index 20, right after the twenty names of the first.
  EXPECT_EQ(names[20].str(), "VARCHAR2");
  // Names are compared whole and with their case: a lower-case name, one with an owner in front
  // and one with its size attached are all no predefined type, and neither is the empty string.
  for (const char* other : {"ADDRESS_T", "KYBOPER.NUMBER", "number", "NCLOB", "VARCHAR2(10)", ""}) {
    EXPECT_EQ(QvosObjectType::IsPredefinedType(other), 0) << other;
    EXPECT_EQ(QvosObjectType::IsLengthType(other), 0) << other;
    EXPECT_EQ(QvosObjectType::IsPrecisionType(other), 0) << other;
  }
  EXPECT_EQ(QvosObjectType::IsPredefinedType(nullptr), 0);
}

// ---- attributes ----

TEST(ObjectTypeAttr, TheCompleteDatatype) {
  // The rows show what is left out of the text. A size appears only with a predefined type, so
  // S.ADDR with length 5 stays "S.ADDR"; a precision needs a length, so NUMBER with precision 2
  // alone stays "NUMBER"; and REF is dropped for DATE but kept for ADDR.
  const struct {
    AttrSpec attr;
    const char* text;
  } cases[] = {
      {{"A", "", "NUMBER", "10", "2", ""}, "NUMBER(10, 2)"},
      {{"A", "", "VARCHAR2", "30", "", ""}, "VARCHAR2(30)"},
      {{"A", "", "NUMBER", "", "2", ""}, "NUMBER"},
      {{"A", "", "DATE", "", "", "REF"}, "DATE"},
      {{"A", "S", "ADDR", "", "", "REF"}, "REF S.ADDR"},
      {{"A", "S", "ADDR", "5", "", ""}, "S.ADDR"},
      {{"A", "", "ADDR", "", "", ""}, "ADDR"},
      {{"A", "", "ADDR", "", "", "REF"}, "REF ADDR"},
  };
  for (const auto& c : cases) {
    QvosObjectTypeAttr a(nullptr);
    Fill(a, c.attr);
    EXPECT_EQ(a.GetCompleteDatatype().str(), c.text);
    // The grid row has to show the same text as the attribute itself: the name in column 0, the
    // full datatype in column 1.
    QvosOTAttrRowItem row;
    row.SetAttr(&a);
    EXPECT_EQ(row.GetTextData(0).str(), "A");
    EXPECT_EQ(row.GetTextData(1).str(), c.text);
  }
}

TEST(ObjectTypeAttr, TheChecksBeforeTheSheetIsAccepted) {
  // Message 0 stands for values that pass. A precision without a length is reported as a length
  // problem (6082), a precision of 2.5 as a precision problem (6083) and a missing datatype as
  // 6084. A bad name gives 1000 with cause 11: O'Brien is refused as typed and accepted in double
  // quotes.
  const struct {
    AttrSpec attr;
    UINT message;
    int cause;
  } cases[] = {
      {{"A", "", "NUMBER", "10", "", ""}, 0, 0},
      {{"A", "", "NUMBER", "", "", ""}, 0, 0},
      {{"A", "", "NUMBER", "", "2", ""}, 6082, 1},
      {{"A", "", "NUMBER", "10", "2.5", ""}, 6083, 1},
      {{"A", "", "NUMBER", "ten", "", ""}, 6082, 1},
      {{"A", "", "VARCHAR2", "", "", ""}, 6082, 1},
      {{"A", "", "", "", "", ""}, 6084, 1},
      {{"", "", "NUMBER", "", "", ""}, 1000, 11},
      {{"O'Brien", "", "NUMBER", "", "", ""}, 1000, 11},
      {{"\"O'Brien\"", "", "NUMBER", "", "", ""}, 0, 0},
      {{"A", "KYBOPER", "ADDRESS_T", "", "", "REF"}, 0, 0},
  };
  for (const auto& c : cases) {
    QvosObjectTypeAttr a(nullptr);
    Fill(a, c.attr);
    const QvoResult r = a.Validate();
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.attr.name << " " << c.attr.type;
    EXPECT_EQ(r.GetCause(), c.cause) << c.attr.name << " " << c.attr.type;
    // Failed is reduced to true or false on both sides, so the row's message number also says
    // whether the result counts as a failure.
    EXPECT_EQ(r.Failed() != 0, c.message != 0);
  }
}

TEST(ObjectTypeAttr, ChangesThatCountAndARowOfAnotherColumn) {
  QvosObjectTypeAttr a(nullptr);
  Fill(a, {"A", "", "NUMBER", "5", "", ""});
  // SaveState sets the values that IsStateModified compares with; without it the filled-in values
  // would have no baseline.
  a.SaveState();
  EXPECT_FALSE(a.IsStateModified());
  a.SetTypeType("OBJECT");  // kept, never compared
  EXPECT_FALSE(a.IsStateModified());
  // One setter per run, each on a fresh copy, so that a value missing from the comparison can't
  // hide behind another that is compared.
  for (auto set : std::vector<std::function<void(QvosObjectTypeAttr&)>>{
           [](QvosObjectTypeAttr& x) { x.SetAttrName("B"); }, [](QvosObjectTypeAttr& x) { x.SetTypeSchema("S"); },
           [](QvosObjectTypeAttr& x) { x.SetTypeName("DATE"); }, [](QvosObjectTypeAttr& x) { x.SetTypeLength("6"); },
           [](QvosObjectTypeAttr& x) { x.SetTypePrecision("1"); },
           [](QvosObjectTypeAttr& x) { x.SetTypeRef("REF"); }}) {
    QvosObjectTypeAttr b(a, nullptr);
    // The copy gets its own baseline before the change, so the difference found below comes from
    // that one setter.
    b.SaveState();
    set(b);
    EXPECT_TRUE(b.IsStateModified());
  }
  // This test has no fixture to clear the trace for it, and the count below has to be that of the
  // row item alone.
  plat::ui::ClearTrace();
  QvosOTAttrRowItem row;
  row.SetAttr(&a);
  // The row has columns 0 and 1; any beyond them answers with an empty text and reports one failed
  // check.
  EXPECT_EQ(row.GetTextData(2).str(), "");
  EXPECT_EQ(FailedChecks("qvosoa"), 1);
}

// ---- methods and parameters ----

TEST(ObjectTypeMeth, ParameterListAndHeading) {
  QvosObjectTypeMeth m(nullptr);
  // P2 covers a full reference: mode, REF, owner and type come out as "P2 OUT REF S.T". Parameters
  // are joined with a comma and a blank, and the list stands in parentheses in the heading.
  Fill(m, {"F", "FUNCTION", "", "NUMBER", "", {{"P1", "IN", "", "NUMBER", ""}, {"P2", "OUT", "S", "T", "REF"}}});
  EXPECT_EQ(m.GetParamListText().str(), "P1 IN NUMBER, P2 OUT REF S.T");
  EXPECT_EQ(m.GetMethHeading().str(), "MEMBER FUNCTION F (P1 IN NUMBER, P2 OUT REF S.T) RETURN NUMBER IS ");
  // With a return type of its own schema the heading has two blanks before IS, where NUMBER had
  // one. The blanks are part of the expected text, as headings are compared character by
  // character.
  m.SetRetTypeSchema("S");
  m.SetRetTypeName("T");
  m.SetRetTypeRef("REF");
  m.SetMethType("MAP");
  EXPECT_EQ(m.GetMethHeading().str(), "MAP MEMBER FUNCTION F (P1 IN NUMBER, P2 OUT REF S.T) RETURN REF S.T  IS ");
  QvosObjectTypeMeth p(nullptr);
  Fill(p, {"P", "PROCEDURE", "", "", "", {}});
  EXPECT_EQ(p.GetMethHeading().str(), "MEMBER PROCEDURE P  IS ");
  // The heading is built without checking the values: ORDER makes it a member function although no
  // return type is set, which leaves three blanks after RETURN. Refusing such a method is the work
  // of Validate.
  p.SetMethType("ORDER");
  EXPECT_EQ(p.GetMethHeading().str(), "ORDER MEMBER FUNCTION P RETURN   IS ");
  QvosOTMethRowItem row;
  row.SetMeth(&m);
  EXPECT_EQ(row.GetTextData(0).str(), "F");
  EXPECT_EQ(row.GetTextData(1).str(), "MAP");
}

TEST(ObjectTypeMeth, TheChecksBeforeTheSheetIsAccepted) {
  // The kind must be one of four words in capitals, so "function" gives 6108 just as STATIC does.
  // A procedure may carry neither a return type nor REF (6090), while a function must have a type
  // (6091). A type that is not predefined needs its owner, as a return type (6093) and as a
  // parameter's (6096), and a parameter without a datatype or with a bad name is refused as well.
  const struct {
    MethSpec meth;
    UINT message;
    int cause;
  } cases[] = {
      {{"F", "FUNCTION", "", "NUMBER", "", {}}, 0, 0},
      {{"P", "PROCEDURE", "", "", "", {}}, 0, 0},
      {{"", "FUNCTION", "", "NUMBER", "", {}}, 1000, 11},
      {{"a b", "FUNCTION", "", "NUMBER", "", {}}, 1000, 11},
      {{"F", "STATIC", "", "NUMBER", "", {}}, 6108, 1},
      {{"F", "function", "", "NUMBER", "", {}}, 6108, 1},
      {{"P", "PROCEDURE", "", "NUMBER", "", {}}, 6090, 1},
      {{"P", "PROCEDURE", "", "", "REF", {}}, 6090, 1},
      {{"F", "FUNCTION", "", "", "", {}}, 6091, 1},
      {{"M", "MAP", "", "ADDRESS_T", "", {}}, 6093, 1},
      {{"O", "ORDER", "KYBOPER", "ADDRESS_T", "", {}}, 0, 0},
      {{"F", "FUNCTION", "", "NUMBER", "", {{"", "IN", "", "NUMBER", ""}}}, 1000, 11},
      {{"F", "FUNCTION", "", "NUMBER", "", {{"P;1", "IN", "", "NUMBER", ""}}}, 1000, 11},
      {{"F", "FUNCTION", "", "NUMBER", "", {{"P1", "IN", "", "", ""}}}, 6094, 1},
      {{"F", "FUNCTION", "", "NUMBER", "", {{"P1", "IN", "", "ADDRESS_T", "REF"}}}, 6096, 1},
      {{"F", "FUNCTION", "", "NUMBER", "", {{"P1", "IN", "KYBOPER", "ADDRESS_T", "REF"}}}, 0, 0},
  };
  for (const auto& c : cases) {
    QvosObjectTypeMeth m(nullptr);
    Fill(m, c.meth);
    const QvoResult r = m.Validate();
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.meth.name << " " << c.meth.kind;
    EXPECT_EQ(r.GetCause(), c.cause) << c.meth.name << " " << c.meth.kind;
  }
}

TEST(ObjectTypeMeth, PositionsCopiesAndChanges) {
  // No fixture clears the trace here, and both counts of failed checks in this test start from
  // this point.
  plat::ui::ClearTrace();
  QvosObjectTypeMeth m(nullptr);
  EXPECT_EQ(m.GetNewParamNumber(), 1);
  Fill(m, {"F", "FUNCTION", "", "NUMBER", "", {{"SELF", "IN", "S", "T", ""}, {"P1", "IN", "", "NUMBER", ""}}});
  // Two parameters at positions 1 and 2 make 3 the next number; a method without parameters starts
  // at 1.
  EXPECT_EQ(m.GetNewParamNumber(), 3);
  EXPECT_EQ(FailedChecks("qvosom"), 0);

  // A copy leaves out SELF.
  QvosObjectTypeMeth copy(m, nullptr);
  auto params = Members<QvosOTMethParameter>(copy.GetParamList());
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0]->m_name.str(), "P1");
  EXPECT_EQ(params[0]->m_existsInDB, 0);

  // The state is saved with both parameters in place, so the changes below are measured against
  // SELF and P1.
  m.SaveState();
  m.SetExistsInDB(1);
  EXPECT_FALSE(m.IsStateModified());
  m.SetMethNumber("7");  // the number is not a change
  EXPECT_FALSE(m.IsStateModified());
  m.SetPragmaRNPS(1);  // a pragma is a change, but not one that needs a replace
  EXPECT_TRUE(m.IsStateModified());
  EXPECT_FALSE(m.IsNonPragmaStateModified());
  // Taken back so that the steps below show the effect of the parameters alone.
  m.SetPragmaRNPS(0);

  // Removing a parameter that is in the database is a change; one added since is not.
  auto* added = NewParam({"P2", "IN", "", "DATE", ""}, 3);
  m.AddParam(added);
  EXPECT_TRUE(m.IsNonPragmaStateModified());
  m.RemoveParam(added);
  EXPECT_FALSE(m.IsNonPragmaStateModified());
  // Index 1 is P1, after SELF. Marking it as existing makes it look like a parameter read from the
  // dictionary, whose removal has to be remembered.
  auto* loaded = Members<QvosOTMethParameter>(m.GetParamList())[1];
  loaded->m_existsInDB = 1;
  m.RemoveParam(loaded);
  // The removal is held in a flag of its own, because the parameter is no longer in the list to be
  // compared. SaveState resets it, as the check after the next call shows.
  EXPECT_EQ(m.GetParamRemoved(), 1);
  EXPECT_TRUE(m.IsNonPragmaStateModified());
  m.SaveState();
  EXPECT_FALSE(m.IsNonPragmaStateModified());

  // Positions out of order are a failed check.
  m.AddParam(NewParam({"P0", "IN", "", "DATE", ""}, 1));
  // The list now holds SELF and P0, both at position 1. The answer is 2, one more than the last
  // position, and not 3 as counting the entries would give.
  EXPECT_EQ(m.GetNewParamNumber(), 2);
  EXPECT_EQ(FailedChecks("qvosom"), 1);
}

// ---- loading ----

TEST_F(ObjectTypeTest, AFixtureTypeLoadsCompletely) {
  auto t = Open("KYBOPER.STAFF_T");
  EXPECT_EQ(Describe(*t),
            (V{"SNAME VARCHAR2(30)", "PAY NUMBER(8, 2)",
               "MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN NUMBER IS 1100",
               "MAP MEMBER FUNCTION UNIT RETURN NUMBER IS 0000"}));
  auto attrs = Members<QvosObjectTypeAttr>(t->GetAttrList());
  EXPECT_EQ(attrs[1]->GetTypeLength().str(), "8");
  EXPECT_EQ(attrs[1]->GetTypePrecision().str(), "2");
  EXPECT_EQ(attrs[0]->GetExistsInDB(), 1);
  // Each attribute points back to the type that loaded it.
  EXPECT_EQ(attrs[0]->GetOT(), t.get());
  auto meths = Members<QvosObjectTypeMeth>(t->GetMethList());
  EXPECT_EQ(meths[0]->GetMethType().str(), "FUNCTION");
  EXPECT_EQ(meths[1]->GetMethType().str(), "MAP");
  EXPECT_EQ(meths[0]->GetMethNumber().str(), "1");
  EXPECT_EQ(Members<QvosOTMethParameter>(meths[0]->GetParamList())[1]->m_existsInDB, 1);
  // The body comes without its TYPE BODY heading and the closing END, but with its inner line
  // breaks and indentation as stored.
  EXPECT_EQ(t->GetTypeBody().str(),
            "MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN NUMBER IS\n"
            "  BEGIN RETURN PAY * UNITNO / 100; END;\n"
            "  MAP MEMBER FUNCTION UNIT RETURN NUMBER IS BEGIN RETURN PAY; END;\n");
  EXPECT_EQ(t->GetTypeBodyHeading().str(), "TYPE BODY KYBOPER.STAFF_T IS ");
  // The first 34 characters reach exactly to the end of OBJECT; the owner and the name are quoted
  // there, whereas the body heading has them bare.
  EXPECT_EQ(t->GetTypeSpec().Left(34).str(), "TYPE \"KYBOPER\".\"STAFF_T\" AS OBJECT");
  EXPECT_FALSE(t->IsModified());
  // A type that was just loaded has no difference to send, so the statement shown for it is empty.
  EXPECT_EQ(t->GetSQLText().str(), "");
  EXPECT_FALSE(t->GetHasTypeSpecErrors());
  // The dictionary is read in its fixed order, the pragmas last.
  EXPECT_EQ(Actions(true),
            (V{"GetOTBody", "GetOTSpecification", "GetOTAttrInfo", "GetOTMethBasicInfo", "GetOTMethParamInfo",
               "GetOTMethReturnInfo", "GetOTMethPragmaInfo", "GetTypeErrors", "GetTypeErrors"}));
  // None of the rows read was left out as belonging to an unknown method.
  EXPECT_EQ(FailedChecks("qvosot"), 0);
}

TEST_F(ObjectTypeTest, WithoutAdministratorRightsThePragmasStayOff) {
  // A second session under the owner's own account, next to the fixture's session; it has to lack
  // the administrator flag for the test to mean anything.
  CoWubSes user;
  ASSERT_EQ(user.OpenSession("KYBOPER", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  ASSERT_FALSE(user.GetDBA());
  // Drops what was logged before, so that the search below sees the reads of this load alone.
  plat::srv::ClearStatementLog();
  auto t = Open("KYBOPER.STAFF_T", &user);
  EXPECT_EQ(Describe(*t)[2],
            "MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN NUMBER IS 0000");
  for (const std::string& a : Actions(true)) EXPECT_NE(a, "GetOTMethPragmaInfo");
  // A replacement written now would carry no pragma for BONUS.
  const auto clauses = Items(t->SpecClauses());
  EXPECT_EQ(clauses[2].find("PRAGMA"), std::string::npos) << clauses[2];
  user.CloseSession();
}

TEST_F(ObjectTypeTest, CuttingTheBodyHeading) {
  // The heading is recognised in either case and with IS or AS. At the end, blanks, semicolons and
  // END go, together with a name after END if it is the type's own, quoted or not. "END OTHER;"
  // stays because the name differs, and "APPEND;" because END must be a word by itself.
  const struct {
    const char* stored;
    const char* body;
  } cases[] = {
      {"type body staff_t as\n  MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END;\nend;",
       "MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END;\n"},
      {"TYPE BODY \"STAFF_T\" is X end;  ; ", "X "},
      {"TYPE BODY STAFF_T IS X END STAFF_T;", "X "},
      {"TYPE BODY STAFF_T IS X END \"STAFF_T\" ;", "X "},
      {"TYPE BODY STAFF_T IS X END OTHER;", "X END OTHER;"},
      {"TYPE BODY STAFF_T IS X; APPEND;", "X; APPEND;"},
      {"  ", ""},
  };
  for (const auto& c : cases) {
    // Writes straight into the simulated dictionary, past the class under test, so that texts the
    // class would not produce itself can be loaded.
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    db->Execute(
        "UPDATE sim_type_source SET text = :t WHERE owner = 'KYBOPER' AND name = 'STAFF_T' AND kind = 'TYPE BODY'"
        " AND line = 1",
        {plat::srv::Bind::Text(":t", c.stored)});
    db->Execute(
        "DELETE FROM sim_type_source WHERE owner = 'KYBOPER' AND name = 'STAFF_T' AND kind = 'TYPE BODY'"
        " AND line > 1");
    // Cleared for each row, so that a failed check is blamed on the text that caused it.
    plat::ui::ClearTrace();
    auto t = Open("KYBOPER.STAFF_T");
    EXPECT_EQ(t->GetTypeBody().str(), c.body) << c.stored;
    EXPECT_EQ(FailedChecks("qvosot"), 0) << c.stored;
  }
}

// ---- the specification statement ----

TEST_F(ObjectTypeTest, TheWorkedExample) {
  auto t = New("T", {{"A", "", "NUMBER", "5", "", ""}, {"B", "", "VARCHAR2", "10", "", ""}},
               {{"F", "FUNCTION", "", "NUMBER", "", {}, 1, 0, 0, 0}});
  EXPECT_EQ(Items(t->SpecClauses()),
            (V{"A NUMBER(5), B VARCHAR2(10)", ",",
               "MEMBER FUNCTION F RETURN NUMBER, PRAGMA RESTRICT_REFERENCES (F,WNDS)", " ", ""}));
  EXPECT_FALSE(t->IsModified());  // a new type is never marked, always committed
  EXPECT_NE(t->GetSQLText().Find("CREATE TYPE \"SYSTEM\".\"T\" AS OBJECT"), -1) << t->GetSQLText().str();
  const QvoResult r = t->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  // The same five clauses go out as parameters after the owner and the name. The owner is passed
  // bare and the name already quoted.
  EXPECT_EQ(LastParams("ObjectTypeCreate"),
            (V{"SYSTEM", "\"T\"", "A NUMBER(5), B VARCHAR2(10)", ",",
               "MEMBER FUNCTION F RETURN NUMBER, PRAGMA RESTRICT_REFERENCES (F,WNDS)", " ", ""}));
  EXPECT_EQ(Actions(), V{"ObjectTypeCreate"});
  // The specification read back shows how the clauses were joined: the comma stands directly
  // before MEMBER, and the blank before the last parenthesis is the fourth clause, followed by an
  // empty fifth.
  EXPECT_EQ(t->GetTypeSpec().str(),
            "TYPE \"SYSTEM\".\"T\" AS OBJECT (A NUMBER(5), B VARCHAR2(10),MEMBER FUNCTION F RETURN NUMBER, PRAGMA "
            "RESTRICT_REFERENCES (F,WNDS) )");
  // After a successful commit the attributes count as stored, so a later change is compared with
  // them.
  for (auto* a : Members<QvosObjectTypeAttr>(t->GetAttrList())) EXPECT_EQ(a->GetExistsInDB(), 1);
  // Once the program takes it as existing, nothing is left to send.
  t->SetCreating(FALSE);
  // The text is not worked out again by SetCreating in this sequence; UpdateSQLText does it, now
  // for an existing type without changes.
  t->UpdateSQLText();
  EXPECT_EQ(t->GetSQLText().str(), "");
  EXPECT_FALSE(t->IsModified());
  // Read back as it was written.
  auto again = Open("SYSTEM.T");
  EXPECT_EQ(Describe(*again), (V{"A NUMBER(5)", "B VARCHAR2(10)", "MEMBER FUNCTION F RETURN NUMBER IS 1000"}));
}

TEST_F(ObjectTypeTest, SeparatorsAndDefaultPragmas) {
  const struct {
    std::vector<AttrSpec> attrs;
    std::vector<MethSpec> meths;
    int defaults;
    V clauses;
  } cases[] = {
      {{{"A", "", "DATE", "", "", ""}}, {}, 0, {"A DATE", " ", "", " ", ""}},
      {{{"A", "", "DATE", "", "", ""}}, {}, 1, {"A DATE", " ", "", ",", " PRAGMA RESTRICT_REFERENCES (DEFAULT,WNDS)"}},
      {{},
       {{"P", "PROCEDURE", "", "", "", {{"X", "IN OUT", "KYBOPER", "ADDRESS_T", "REF"}}}},
       15,
       {"", " ", "MEMBER PROCEDURE P (X IN OUT REF KYBOPER.ADDRESS_T) ", ",",
        " PRAGMA RESTRICT_REFERENCES (DEFAULT,WNDS,WNPS,RNDS,RNPS)"}},
      {{{"H", "KYBOPER", "ADDRESS_T", "", "", ""}},
       {{"M", "MAP", "", "NUMBER", "", {}}, {"O", "ORDER", "KYBOPER", "ADDRESS_T", "REF", {}, 0, 1, 1, 0}},
       0,
       {"H KYBOPER.ADDRESS_T", ",",
        "MAP MEMBER FUNCTION M RETURN NUMBER, ORDER MEMBER FUNCTION O RETURN REF KYBOPER.ADDRESS_T , PRAGMA "
        "RESTRICT_REFERENCES (O,WNPS,RNDS)",
        " ", ""}},
      {{}, {}, 2, {"", " ", "", " ", " PRAGMA RESTRICT_REFERENCES (DEFAULT,WNPS)"}},
  };
  for (const auto& c : cases) {
    auto t = New("T", c.attrs, c.meths);
    // The number packs the four defaults as bits, WNDS lowest. 2 switches on WNPS alone, and 15
    // switches on all four.
    t->SetDefPragmaWNDS(c.defaults & 1);
    t->SetDefPragmaWNPS((c.defaults >> 1) & 1);
    t->SetDefPragmaRNDS((c.defaults >> 2) & 1);
    t->SetDefPragmaRNPS((c.defaults >> 3) & 1);
    EXPECT_EQ(Items(t->SpecClauses()), c.clauses);
  }
}

TEST_F(ObjectTypeTest, AnEmptyNewTypeIsCreatedIncomplete) {
  auto t = New("staff2_t", {}, {});
  ASSERT_TRUE(t->Commit().Succeeded());
  // Without any member another action is used, which takes just the owner and the name. The name
  // typed in small letters arrives in capitals and quoted.
  EXPECT_EQ(LastParams("IncompleteTypeCreate"), (V{"SYSTEM", "\"STAFF2_T\""}));
  EXPECT_EQ(t->GetObjectName().str(), "STAFF2_T");
  // An incomplete type has no AS OBJECT part in its specification.
  EXPECT_EQ(t->GetTypeSpec().str(), "TYPE \"SYSTEM\".\"STAFF2_T\"");
  // The incomplete type is completed by a create.
  auto full = New("STAFF2_T", {{"SNAME", "", "VARCHAR2", "20", "", ""}}, {});
  // The text after << is evaluated only if the check fails, so a passing run commits once here.
  ASSERT_TRUE(full->Commit().Succeeded()) << full->Commit().GetErrorText().str();
  auto again = New("STAFF2_T", {{"SNAME", "", "VARCHAR2", "20", "", ""}}, {});
  const QvoResult twice = again->Commit();
  // Creating is accepted over an incomplete type but not over a complete one: the server answers
  // with its error 955, which comes back as cause 8.
  EXPECT_EQ(twice.GetCause(), 8);
  EXPECT_NE(twice.GetErrorText().Find("955"), -1) << twice.GetErrorText().str();
}

TEST_F(ObjectTypeTest, WhatAChangeOfAnExistingTypeRuns) {
  const struct {
    const char* what;
    std::function<void(QvosObjectType&)> change;
    const char* action;
  } cases[] = {
      {"a method added",
       [](QvosObjectType& t) {
         Add(t, {}, {{"SITE", "FUNCTION", "", "VARCHAR2", "", {}}});
       },
       "ObjectTypeAlter"},
      {"a pragma switched",
       [](QvosObjectType& t) { Members<QvosObjectTypeMeth>(t.GetMethList())[1]->SetPragmaRNDS(1); }, "ObjectTypeAlter"},
      {"a default pragma", [](QvosObjectType& t) { t.SetDefPragmaWNDS(1); }, "ObjectTypeAlter"},
      {"an attribute changed",
       [](QvosObjectType& t) { Members<QvosObjectTypeAttr>(t.GetAttrList())[0]->SetTypeLength("40"); },
       "ObjectTypeReplace"},
      {"an attribute added",
       [](QvosObjectType& t) {
         Add(t, {{"SITE", "", "VARCHAR2", "9", "", ""}}, {});
       },
       "ObjectTypeReplace"},
      {"an attribute removed",
       [](QvosObjectType& t) { EXPECT_TRUE(t.RemoveAttr(Members<QvosObjectTypeAttr>(t.GetAttrList())[1])); },
       "ObjectTypeReplace"},
      {"a method removed",
       [](QvosObjectType& t) { EXPECT_TRUE(t.RemoveMeth(Members<QvosObjectTypeMeth>(t.GetMethList())[1])); },
       "ObjectTypeReplace"},
      {"a method renamed",
       [](QvosObjectType& t) { Members<QvosObjectTypeMeth>(t.GetMethList())[1]->SetMethName("RANK"); },
       "ObjectTypeReplace"},
      {"a parameter's type",
       [](QvosObjectType& t) {
         // Parameters are plain fields without setters, so a change to one goes unnoticed until
         // ParamChanged tells the method and UpdateSQLText the type.
         auto* m = Members<QvosObjectTypeMeth>(t.GetMethList())[0];
         Members<QvosOTMethParameter>(m->GetParamList())[0]->m_typeName = "INTEGER";
         m->ParamChanged();
         t.UpdateSQLText();
       },
       "ObjectTypeReplace"},
  };
  for (const auto& c : cases) {
    auto t = Open("KYBOPER.STAFF_T");
    // Kept to tell a real change from none and to confirm at the end that the fixture is back as
    // it was.
    const V before = Describe(*t);
    const QvxnString spec = t->GetTypeSpec();
    // From here on the log holds the statements of the change, not those of loading.
    plat::srv::ClearStatementLog();
    c.change(*t);
    t->UpdateSQLText();  // as the member sheets do when they end
    EXPECT_TRUE(t->IsModified()) << c.what;
    EXPECT_NE(t->GetSQLText().str(), "") << c.what;
    const QvoResult r = t->Commit();
    ASSERT_TRUE(r.Succeeded()) << c.what << ": " << r.GetErrorText().str();
    // Exactly one statement: an alteration must not be followed by a replacement, or the other way
    // round.
    EXPECT_EQ(Actions(), V{c.action}) << c.what;
    EXPECT_FALSE(t->IsModified()) << c.what;
    EXPECT_EQ(t->GetSQLText().str(), "") << c.what;
    // What the dictionary now holds is what the object shows.
    const V shown = Describe(*t);
    auto again = Open("KYBOPER.STAFF_T");
    if (std::string(c.what) != "a default pragma") {
      EXPECT_NE(Describe(*again), before) << c.what;
    }
    EXPECT_EQ(Describe(*again), shown) << c.what;
    // Put the fixture back for the next case, from its specification.
    QveParamSet p;
    // Sends the old specification directly through the session, independently of the object being
    // tested. Without this the next case would start from a changed type.
    p.AddItem(spec.str());
    ses_.DoVoidSQLAction("ObjectTypeReplaceUsingSpec", &p, nullptr);
    EXPECT_EQ(Describe(*Open("KYBOPER.STAFF_T")), before) << c.what;
  }
}

TEST_F(ObjectTypeTest, CompileErrorsAfterAReplacePutTheOldSpecificationBack) {
  auto t = Open("KYBOPER.STAFF_T");
  const V before = Describe(*t);
  const QvxnString spec = t->GetTypeSpec();
  // PAY becomes a type that does not exist. The name is well formed, so the object's own checks
  // pass and the problem shows only when the server compiles.
  auto* pay = Members<QvosObjectTypeAttr>(t->GetAttrList())[1];
  pay->SetTypeSchema("KYBOPER");
  pay->SetTypeName("NO_SUCH_T");
  pay->SetTypeLength("");
  pay->SetTypePrecision("");
  t->UpdateSQLText();
  // The server accepts the replacement but leaves the type with compile errors. Commit then reads
  // the errors, sends the old specification and reports 6098, so this one call runs two
  // statements.
  const QvoResult r = t->Commit();
  EXPECT_EQ(r.GetMessageNumber(), 6098u);
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_EQ(r.GetErrorText().str(),
            "QVS-06098: The changed type has compile errors; its previous declaration was put back.");
  EXPECT_EQ(Actions(), (V{"ObjectTypeReplace", "ObjectTypeReplaceUsingSpec"}));
  // What goes back is the very text that was read when the type was loaded.
  EXPECT_EQ(LastParams("ObjectTypeReplaceUsingSpec"), V{spec.str()});
  // The errors of the change stay for the error list; the change stays to be mended.
  ASSERT_TRUE(t->GetHasTypeSpecErrors());
  EXPECT_EQ(t->GetSpecErrorText()[0].str(), "QMR-00201: identifier 'NO_SUCH_T' must be declared");
  EXPECT_TRUE(t->IsModified());
  // A fresh load shows the dictionary's state, while t still holds the change that failed.
  auto again = Open("KYBOPER.STAFF_T");
  EXPECT_EQ(Describe(*again), before);
  EXPECT_EQ(again->GetTypeSpec(), spec);
  EXPECT_FALSE(again->GetHasTypeSpecErrors());
}

TEST_F(ObjectTypeTest, AnAlterationThatDoesNotCompileChangesNothing) {
  auto t = Open("KYBOPER.STAFF_T");
  const V before = Describe(*t);
  // The method returns a type that does not exist, so the alteration is refused when it is
  // compiled.
  Add(*t, {}, {{"BOSS_OF", "FUNCTION", "KYBOPER", "NO_SUCH_T", "", {}}});
  const QvoResult r = t->Commit();
  EXPECT_EQ(r.GetMessageNumber(), 6098u);
  EXPECT_EQ(Actions(), V{"ObjectTypeAlter"});  // nothing to put back
  auto again = Open("KYBOPER.STAFF_T");
  EXPECT_EQ(Describe(*again), before);
}

TEST_F(ObjectTypeTest, ANewTypeThatDoesNotCompile) {
  auto t = New("BAD_T", {{"HOME", "KYBOPER", "NOWHERE_T", "", "", ""}}, {});
  const QvoResult r = t->Commit();
  // A new type has its own message, 6097, where a changed one has 6098: there is no earlier
  // declaration to return to. The log shows the create alone, with no drop after it.
  EXPECT_EQ(r.GetMessageNumber(), 6097u);
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_TRUE(t->GetHasTypeSpecErrors());
  EXPECT_EQ(Actions(), V{"ObjectTypeCreate"});
}

// ---- the body statement ----

TEST_F(ObjectTypeTest, TheBodyStatement) {
  auto t = Open("KYBOPER.STAFF_T");
  // Comment, both kinds of quotes, a carriage return and line breaks are in the text on purpose:
  // the body has to reach the server character for character.
  const std::string body =
      "MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN NUMBER IS"
      "\n  BEGIN RETURN PAY * UNITNO / 100; -- it's 'n' \"q\"\r\n  END;\n  "
      "MAP MEMBER FUNCTION UNIT RETURN NUMBER IS BEGIN RETURN PAY; END;\n";
  t->SetTypeBody(body.c_str());
  EXPECT_TRUE(t->IsModified());
  // The statement is up to date right after SetTypeBody, without a call of UpdateSQLText. The
  // shown text begins with CREATE OR REPLACE, which the action's parameter below leaves out.
  EXPECT_EQ(t->GetSQLText().str(), "CREATE OR REPLACE TYPE BODY \"KYBOPER\".\"STAFF_T\" is " + body + " end; ");
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Actions(), V{"ObjectTypeBodyCreate"});
  EXPECT_EQ(LastParams("ObjectTypeBodyCreate"), V{"TYPE BODY \"KYBOPER\".\"STAFF_T\" is " + body + " end; "});
  EXPECT_FALSE(t->IsModified());
  auto again = Open("KYBOPER.STAFF_T");
  EXPECT_EQ(again->GetTypeBody().str(), body + " ");  // with the blank that stood before END

  // Both changed: the specification statement, then the body statement.
  again->SetDefPragmaRNDS(1);
  again->SetTypeBody("X");
  const std::string sql = again->GetSQLText().str();
  // A position of 0 means that the text starts with the specification statement.
  EXPECT_EQ(sql.find("ALTER TYPE \"KYBOPER\".\"STAFF_T\" REPLACE AS OBJECT"), 0u) << sql;
  const std::string bodySql = "CREATE OR REPLACE TYPE BODY \"KYBOPER\".\"STAFF_T\" is X end; ";
  // Guards the subtraction below, which on unsigned sizes would wrap round if the text were
  // shorter than the expected ending.
  ASSERT_GT(sql.size(), bodySql.size());
  EXPECT_EQ(sql.substr(sql.size() - bodySql.size()), bodySql) << sql;
}

TEST_F(ObjectTypeTest, ARefusedBodyStaysAChangeToSend) {
  auto t = Open("KYBOPER.STAFF_T");
  t->SetTypeBody("X");
  // Placed after loading and tied to the one action, so that just the body statement of the next
  // commit fails.
  plat::srv::InjectError({"", "ObjectTypeBodyCreate", "", 1, 4068, "QMR-04068: the body was refused"});
  const QvoResult r = t->Commit();
  plat::srv::ClearInjections();
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_NE(r.GetErrorText().Find("the body was refused"), -1) << r.GetErrorText().str();
  EXPECT_TRUE(t->IsModified());
  // The injection is gone by now, so the same object can send its body again without any further
  // change.
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Open("KYBOPER.STAFF_T")->GetTypeBody().str(), "X ");
}

// A refused statement leaves the values as they were, to be sent again.
TEST_F(ObjectTypeTest, ARefusedSpecificationStatement) {
  // Two ways of failing: an error from the server gives cause 8 with the server's own text and no
  // message number, while a fault on the client side gives cause 3 with message 4001.
  const struct {
    bool clientFault;
    UINT message;
    int cause;
  } cases[] = {{false, 0, 8}, {true, 4001, 3}};
  for (const auto& c : cases) {
    auto t = Open("KYBOPER.STAFF_T");
    Members<QvosObjectTypeAttr>(t->GetAttrList())[0]->SetTypeLength("35");
    t->UpdateSQLText();
    plat::srv::InjectError(
        {"", "ObjectTypeReplace", "", 1, c.clientFault ? 0 : 2304, "QMR-02304: the type is in use", c.clientFault});
    const QvoResult r = t->Commit();
    plat::srv::ClearInjections();
    EXPECT_EQ(r.GetCause(), c.cause);
    EXPECT_EQ(r.GetMessageNumber(), c.message);
    if (!c.clientFault) {
      EXPECT_NE(r.GetErrorText().Find("the type is in use"), -1) << r.GetErrorText().str();
    }
    // After a failed commit the statement text is replaced by message 1200, the same text that
    // stands there when no statement can be built.
    QvxnString failed;
    failed.LoadMessage(1200, "QVX", 0);
    EXPECT_EQ(t->GetSQLText(), failed);
    EXPECT_TRUE(t->IsModified());
    // The new length survives the failure, so the next commit sends it without being told again.
    EXPECT_EQ(Members<QvosObjectTypeAttr>(t->GetAttrList())[0]->GetTypeLength().str(), "35");
    ASSERT_TRUE(t->Commit().Succeeded());
    EXPECT_EQ(Describe(*Open("KYBOPER.STAFF_T"))[0], "SNAME VARCHAR2(35)");
    // Back to the fixture's length for the next case.
    Members<QvosObjectTypeAttr>(t->GetAttrList())[0]->SetTypeLength("30");
    t->UpdateSQLText();
    ASSERT_TRUE(t->Commit().Succeeded());
  }
}

// The specification read again after a commit: its failure is the commit's result.
TEST_F(ObjectTypeTest, ASpecificationThatCannotBeReadBackIsReported) {
  auto t = Open("KYBOPER.STAFF_T");
  t->SetDefPragmaRNPS(1);
  // Injected after Open on purpose: loading the type runs the same query and would have met the
  // error first.
  plat::srv::InjectError({"", "GetOTSpecification", "", 1, 1089, "QMR-01089: immediate shutdown in progress"});
  const QvoResult r = t->Commit();
  plat::srv::ClearInjections();
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_NE(r.GetErrorText().Find("immediate shutdown"), -1) << r.GetErrorText().str();
  // Actions without its argument lists the changing statements; the query that failed is not among
  // them.
  EXPECT_EQ(Actions(), V{"ObjectTypeAlter"});
  EXPECT_FALSE(t->IsModified());  // the alteration itself went through
}

// A new type whose body is refused exists without it; the next commit sends only the body.
TEST_F(ObjectTypeTest, ARefusedBodyOfANewType) {
  auto t = New("BODIED_T", {{"A", "", "DATE", "", "", ""}}, {{"F", "FUNCTION", "", "DATE", "", {}}});
  t->SetTypeBody("MEMBER FUNCTION F RETURN DATE IS BEGIN RETURN A; END;");
  plat::srv::InjectError({"", "ObjectTypeBodyCreate", "", 1, 4068, "QMR-04068: the body was refused"});
  // One commit of a new type with a body makes two requests. The first creates the type, the
  // second is refused, and the result is that of the second.
  const QvoResult r = t->Commit();
  plat::srv::ClearInjections();
  EXPECT_EQ(r.GetCause(), 8);
  // The type is there now, so the object stops being a new one; otherwise the next commit would
  // try to create it again and fail.
  EXPECT_FALSE(t->IsCreating());
  EXPECT_TRUE(t->IsModified());
  // The first 27 characters reach to the end of BODY. No specification statement stands before it.
  EXPECT_EQ(t->GetSQLText().Left(27).str(), "CREATE OR REPLACE TYPE BODY");
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Actions(), V{"ObjectTypeBodyCreate"});
  EXPECT_EQ(Open("SYSTEM.BODIED_T")->GetTypeBody().str(), "MEMBER FUNCTION F RETURN DATE IS BEGIN RETURN A; END; ");
}

// ---- drop ----

TEST_F(ObjectTypeTest, DropAsksFirst) {
  auto t = New("GONE_T", {{"A", "", "DATE", "", "", ""}}, {});
  ASSERT_TRUE(t->Commit().Succeeded());
  // The commit leaves the object marked as new, so the caller has to say that it now exists.
  t->SetCreating(FALSE);
  plat::srv::ClearStatementLog();
  auto& responder = plat::ui::ModalResponder::Instance();
  // The answer is queued before Drop is called, because the question is asked and answered inside
  // that call.
  responder.ExpectMessage(6077).Answer(IDNO);
  QvoResult r = t->Drop();
  // No is reported as cause 7 with an empty text, so there is nothing to show the user, and no
  // statement was run.
  EXPECT_EQ(r.GetCause(), 7);
  EXPECT_EQ(r.GetErrorText().str(), "");
  EXPECT_TRUE(Actions().empty());
  responder.ExpectMessage(6077).Answer(IDYES);
  ASSERT_TRUE(t->Drop().Succeeded());
  EXPECT_EQ(responder.Shown().back().text, "Drop the type GONE_T?");
  // Here both the owner and the name are passed quoted, unlike for a create, where the owner goes
  // bare.
  EXPECT_EQ(LastParams("ObjectTypeDrop"), (V{"\"SYSTEM\"", "\"GONE_T\""}));
  responder.ExpectMessage(6077).Answer(IDYES);
  // The question comes again although the type is gone; it is the server that refuses, hence cause
  // 8.
  r = t->Drop();
  EXPECT_EQ(r.GetCause(), 8);
}

// ---- the member sheets ----

TEST_F(ObjectTypeTest, AddingAndEditingHonourOKAndCancel) {
  auto t = Open("KYBOPER.STAFF_T");
  {
    // One launcher serves both kinds of sheet, so each cast picks out the member it applies to.
    // The values are filled in first and then rejected, to show that none of them reaches the
    // type.
    ScopedSheet cancelled([](QvoSessObject* o) {
      if (auto* a = dynamic_cast<QvosObjectTypeAttr*>(o)) Fill(*a, {"SITE", "", "VARCHAR2", "5", "", ""});
      if (auto* m = dynamic_cast<QvosObjectTypeMeth*>(o)) Fill(*m, {"SITE", "FUNCTION", "", "DATE", "", {}});
      return false;
    });
    EXPECT_EQ(t->AddNewAttr(), nullptr);
    EXPECT_EQ(t->AddNewMeth(), nullptr);
    EXPECT_EQ(cancelled.shown, 2);
  }
  EXPECT_EQ(t->GetAttrList().GetCount(), 2);
  EXPECT_EQ(t->GetMethList().GetCount(), 2);
  EXPECT_FALSE(t->IsModified());

  auto* bonus = Members<QvosObjectTypeMeth>(t->GetMethList())[0];
  {
    // The sheet works on a copy that keeps SELF-less parameters as they are.
    ScopedSheet sheet([&](QvoSessObject* o) {
      auto* m = dynamic_cast<QvosObjectTypeMeth*>(o);
      // The sheet gets another object than the one in the list, so that Cancel has nothing to
      // undo.
      EXPECT_NE(m, bonus);
      EXPECT_TRUE(m->IsCreating());
      EXPECT_EQ(m->GetParamListText().str(), "UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T");
      m->SetMethName("BONUS2");
      return false;
    });
    EXPECT_EQ(bonus->EditMeth(), nullptr);
  }
  EXPECT_EQ(bonus->GetMethName().str(), "BONUS");
  EXPECT_FALSE(t->IsModified());
  {
    ScopedSheet sheet([&](QvoSessObject* o) {
      dynamic_cast<QvosObjectTypeMeth*>(o)->SetPragmaRNPS(1);
      return true;
    });
    // The original object is returned with the new values taken over, so pointers to it remain
    // good after an edit.
    EXPECT_EQ(bonus->EditMeth(), bonus);
  }
  EXPECT_EQ(bonus->GetPragmaRNPS(), 1);
  EXPECT_EQ(Members<QvosOTMethParameter>(bonus->GetParamList())[1]->m_existsInDB, 1);
  EXPECT_TRUE(t->IsModified());
  EXPECT_TRUE(t->CanAlter());  // parameters came back unchanged

  auto* sname = Members<QvosObjectTypeAttr>(t->GetAttrList())[0];
  {
    // A sheet whose values do not pass its checks is not accepted.
    ScopedSheet sheet([](QvoSessObject* o) {
      // VARCHAR2 needs a length, so the member's Commit fails although the sheet answers OK, and
      // the old length of 30 stays.
      dynamic_cast<QvosObjectTypeAttr*>(o)->SetTypeLength("");
      return true;
    });
    EXPECT_EQ(sname->EditAttr(), nullptr);
  }
  EXPECT_EQ(sname->GetTypeLength().str(), "30");
  {
    ScopedSheet sheet([](QvoSessObject* o) {
      dynamic_cast<QvosObjectTypeAttr*>(o)->SetTypeLength("60");
      return true;
    });
    EXPECT_EQ(sname->EditAttr(), sname);
  }
  EXPECT_EQ(sname->GetCompleteDatatype().str(), "VARCHAR2(60)");
  EXPECT_FALSE(t->CanAlter());
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Actions(), V{"ObjectTypeReplace"});
}

// Selects the entry of a drop-down list that reads text, as a user would.
void Choose(plat::ui::ModalTarget& w, int id, const std::string& text) {
  // Looks at the first hundred entries and stops at the first that matches. If none does, the test
  // is marked as failed but runs on, with the last entry tried still selected.
  for (int i = 0; i < 100; ++i) {
    w.Select(id, i);
    if (w.GetText(id) == text) return;
  }
  ADD_FAILURE() << "no entry " << text << " in " << id;
}

TEST_F(ObjectTypeTest, AnAttributeThroughItsOwnSheet) {
  auto t = Open("KYBOPER.STAFF_T");
  auto& responder = plat::ui::ModalResponder::Instance();
  // The script is queued before the call that opens the sheet, since AddNewAttr returns only after
  // the sheet has closed.
  responder.ExpectSheet(IDD_OA_GENERAL).SetText(IDC_OA_NAME, "SITE").Press(IDCANCEL);
  EXPECT_EQ(t->AddNewAttr(), nullptr);
  EXPECT_EQ(t->GetAttrList().GetCount(), 2);
  EXPECT_FALSE(t->IsModified());

  responder.ExpectSheet(IDD_OA_GENERAL)
      .Call([](plat::ui::ModalTarget& w) {
        EXPECT_EQ(w.GetText(IDC_OA_OT_SCHEMA), "KYBOPER");
        EXPECT_EQ(w.GetText(IDC_OA_OT_NAME), "STAFF_T");
        EXPECT_EQ(w.GetText(IDC_OA_TYPE_SCHEMA), "<none>");
        // The datatype is chosen before the length is typed: without a datatype the length field
        // is disabled, as TheAttributePageFollowsTheDatatype shows.
        Choose(w, IDC_OA_TYPE, "VARCHAR2");
      })
      .SetText(IDC_OA_NAME, "SITE")
      .SetText(IDC_OA_LENGTH, "12")
      .Press(IDOK);
  QvosObjectTypeAttr* site = t->AddNewAttr();
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->GetAttrName().str(), "SITE");
  EXPECT_EQ(site->GetCompleteDatatype().str(), "VARCHAR2(12)");
  EXPECT_EQ(t->GetAttrList().GetCount(), 3);
  EXPECT_TRUE(t->IsModified());

  // A sheet whose values fail the checks stays open with the message.
  auto* sname = Members<QvosObjectTypeAttr>(t->GetAttrList())[0];
  // OK is pressed with the length emptied. Message 6082 appears, the sheet stays, and it takes the
  // Cancel after it to end the edit, which therefore returns null.
  responder.ExpectSheet(IDD_OA_GENERAL)
      .Call([](plat::ui::ModalTarget& w) {
        EXPECT_EQ(w.GetText(IDC_OA_NAME), "SNAME");
        EXPECT_EQ(w.GetText(IDC_OA_TYPE), "VARCHAR2");
        EXPECT_EQ(w.GetText(IDC_OA_LENGTH), "30");
      })
      .SetText(IDC_OA_LENGTH, "")
      .Press(IDOK)
      .Press(IDCANCEL);
  responder.ExpectMessage(6082).Answer(IDOK);
  EXPECT_EQ(sname->EditAttr(), nullptr);
  EXPECT_EQ(sname->GetCompleteDatatype().str(), "VARCHAR2(30)");

  // A reference to a type of another owner; the length goes with the predefined type.
  responder.ExpectSheet(IDD_OA_GENERAL)
      .Call([](plat::ui::ModalTarget& w) {
        Choose(w, IDC_OA_TYPE_SCHEMA, "KYBOPER");
        // Choosing another owner clears the length that belonged to VARCHAR2.
        EXPECT_EQ(w.GetText(IDC_OA_LENGTH), "");
        // The predefined types, then KYBOPER's own by name.
        w.Select(IDC_OA_TYPE, 20);
        EXPECT_EQ(w.GetText(IDC_OA_TYPE), "ADDRESS_T");
      })
      .Press(IDC_OA_REF)
      .Press(IDOK);
  EXPECT_EQ(sname->EditAttr(), sname);
  EXPECT_EQ(sname->GetCompleteDatatype().str(), "REF KYBOPER.ADDRESS_T");
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Actions(), V{"ObjectTypeReplace"});
  // SNAME comes back as a reference without any size, and SITE, added earlier in the test, went
  // out in the same statement.
  EXPECT_EQ(Describe(*Open("KYBOPER.STAFF_T")),
            (V{"SNAME REF KYBOPER.ADDRESS_T", "PAY NUMBER(8, 2)", "SITE VARCHAR2(12)",
               "MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN NUMBER IS 1100",
               "MAP MEMBER FUNCTION UNIT RETURN NUMBER IS 0000"}));
  // Zero means that each queued sheet and message was really shown.
  EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(ObjectTypeTest, AMethodThroughItsOwnSheet) {
  auto t = Open("KYBOPER.STAFF_T");
  auto& responder = plat::ui::ModalResponder::Instance();
  // Cancel on a new method leaves the list at two entries and the type unchanged.
  responder.ExpectSheet(IDD_OM_GENERAL).SetText(IDC_OM_NAME, "AGE").Press(IDCANCEL);
  EXPECT_EQ(t->AddNewMeth(), nullptr);
  EXPECT_EQ(t->GetMethList().GetCount(), 2);
  EXPECT_FALSE(t->IsModified());

  // The sheet has the general, body and advanced pages.
  responder.ExpectSheet(IDD_OM_GENERAL)
      .SetText(IDC_OM_NAME, "AGE")
      .SetText(IDC_OM_KIND, "FUNCTION")
      .SetText(IDC_OM_RET_TYPE, "NUMBER")
      .SelectPage(1)
      .Call([](plat::ui::ModalTarget& w) { EXPECT_EQ(w.ActiveTemplate(), IDD_OM_BODY); })
      .SelectPage(2)
      .Call([](plat::ui::ModalTarget& w) { EXPECT_EQ(w.ActiveTemplate(), IDD_OM_ADVANCED); })
      .Press(IDC_OM_RESTRICT)
      .Press(IDC_OM_RNDS)
      .Press(IDOK);
  QvosObjectTypeMeth* age = t->AddNewMeth();
  ASSERT_NE(age, nullptr);
  EXPECT_EQ(age->GetMethHeading().str(), "MEMBER FUNCTION AGE RETURN NUMBER IS ");
  EXPECT_EQ(age->GetPragmaRNDS(), 1);
  EXPECT_EQ(t->GetMethList().GetCount(), 3);
  EXPECT_TRUE(t->CanAlter());
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Actions(), V{"ObjectTypeAlter"});

  // Editing works on a copy: Cancel keeps the method, OK takes the copy's values.
  auto* bonus = Members<QvosObjectTypeMeth>(t->GetMethList())[0];
  responder.ExpectSheet(IDD_OM_GENERAL).SetText(IDC_OM_NAME, "BONUS2").Press(IDCANCEL);
  EXPECT_EQ(bonus->EditMeth(), nullptr);
  EXPECT_EQ(bonus->GetMethName().str(), "BONUS");
  EXPECT_FALSE(t->IsModified());
  responder.ExpectSheet(IDD_OM_GENERAL)
      .SetText(IDC_OM_NAME, "PREMIUM")
      .Call([](plat::ui::ModalTarget& w) {
        // The grid is reached through the page's class, because the parameter rows are handled by
        // its menu. Row 1 is the second parameter.
        auto* page = dynamic_cast<QvosOMGeneralPage*>(w.Window());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->GetGrid().plat_ChooseMenuEntry(1, 0));  // BOSS goes
      })
      .Press(IDOK);
  EXPECT_EQ(bonus->EditMeth(), bonus);
  EXPECT_EQ(bonus->GetMethHeading().str(), "MEMBER FUNCTION PREMIUM (UNITNO IN NUMBER) RETURN NUMBER IS ");
  EXPECT_TRUE(t->IsModified());
  // The new name and the missing parameter each rule out an alteration.
  EXPECT_FALSE(t->CanAlter());
  // The ALTER for AGE is still in the log and would otherwise be listed with the replacement.
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Actions(), V{"ObjectTypeReplace"});
  EXPECT_EQ(Describe(*Open("KYBOPER.STAFF_T")),
            (V{"SNAME VARCHAR2(30)", "PAY NUMBER(8, 2)",
               "MEMBER FUNCTION PREMIUM (UNITNO IN NUMBER) RETURN NUMBER IS 1100",
               "MAP MEMBER FUNCTION UNIT RETURN NUMBER IS 0000", "MEMBER FUNCTION AGE RETURN NUMBER IS 0010"}));
  EXPECT_EQ(responder.Pending(), 0u);
}

// What the attribute page offers for each kind of datatype.
TEST_F(ObjectTypeTest, TheAttributePageFollowsTheDatatype) {
  // Each row gives the datatype, which of the length, precision and REF controls may be used, and
  // what the two size fields show. A size the datatype can't take is not displayed: FLOAT with 10
  // and 3 shows 10 and an empty precision. REF is open just for the type that is not predefined.
  const struct {
    AttrSpec attr;
    bool length, precision, ref;
    const char* lengthText;
    const char* precisionText;
  } cases[] = {
      {{"A", "", "NUMBER", "8", "2", ""}, true, true, false, "8", "2"},
      {{"A", "", "FLOAT", "10", "3", ""}, true, false, false, "10", ""},
      {{"A", "", "DATE", "4", "1", ""}, false, false, false, "", ""},
      {{"A", "KYBOPER", "ADDRESS_T", "", "", "REF"}, false, false, true, "", ""},
      {{"A", "", "", "", "", ""}, false, false, false, "", ""},
  };
  auto t = Open("KYBOPER.STAFF_T");
  for (const auto& c : cases) {
    QvosObjectTypeAttr a(t.get());
    a.SetCreating(TRUE);
    a.Init("", &ses_, 1);
    Fill(a, c.attr);
    // The baseline for the check further down that opening the page is not itself a change.
    a.SaveState();
    QvoPropertySheet sheet("Attribute");
    sheet.SetObject(&a);
    ASSERT_TRUE(sheet.AddNPages(0, 1));
    ASSERT_TRUE(sheet.Create(nullptr));
    sheet.SetActivePage(0);
    CPropertyPage* page = sheet.GetPage(0);
    // Stops the case unless page 0 is the attribute's general page, whose controls are used below.
    ASSERT_NE(dynamic_cast<QvosOAGeneralPage*>(page), nullptr);
    auto enabled = [&](int id) { return page->GetDlgItem(id)->IsWindowEnabled() != 0; };
    auto text = [&](int id) {
      CString s;
      page->GetDlgItemText(id, s);
      return s.str();
    };
    EXPECT_EQ(enabled(IDC_OA_LENGTH), c.length) << c.attr.type;
    EXPECT_EQ(enabled(IDC_OA_LENGTH_SPIN), c.length) << c.attr.type;
    EXPECT_EQ(enabled(IDC_OA_PRECISION), c.precision) << c.attr.type;
    EXPECT_EQ(enabled(IDC_OA_PRECISION_SPIN), c.precision) << c.attr.type;
    EXPECT_EQ(enabled(IDC_OA_REF), c.ref) << c.attr.type;
    EXPECT_EQ(text(IDC_OA_LENGTH), c.lengthText) << c.attr.type;
    EXPECT_EQ(text(IDC_OA_PRECISION), c.precisionText) << c.attr.type;
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_OA_REF), c.attr.ref == "REF" ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_FALSE(enabled(IDC_OA_OT_NAME));
    EXPECT_EQ(text(IDC_OA_TYPE), c.attr.type) << c.attr.type;
    // Showing the values changed none of them.
    EXPECT_FALSE(a.IsStateModified()) << c.attr.type;

    // "<none>" as the owner leaves only the predefined types and empties the datatype.
    auto* owners = static_cast<CComboBox*>(page->GetDlgItem(IDC_OA_TYPE_SCHEMA));
    owners->SetCurSel(0);
    page->OnCommand(MAKEWPARAM(IDC_OA_TYPE_SCHEMA, CBN_SELCHANGE), 0);
    EXPECT_EQ(static_cast<CComboBox*>(page->GetDlgItem(IDC_OA_TYPE))->GetCount(), 20);
    EXPECT_EQ(a.GetCompleteDatatype().str(), "");
    EXPECT_EQ(a.GetTypeRef().str(), "");
    EXPECT_EQ(a.GetTypeLength().str(), "");
    sheet.DestroyWindow();
  }
}

TEST_F(ObjectTypeTest, RemovingAMemberOfAnotherType) {
  auto t = Open("KYBOPER.STAFF_T");
  // Both strangers name t as their type but are not in its lists. The refusal thus depends on the
  // lists and not on the pointer back to the type.
  QvosObjectTypeAttr stranger(t.get());
  QvosObjectTypeMeth other(t.get());
  EXPECT_FALSE(t->RemoveAttr(&stranger));
  EXPECT_FALSE(t->RemoveMeth(&other));
  EXPECT_FALSE(t->IsModified());
  // Names are compared without regard to case: "sname" is taken because SNAME exists, and 0 means
  // not unique.
  EXPECT_EQ(t->AttrNameUnique("sname"), 0);
  EXPECT_EQ(t->AttrNameUnique("SITE"), 1);
}

// A copy takes the members and the body; its loaded copies come with its Init.
TEST_F(ObjectTypeTest, ATypeLikeAnother) {
  auto t = Open("KYBOPER.STAFF_T");
  // The copy is marked as new and then given its own name by Init, so the commit creates a second
  // type and leaves STAFF_T alone.
  QvosObjectType copy(*t);
  copy.SetCreating(TRUE);
  ASSERT_TRUE(copy.Init("SYSTEM.STAFF_COPY_T", &ses_, 0).Succeeded());
  EXPECT_EQ(copy.GetTypeBody(), t->GetTypeBody());
  const QvoResult r = copy.Commit();
  // BOSS refers to KYBOPER's type: it compiles in any schema.
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  // A new type with a body needs two statements, the type first, because the body refers to it.
  EXPECT_EQ(Actions(), (V{"ObjectTypeCreate", "ObjectTypeBodyCreate"}));
  auto again = Open("SYSTEM.STAFF_COPY_T");
  EXPECT_EQ(Describe(*again), Describe(*t));
  // The one difference is the blank that the statement puts before its END and that remains when
  // END is cut off.
  EXPECT_EQ(again->GetTypeBody(), t->GetTypeBody() + " ");
}

// Sizes, modes and datatype names reach the statement only in their own forms.
TEST_F(ObjectTypeTest, HostileSizesModesAndDatatypesStopTheStatement) {
  // These values go into the statement unquoted or between quotes, where "5), X (NUMBER" would
  // close the parenthesis and add an attribute. Each row breaks one value and names the message
  // expected; note that a bad mode shares 6094 with a missing parameter type.
  const struct {
    const char* what;
    std::function<void(QvosObjectTypeAttr&, QvosOTMethParameter&)> change;
    UINT message;
  } cases[] = {
      {"a length", [](QvosObjectTypeAttr& a, QvosOTMethParameter&) { a.SetTypeLength("5), X (NUMBER"); }, 6082},
      {"a signed length", [](QvosObjectTypeAttr& a, QvosOTMethParameter&) { a.SetTypeLength("-5"); }, 6082},
      {"a precision", [](QvosObjectTypeAttr& a, QvosOTMethParameter&) { a.SetTypePrecision("2) --"); }, 6083},
      {"a mode", [](QvosObjectTypeAttr&, QvosOTMethParameter& p) { p.m_mode = "IN DATE, Q IN"; }, 6094},
      {"a type name",
       [](QvosObjectTypeAttr& a, QvosOTMethParameter&) {
         a.SetTypeSchema("KYBOPER");
         a.SetTypeName("T\" X");
       },
       1000},
      {"a type schema",
       [](QvosObjectTypeAttr& a, QvosOTMethParameter&) {
         a.SetTypeSchema("two\nlines");
         a.SetTypeName("ADDRESS_T");
       },
       1000},
  };
  for (const auto& c : cases) {
    plat::srv::ClearStatementLog();
    auto t = New("SIZED_T", {{"A", "", "NUMBER", "5", "", ""}},
                 {{"F", "FUNCTION", "", "NUMBER", "", {{"P", "IN", "", "DATE", ""}}}});
    auto* meth = Members<QvosObjectTypeMeth>(t->GetMethList())[0];
    // Changed after the members were added, because the sheets would have refused such values at
    // once.
    c.change(*Members<QvosObjectTypeAttr>(t->GetAttrList())[0], *Members<QvosOTMethParameter>(meth->GetParamList())[0]);
    t->UpdateSQLText();
    QvxnString failed;
    failed.LoadMessage(1200, "QVX", 0);
    // No statement could be built, so message 1200 stands in its place; the commit then gives the
    // actual reason.
    EXPECT_EQ(t->GetSQLText(), failed) << c.what;
    const QvoResult r = t->Commit();
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.what;
    EXPECT_TRUE(Actions().empty()) << c.what;
  }
}

// The body statement is code: an owner that is no name stops it before it is built.
TEST_F(ObjectTypeTest, TheBodyStatementNamesOnlyValidNames) {
  auto t = Open("KYBOPER.STAFF_T");
  // The double quote in the owner would end the quoted name early and let the rest be read as
  // code.
  t->SetObjectTypeSchema("KYBOPER\" is begin null; end; create type \"X");
  t->SetTypeBody("X");
  QvxnString failed;
  failed.LoadMessage(1200, "QVX", 0);
  EXPECT_EQ(t->GetSQLText(), failed);
  const QvoResult r = t->Commit();
  EXPECT_EQ(r.GetMessageNumber(), 1000u);
  // The same message and cause as for any other name that is refused, and nothing reaches the
  // server.
  EXPECT_EQ(r.GetCause(), 11);
  EXPECT_TRUE(Actions().empty());
}

// A parameter, return or pragma row of a method the type does not have is
// left out with a failed check.
TEST_F(ObjectTypeTest, RowsOfAnUnknownMethodAreDropped) {
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  // STAFF_T has no method number 9, so the foreign keys have to be switched off for the insert;
  // they are switched on again straight after it.
  db->ExecScript(
      "PRAGMA foreign_keys = OFF;"
      "INSERT INTO sim_type_param (owner, type_name, method_no, position, name, mode, param_type_name)"
      " VALUES ('KYBOPER', 'STAFF_T', 9, 1, 'STRAY', 'IN', 'DATE');"
      "PRAGMA foreign_keys = ON;");
  auto t = Open("KYBOPER.STAFF_T");
  EXPECT_EQ(FailedChecks("qvosot"), 1);
  EXPECT_EQ(Describe(*t)[2],
            "MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN NUMBER IS 1100");
  EXPECT_EQ(Describe(*t)[3], "MAP MEMBER FUNCTION UNIT RETURN NUMBER IS 0000");
}

// ---- hostile names ----

TEST_F(ObjectTypeTest, HostileTypeNamesAreRefusedOrKeptExactly) {
  // An entry holds a name as typed and the form in which the dictionary should keep it; an empty
  // stored form means that the name has to be refused.
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    auto t = New(n.typed.c_str(), {{"A", "", "DATE", "", "", ""}}, {});
    QvoResult r = t->Commit();
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_TRUE(Actions().empty()) << n.typed;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().str();
    // Parameter 1 is the name, after the owner. It has to be the stored form in double quotes in
    // each of the statements below.
    EXPECT_EQ(LastParams("ObjectTypeCreate")[1], "\"" + n.stored + "\"") << n.typed;
    t->SetCreating(FALSE);
    // Altered, replaced and dropped under the name the dictionary holds.
    Add(*t, {}, {{"F", "FUNCTION", "", "DATE", "", {}}});
    ASSERT_TRUE(t->Commit().Succeeded()) << n.typed;
    EXPECT_EQ(LastParams("ObjectTypeAlter")[1], "\"" + n.stored + "\"") << n.typed;
    // A changed datatype calls for a replacement, so the name is tried in that statement as well
    // as in the ALTER before it.
    Members<QvosObjectTypeAttr>(t->GetAttrList())[0]->SetTypeName("INTEGER");
    t->UpdateSQLText();
    ASSERT_TRUE(t->Commit().Succeeded()) << n.typed;
    EXPECT_EQ(LastParams("ObjectTypeReplace")[1], "\"" + n.stored + "\"") << n.typed;
    auto again = Open(("SYSTEM." + n.stored).c_str());
    EXPECT_EQ(Describe(*again), (V{"A INTEGER", "MEMBER FUNCTION F RETURN DATE IS 0000"})) << n.typed;
    plat::ui::ModalResponder::Instance().ExpectMessage(6077).Answer(IDYES);
    // The type is dropped through the freshly loaded object, which shows that a name taken from
    // the dictionary works as well as a typed one.
    ASSERT_TRUE(again->Drop().Succeeded()) << n.typed;
    EXPECT_EQ(LastParams("ObjectTypeDrop")[1], "\"" + n.stored + "\"") << n.typed;
  }
}

TEST_F(ObjectTypeTest, HostileMemberNamesAreRefusedOrKeptExactly) {
  // Counts the accepted names and numbers the types. A refused name creates nothing, so the next
  // one can use the same type name.
  int made = 0;
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    const std::string type = "HOSTILE_" + std::to_string(made);
    // Added through the sheets, then renamed as the outside program may.
    auto t = New(type.c_str(), {{"A", "", "NUMBER", "5", "", ""}},
                 {{"F", "FUNCTION", "", "NUMBER", "", {{"P", "IN", "", "DATE", ""}}}});
    auto* meth = Members<QvosObjectTypeMeth>(t->GetMethList())[0];
    // One name is put in all three places, attribute, method and parameter, through setters and
    // fields that check nothing at that point. Refusing it is up to the commit.
    Members<QvosObjectTypeAttr>(t->GetAttrList())[0]->SetAttrName(n.typed.c_str());
    meth->SetMethName(n.typed.c_str());
    Members<QvosOTMethParameter>(meth->GetParamList())[0]->m_name = n.typed.c_str();
    t->UpdateSQLText();
    QvoResult r = t->Commit();
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_EQ(r.GetCause(), 11) << n.typed;
      EXPECT_TRUE(Actions().empty()) << n.typed;
      continue;
    }
    ++made;
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().str();
    const std::string heading = "MEMBER FUNCTION " + n.stored + " (" + n.stored + " IN DATE) RETURN NUMBER IS 0000";
    // The object itself shows the stored form after the commit, not the one that was typed.
    EXPECT_EQ(Describe(*t), (V{n.stored + " NUMBER(5)", heading})) << n.typed;
    t->SetCreating(FALSE);
    auto again = Open(("SYSTEM." + type).c_str());
    EXPECT_EQ(Describe(*again), (V{n.stored + " NUMBER(5)", heading})) << n.typed;
    // A replacement writes the loaded names as the dictionary holds them.
    Members<QvosObjectTypeAttr>(again->GetAttrList())[0]->SetTypeLength("6");
    again->UpdateSQLText();
    ASSERT_TRUE(again->Commit().Succeeded()) << n.typed;
    // The log still holds the create of this round, so the last entry is the one to look at.
    EXPECT_EQ(Actions().back(), "ObjectTypeReplace");
    EXPECT_EQ(Describe(*Open(("SYSTEM." + type).c_str())), (V{n.stored + " NUMBER(6)", heading})) << n.typed;
  }
  // Makes sure the loop went all the way for the six acceptable names; if every name were refused,
  // the checks after the continue would not run at all.
  EXPECT_EQ(made, 6);
}

}  // namespace
