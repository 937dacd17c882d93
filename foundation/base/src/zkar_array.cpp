/*
 * A growable array of element pointers in which each slot records whether the array owns its
 * element. Insert and Replace set that flag when they store a clone, and DeleteElement reads it to
 * decide whether to delete. Removing an entry takes two steps in order: DeleteElement empties the
 * slot, then MoveUpElements closes the gap.
 */
#include "zkar_array.h"

#include <algorithm>
#include <cstring>

#include "zkex_exception.h"
#include "zkmm_message.h"

// Zero or a negative size allocates nothing; the first Insert then makes the storage.
ZKAR_Array::ZKAR_Array(long n) {
  if (n > 0) {
    m_slots = new zkar_ele_struct[static_cast<std::size_t>(n)];
    m_capacity = n;
  }
}

// Ownership is kept as it was: owned elements are cloned, while borrowed ones are shared with the
// other array.
ZKAR_Array::ZKAR_Array(const ZKAR_Array& other) {
  for (long i = 0; i < other.m_count; ++i) Insert(other.m_slots[i].element, other.m_slots[i].owned ? 1 : 0, 0);
}

ZKAR_Array::~ZKAR_Array() { Purge(nullptr); }

// Unlike the copy constructor, this clones borrowed elements as well, so the added entries do not
// depend on the other array.
ZKAR_Array& ZKAR_Array::operator+=(const ZKAR_Array& other) {
  long n = other.m_count;  // adding an array to itself clones what it held
  for (long i = 0; i < n; ++i) Insert(other.m_slots[i].element, 1, 0);
  return *this;
}

ZKEL_Element* ZKAR_Array::operator[](long i) const {
  if (i < 0 || i >= m_count) {
    ZKMM_Message* m = ZKMM_Message::NewMessage(7099);
    m->Signal();
    throw ZKEX_Exception(7099);
  }
  return m_slots[i].element;
}

void ZKAR_Array::Reserve(long n) {
  if (n <= m_capacity) return;
  auto* slots = new zkar_ele_struct[static_cast<std::size_t>(n)];
  // The bytes carry pointer and owned flag together, so ownership moves to the new block without
  // cloning. The old block is then freed without touching the elements.
  if (m_count) std::memcpy(slots, m_slots, sizeof(zkar_ele_struct) * static_cast<std::size_t>(m_count));
  delete[] m_slots;
  m_slots = slots;
  m_capacity = n;
}

// Only the lowest bit of clone counts. A null element is stored as a borrowed null even when a
// clone is asked for. The answer is the pointer stored, which is the clone if one was made.
ZKEL_Element* ZKAR_Array::Insert(ZKEL_Element* element, long clone, long at_front) {
  ZKEL_Element* stored = element;
  long owned = 0;
  if ((clone & 1) && element) {
    stored = element->Clone();
    owned = 1;
  }
  if (m_count == m_capacity) {
    // At least 100 more slots, and never less than doubling: appending n
    // elements stays linear (100 -> 200 -> 400 ...).
    long capacity = m_capacity + (m_capacity > 100 ? m_capacity : 100);
    zkar_ele_struct* slots;
    try {
      slots = new zkar_ele_struct[static_cast<std::size_t>(capacity)];
    } catch (...) {
      // The clone is in no slot yet, so nothing else would delete it.
      if (owned) delete stored;
      throw;
    }
    if (m_count) std::memcpy(slots, m_slots, sizeof(zkar_ele_struct) * static_cast<std::size_t>(m_count));
    delete[] m_slots;
    m_slots = slots;
    m_capacity = capacity;
  }
  long at = m_count;
  if (at_front) {
    // Source and target overlap, which memmove allows and memcpy does not.
    std::memmove(m_slots + 1, m_slots, sizeof(zkar_ele_struct) * static_cast<std::size_t>(m_count));
    at = 0;
  }
  m_slots[at].element = stored;
  m_slots[at].owned = owned;
  ++m_count;
  return stored;
}

ZKEL_Element* ZKAR_Array::Insert(void* pointer, long at_front) {
  return Insert(static_cast<ZKEL_Element*>(pointer), 0, at_front);
}

// A negative index stores nothing, and one past the end appends: with 3 elements, index 10 fills
// slot 3.
ZKEL_Element* ZKAR_Array::Replace(ZKEL_Element* element, long i, long clone) {
  if (i < 0) return nullptr;
  if (i >= m_count) return Insert(element, clone, 0);
  // Without this return, an owned element would be deleted below and its dead pointer stored
  // again.
  if (!(clone & 1) && m_slots[i].element == element) return element;  // already there
  // Cloning comes before the deletion, because the element given may be the one in this slot.
  ZKEL_Element* stored = (clone & 1) && element ? element->Clone() : element;
  DeleteElement(i);
  m_slots[i].element = stored;
  m_slots[i].owned = stored != element ? 1 : 0;
  return stored;
}

// Compares addresses, not contents, and finds the first match only.
long ZKAR_Array::FindElementFromData(const void* element) const {
  for (long i = 0; i < m_count; ++i)
    if (m_slots[i].element == element) return i;
  return -1;
}

// Leaves an empty slot and an unchanged count; the caller must refill the slot or close the gap.
void ZKAR_Array::DeleteElement(long i) {
  if (m_slots[i].owned) delete m_slots[i].element;
  m_slots[i].element = nullptr;
  m_slots[i].owned = 0;
}

void ZKAR_Array::MoveUpElements(long i) {
  // With 5 elements and i = 1, the 3 entries after it move down by one.
  std::memmove(m_slots + i, m_slots + i + 1, sizeof(zkar_ele_struct) * static_cast<std::size_t>(m_count - i - 1));
  --m_count;
}

void ZKAR_Array::Delete(ZKEL_Element* element, ZKAR_Callback callback) {
  long i = FindElementFromData(element);
  if (i >= 0) Delete(i, callback);
}

void ZKAR_Array::Delete(long i, ZKAR_Callback callback) {
  if (i < 0 || i >= m_count) return;
  // The callback runs first, while the element is still alive.
  if (callback) callback(m_slots[i].element);
  DeleteElement(i);
  MoveUpElements(i);
}

void ZKAR_Array::Purge(ZKAR_Callback callback) {
  for (long i = 0; i < m_count; ++i) {
    if (callback) callback(m_slots[i].element);
    DeleteElement(i);
  }
  delete[] m_slots;
  m_slots = nullptr;
  m_count = 0;
  m_capacity = 0;
}

// The status 7083 means carry on; anything else ends the walk and is returned. An empty array
// answers 7083.
long ZKAR_Array::Traverse(ZKAR_TraverseFn fn, void* datum) const {
  for (long i = 0; i < m_count; ++i) {
    long status = fn(m_slots[i].element, datum);
    if (status != 7083) return status;
  }
  return 7083;
}

ZKEL_Element* ZKAR_Array::Find(ZKAR_TraverseFn fn, void* datum) const {
  if (!fn) return nullptr;
  for (long i = 0; i < m_count; ++i)
    if (fn(m_slots[i].element, datum) == 0) return m_slots[i].element;
  return nullptr;
}

void ZKAR_Array::Sort(ZKAR_CompareFn compare) {
  if (!compare || m_count < 2) return;
  // Whole slots are exchanged, so each owned flag stays with its element. Elements that compare
  // equal may change order.
  std::sort(m_slots, m_slots + m_count,
            [compare](const zkar_ele_struct& a, const zkar_ele_struct& b) { return compare(a.element, b.element) < 0; });
}
