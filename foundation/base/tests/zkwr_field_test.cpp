/*
 * Checks how report fields turn the values set on them into text, and how a style holds and finds
 * its fields. Make builds a field of a chosen kind with neutral settings, and the main table sets
 * a value on it and compares the text it returns. The other tests cover setters that a kind
 * ignores, the attributes given to the constructor, and adding, removing and looking up fields in
 * a style.
 */
#include "zkwr_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "zkex_exception.h"
#include "zkwr_report_test_support.h"
#include "zkwr_style.h"

namespace {

using FieldTest = zkwr_test::Test;

// Fixes everything but width and name. The constants are, in order, line -1, column 1, then indent
// 0, no fill character, data to the left, no column justification and no attribute flags.
template <class Kind>
std::unique_ptr<Kind> Make(long width, zkwr_field_name_t name = 1) {
  return std::make_unique<Kind>(name, -1, 1, width, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
}

TEST_F(FieldTest, TextsOfTheKinds) {
  // The page rows at the end show the numbering of contents pages: Roman numerals from 1 up to 20,
  // Arabic digits from 21, and no number at all for 0. The two date rows set nothing and so show
  // the time of the clock.
  struct Case {
    const char* what;
    std::function<std::string()> text;
    const char* expected;
  } cases[] = {
      {"int fits",
       [] {
         // The minus sign counts towards the width, so -12 just fits into 3.
         auto f = Make<ZKWR_Int>(3);
         f->Set(-12L);
         return f->String().Text();
       },
       "-12"},
      {"int overflows",
       [] {
         auto f = Make<ZKWR_Int>(3);
         // A number too wide for its field is not cut, which would show a wrong value; the whole
         // width is filled with asterisks.
         f->Set(1234L);
         return f->String().Text();
       },
       "***"},
      {"int from a double",
       [] {
         auto f = Make<ZKWR_Int>(5);
         // The fraction is dropped towards zero, giving -7 and not -8.
         f->Set(-7.9);
         return f->String().Text();
       },
       "-7"},
      {"int from unsigned",
       [] {
         auto f = Make<ZKWR_Int>(5);
         f->Set(42UL);
         return f->String().Text();
       },
       "42"},
      {"uns",
       [] {
         auto f = Make<ZKWR_Uns>(10);
         // Larger than a signed 32-bit integer can hold, so it must stay unsigned up to the text.
         f->Set(4000000000UL);
         return f->String().Text();
       },
       "4000000000"},
      {"uns overflows",
       [] {
         auto f = Make<ZKWR_Uns>(2);
         f->Set(100L);
         return f->String().Text();
       },
       "**"},
      {"float",
       [] {
         auto f = Make<ZKWR_Float>(8);
         f->Set(2.5);
         return f->String().Text();
       },
       "2.50"},
      {"float from a long",
       [] {
         auto f = Make<ZKWR_Float>(8);
         f->Set(3L);
         return f->String().Text();
       },
       "3.00"},
      {"float overflows",
       [] {
         auto f = Make<ZKWR_Float>(4);
         // With two decimals the text would be 123.46, six characters for a width of 4.
         f->Set(123.456);
         return f->String().Text();
       },
       "****"},
      {"string from a double",
       [] {
         auto f = Make<ZKWR_String>(20);
         // A string field prints a double with six decimals, unlike ZKWR_Float with its two.
         f->Set(2.5);
         return f->String().Text();
       },
       "2.500000"},
      {"string from a long",
       [] {
         auto f = Make<ZKWR_String>(20);
         f->Set(-3L);
         return f->String().Text();
       },
       "-3"},
      {"string from unsigned",
       [] {
         auto f = Make<ZKWR_String>(20);
         f->Set(7UL);
         return f->String().Text();
       },
       "7"},
      {"external from a number",
       [] {
         auto f = Make<ZKWR_External_string>(20);
         // The number selects a text to load and is not itself printed.
         f->Set(7903L);
         return f->String().Text();
       },
       "Site"},
      {"repeating two characters",
       [] {
         auto f = Make<ZKWR_Repeating>(10);
         f->Set(ZKST_String("-="));
         return f->String().Text();
       },
       "-=-=-=-=-="},
      {"repeating abc",
       [] {
         auto f = Make<ZKWR_Repeating>(10);
         // Three whole patterns make 9 characters, and the tenth is the first of a cut fourth.
         f->Set(ZKST_String("abc"));
         return f->String().Text();
       },
       "abcabcabca"},
      {"repeating set twice",
       [] {
         auto f = Make<ZKWR_Repeating>(4);
         f->Set(ZKST_String("ab"));
         // The second Set adds another full width to the text instead of replacing it, so a field
         // of width 4 ends with 8 characters.
         f->Set(ZKST_String("ab"));
         return f->String().Text();
       },
       "abababab"},
      {"repeating pattern wider than the field",
       [] {
         auto f = Make<ZKWR_Repeating>(3);
         f->Set(ZKST_String("abcdef"));
         return f->String().Text();
       },
       "abc"},
      {"repeating empty",
       [] {
         auto f = Make<ZKWR_Repeating>(3);
         // An empty pattern can never fill the width, so the result has to be empty and the call
         // must still return.
         f->Set(ZKST_String());
         return f->String().Text();
       },
       ""},
      {"version",
       [] {
         auto f = Make<ZKWR_Version>(20);
         f->Set(ZKST_String("ZK 1.5"));
         return f->String().Text();
       },
       "ZK 1.5"},
      {"date of the clock", [] { return Make<ZKWR_Date>(30)->String().Text(); }, "12/27/26 09:30:00"},
      {"curdate", [] { return Make<ZKWR_Curdate>(30)->String().Text(); }, "12/27/26 09:30:00"},
      {"page 4", [] { return Make<ZKWR_Pagenumber>(20)->String(4, 0).Text(); }, "Page 4"},
      {"contents page 4", [] { return Make<ZKWR_Pagenumber>(20)->String(4, 1).Text(); }, "Page iv"},
      {"contents page 20", [] { return Make<ZKWR_Pagenumber>(20)->String(20, 1).Text(); }, "Page xx"},
      {"contents page 21", [] { return Make<ZKWR_Pagenumber>(20)->String(21, 1).Text(); }, "Page 21"},
      {"contents page 0", [] { return Make<ZKWR_Pagenumber>(20)->String(0, 1).Text(); }, "Page "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text(), c.expected) << c.what;
}

TEST_F(FieldTest, SettersOfOtherTypesAreIgnored) {
  auto i = Make<ZKWR_Int>(5);
  i->Set(9L);
  // An integer field takes numbers only. The date, the text and the level with title must leave
  // the 9 as it is, and must not raise.
  i->Set(ZKDT_Date(COleDateTime(2000, 1, 1, 0, 0, 0)));
  i->Set(ZKST_String("77"));
  i->Set(3L, ZKST_String("title"));
  EXPECT_EQ(i->String().Text(), "9");
  EXPECT_EQ(i->Level(), 0);
  EXPECT_EQ(i->Title().Text(), "");
  auto e = Make<ZKWR_External_string>(5);
  // This kind accepts a long, as the table shows, but ignores a double.
  e->Set(1.5);
  EXPECT_EQ(e->String().Text(), "");
  auto d = Make<ZKWR_Date>(30);
  d->Set(ZKDT_Date(COleDateTime(2001, 2, 3, 4, 5, 6)));
  EXPECT_EQ(d->String().Text(), "02/03/01 04:05:06");
  ZKDT_Date missing;
  missing.SetMissing();
  d->Set(missing);
  EXPECT_EQ(d->String().Text(), "");  // no negative fields
  auto s = Make<ZKWR_Section>(10);
  // A section takes its level from a number, with 2.7 cut to 2, and its title from a text. Each
  // setter leaves the other part alone, and the form with two arguments replaces both.
  s->Set(2.7);
  s->Set(ZKST_String("Intro"));
  EXPECT_EQ(s->Level(), 2);
  EXPECT_EQ(s->Title().Text(), "Intro");
  s->Set(1L, ZKST_String("Body"));
  EXPECT_EQ(s->Level(), 1);
  EXPECT_EQ(s->Title().Text(), "Body");
  // Level and title are read through their own accessors; the text of a section stays empty.
  EXPECT_EQ(s->String().Text(), "");
}

TEST_F(FieldTest, AttributesAndAccessors) {
  // The arguments differ from one another, so two swapped parameters would show in the checks
  // below.
  ZKWR_String f(7, -2, 3, 12, 4, '.', ZKWR_CENTRE, ZKWR_RIGHT, ZKWR_UNDERSCORE | ZKWR_SILENT);
  EXPECT_EQ(f.Name(), 7);
  EXPECT_EQ(f.Line(), -2);
  EXPECT_EQ(f.Column(), 3);
  EXPECT_EQ(f.Width(), 12);
  EXPECT_EQ(f.Indent(), 4);
  EXPECT_EQ(f.Fillchar(), '.');
  EXPECT_EQ(f.Data_just(), ZKWR_CENTRE);
  EXPECT_EQ(f.Column_just(), ZKWR_RIGHT);
  EXPECT_EQ(f.Type(), ZKWR_STRING);
  EXPECT_EQ(f.Underscore(), 1);
  // Silent returns the flag bit itself, 16, and not 1, so callers should test it for nonzero.
  EXPECT_EQ(f.Silent(), 16);
  EXPECT_EQ(f.Sticky_space(), 0);
  EXPECT_EQ(f.Formatted_lines(), 0);
  // Returns the count after the increment. The copy below carries this 1 along with the text.
  EXPECT_EQ(f.Inc_formatted_lines(), 1);
  f.Set(ZKST_String("x"));
  ZKWR_String copy(f);
  EXPECT_EQ(copy.String().Text(), "x");
  EXPECT_EQ(copy.Formatted_lines(), 1);
}

TEST_F(FieldTest, StyleHoldsItsFields) {
  ZKWR_Style style(3, ZKWR_DATA);
  EXPECT_EQ(style.Is_data(), 1);
  EXPECT_EQ(style.Is_col_header(), 0);
  EXPECT_EQ(ZKWR_Style(1, ZKWR_DEFAULT_COL_HEADER).Is_default_col_header(), 1);
  std::vector<ZKWR_Field*> added;
  for (long n = 1; n <= 12; ++n) {
    // The style receives a bare pointer; added keeps a second one so that identity can be checked
    // later.
    added.push_back(Make<ZKWR_Int>(4, n).release());
    style.Add_field(added.back());
  }
  EXPECT_EQ(style.Field_count(), 12);
  // Not the number of fields: with 12 added it reports 20.
  EXPECT_EQ(style.Field_length(), 20);
  EXPECT_EQ(style.Find_field(5, 0), added[4]);
  style.Delete_field(added[4]);
  // Delete_field only takes the field out of the list, so the test has to free it. From here on
  // added[4] must not be used.
  delete added[4];
  EXPECT_EQ(style.Field_count(), 11);
  // The later fields move down by one and keep their order, leaving no gap.
  EXPECT_EQ(style.Fields()[4], added[5]);
  ZKWR_Int stranger(99, -1, 1, 4, 0, 0, ZKWR_RIGHT, ZKWR_JUST_NONE, 0);
  // A field that was never added is ignored, and the count stays at 11.
  style.Delete_field(&stranger);
  EXPECT_EQ(style.Field_count(), 11);

  // The second argument decides what a failed lookup does: 0 returns null and queues no message, 1
  // raises 7058.
  EXPECT_EQ(style.Find_field(5, 0), nullptr);
  EXPECT_TRUE(PendingNumbers().empty());
  try {
    style.Find_field(5, 1);
    // Reached only if nothing was thrown; without it the test would pass in that case.
    ADD_FAILURE() << "no exception";
  } catch (const ZKEX_Exception& e) {
    EXPECT_EQ(e.Status(), 7058);
  }
  ASSERT_EQ(PendingNumbers(), std::vector<long>{7058});
  // The insert gives the field number with two digits, so 5 appears as 05.
  EXPECT_EQ(ZKMM_Message::Pending(0)->Insert(0).Text(), "field 05");
}

}  // namespace
