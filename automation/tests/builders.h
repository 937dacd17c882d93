// Notifications built as the console builds them, for the library's tests.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "plat/ole/safearray.h"
#include "yuq/yuqsafearray.h"

namespace yuqtest {

// Framework arrays built from and compared as plain lists.
inline CStringArray Strings(const std::vector<std::string>& items) {
  CStringArray a;
  for (const std::string& item : items) a.Add(CString(item));
  return a;
}
template <class Array, class T>
Array NumbersOf(std::initializer_list<T> items) {
  Array a;
  for (T item : items) a.Add(item);
  return a;
}
inline std::vector<std::string> Items(const CStringArray& a) {
  std::vector<std::string> out;
  for (const CString& item : a.vec()) out.push_back(item.str());
  return out;
}
template <class Array>
auto Numbers(const Array& a) {
  return a.vec();
}

// A variant holding a wide string.
inline VARIANT Wide(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = plat::ole::AllocWide(text);
  return v;
}

inline VARIANT Long(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

inline VARIANT Short(SHORT n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = n;
  return v;
}

// A variant of type label carrying a one-dimensional array of the elements,
// which it takes over.
inline VARIANT ArrayOf(std::vector<VARIANT> elems, VARTYPE label = VT_ARRAY | VT_VARIANT) {
  VARIANT out;
  VariantInit(&out);
  out.vt = label;
  out.parray = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(elems.size()));
  for (LONG i = 0; i < LONG(elems.size()); ++i) {
    SafeArrayPutElement(out.parray, &i, &elems[size_t(i)]);
    VariantClear(&elems[size_t(i)]);
  }
  return out;
}

// The job notification as the console sends it: ten variants written with
// YuqSafeArray (packed texts, 32-bit numbers).
struct JobFields {
  LONG jobId = 1234;
  LONG element1 = 77;
  std::string date = "2026-12-27 15:00";
  std::string node = "dbhost";
  LONG status = 6;
  std::vector<std::string> list = {"hxkr0001", "hxkt0001"};
  std::string output = "Recovery Manager complete.";
  LONG error = 0;
  std::string element9 = "tail";
};

inline VARIANT JobNotification(const JobFields& f) {
  YuqSafeArray a(10, FALSE);
  a.Put(0, int(f.jobId));
  a.Put(1, int(f.element1));
  a.Put(2, CString(f.date));
  a.Put(3, CString(f.node));
  a.Put(4, int(f.status));
  a.Put(5, int(f.list.size()));
  a.Put(6, Strings(f.list));
  a.Put(7, CString(f.output));
  a.Put(8, int(f.error));
  a.Put(9, CString(f.element9));
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = a.GetSafeArray();
  return v;
}

// The element of a 1-D variant array, for layout checks.
inline const VARIANT& Element(const VARIANT& holder, LONG i) {
  void* p = nullptr;
  SafeArrayPtrOfIndex(holder.parray, &i, &p);
  return *static_cast<const VARIANT*>(p);
}

inline std::string Bytes(const VARIANT& v) { return std::string(plat::ole::Bytes(v.bstrVal)); }

}  // namespace yuqtest
