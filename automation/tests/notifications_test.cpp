#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "yuq/yuqdestinationunpacker.h"
#include "yuq/yuqerrorunpacker.h"
#include "yuq/yuqeventnotifyunpacker.h"
#include "yuq/yuqjobnotifyunpacker.h"

namespace {

using namespace yuqtest;

struct JobOut {
  ULONG jobId = 0, e1 = 0, status = 0, count = 0, error = 0;
  std::string date, node, output, e9;
  std::vector<std::string> list;
};

unsigned Read(const VARIANT* v, JobOut& o) {
  return JobNotificationVariantToParms(v, o.jobId, o.e1, o.date, o.node, o.status, o.count, o.list, o.output, o.error,
                                       o.e9);
}

// ---- Job notifications -----------------------------------------------------

TEST(JobNotification, TheConsoleLayoutIsPinned) {
  JobFields f;
  f.date = "abc";  // odd length
  f.node = "dbhost";
  VARIANT n = JobNotification(f);
  ASSERT_EQ(n.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(plat::ole::ElementCount(n.parray, 1), 10u);
  const VARTYPE kinds[10] = {VT_I4, VT_I4, VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_BSTR, VT_BSTR, VT_I4, VT_BSTR};
  for (LONG i = 0; i < 10; ++i) EXPECT_EQ(Element(n, i).vt, kinds[i]) << i;
  EXPECT_EQ(Bytes(Element(n, 2)), std::string("abc\0", 4));
  EXPECT_EQ(Bytes(Element(n, 3)), "dbhost");
  EXPECT_EQ(Bytes(Element(n, 6)), "hxkr0001 hxkt0001 ");
  EXPECT_EQ(Element(n, 5).lVal, 2);
  VariantClear(&n);
}

TEST(JobNotification, EveryFieldIsRead) {
  JobFields f;
  VARIANT n = JobNotification(f);
  JobOut o;
  o.list = {"before"};
  ASSERT_EQ(Read(&n, o), 0u);
  EXPECT_EQ(o.jobId, 1234u);
  EXPECT_EQ(o.e1, 77u);
  EXPECT_EQ(o.date, f.date);
  EXPECT_EQ(o.node, "dbhost");
  EXPECT_EQ(o.status, 6u);
  EXPECT_EQ(o.count, 2u);
  EXPECT_EQ(o.list, (std::vector<std::string>{"before", "hxkr0001", "hxkt0001"}));
  EXPECT_EQ(o.output, f.output);
  EXPECT_EQ(o.error, 0u);
  EXPECT_EQ(o.e9, "tail");

  // The reader holds the fields kept; elements 1 and 9 reach only the function.
  YuqJobNotifyUnpacker u(n);
  EXPECT_EQ(u.GetJobID(), 1234u);
  EXPECT_EQ(u.GetStatus(), 6u);
  EXPECT_EQ(u.GetError(), 0u);
  EXPECT_EQ(u.GetDate(), f.date);
  EXPECT_EQ(u.GetNode(), "dbhost");
  EXPECT_EQ(u.GetOutput(), f.output);
  // The caller's variant is intact: reading it again gives the same.
  JobOut again;
  EXPECT_EQ(Read(&n, again), 0u);
  EXPECT_EQ(again.list.size(), 2u);
  VariantClear(&n);
}

TEST(JobNotification, UnsignedValuesKeepTheirBits) {
  JobFields f;
  f.jobId = LONG(0xFFFFFFFEu);
  f.error = LONG(0x80030117u);
  f.list = {};
  VARIANT n = JobNotification(f);
  JobOut o;
  ASSERT_EQ(Read(&n, o), 0u);
  EXPECT_EQ(o.jobId, 0xFFFFFFFEu);
  EXPECT_EQ(o.error, 0x80030117u);
  EXPECT_EQ(o.count, 0u);
  EXPECT_TRUE(o.list.empty());
  VariantClear(&n);
}

// Builds a damaged notification from a good one.
using Damage = void (*)(VARIANT&);

void SetElement(VARIANT& n, LONG i, VARIANT v) {
  SafeArrayPutElement(n.parray, &i, &v);
  VariantClear(&v);
}

TEST(JobNotification, ShapesOtherThanTheLayoutAreRefused) {
  struct Case {
    const char* what;
    Damage damage;
  } cases[] = {
      {"empty variant", [](VARIANT& n) { VariantClear(&n); }},
      {"a number", [](VARIANT& n) { VariantClear(&n), n.vt = VT_I4, n.lVal = 10; }},
      {"nine elements",
       [](VARIANT& n) {
         VariantClear(&n);
         std::vector<VARIANT> e;
         for (int i = 0; i < 9; ++i) e.push_back(Long(i));
         n = ArrayOf(std::move(e));
       }},
      {"a string where the job id is", [](VARIANT& n) { SetElement(n, 0, Wide("1234")); }},
      {"a number where the node is", [](VARIANT& n) { SetElement(n, 3, Long(5)); }},
      {"a 16-bit status", [](VARIANT& n) { SetElement(n, 4, Short(6)); }},
      {"a count beyond the list", [](VARIANT& n) { SetElement(n, 5, Long(3)); }},
      {"a huge count", [](VARIANT& n) { SetElement(n, 5, Long(10000000)); }},
      {"a negative count", [](VARIANT& n) { SetElement(n, 5, Long(-1)); }},
      {"a list without its last space",
       [](VARIANT& n) {
         YuqSafeArray a(&n, FALSE);
         a.Put(6, std::string("hxkr0001 hxkt0001"));
       }},
      {"a two-dimensional array",
       [](VARIANT& n) {
         VariantClear(&n);
         SAFEARRAYBOUND b[2] = {{10, 0}, {1, 0}};
         n.vt = VT_ARRAY | VT_VARIANT;
         n.parray = SafeArrayCreate(VT_VARIANT, 2, b);
       }},
      {"an array of strings",
       [](VARIANT& n) {
         VariantClear(&n);
         n.vt = VT_ARRAY | VT_BSTR;
         n.parray = SafeArrayCreateVector(VT_BSTR, 0, 10);
       }},
      {"lower bound 1",
       [](VARIANT& n) {
         VariantClear(&n);
         n.vt = VT_ARRAY | VT_VARIANT;
         n.parray = SafeArrayCreateVector(VT_VARIANT, 1, 10);
       }},
      {"ten million elements",
       [](VARIANT& n) {
         VariantClear(&n);
         n.vt = VT_ARRAY | VT_VARIANT;
         n.parray = SafeArrayCreateVector(VT_VARIANT, 0, 10000000);
       }},
  };
  for (const Case& c : cases) {
    VARIANT n = JobNotification(JobFields{});
    c.damage(n);
    JobOut o;
    o.jobId = 5;
    o.date = "untouched";
    o.list = {"x"};
    EXPECT_EQ(Read(&n, o), 1u) << c.what;
    EXPECT_EQ(o.jobId, 5u) << c.what;
    EXPECT_EQ(o.date, "untouched") << c.what;
    EXPECT_EQ(o.list, std::vector<std::string>{"x"}) << c.what;
    YuqJobNotifyUnpacker u(n);
    EXPECT_EQ(u.GetJobID(), 0u) << c.what;
    EXPECT_EQ(u.GetStatus(), 0u) << c.what;
    EXPECT_EQ(u.GetNode(), "") << c.what;
    VariantClear(&n);
  }
  JobOut o;
  EXPECT_EQ(Read(nullptr, o), 1u);
}

TEST(JobNotification, OnlyAnArrayHeldByValueIsRead) {
  VARIANT n = JobNotification(JobFields{});
  SAFEARRAY* held = n.parray;
  const VARTYPE labels[] = {VARTYPE(VT_ARRAY | VT_VARIANT | VT_BYREF), VARTYPE(VT_ARRAY | 99), VARTYPE(VT_BSTR)};
  for (VARTYPE label : labels) {
    VARIANT odd = n;
    odd.vt = label;
    if (label & VT_BYREF) odd.pparray = &held;
    JobOut o;
    EXPECT_EQ(Read(&odd, o), 1u) << label;
  }
  // Any array label is taken when the array itself has the layout.
  VARIANT bare = n;
  bare.vt = VT_ARRAY;
  JobOut o;
  EXPECT_EQ(Read(&bare, o), 0u);
  EXPECT_EQ(o.jobId, 1234u);
  VariantClear(&n);
}

// ---- Event notifications ---------------------------------------------------

VARIANT Event(VARTYPE label = VT_ARRAY) {
  return ArrayOf({Wide("host1"), Wide("Tablespace Full"), Wide("USERS"), Wide("27-DEC-2026 15:00"), Long(2),
                  Wide("\xE2\x82\xAC done")},
                 label);
}

TEST(EventNotification, EveryFieldIsRead) {
  VARIANT e = Event();
  YuqEventNotifyUnpacker u(&e);
  EXPECT_FALSE(u.IsUnreadable());
  EXPECT_EQ(u.GetNodeName(), "host1");
  EXPECT_EQ(u.GetEventName(), "Tablespace Full");
  EXPECT_EQ(u.GetObjectName(), "USERS");
  EXPECT_EQ(u.GetDate(), "27-DEC-2026 15:00");
  EXPECT_EQ(u.GetSeverity(), 2);
  EXPECT_EQ(u.GetFinalResult(), "\xE2\x82\xAC done");
  EXPECT_EQ(e.vt, VT_ARRAY);  // still the caller's
  VariantClear(&e);
}

TEST(EventNotification, OnlyTheBareArrayTypeIsRead) {
  const VARTYPE labels[] = {VT_ARRAY | VT_VARIANT, VT_ARRAY | VT_BSTR, VT_EMPTY};
  for (VARTYPE label : labels) {
    VARIANT e = Event(label);
    YuqEventNotifyUnpacker u(&e);
    EXPECT_TRUE(u.IsUnreadable()) << label;
    EXPECT_EQ(u.GetNodeName(), "");
    EXPECT_EQ(u.GetEventName(), "");
    EXPECT_EQ(u.GetObjectName(), "");
    EXPECT_EQ(u.GetDate(), "");
    EXPECT_EQ(u.GetFinalResult(), "");
    e.vt = VT_ARRAY;
    VariantClear(&e);
  }
  YuqEventNotifyUnpacker none(nullptr);
  EXPECT_TRUE(none.IsUnreadable());
}

TEST(EventNotification, ReadingStopsAtTheFirstUnreadableElement) {
  VARIANT e = Event();
  SetElement(e, 2, Long(3));  // the object name is not a text
  YuqEventNotifyUnpacker u(&e);
  EXPECT_TRUE(u.IsUnreadable());
  EXPECT_EQ(u.GetNodeName(), "host1");
  EXPECT_EQ(u.GetEventName(), "Tablespace Full");
  EXPECT_EQ(u.GetObjectName(), "");
  EXPECT_EQ(u.GetDate(), "");
  EXPECT_EQ(u.GetSeverity(), 0);
  EXPECT_EQ(u.GetFinalResult(), "");
  VariantClear(&e);

  VARIANT five = ArrayOf({Wide("a"), Wide("b"), Wide("c"), Wide("d"), Long(1)}, VT_ARRAY);
  YuqEventNotifyUnpacker shortOne(&five);
  EXPECT_TRUE(shortOne.IsUnreadable());
  EXPECT_EQ(shortOne.GetNodeName(), "");  // a wrong element count reads nothing
  VariantClear(&five);
}

// ---- Error descriptions ----------------------------------------------------

TEST(ErrorDescription, EmptyMeansSuccess) {
  VARIANT v;
  VariantInit(&v);
  YuqErrorUnpacker u(v);
  EXPECT_TRUE(u.Success());
  EXPECT_FALSE(u.Failure());
  EXPECT_EQ(u.GetErrorText(), "");
  EXPECT_EQ(u.GetErrorCause(), 0);
  EXPECT_EQ(u.GetErrorData().vt, VT_EMPTY);
}

TEST(ErrorDescription, TextCauseAndDataAreRead) {
  struct Case {
    std::string text;
    LONG cause;
    BOOL success;
  } cases[] = {{"Job could not be committed", 9004, FALSE}, {"informational", 0, TRUE}, {"", -20, FALSE}};
  for (const Case& c : cases) {
    VARIANT d = ArrayOf({Wide(c.text), Long(c.cause), Wide("detail")});
    YuqErrorUnpacker u(d);  // takes the array over; d is let go
    EXPECT_EQ(u.GetErrorText(), c.text);
    EXPECT_EQ(u.GetErrorCause(), c.cause);
    EXPECT_EQ(u.Success(), c.success);
    EXPECT_EQ(u.Failure(), !c.success);
    ASSERT_EQ(u.GetErrorData().vt, VT_BSTR);
    EXPECT_EQ(plat::ole::ToUtf8(u.GetErrorData().bstrVal), "detail");
  }
}

TEST(ErrorDescription, OtherShapesAreFailures) {
  std::vector<std::pair<const char*, VARIANT>> cases;
  cases.emplace_back("two elements", ArrayOf({Wide("x"), Long(1)}));
  cases.emplace_back("cause as text", ArrayOf({Wide("x"), Wide("0"), Long(0)}));
  cases.emplace_back("text as number", ArrayOf({Long(5), Long(0), Long(0)}));
  SAFEARRAYBOUND b[2] = {{3, 0}, {1, 0}};
  VARIANT grid;
  VariantInit(&grid);
  grid.vt = VT_ARRAY | VT_VARIANT;
  grid.parray = SafeArrayCreate(VT_VARIANT, 2, b);
  cases.emplace_back("two dimensions", grid);
  for (auto& [what, v] : cases) {
    YuqErrorUnpacker u(v);
    EXPECT_TRUE(u.Failure()) << what;
    EXPECT_EQ(u.GetErrorCause(), YuqErrorUnpacker::kMalformedCause) << what;
    EXPECT_EQ(u.GetErrorText(), "") << what;
    EXPECT_EQ(u.GetErrorData().vt, VT_EMPTY) << what;
  }
  VARIANT number = Long(0);  // not an array: nothing is taken over
  YuqErrorUnpacker u(number);
  EXPECT_TRUE(u.Failure());
}

// ---- Destinations ----------------------------------------------------------

VARIANT Names(std::vector<std::string> names, LONG lbound = 0) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = SafeArrayCreateVector(VT_BSTR, lbound, ULONG(names.size()));
  for (LONG i = 0; i < LONG(names.size()); ++i) {
    LONG at = i + lbound;
    BSTR s = plat::ole::AllocWide(names[size_t(i)]);
    SafeArrayPutElement(v.parray, &at, s);
    SysFreeString(s);
  }
  return v;
}

TEST(Destinations, TypeAndNamesAreRead) {
  YuqDestinationUnpacker u;
  EXPECT_EQ(u.GetType(), 0);
  EXPECT_EQ(u.GetNumDestinations(), 0u);
  u.Init(ArrayOf({Short(16387), Names({"DEMO", "host2"})}));
  EXPECT_EQ(u.GetType(), SHORT(16387));
  ASSERT_EQ(u.GetNumDestinations(), 2u);
  EXPECT_EQ(u.GetDestinationAt(0), "DEMO");
  EXPECT_EQ(u.GetDestinationAt(1), "host2");
  EXPECT_EQ(u.GetDestinationAt(2), "");
  // Init reads afresh.
  u.Init(ArrayOf({Short(3), Names({"one"})}));
  EXPECT_EQ(u.GetType(), 3);
  EXPECT_EQ(u.GetNumDestinations(), 1u);
  YuqDestinationUnpacker direct(ArrayOf({Short(1), Names({})}));
  EXPECT_EQ(direct.GetType(), 1);
  EXPECT_EQ(direct.GetNumDestinations(), 0u);
}

TEST(Destinations, OtherShapesLeaveTheReaderEmpty) {
  std::vector<std::pair<const char*, VARIANT>> cases;
  cases.emplace_back("names not an array", ArrayOf({Short(1), Wide("DEMO")}));
  cases.emplace_back("type as a long", ArrayOf({Long(1), Names({"DEMO"})}));
  cases.emplace_back("three elements", ArrayOf({Short(1), Names({"DEMO"}), Short(2)}));
  cases.emplace_back("names from 1", ArrayOf({Short(1), Names({"DEMO"}, 1)}));
  VARIANT many;
  VariantInit(&many);
  many.vt = VT_ARRAY | VT_BSTR;
  many.parray = SafeArrayCreateVector(VT_BSTR, 0, 10000000);
  VARIANT outer = ArrayOf({Short(1), Long(0)});
  void* slot = nullptr;
  LONG one = 1;
  SafeArrayPtrOfIndex(outer.parray, &one, &slot);
  *static_cast<VARIANT*>(slot) = many;  // handed over in place, not copied
  cases.emplace_back("ten million names", outer);
  VARIANT empty;
  VariantInit(&empty);
  cases.emplace_back("empty", empty);
  for (auto& [what, v] : cases) {
    YuqDestinationUnpacker u;
    u.Init(ArrayOf({Short(9), Names({"old"})}));
    u.Init(v);
    EXPECT_EQ(u.GetType(), 0) << what;
    EXPECT_EQ(u.GetNumDestinations(), 0u) << what;
  }
}

}  // namespace
