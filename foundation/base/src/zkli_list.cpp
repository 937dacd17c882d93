/*
 * Keeps a doubly linked list of elements that it either owns or merely refers to. Insertions go
 * through AllocAppend and removals through Delete on an entry, which together keep the links,
 * count and cursor in step. First and Next share one cursor per list, so nested walks need
 * Traverse or indexing instead. Entries come from a common pool when list_cache_size is positive,
 * otherwise from the heap.
 */
#include "zkli_list.h"

#include <atomic>
#include <new>

#include "zkfc_hooks.h"
#include "zkme_blockcache.h"

namespace {
// -1 means the setting has not been read yet; 0 selects the heap and a positive value the pool.
std::atomic<long> g_listCacheSize{-1};
thread_local bool t_reading = false;  // lists made by the lookup itself use the heap
}

ZKME_BlockCache& ZKLI_ListEntry::Pool() {
  static ZKME_BlockCache pool(sizeof(ZKLI_ListEntry), 0);
  return pool;
}

// Constructed during static initialisation.
static ZKME_BlockCache& g_listPoolAtLoad = ZKLI_ListEntry::Pool();

long ZKLI_ListEntry::CacheSize() {
  long v = g_listCacheSize.load(std::memory_order_acquire);
  if (v != -1) return v;
  if (t_reading) return 0;
  zkfc::ProcessLockGuard g;
  // Read again under the lock, since another thread may have finished the lookup meanwhile.
  v = g_listCacheSize.load();
  if (v == -1) {
    t_reading = true;
    try {
      v = zkfc::GetEnvInt("list_cache_size", 0);
    } catch (...) {
      t_reading = false;
      throw;
    }
    t_reading = false;
    // The pool is configured before the size is published; in the other order a thread could
    // allocate from it too early.
    if (v > 0) Pool().ItemsPerBlock(static_cast<unsigned>(v));
    g_listCacheSize.store(v, std::memory_order_release);
  }
  return v;
}

void* ZKLI_ListEntry::operator new(std::size_t size) {
  // A derived class of another size goes to the heap, as pool items fit exactly one
  // ZKLI_ListEntry.
  if (size == sizeof(ZKLI_ListEntry) && CacheSize() > 0) return Pool().AllocateItem();
  return ::operator new(size);
}

void ZKLI_ListEntry::operator delete(void* p, std::size_t size) {
  if (!p) return;
  // Entries made on the heap during the lookup can be freed after the pool is in use, so an item
  // the pool declines goes to the heap.
  if (CacheSize() > 0 && Pool().DeallocateItem(p)) return;
  (void)size;
  ::operator delete(p);  // the unsized form: clang enables sized deallocation only on request
}

ZKLI_List::ZKLI_List(const ZKLI_List& other) : ZKEL_Element(other), m_default(other.m_default) { *this += other; }

ZKLI_List::~ZKLI_List() {
  while (m_first) Delete(m_first, nullptr);
}

// Only a clone made here is owned; a referenced element must outlive its entry. The clone is made
// before the entry, so it has to be deleted if the entry cannot be allocated.
ZKLI_ListEntry* ZKLI_List::AllocAppend(ZKEL_Element* element, ZKLI_CopyAction action) {
  if (action == ZKLI_DEFAULT) action = m_default;
  long owned = 0;
  if (action == ZKLI_CLONE && element) {
    element = element->Clone();
    owned = 1;
  }
  ZKLI_ListEntry* e;
  try {
    e = new ZKLI_ListEntry;
  } catch (...) {
    if (owned) delete element;
    throw;
  }
  e->previous = m_last;
  e->list = this;
  e->element = element;
  e->owned = owned;
  if (m_last) m_last->next = e;
  ++m_count;
  if (!m_first) m_first = e;
  m_last = e;
  // A walk that had run off the end resumes here: after First on a one-element list the cursor is
  // null, and appending B makes Next return B.
  if (!m_cursor) m_cursor = e;
  return e;
}

ZKEL_Element* ZKLI_List::Append(ZKEL_Element* element, ZKLI_CopyAction action) {
  return AllocAppend(element, action)->element;
}

ZKEL_Element* ZKLI_List::Append(void* pointer) {
  return AllocAppend(static_cast<ZKEL_Element*>(pointer), ZKLI_REFERENCE)->element;
}

// Moves an entry's element over along with its ownership. Clearing the old flag first keeps Delete
// from destroying the element, and entry is gone afterwards.
void ZKLI_List::Append(ZKLI_ListEntry* entry) {
  ZKLI_ListEntry* e = AllocAppend(entry->element, ZKLI_REFERENCE);
  e->owned = entry->owned;
  entry->owned = 0;
  entry->list->Delete(entry, nullptr);
}

