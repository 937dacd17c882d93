/*
 * Tests late-bound calls from COleDispatchDriver through IDispatch into methods registered with
 * AddMethod. MakeObject builds an object with five methods that read, write or reject their
 * arguments and note what they received in a Recorder. The tests then check name lookup, argument
 * and result conversion, the mapping of failures to exceptions, and who releases the object. Calls
 * use numeric ids that follow from the order of registration. Some tests go below the driver and
 * use DispArgs or the status helpers directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "plat/ole/coledispatchdriver.h"
#include "plat/ole/safearray.h"
#include "testobjects.h"

namespace {

using plat::ole::DispArgs;
using plat::ole::testing::CountedObject;

// A job-like object: records what it was given and answers BOOL results.
struct Recorder {
  SHORT type = 0;
  std::string name;
  BOOL flag = FALSE;
  VARTYPE variantType = VT_EMPTY;
};

// The tests call these methods by id, 1 for SetDestinations up to 5 for Throw, so new ones belong
// at the end. The lambdas keep the raw rec pointer, so the Recorder has to outlive the object.
CountedObject* MakeObject(Recorder* rec) {
  auto* obj = new CountedObject;
  obj->AddMethod("SetDestinations", [rec](DispArgs& a, VARIANT* result, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    HRESULT hr;
    // The or stops at the first failure, so hr holds the code of the argument that caused it and
    // later arguments are not read.
    if (FAILED(hr = a.GetShort(0, &rec->type)) || FAILED(hr = a.GetVariant(1, &v))) return hr;
    rec->variantType = v->vt;
    plat::ole::SetBoolResult(result, true);
    return S_OK;
  });
  obj->AddMethod("SetJobName", [rec](DispArgs& a, VARIANT* result, EXCEPINFO*) {
    HRESULT hr = a.GetString(0, &rec->name);
    if (FAILED(hr)) return hr;
    // The second argument is optional: asking for it without checking Count would fail with
    // DISP_E_PARAMNOTFOUND.
    if (a.Count() > 1 && FAILED(hr = a.GetBool(1, &rec->flag))) return hr;
    // The name "bad" gives a FALSE result from a call that succeeds, which is distinct from a
    // failing HRESULT.
    plat::ole::SetBoolResult(result, rec->name != "bad");
    return S_OK;
  });
  obj->AddMethod("Commit", [](DispArgs& a, VARIANT* result, EXCEPINFO*) {
    HRESULT hr;
    if (FAILED(hr = a.SetLong(0, 4711)) || FAILED(hr = a.SetString(1, "job \xE2\x82\xAC"))) return hr;
    VARIANT list;
    VariantInit(&list);
    list.vt = VT_ARRAY | VT_BSTR;
    list.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
    // On success SetVariant has taken the array and emptied list, so clearing is needed only on
    // the failure path.
    if (FAILED(hr = a.SetVariant(2, &list))) {
      VariantClear(&list);
      return hr;
    }
    plat::ole::SetBoolResult(result, true);
    return S_OK;
  });
  obj->AddMethod("Fail", [](DispArgs&, VARIANT*, EXCEPINFO* e) {
    return plat::ole::RaiseException(e, plat::ole::ServerErrorStatus(942), "QMR-00942: table or view does not exist",
                                      "session");
  });
  // The return type is spelled out because a lambda that only throws would be deduced to return
  // void.
  obj->AddMethod("Throw", [](DispArgs&, VARIANT*, EXCEPINFO*) -> HRESULT { throw std::runtime_error("broken"); });
  return obj;
}

DISPID IdOf(IDispatch* d, const char16_t* name) {
  // The interface wants a non-const pointer, but GetIDsOfNames only reads the names, so the cast
  // on a literal does no harm.
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), S_OK) << "lookup";
  return id;
}

TEST(Dispatch, NamesAreFoundWithoutRegardToCase) {
  Recorder rec;
  COleDispatchDriver drv(MakeObject(&rec));
  EXPECT_EQ(IdOf(drv.m_lpDispatch, u"SetDestinations"), 1);
  EXPECT_EQ(IdOf(drv.m_lpDispatch, u"setjobname"), 2);
  EXPECT_EQ(IdOf(drv.m_lpDispatch, u"COMMIT"), 3);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"NoSuchMethod")};
  DISPID id = 0;
  EXPECT_EQ(drv.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), DISP_E_UNKNOWNNAME);
  // The id started at 0, so this shows that a failed lookup overwrites it.
  EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST(Dispatch, TypedArgumentsAndBoolResults) {
  Recorder rec;
  COleDispatchDriver drv(MakeObject(&rec));
  VARIANT dest;
  VariantInit(&dest);
  dest.vt = VT_ARRAY | VT_BSTR;
  dest.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  BOOL ok = FALSE;
  // The VTS_ macros are string literals that join into one byte list, one entry per argument in
  // the order of the call. The list has to match the variable arguments, as the compiler cannot
  // check them.
  static const BYTE destParms[] = VTS_I2 VTS_VARIANT;
  // 16387 is below the SHORT limit of 32767, so the value arrives unchanged.
  drv.InvokeHelper(1, DISPATCH_METHOD, VT_BOOL, &ok, destParms, 16387, &dest);
  EXPECT_EQ(ok, TRUE);
  EXPECT_EQ(rec.type, SHORT(16387));
  EXPECT_EQ(rec.variantType, VT_ARRAY | VT_BSTR);
  VariantClear(&dest);  // lent to the call, still the caller's

  static const BYTE nameParms[] = VTS_BSTR VTS_BOOL;
  drv.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &ok, nameParms, "Backup0007", TRUE);
  EXPECT_EQ(ok, TRUE);
  EXPECT_EQ(rec.name, "Backup0007");
  EXPECT_EQ(rec.flag, TRUE);
  drv.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &ok, nameParms, "bad", FALSE);
  EXPECT_EQ(ok, FALSE);
}

TEST(Dispatch, OutArgumentsByReference) {
  Recorder rec;
  COleDispatchDriver drv(MakeObject(&rec));
  LONG id = 0;
  // Must start as null or a real BSTR, because SetString frees the old string before storing the
  // new one. The variant below is initialized for the same reason: SetVariant clears it.
  BSTR text = nullptr;
  VARIANT list;
  VariantInit(&list);
  BOOL ok = FALSE;
  static const BYTE parms[] = VTS_PI4 VTS_PBSTR VTS_PVARIANT;
  drv.InvokeHelper(3, DISPATCH_METHOD, VT_BOOL, &ok, parms, &id, &text, &list);
  EXPECT_EQ(ok, TRUE);
  EXPECT_EQ(id, 4711);
  EXPECT_EQ(plat::ole::ToUtf8(text), "job \xE2\x82\xAC");
  EXPECT_EQ(list.vt, VT_ARRAY | VT_BSTR);
  // The out values belong to the caller after the call, so the test frees both.
  SysFreeString(text);
  VariantClear(&list);
}

TEST(Dispatch, FailuresBecomeExceptions) {
  Recorder rec;
  COleDispatchDriver drv(MakeObject(&rec));
  try {
    drv.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(e.m_strDescription, "QMR-00942: table or view does not exist");
    EXPECT_EQ(e.m_strSource, "session");
    // 942 is 0x3AE, which becomes the low 16 bits of the status; ServerErrorNumber takes it out
    // again.
    EXPECT_EQ(uint32_t(e.m_scError), 0x800303AEu);
    EXPECT_EQ(plat::ole::ServerErrorNumber(e.m_scError), 942u);
  }
  // Method 5 throws a C++ exception, and Invoke has turned it into DISP_E_EXCEPTION by the time
  // the driver sees it.
  EXPECT_THROW(drv.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr), COleDispatchException);
  // A string where a short is expected, a missing argument, an unknown id.
  static const BYTE wrong[] = VTS_BSTR VTS_VARIANT;
  VARIANT empty;
  VariantInit(&empty);
  struct Case {
    DISPID id;
    const BYTE* parms;
    HRESULT expected;
  } cases[] = {{1, wrong, DISP_E_TYPEMISMATCH}, {2, nullptr, DISP_E_PARAMNOTFOUND}, {99, nullptr, DISP_E_MEMBERNOTFOUND}};
  for (const Case& c : cases) {
    BOOL ok = FALSE;
    try {
      // With a null parms the trailing "x" and &empty are passed but not described, so the callee
      // sees no arguments.
      drv.InvokeHelper(c.id, DISPATCH_METHOD, VT_BOOL, &ok, c.parms, "x", &empty);
      // ADD_FAILURE lets the loop go on to the remaining cases.
      ADD_FAILURE() << "no exception for " << c.id;
    } catch (const COleException& e) {
      EXPECT_EQ(e.m_sc, c.expected) << c.id;
    }
  }
  COleDispatchDriver none;
  // A driver with no object attached has to throw instead of calling through a null pointer.
  EXPECT_THROW(none.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr), COleException);
}

TEST(Dispatch, ResultsOfEachKind) {
  auto* obj = new CountedObject;
  obj->AddMethod("Count", [](DispArgs&, VARIANT* r, EXCEPINFO*) {
    // Writes r directly, which works because Invoke has already initialized it; unlike
    // SetBoolResult, it needs a caller that wants a result.
    r->vt = VT_I4, r->lVal = -3;
    return S_OK;
  });
  obj->AddMethod("Name", [](DispArgs&, VARIANT* r, EXCEPINFO*) {
    r->vt = VT_BSTR, r->bstrVal = plat::ole::AllocWide("TamberKybJob");
    return S_OK;
  });
  obj->AddMethod("GetErrorInfo", [](DispArgs&, VARIANT* r, EXCEPINFO*) {
    // The three elements are never set and stay VT_EMPTY; only the array itself is of interest.
    r->vt = VT_ARRAY | VT_VARIANT, r->parray = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    return S_OK;
  });
  COleDispatchDriver drv(obj);
  LONG n = 0;
  SHORT s = 0;
  BOOL b = FALSE;
  std::string text;
  VARIANT v;
  VariantInit(&v);
  drv.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &n, nullptr);
  drv.InvokeHelper(1, DISPATCH_METHOD, VT_I2, &s, nullptr);
  // The same VT_I4 result of -3 is asked for as LONG, SHORT and BOOL; as a BOOL any nonzero value
  // becomes TRUE.
  drv.InvokeHelper(1, DISPATCH_METHOD, VT_BOOL, &b, nullptr);
  drv.InvokeHelper(2, DISPATCH_METHOD, VT_BSTR, &text, nullptr);
  drv.InvokeHelper(3, DISPATCH_METHOD, VT_VARIANT, &v, nullptr);
  EXPECT_EQ(n, -3);
  EXPECT_EQ(s, -3);
  EXPECT_EQ(b, TRUE);
  EXPECT_EQ(text, "TamberKybJob");
  EXPECT_EQ(v.vt, VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(plat::ole::ElementCount(v.parray, 1), 3u);
  // The array was handed over to v, so the test has to release it.
  VariantClear(&v);
  try {
    drv.InvokeHelper(2, DISPATCH_METHOD, VT_I4, &n, nullptr);  // a text is no number
    ADD_FAILURE() << "no exception";
  } catch (const COleException& e) {
    EXPECT_EQ(e.m_sc, DISP_E_TYPEMISMATCH);
  }
}

TEST(Dispatch, ArgumentConversions) {
  // One argument per call; the table gives what each getter makes of it.
  SHORT sv = 12;
  LONG lv = 70000;
  VARIANT inner;
  VariantInit(&inner);
  // Reached through a VT_VARIANT reference below, which shows that the getters look through one
  // such level.
  inner.vt = VT_I2;
  inner.iVal = -4;
  struct Case {
    VARIANT arg;
    HRESULT shortHr, longHr, boolHr;
    SHORT s;
    LONG l;
    BOOL b;
  };
  // Builds a zeroed variant of the given type and lets set fill in the matching union member. The
  // by-reference rows store addresses of the locals above, which therefore have to outlive the
  // table.
  auto make = [](VARTYPE vt, auto set) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    set(v);
    return v;
  };
  // 70000 exceeds the SHORT limit of 32767, so those rows fail as a short but pass as a long. In a
  // failing row the expected value is the variable's start value, since a getter leaves its output
  // alone on failure.
  Case cases[] = {
      {make(VT_I2, [](VARIANT& v) { v.iVal = -2; }), S_OK, S_OK, S_OK, -2, -2, TRUE},
      {make(VT_I4, [](VARIANT& v) { v.lVal = 70000; }), DISP_E_TYPEMISMATCH, S_OK, S_OK, 0, 70000, TRUE},
      {make(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }), S_OK, S_OK, S_OK, 0, 0, FALSE},
      {make(VT_I2 | VT_BYREF, [&](VARIANT& v) { v.piVal = &sv; }), S_OK, S_OK, S_OK, 12, 12, TRUE},
      {make(VT_I4 | VT_BYREF, [&](VARIANT& v) { v.plVal = &lv; }), DISP_E_TYPEMISMATCH, S_OK, S_OK, 0, 70000, TRUE},
      {make(VT_VARIANT | VT_BYREF, [&](VARIANT& v) { v.pvarVal = &inner; }), S_OK, S_OK, S_OK, -4, -4, TRUE},
      {make(VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }), DISP_E_TYPEMISMATCH, DISP_E_TYPEMISMATCH,
       DISP_E_TYPEMISMATCH, 0, 0, FALSE},
      {make(VT_I4 | VT_BYREF, [](VARIANT& v) { v.plVal = nullptr; }), DISP_E_TYPEMISMATCH, DISP_E_TYPEMISMATCH,
       DISP_E_TYPEMISMATCH, 0, 0, FALSE},
  };
  for (Case& c : cases) {
    // One positional argument and no named ones; c.arg is borrowed and has nothing to free.
    DISPPARAMS params{&c.arg, nullptr, 1, 0};
    DispArgs args(&params);
    SHORT s = 0;
    LONG l = 0;
    BOOL b = FALSE;
    EXPECT_EQ(args.GetShort(0, &s), c.shortHr) << c.arg.vt;
    EXPECT_EQ(args.GetLong(0, &l), c.longHr) << c.arg.vt;
    EXPECT_EQ(args.GetBool(0, &b), c.boolHr) << c.arg.vt;
    EXPECT_EQ(s, c.s) << c.arg.vt;
    EXPECT_EQ(l, c.l) << c.arg.vt;
    EXPECT_EQ(b, c.b) << c.arg.vt;
    EXPECT_EQ(args.GetLong(1, &l), DISP_E_PARAMNOTFOUND);
    // DispArgs remembers the first failure. When the short and long reads succeed, that is the
    // read of the missing argument 1 just above; otherwise it is argument 0.
    EXPECT_EQ(args.FailedArg(), c.shortHr == S_OK ? (c.longHr == S_OK ? 1 : 0) : 0);
  }
}

TEST(Dispatch, ServerErrorStatusKeepsTheLowSixteenBits) {
  struct Case {
    uint32_t number;
    uint32_t status;
  } cases[] = {{955, 0x800303BBu}, {1017, 0x800303F9u}, {279, 0x80030117u}, {0x12345, 0x80032345u}};
  for (const Case& c : cases) {
    EXPECT_EQ(uint32_t(plat::ole::ServerErrorStatus(c.number)), c.status);
    EXPECT_EQ(plat::ole::ServerErrorNumber(plat::ole::ServerErrorStatus(c.number)), c.number & 0xFFFF);
  }
  // A status from outside this range carries no server number and yields 0.
  EXPECT_EQ(plat::ole::ServerErrorNumber(E_INVALIDARG), 0u);
}

TEST(Dispatch, DriverReleasesWhatItHolds) {
  Recorder rec;
  // The counter covers all CountedObjects, so this also requires that tests run earlier in the
  // process released theirs.
  ASSERT_EQ(CountedObject::Live(), 0);
  {
    COleDispatchDriver drv(MakeObject(&rec));
    EXPECT_EQ(CountedObject::Live(), 1);
  }
  EXPECT_EQ(CountedObject::Live(), 0);
  IDispatch* obj = MakeObject(&rec);
  {
    // FALSE tells the driver not to release the object when it is destroyed, so it is still alive
    // after the block.
    COleDispatchDriver drv(obj, FALSE);
  }
  EXPECT_EQ(CountedObject::Live(), 1);
  COleDispatchDriver drv(obj);
  EXPECT_EQ(drv.DetachDispatch(), obj);
  // After detaching, the driver holds nothing, so this must not touch obj; its last reference is
  // dropped by hand below.
  drv.ReleaseDispatch();
  EXPECT_EQ(CountedObject::Live(), 1);
  obj->Release();
  EXPECT_EQ(CountedObject::Live(), 0);
}

}  // namespace
