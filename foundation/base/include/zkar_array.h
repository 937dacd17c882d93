// A growable array of element pointers. Like the list, it owns only the
// clones it stored.
#pragma once

#include "zkfc_api.h"

#include "zkel_element.h"

struct ZKFC_API zkar_ele_struct {
  ZKEL_Element* element;
  long owned;
};

using ZKAR_Callback = void (*)(ZKEL_Element*);
using ZKAR_TraverseFn = long (*)(ZKEL_Element*, void*);
using ZKAR_CompareFn = int (*)(const ZKEL_Element*, const ZKEL_Element*);

class ZKFC_API ZKAR_Array {
 public:
  explicit ZKAR_Array(long n = 0);
  ZKAR_Array(const ZKAR_Array& other);
  ZKAR_Array& operator=(const ZKAR_Array&) = delete;
  ~ZKAR_Array();

  ZKAR_Array& operator+=(const ZKAR_Array& other);
  // Checked: an index outside 0..count-1 signals 7099 and throws.
  ZKEL_Element* operator[](long i) const;
  ZKEL_Element* Element(long i) const { return m_slots[i].element; }
  long Count() const { return m_count; }
  long Capacity() const { return m_capacity; }

  // Room for n elements at least; the growth of later inserts is unchanged.
  void Reserve(long n);
  ZKEL_Element* Insert(ZKEL_Element* element, long clone, long at_front = 0);
  ZKEL_Element* Insert(void* pointer, long at_front = 0);
  ZKEL_Element* Replace(ZKEL_Element* element, long i, long clone);
  ZKEL_Element* Replace(ZKEL_Element* element, long i) { return Replace(element, i, 0); }
  void Delete(ZKEL_Element* element, ZKAR_Callback callback = nullptr);
  void Delete(long i, ZKAR_Callback callback = nullptr);
  void Purge(ZKAR_Callback callback = nullptr);
  long Traverse(ZKAR_TraverseFn fn, void* datum) const;
  ZKEL_Element* Find(ZKAR_TraverseFn fn, void* datum) const;
  void Sort(ZKAR_CompareFn compare);

 private:
  long FindElementFromData(const void* element) const;
  void DeleteElement(long i);
  void MoveUpElements(long i);

  zkar_ele_struct* m_slots = nullptr;
  long m_count = 0;
  long m_capacity = 0;
};
