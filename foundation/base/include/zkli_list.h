// A doubly linked list with a cursor. The list owns an element only when it
// stored a clone of it; an element stored by reference is never deleted.
#pragma once

#include "zkfc_api.h"

#include <cstddef>

#include "zkel_element.h"

enum ZKLI_CopyAction { ZKLI_DEFAULT = 0, ZKLI_REFERENCE = 1, ZKLI_CLONE = 2 };

class ZKLI_List;
class ZKME_BlockCache;

using ZKLI_Callback = void (*)(ZKEL_Element*);
using ZKLI_TraverseFn = long (*)(ZKEL_Element*, void*);

class ZKFC_API ZKLI_ListEntry {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  ZKLI_ListEntry* next = nullptr;
  ZKLI_ListEntry* previous = nullptr;
  ZKLI_List* list = nullptr;
  ZKEL_Element* element = nullptr;
  long owned = 0;

  // The pool that serves list entries, and "list_cache_size" (read once).
  static ZKME_BlockCache& Pool();
  static long CacheSize();
};

class ZKFC_API ZKLI_List : public ZKEL_Element {
 public:
  ZKLI_List() = default;
  explicit ZKLI_List(ZKLI_CopyAction action) : m_default(action == ZKLI_DEFAULT ? ZKLI_REFERENCE : action) {}
  ZKLI_List(const ZKLI_List& other);
  ~ZKLI_List() override;
  ZKEL_Element* Clone() const override { return new ZKLI_List(*this); }

  ZKEL_Element* Append(ZKEL_Element* element, ZKLI_CopyAction action = ZKLI_DEFAULT);
  ZKEL_Element* Append(void* pointer);

  ZKEL_Element* First();
  ZKEL_Element* Next();
  ZKEL_Element* Last() const { return m_last ? m_last->element : nullptr; }
  long Count() const { return m_count; }
  ZKEL_Element* operator[](long n) const;
  ZKEL_Element* Select(long n) const;

  void Delete(long n, ZKLI_Callback callback = nullptr);
  void Delete(ZKEL_Element* element, ZKLI_Callback callback = nullptr);
  void Delete(void* pointer, ZKLI_Callback callback = nullptr);
  void Purge(ZKLI_Callback callback = nullptr);
  void Trim(long n);
  void Merge(ZKLI_List* other);
  ZKLI_List* Copy() const;
  ZKLI_List& operator+=(const ZKLI_List& other);
  ZKLI_List& operator=(const ZKLI_List& other);
  ZKLI_CopyAction SetDefaultCopyAction(ZKLI_CopyAction action);
  long Traverse(ZKLI_TraverseFn fn, void* datum) const;
  static void DumpCache();

 private:
  ZKLI_ListEntry* AllocAppend(ZKEL_Element* element, ZKLI_CopyAction action);
  void Append(ZKLI_ListEntry* entry);
  ZKLI_ListEntry* Lookup(long n) const;
  void Delete(ZKLI_ListEntry* entry, ZKLI_Callback callback);

  ZKLI_ListEntry* m_first = nullptr;
  ZKLI_ListEntry* m_last = nullptr;
  long m_count = 0;
  ZKLI_CopyAction m_default = ZKLI_REFERENCE;
  ZKLI_ListEntry* m_cursor = nullptr;
};
