#include "zkdt_date.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "zkex_exception.h"
#include "zkfc_runtime_test_support.h"
#include "zkva_int.h"

namespace {

class DateTest : public zkfc_runtime_test::Test {
 protected:
  void SetUp() override {
    Test::SetUp();
    SetEnv("LC_ALL", "C");
  }
  static ZKDT_Date Parsed(const char* text) {
    ZKDT_Date d(COleDateTime(2000, 1, 1, 0, 0, 0));
    d.Set(ZKST_String(text));
    return d;
  }
  static std::string Fields(const ZKDT_Date& d) { return d.Format(ZKST_String("%Y-%m-%d %H:%M:%S"))->Text(); }
};

TEST_F(DateTest, MasksAreTheFamilysThreeForms) {
  EXPECT_EQ(ZKDT_Date::GetCDateMask().Text(), "%m/%d/%Y %H:%M:%S");
  EXPECT_EQ(ZKDT_Date::GetCDateScanMask().Text(), "%d/%d/%d %d:%d:%d");
  EXPECT_EQ(ZKDT_Date::GetODateMask().Text(), "MM/DD/YYYY HH24:MI:SS");
  EXPECT_EQ(ZKDT_Date::MissingDateText().Text(), "");
}

TEST_F(DateTest, ParseAppliesTheYearWindow) {
  struct Case {
    const char* text;
    const char* fields;
  } cases[] = {
      {"12/31/99 23:59", "1999-12-31 23:59:00"}, {"1/2/05 3:04:05", "2005-01-02 03:04:05"},
      {"1/2/1969 0:0", "1969-01-02 00:00:00"},   {"2/28/69 1:2", "2069-02-28 01:02:00"},
      {"2/28/70 1:2", "1970-02-28 01:02:00"},    {"7/4/0 12:00:59", "2000-07-04 12:00:59"},
  };
  for (const auto& c : cases) {
    ZKDT_Date d = Parsed(c.text);
    EXPECT_EQ(d.OleDate().GetStatus(), COleDateTime::valid) << c.text;
    EXPECT_EQ(Fields(d), c.fields) << c.text;
  }
}

TEST_F(DateTest, TextWithoutMonthDayYearHourAndMinuteIsRefusedAndKeepsTheValue) {
  for (const char* text : {"12/31/99", "", "abc", "02/30/1999", "1/2/3 4"}) {
    ZKMM_Message::ReleaseLists();
    ZKDT_Date d(COleDateTime(2001, 3, 5, 14, 7, 9));
    try {
      d.Set(ZKST_String(text));
      ADD_FAILURE() << text << " was accepted";
    } catch (const ZKEX_Error& e) {
      EXPECT_EQ(e.Status(), 7095) << text;
    }
    EXPECT_EQ(PendingNumbers(), std::vector<long>{7095}) << text;
    EXPECT_EQ(Fields(d), "2001-03-05 14:07:09") << text;
  }
}

TEST_F(DateTest, ImpossibleDatesAreInvalidButNotMissing) {
  for (const char* text : {"13/1/2000 0:0", "02/30/1999 00:00", "2/29/1999 0:0", "1/1/2000 24:00"}) {
    ZKDT_Date d = Parsed(text);
    EXPECT_EQ(d.OleDate().GetStatus(), COleDateTime::invalid) << text;
    EXPECT_EQ(d.IsMissing(), 0) << text;
  }
  EXPECT_EQ(Parsed("2/29/2000 0:0").OleDate().GetStatus(), COleDateTime::valid);
}

TEST_F(DateTest, FormatAndParseRoundTripThroughTheMasks) {
  const ZKDT_Date d(COleDateTime(1999, 12, 31, 23, 59, 58));
  std::unique_ptr<ZKST_String> c_text(d.Format(ZKDT_Date::GetCDateMask()));
  EXPECT_EQ(c_text->Text(), "12/31/1999 23:59:58");
  ZKDT_Date back(*c_text, ZKDT_Date::GetCDateScanMask());
  EXPECT_EQ(back == d, 1);
  EXPECT_EQ(back.Compare(d), 0);
  // The string form of the typed value goes through the same masks.
  ZKST_String s;
  s.Set(d, ZKDT_Date::GetCDateMask().c_str());
  EXPECT_EQ(s.Text(), "12/31/1999 23:59:58");
  ZKDT_Date from_string(COleDateTime(2000, 1, 1, 0, 0, 0));
  s.Date(from_string);
  EXPECT_EQ(from_string == d, 1);
}

TEST_F(DateTest, MissingDatesSortAfterEveryDate) {
  ZKDT_Date early(COleDateTime(2000, 1, 1, 0, 0, 0)), late(COleDateTime(2000, 1, 2, 0, 0, 0));
  ZKDT_Date missing1 = early, missing2 = late;
  EXPECT_EQ(missing1.SetMissing(), 1);
  missing2.SetMissing();
  struct Case {
    const ZKDT_Date *a, *b;
    long eq, ne, lt, gt, le, ge, cmp;
  } cases[] = {
      {&early, &late, 0, 1, 1, 0, 1, 0, -1},    {&late, &early, 0, 1, 0, 1, 0, 1, 1},
      {&early, &early, 1, 0, 0, 0, 1, 1, 0},    {&early, &missing1, 0, 1, 1, 0, 1, 0, -1},
      {&missing1, &early, 0, 1, 0, 1, 0, 1, 1}, {&missing1, &missing2, 0, 1, 0, 0, 1, 1, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(*c.a == *c.b, c.eq) << i;
    EXPECT_EQ(*c.a != *c.b, c.ne) << i;
    EXPECT_EQ(*c.a < *c.b, c.lt) << i;
    EXPECT_EQ(*c.a > *c.b, c.gt) << i;
    EXPECT_EQ(*c.a <= *c.b, c.le) << i;
    EXPECT_EQ(*c.a >= *c.b, c.ge) << i;
    EXPECT_EQ(c.a->Compare(*c.b), c.cmp) << i;
  }
}

TEST_F(DateTest, DiffTimeIsSecondMinusFirst) {
  const ZKDT_Date a(COleDateTime(2000, 1, 1, 0, 0, 0)), b(COleDateTime(2000, 1, 2, 12, 0, 0));
  EXPECT_DOUBLE_EQ(ZKDT_Date::DiffTime(a, b).GetTotalHours(), 36.0);
  EXPECT_DOUBLE_EQ(ZKDT_Date::DiffTime(b, a).GetTotalHours(), -36.0);
}

TEST_F(DateTest, LocaleTimestampFollowsTheSetting) {
  const ZKDT_Date d(COleDateTime(2001, 3, 5, 14, 7, 9));
  struct Case {
    const char* setting;
    const char* text;
  } cases[] = {{"", "03/05/01 14:07:09"}, {"%2 %1", "14:07:09 03/05/01"}, {"on %1 at %2", "on 03/05/01 at 14:07:09"}};
  for (const auto& c : cases) {
    SetSetting("TIMESTAMP_FORMAT", c.setting);
    EXPECT_EQ(d.LocaleTimestampFormat().Text(), c.text) << c.setting;
    ZKST_String s;
    d.String(s);
    EXPECT_EQ(s.Text(), c.text);
    ZKST_String arg = ZKST_Arg(d);
    EXPECT_EQ(arg.Text(), c.text);
  }
}

TEST_F(DateTest, MissingAndInvalidDatesShowNoFields) {
  SetSetting("TIMESTAMP_FORMAT", "");
  ZKDT_Date missing(COleDateTime(2001, 3, 5, 14, 7, 9));
  missing.SetMissing();
  const ZKDT_Date invalid = Parsed("13/1/2000 0:0");
  ASSERT_EQ(invalid.OleDate().GetStatus(), COleDateTime::invalid);
  for (const ZKDT_Date* d : {static_cast<const ZKDT_Date*>(&missing), &invalid}) {
    const char* what = d == &missing ? "missing" : "invalid";
    EXPECT_EQ(d->LocaleTimestampFormat().Text(), "") << what;
    ZKST_String s("old");
    d->String(s);
    EXPECT_EQ(s.Text(), "") << what;
    EXPECT_EQ(ZKST_String(ZKST_Arg(*d)).Text(), "") << what;
    EXPECT_EQ(std::unique_ptr<ZKST_String>(d->Format(ZKDT_Date::GetCDateMask()))->Text(), "") << what;
  }
  // The missing-date text is the one callers set.
  ZKDT_Date::MissingDateText() = ZKST_String("none");
  EXPECT_EQ(missing.LocaleTimestampFormat().Text(), "none");
  EXPECT_EQ(invalid.LocaleTimestampFormat().Text(), "");
  ZKDT_Date::MissingDateText() = ZKST_String();
}

TEST_F(DateTest, ToLocaleStringNeverRaises) {
  SetSetting("TIMESTAMP_FORMAT", "");
  ZKST_String out;
  EXPECT_EQ(ZKDT_Date::ToLocaleString(ZKST_String("abc"), out).Text(), "(no date)");
  EXPECT_EQ(ZKDT_Date::ToLocaleString(ZKST_String("12/31/99 23:59"), out).Text(), "12/31/99 23:59:00");
  ZKDT_Date::ToLocaleString(ZKST_String(""), out);
  EXPECT_TRUE(std::regex_match(out.Text(), std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)"))) << out.Text();
  EXPECT_TRUE(std::regex_match(ZKDT_Date::CurrentTime().Text(), std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)")));
}

TEST_F(DateTest, ConversionsRaiseTheDatesOwnError) {
  ZKDT_Date d;
  ZKVA_Int i(5);
  const std::function<void()> calls[] = {
      [&] { (void)d.Int(); }, [&] { (void)d.Float(); }, [&] { (void)d.DataSize(); }, [&] { (void)d.Data(); },
      [&] { d.Lock(); },      [&] { d.Set(5L); },       [&] { d.ExtendString(); },   [&] { (void)d.Compare(i); },
  };
  for (std::size_t k = 0; k < std::size(calls); ++k) {
    ZKMM_Message::ReleaseLists();
    try {
      calls[k]();
      ADD_FAILURE() << k;
    } catch (const ZKEX_TypeMismatch&) {
      ADD_FAILURE() << "type mismatch at " << k;
    } catch (const ZKEX_Error& e) {
      EXPECT_EQ(e.Status(), 7020) << k;
    }
    EXPECT_EQ(PendingNumbers(), std::vector<long>{7020}) << k;
  }
}

TEST_F(DateTest, CopiesHaveAFreshBase) {
  ZKDT_Date d(COleDateTime(2001, 3, 5, 14, 7, 9));
  d.VariableName(ZKST_String("x"));
  d.Type(ZKVA_USE_DEFAULTED);
  d.SetUnsafe();
  std::unique_ptr<ZKDT_Date> c(static_cast<ZKDT_Date*>(d.Clone()));
  EXPECT_EQ(*c == d, 1);
  EXPECT_EQ(c->Type(), 0);
  EXPECT_EQ(c->IsSafe(), 1);
  EXPECT_EQ(c->VariableName().Text(), "");
  EXPECT_EQ(c->Datatype(), ZKVA_DATE);
}

}  // namespace
