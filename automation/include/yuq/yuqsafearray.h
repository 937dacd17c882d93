// A one-dimensional safe array of variants, read and written element by
// element with typed accessors.
//
// Texts are written packed (from CString and lists) or wide (from
// const char*) and read packed. Lists travel as one packed text, each item
// followed by one space; an empty list is a null BSTR. Word and double-word
// items are written as decimal numbers ("%ld" of a 32-bit long).
//
// Put and Get report nothing: a failed Put leaves the array as it was, a Get
// whose element cannot be read (no array, an index outside it, an array that
// is not one-dimensional of variants, an element of another kind) yields 0
// or an empty text.
#pragma once

#include "yuq/yuq_api.h"

#include <cstdint>

#include "plat/ole/safearray.h"
#include "plat/ui/collections.h"
#include "plat/ui/cstring.h"

class YUQ_API YuqSafeArray {
 public:
  // A new array of count variants, lower bound 0 (no array for a negative count).
  YuqSafeArray(int count, int destroyOnExit);
  // Wraps the array the holder carries (none unless the holder is an array).
  YuqSafeArray(VARIANT* holder, int destroyOnExit);
  YuqSafeArray(const YuqSafeArray&) = delete;
  YuqSafeArray& operator=(const YuqSafeArray&) = delete;
  ~YuqSafeArray();

  // Element count of the first dimension; 0 without an array.
  int NumRows() const;
  SAFEARRAY* GetSafeArray() const { return m_pArray; }

  void Put(int index, short value);
  void Put(int index, int value);
  void Put(int index, long value);
  void Put(int index, const char* text);
  void Put(int index, const CString& text);
  void Put(int index, const CStringArray& list);
  void Put(int index, const CWordArray& list);
  void Put(int index, const CDWordArray& list);

  // Numbers are the element's 16- or 32-bit data, not converted.
  void Get(int index, short& value);
  void Get(int index, int& value);
  void Get(int index, long& value);
  void Get(int index, CString& text);
  // Splits the element's text into at most count space-terminated items and
  // appends them (as text, as atoi of the item, as atol of the item).
  void Get(int index, CStringArray& list, int count);
  void Get(int index, CWordArray& list, int count);
  void Get(int index, CDWordArray& list, int count);

 private:
  bool PutVariant(int index, VARIANT* value);
  int32_t GetBits(int index);

  SAFEARRAY* m_pArray = nullptr;
  LONG m_index = 0;
  BOOL m_destroyOnExit = FALSE;
};

namespace yuq {

// The items of a list text: each item is the text before a space; text
// after the last space is not an item. At most count items, appended to items.
YUQ_API void SplitList(const CString& text, int count, CStringArray* items);
// The 32-bit data of a scalar variant (a 16-bit one's with zero high bits);
// false for strings, arrays, interfaces and references.
YUQ_API bool ScalarBits(const VARIANT& v, int32_t* out);
// Copies element index of a one-dimensional array of variants into out
// (initialised by the caller); false, out untouched, when there is no such
// element or the array holds no variants.
YUQ_API bool GetElement(SAFEARRAY* psa, LONG index, VARIANT* out);

}  // namespace yuq