ZKEL_Element* ZKLI_List::First() {
  if (!m_first) return nullptr;
  m_cursor = m_first->next;
  return m_first->element;
}

ZKEL_Element* ZKLI_List::Next() {
  if (!m_cursor) return nullptr;
  ZKEL_Element* e = m_cursor->element;
  m_cursor = m_cursor->next;
  return e;
}

ZKLI_ListEntry* ZKLI_List::Lookup(long n) const {
  if (n < 1 || n > m_count) return nullptr;
  ZKLI_ListEntry* e = m_first;
  for (long i = 1; i < n; ++i) e = e->next;
  return e;
}

// Counts from 0, whereas Select and Delete by number count from 1; out of range gives null.
ZKEL_Element* ZKLI_List::operator[](long n) const {
  ZKLI_ListEntry* e = Lookup(n + 1);
  return e ? e->element : nullptr;
}

ZKEL_Element* ZKLI_List::Select(long n) const {
  ZKLI_ListEntry* e = Lookup(n);
  return e ? e->element : nullptr;
}

// The entry must belong to this list, as its ends and count are adjusted here. The callback runs
// first, while the element is still alive, and a cursor on the entry moves to the next one.
void ZKLI_List::Delete(ZKLI_ListEntry* entry, ZKLI_Callback callback) {
  if (!entry) return;
  if (callback) callback(entry->element);
  if (entry == m_first) m_first = entry->next;
  if (entry == m_last) m_last = entry->previous;
  if (entry == m_cursor) m_cursor = entry->next;
  if (entry->previous) entry->previous->next = entry->next;
  if (entry->next) entry->next->previous = entry->previous;
  if (entry->owned) delete entry->element;
  entry->next = entry->previous = nullptr;
  entry->element = nullptr;
  entry->list = nullptr;
  delete entry;
  --m_count;
}

void ZKLI_List::Delete(long n, ZKLI_Callback callback) { Delete(Lookup(n), callback); }

void ZKLI_List::Delete(ZKEL_Element* element, ZKLI_Callback callback) {
  for (ZKLI_ListEntry* e = m_first; e; e = e->next)
    if (e->element == element) {
      Delete(e, callback);
      return;
    }
}

void ZKLI_List::Delete(void* pointer, ZKLI_Callback callback) {
  Delete(static_cast<ZKEL_Element*>(pointer), callback);
}

void ZKLI_List::Purge(ZKLI_Callback callback) {
  while (m_first) Delete(m_first, callback);
}

// Removes from the tail until n - 1 entries remain: Trim(3) on five entries leaves two, and
// Trim(1) or less empties the list.
void ZKLI_List::Trim(long n) {
  if (n < 1) n = 1;
  while (m_count >= n && m_last) Delete(m_last, nullptr);
}

// Each Append removes the entry from the other list, which ends the loop and leaves that list
// empty.
void ZKLI_List::Merge(ZKLI_List* other) {
  if (!other || other == this) return;
  while (other->m_first) Append(other->m_first);
}

// The caller owns the new list. Its elements are clones, but unlike the copy constructor this does
// not carry over the default copy action.
ZKLI_List* ZKLI_List::Copy() const {
  auto* l = new ZKLI_List;
  *l += *this;
  return l;
}

ZKLI_List& ZKLI_List::operator+=(const ZKLI_List& other) {
  // A list added to itself clones only the entries it had before.
  long n = other.m_count;
  ZKLI_ListEntry* e = other.m_first;
  for (long i = 0; i < n && e; ++i, e = e->next) AllocAppend(e->element, ZKLI_CLONE);
  return *this;
}

ZKLI_List& ZKLI_List::operator=(const ZKLI_List& other) {
  if (&other == this) return *this;
  while (m_first) Delete(m_first, nullptr);
  return *this += other;
}

ZKLI_CopyAction ZKLI_List::SetDefaultCopyAction(ZKLI_CopyAction action) {
  ZKLI_CopyAction old = m_default;
  // ZKLI_DEFAULT is never stored, because AllocAppend replaces it just once and needs a real
  // action.
  m_default = action == ZKLI_DEFAULT ? ZKLI_REFERENCE : action;
  return old;
}

// A status of 7083 continues the walk; another value stops it and is returned. An empty list gives
// 7083.
long ZKLI_List::Traverse(ZKLI_TraverseFn fn, void* datum) const {
  for (ZKLI_ListEntry* e = m_first; e;) {
    ZKLI_ListEntry* next = e->next;  // the callback may delete its own entry
    long status = fn(e->element, datum);
    if (status != 7083) return status;
    e = next;
  }
  return 7083;
}

void ZKLI_List::DumpCache() { ZKLI_ListEntry::Pool().Dump(); }
