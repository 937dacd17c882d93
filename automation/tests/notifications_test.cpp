#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "yuq/yuqdestinationunpacker.h"
#include "yuq/yuqerrorunpacker.h"
#include "yuq/yuqeventnotifyunpacker.h"
#include "yuq/yuqjobnotifyunpacker.h"
#include "yuq/yuqvariant.h"

namespace {

using namespace yuqtest;

struct JobOut {
  ULONG jobId = 0, e1 = 0, status = 0, count = 0, error = 0;
  CString date, node, output, e9;
  CStringArray list;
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
  o.list.Add("before");
  ASSERT_EQ(Read(&n, o), 0u);
  EXPECT_EQ(o.jobId, 1234u);
  EXPECT_EQ(o.e1, 77u);
  EXPECT_EQ(o.date, f.date.c_str());
  EXPECT_EQ(o.node, "dbhost");
  EXPECT_EQ(o.status, 6u);
  EXPECT_EQ(o.count, 2u);
  EXPECT_EQ(Items(o.list), (std::vector<std::string>{"before", "hxkr0001", "hxkt0001"}));
  EXPECT_EQ(o.output, f.output.c_str());
  EXPECT_EQ(o.error, 0u);
  EXPECT_EQ(o.e9, "tail");

  // The reader holds the fields kept; elements 1 and 9 reach only the function.
  YuqJobNotifyUnpacker u(n);
  EXPECT_EQ(u.GetJobID(), 1234u);
  EXPECT_EQ(u.GetStatus(), 6u);
  EXPECT_EQ(u.GetError(), 0u);
  EXPECT_EQ(u.GetDate(), f.date.c_str());
  EXPECT_EQ(u.GetNode(), "dbhost");
  EXPECT_EQ(u.GetOutput(), f.output.c_str());
  // The caller's variant is intact: reading it again gives the same.
  JobOut again;
  EXPECT_EQ(Read(&n, again), 0u);
  EXPECT_EQ(again.list.GetSize(), 2);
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
  EXPECT_TRUE(o.list.IsEmpty());
  VariantClear(&n);
}

// Builds a changed notification from a good one.
using Damage = void (*)(VARIANT&);

void SetElement(VARIANT& n, LONG i, VARIANT v) {
  SafeArrayPutElement(n.parray, &i, &v);
  VariantClear(&v);
}

// The first count elements of a notification, as a notification of its own.
void KeepFirst(VARIANT& n, LONG count) {
  std::vector<VARIANT> e;
  for (LONG i = 0; i < count; ++i) {
    VARIANT v;
    VariantInit(&v);
    SafeArrayGetElement(n.parray, &i, &v);
    e.push_back(v);
  }
  VariantClear(&n);
  n = ArrayOf(std::move(e));
}

TEST(JobNotification, EachElementIsReadOnItsOwn) {
  // What the default notification reads as, and what each case changes.
  struct Expect {
    ULONG jobId = 1234, e1 = 77, status = 6, count = 2, error = 0;
    std::string date = "2026-12-27 15:00", node = "dbhost", output = "Recovery Manager complete.", e9 = "tail";
    std::vector<std::string> list = {"hxkr0001", "hxkt0001"};
  };
  struct Case {
    const char* what;
    Damage damage;
    void (*expect)(Expect&);
  } cases[] = {
      {"element 9 empty", [](VARIANT& n) { SetElement(n, 9, VARIANT{}); }, [](Expect& e) { e.e9 = ""; }},
      {"element 9 a null string",
       [](VARIANT& n) {
         VARIANT v;
         VariantInit(&v);
         v.vt = VT_BSTR;
         SetElement(n, 9, v);
       },
       [](Expect& e) { e.e9 = ""; }},
      {"element 1 16-bit", [](VARIANT& n) { SetElement(n, 1, Short(5)); }, [](Expect& e) { e.e1 = 5; }},
      {"a 16-bit status", [](VARIANT& n) { SetElement(n, 4, Short(6)); }, [](Expect&) {}},
      {"element 7 a number", [](VARIANT& n) { SetElement(n, 7, Long(3)); }, [](Expect& e) { e.output = ""; }},
      {"a string where the job id is", [](VARIANT& n) { SetElement(n, 0, Wide("1234")); },
       [](Expect& e) { e.jobId = 0; }},
      {"a number where the node is", [](VARIANT& n) { SetElement(n, 3, Long(5)); }, [](Expect& e) { e.node = ""; }},
      {"a list without its last space",
       [](VARIANT& n) {
         YuqSafeArray a(&n, FALSE);
         a.Put(6, CString("hxkr0001 hxkt0001"));
       },
       [](Expect& e) { e.list = {"hxkr0001"}; }},
      {"a count beyond the list", [](VARIANT& n) { SetElement(n, 5, Long(3)); }, [](Expect& e) { e.count = 3; }},
      {"a huge count", [](VARIANT& n) { SetElement(n, 5, Long(10000000)); }, [](Expect& e) { e.count = 10000000; }},
      {"a negative count", [](VARIANT& n) { SetElement(n, 5, Long(-1)); },
       [](Expect& e) { e.count = 0xFFFFFFFFu; }},
      {"a count of one", [](VARIANT& n) { SetElement(n, 5, Long(1)); },
       [](Expect& e) { e.count = 1, e.list = {"hxkr0001"}; }},
      {"nine elements", [](VARIANT& n) { KeepFirst(n, 9); }, [](Expect& e) { e.e9 = ""; }},
      {"five elements", [](VARIANT& n) { KeepFirst(n, 5); },
       [](Expect& e) { e.count = 0, e.list = {}, e.output = "", e.e9 = ""; }},
      {"held by reference",
       [](VARIANT& n) {
         static SAFEARRAY* held;
         held = n.parray;
         n.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
         n.pparray = &held;
       },
       [](Expect&) {}},
      {"a bare array label", [](VARIANT& n) { n.vt = VT_ARRAY; }, [](Expect&) {}},
  };
  for (const Case& c : cases) {
    VARIANT n = JobNotification(JobFields{});
    SAFEARRAY* own = n.parray;
    c.damage(n);
    Expect want;
    c.expect(want);
    JobOut o;
    o.date = "overwritten";
    ASSERT_EQ(Read(&n, o), 0u) << c.what;
    EXPECT_EQ(o.jobId, want.jobId) << c.what;
    EXPECT_EQ(o.e1, want.e1) << c.what;
    EXPECT_EQ(o.date, want.date.c_str()) << c.what;
    EXPECT_EQ(o.node, want.node.c_str()) << c.what;
    EXPECT_EQ(o.status, want.status) << c.what;
    EXPECT_EQ(o.count, want.count) << c.what;
    EXPECT_EQ(Items(o.list), want.list) << c.what;
    EXPECT_EQ(o.output, want.output.c_str()) << c.what;
    EXPECT_EQ(o.error, want.error) << c.what;
    EXPECT_EQ(o.e9, want.e9.c_str()) << c.what;
    YuqJobNotifyUnpacker u(n);
    EXPECT_EQ(u.GetJobID(), want.jobId) << c.what;
    EXPECT_EQ(u.GetStatus(), want.status) << c.what;
    EXPECT_EQ(u.GetOutput(), want.output.c_str()) << c.what;
    if (n.vt & VT_BYREF)
      SafeArrayDestroy(own);
    else
      VariantClear(&n);
  }
}

TEST(JobNotification, WhatHoldsNoElementsReadsAsZeroAndEmpty) {
  struct Case {
    const char* what;
    Damage damage;
  } cases[] = {
      {"empty variant", [](VARIANT& n) { VariantClear(&n); }},
      {"a number", [](VARIANT& n) { VariantClear(&n), n.vt = VT_I4, n.lVal = 10; }},
      {"a label of no known type", [](VARIANT& n) { n.vt = VT_ARRAY | 99; }},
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
    SAFEARRAY* own = n.parray;
    c.damage(n);
    JobOut o;
    o.jobId = 5;
    o.date = "overwritten";
    o.list.Add("x");
    EXPECT_EQ(Read(&n, o), 0u) << c.what;
    EXPECT_EQ(o.jobId, 0u) << c.what;
    EXPECT_EQ(o.status, 0u) << c.what;
    EXPECT_EQ(o.date, "") << c.what;
    EXPECT_EQ(Items(o.list), std::vector<std::string>{"x"}) << c.what;
    YuqJobNotifyUnpacker u(n);
    EXPECT_EQ(u.GetJobID(), 0u) << c.what;
    EXPECT_EQ(u.GetNode(), "") << c.what;
    if ((n.vt & VT_ARRAY) && n.vt != (VT_ARRAY | 99))
      VariantClear(&n);
    else if (n.vt == (VT_ARRAY | 99))
      SafeArrayDestroy(own);
  }
}

TEST(JobNotification, OnlyANullAddressIsRefused) {
  JobOut o;
  o.jobId = 5;
  o.date = "untouched";
  o.list.Add("x");
  EXPECT_EQ(Read(nullptr, o), 1u);
  EXPECT_EQ(o.jobId, 5u);
  EXPECT_EQ(o.date, "untouched");
  EXPECT_EQ(Items(o.list), std::vector<std::string>{"x"});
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

  // A notification one element short keeps the five it has.
  VARIANT five = ArrayOf({Wide("a"), Wide("b"), Wide("c"), Wide("d"), Long(-1)}, VT_ARRAY);
  YuqEventNotifyUnpacker shortOne(&five);
  EXPECT_TRUE(shortOne.IsUnreadable());
  EXPECT_EQ(shortOne.GetNodeName(), "a");
  EXPECT_EQ(shortOne.GetEventName(), "b");
  EXPECT_EQ(shortOne.GetObjectName(), "c");
  EXPECT_EQ(shortOne.GetDate(), "d");
  EXPECT_EQ(shortOne.GetSeverity(), -1);
  EXPECT_EQ(shortOne.GetFinalResult(), "");
  VariantClear(&five);

  // A seventh element is not looked at; an empty final result is empty text.
  VARIANT seven = ArrayOf({Wide("a"), Wide("b"), Wide("c"), Wide("d"), Long(1), VARIANT{}, Long(9)}, VT_ARRAY);
  YuqEventNotifyUnpacker longOne(&seven);
  EXPECT_FALSE(longOne.IsUnreadable());
  EXPECT_EQ(longOne.GetSeverity(), 1);
  EXPECT_EQ(longOne.GetFinalResult(), "");
  VariantClear(&seven);
}

// A sender that packs its texts (bytes, not code units) is read as it sent
// them: neither garbled into wide characters nor grown.
TEST(Notifications, PackedTextsAreReadAsTheirBytes) {
  auto packed = [](const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = yuq::AllocPacked(CString(text));
    return v;
  };
  VARIANT e = ArrayOf({packed("abc"), packed("Tablespace Full"), packed("USERS"), packed("27-DEC-2026 15:00"),
                       Long(1), packed("\xE2\x82\xAC ok")},
                      VT_ARRAY);
  YuqEventNotifyUnpacker u(&e);
  EXPECT_FALSE(u.IsUnreadable());
  EXPECT_EQ(u.GetNodeName(), "abc");
  EXPECT_EQ(u.GetEventName(), "Tablespace Full");
  EXPECT_EQ(u.GetFinalResult(), "\xE2\x82\xAC ok");
  VariantClear(&e);

  const std::string big(1 << 20, 'x');
  VARIANT d = ArrayOf({packed(big), Long(5), Long(0)});
  YuqErrorUnpacker err(d);
  EXPECT_EQ(err.GetErrorText().GetLength(), int(big.size()));
  EXPECT_EQ(err.GetErrorCause(), 5);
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

TEST(ErrorDescription, EachElementIsReadOnItsOwn) {
  struct Case {
    const char* what;
    VARIANT description;
    const char* text;
    LONG cause;
    VARTYPE data;
  };
  SAFEARRAYBOUND b[2] = {{3, 0}, {1, 0}};
  VARIANT grid;
  VariantInit(&grid);
  grid.vt = VT_ARRAY | VT_VARIANT;
  grid.parray = SafeArrayCreate(VT_VARIANT, 2, b);
  Case cases[] = {
      {"two elements", ArrayOf({Wide("no data"), Long(4)}), "no data", 4, VT_EMPTY},
      {"a 16-bit cause", ArrayOf({Wide("denied"), Short(7), Long(1)}), "denied", 7, VT_I4},
      {"cause as text", ArrayOf({Wide("x"), Wide("0"), Long(0)}), "x", 0, VT_I4},
      {"text as number", ArrayOf({Long(5), Long(3), Wide("d")}), "", 3, VT_BSTR},
      {"one element", ArrayOf({Wide("only text")}), "only text", 0, VT_EMPTY},
      {"four elements", ArrayOf({Wide("t"), Long(2), Long(8), Long(9)}), "t", 2, VT_I4},
      {"two dimensions", grid, "", 0, VT_EMPTY},
  };
  for (Case& c : cases) {
    YuqErrorUnpacker u(c.description);  // takes the array over
    EXPECT_EQ(u.GetErrorText(), c.text) << c.what;
    EXPECT_EQ(u.GetErrorCause(), c.cause) << c.what;
    EXPECT_EQ(u.Failure(), c.cause != 0) << c.what;
    EXPECT_EQ(u.GetErrorData().vt, c.data) << c.what;
  }
  VARIANT number = Long(0);  // not an array: nothing to read or take over
  YuqErrorUnpacker u(number);
  EXPECT_TRUE(u.Failure());
  EXPECT_EQ(u.GetErrorCause(), YuqErrorUnpacker::kMalformedCause);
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
  const CString first = u.GetDestinationAt(0);
  EXPECT_EQ(first, "one");
}

TEST(Destinations, TypeAndNamesAreReadOnTheirOwn) {
  struct Case {
    const char* what;
    VARIANT list;
    SHORT type;
    std::vector<std::string> names;
  };
  VARIANT many;
  VariantInit(&many);
  many.vt = VT_ARRAY | VT_BSTR;
  many.parray = SafeArrayCreateVector(VT_BSTR, 0, 10000000);
  VARIANT outer = ArrayOf({Short(5), Long(0)});
  void* slot = nullptr;
  LONG one = 1;
  SafeArrayPtrOfIndex(outer.parray, &one, &slot);
  *static_cast<VARIANT*>(slot) = many;  // handed over in place, not copied
  VARIANT empty;
  VariantInit(&empty);
  Case cases[] = {
      {"names not an array", ArrayOf({Short(1), Wide("DEMO")}), 1, {}},
      {"names of variants", ArrayOf({Short(2), ArrayOf({Wide("DEMO")})}), 2, {}},
      {"type as a long", ArrayOf({Long(3), Names({"DEMO"})}), 3, {"DEMO"}},
      {"type as text", ArrayOf({Wide("3"), Names({"DEMO"})}), 0, {"DEMO"}},
      {"three elements", ArrayOf({Short(4), Names({"DEMO"}), Short(2)}), 4, {"DEMO"}},
      {"names from 1", ArrayOf({Short(1), Names({"DEMO", "host2"}, 1)}), 1, {"DEMO"}},
      {"no names", ArrayOf({Short(6)}), 6, {}},
      {"ten million names", outer, 5, {}},
      {"empty", empty, 0, {}},
  };
  for (Case& c : cases) {
    YuqDestinationUnpacker u;
    u.Init(ArrayOf({Short(9), Names({"old"})}));
    u.Init(c.list);  // takes the list over
    EXPECT_EQ(u.GetType(), c.type) << c.what;
    std::vector<std::string> names;
    for (unsigned i = 0; i < u.GetNumDestinations(); ++i) names.push_back(u.GetDestinationAt(i).str());
    EXPECT_EQ(names, c.names) << c.what;
  }
}

}  // namespace
