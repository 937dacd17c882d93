// The framework's collections: index arrays and POSITION-walked lists.
#pragma once

#include "plat/api.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "plat/ui/cobject.h"
#include "plat/ui/cstring.h"

namespace plat::ui {

// An indexed array; out-of-range access throws std::out_of_range.
template <class T, class ARG = const T&>
class ArrayOf : public CObject {
 public:
  int GetSize() const { return int(v_.size()); }
  int GetCount() const { return int(v_.size()); }
  // -1 for an empty array, so a loop running while i <= GetUpperBound() makes no pass.
  int GetUpperBound() const { return int(v_.size()) - 1; }
  BOOL IsEmpty() const { return v_.empty(); }
  // A negative n counts as 0. Elements added by growing are value-initialized: null for pointers,
  // 0 for numbers.
  void SetSize(int n, int /*growBy*/ = -1) { v_.resize(n > 0 ? size_t(n) : 0); }
  void FreeExtra() { v_.shrink_to_fit(); }
  void RemoveAll() { v_.clear(); }
  // A negative index becomes a huge size_t in the cast, so at() rejects it along with indexes past
  // the end.
  T GetAt(int i) const { return v_.at(size_t(i)); }
  void SetAt(int i, ARG x) { v_.at(size_t(i)) = x; }
  T& ElementAt(int i) { return v_.at(size_t(i)); }
  const T* GetData() const { return v_.data(); }
  T* GetData() { return v_.data(); }
  // Writing past the end fills the gap with value-initialized elements: with 2 elements,
  // SetAtGrow(5, x) makes the size 6 and leaves 2 to 4 at their default. The check for a negative
  // index comes first because operator[] of the vector checks nothing.
  void SetAtGrow(int i, ARG x) {
    if (i < 0) throw std::out_of_range("array index");
    if (size_t(i) >= v_.size()) v_.resize(size_t(i) + 1);
    v_[size_t(i)] = x;
  }
  int Add(ARG x) {
    v_.push_back(x);
    return int(v_.size()) - 1;
  }
  // Answers the index of the first appended element, which is the old size.
  int Append(const ArrayOf& o) {
    int first = GetSize();
    v_.insert(v_.end(), o.v_.begin(), o.v_.end());
    return first;
  }
  void Copy(const ArrayOf& o) { v_ = o.v_; }
  // An index past the end pads first: with 2 elements, InsertAt(4, x) resizes to 4 and then
  // inserts, giving 5. A count of 0 or less inserts nothing, but the padding still happens.
  void InsertAt(int i, ARG x, int count = 1) {
    if (i < 0) throw std::out_of_range("array index");
    if (size_t(i) > v_.size()) v_.resize(size_t(i));
    v_.insert(v_.begin() + i, size_t(count > 0 ? count : 0), x);
  }
  // The whole range is checked before anything is erased. With 5 elements, RemoveAt(3, 2) passes
  // (5 > 5 is false), while RemoveAt(4, 2) throws and leaves the array as it was.
  void RemoveAt(int i, int count = 1) {
    if (i < 0 || count < 0 || size_t(i) + size_t(count) > v_.size()) throw std::out_of_range("array index");
    v_.erase(v_.begin() + i, v_.begin() + i + count);
  }
  T operator[](int i) const { return v_.at(size_t(i)); }
  T& operator[](int i) { return v_.at(size_t(i)); }
  const std::vector<T>& vec() const { return v_; }

 protected:
  std::vector<T> v_;
};

// A doubly linked list walked with POSITION values.
template <class T, class ARG = const T&>
class ListOf : public CObject {
  // There is no sentinel node: a null prev marks the head and a null next the tail.
  struct Node {
    Node* prev;
    Node* next;
    T data;
  };
  // A POSITION is the node's own address, so it stays usable while other nodes come and go and
  // ends with its node. Null means no position.
  static Node* N(POSITION p) { return reinterpret_cast<Node*>(p); }
  static POSITION P(Node* n) { return reinterpret_cast<POSITION>(n); }

 public:
  ListOf() = default;
  // The list owns its nodes; a memberwise copy would have two lists deleting the same ones.
  ListOf(const ListOf&) = delete;
  ListOf& operator=(const ListOf&) = delete;
  ~ListOf() override { RemoveAll(); }

  int GetCount() const { return count_; }
  int GetSize() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  T& GetHead() { return Need(head_)->data; }
  const T& GetHead() const { return Need(head_)->data; }
  T& GetTail() { return Need(tail_)->data; }
  const T& GetTail() const { return Need(tail_)->data; }

  POSITION AddHead(ARG x) { return InsertBefore(GetHeadPosition(), x); }
  POSITION AddTail(ARG x) { return InsertAfter(GetTailPosition(), x); }
  void AddTail(const ListOf& o) {
    for (Node* n = o.head_; n; n = n->next) AddTail(n->data);
  }
  // The element is copied out first, because Unlink deletes the node that holds it.
  T RemoveHead() {
    Node* n = Need(head_);
    T x = n->data;
    Unlink(n);
    return x;
  }
  T RemoveTail() {
    Node* n = Need(tail_);
    T x = n->data;
    Unlink(n);
    return x;
  }
  void RemoveAll() {
    while (head_) Unlink(head_);
  }

  POSITION GetHeadPosition() const { return P(head_); }
  POSITION GetTailPosition() const { return P(tail_); }
  // Moves pos on before answering the current element, so the caller may remove that element's
  // node and go on walking. After the last element pos is null; calling with null throws.
  T& GetNext(POSITION& pos) {
    Node* n = Need(N(pos));
    pos = P(n->next);
    return n->data;
  }
  const T& GetNext(POSITION& pos) const {
    Node* n = Need(N(pos));
    pos = P(n->next);
    return n->data;
  }
  T& GetPrev(POSITION& pos) {
    Node* n = Need(N(pos));
    pos = P(n->prev);
    return n->data;
  }
  T& GetAt(POSITION pos) { return Need(N(pos))->data; }
  const T& GetAt(POSITION pos) const { return Need(N(pos))->data; }
  void SetAt(POSITION pos, ARG x) { Need(N(pos))->data = x; }
  void RemoveAt(POSITION pos) { Unlink(Need(N(pos))); }

  // Answers the new node's position. A null pos puts x at the head, which is how AddHead works on
  // an empty list.
  POSITION InsertBefore(POSITION pos, ARG x) {
    Node* at = N(pos);
    Node* n = new Node{at ? at->prev : nullptr, at, x};
    if (!at) {  // empty list or no position: add at the head
      n->next = head_;
      n->prev = nullptr;
      at = head_;
    }
    Link(n);
    return P(n);
  }
  // The mirror of InsertBefore: a null pos appends at the tail.
  POSITION InsertAfter(POSITION pos, ARG x) {
    Node* at = N(pos);
    Node* n = new Node{at, at ? at->next : nullptr, x};
    if (!at) {
      n->prev = tail_;
      n->next = nullptr;
    }
    Link(n);
    return P(n);
  }

  // The search starts behind after, so passing the previous hit finds the next duplicate.
  POSITION Find(ARG x, POSITION after = nullptr) const {
    for (Node* n = after ? N(after)->next : head_; n; n = n->next)
      if (n->data == x) return P(n);
    return nullptr;
  }
  // Walks from the head, so the cost grows with index; an index at or past the count runs off the
  // end and answers null.
  POSITION FindIndex(int index) const {
    if (index < 0) return nullptr;
    Node* n = head_;
    while (n && index-- > 0) n = n->next;
    return P(n);
  }

 private:
  // Only null is caught here; any other position must belong to a node still in this list.
  static Node* Need(Node* n) {
    if (!n) throw std::out_of_range("list position");
    return n;
  }
  // Expects n's own prev and next to be set already, and points the neighbours, or head_ and
  // tail_, back at it. In an empty list both are null, so n becomes head and tail.
  void Link(Node* n) {
    if (n->prev) n->prev->next = n; else head_ = n;
    if (n->next) n->next->prev = n; else tail_ = n;
    ++count_;
  }
  // The neighbours are joined before the delete, since n's links are still read. Removing the only
  // node leaves head_ and tail_ null.
  void Unlink(Node* n) {
    if (n->prev) n->prev->next = n->next; else head_ = n->next;
    if (n->next) n->next->prev = n->prev; else tail_ = n->prev;
    --count_;
    delete n;
  }
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};

}  // namespace plat::ui

// An Add declared here hides the base's overloads, so both forms are spelled out.
class PLAT_API CStringArray : public plat::ui::ArrayOf<CString, const char*> {
 public:
  int Add(const char* s) { return ArrayOf::Add(s); }
  int Add(const CString& s) { v_.push_back(s); return GetSize() - 1; }
  CString GetAt(int i) const { return v_.at(size_t(i)); }
  // Answers a reference where the base's const operator copies; it holds until the array
  // reallocates or the element is removed.
  const CString& operator[](int i) const { return v_.at(size_t(i)); }
  CString& operator[](int i) { return v_.at(size_t(i)); }
};
class CWordArray : public plat::ui::ArrayOf<WORD, WORD> {};
class CDWordArray : public plat::ui::ArrayOf<DWORD, DWORD> {};
class CUIntArray : public plat::ui::ArrayOf<UINT, UINT> {};
class CByteArray : public plat::ui::ArrayOf<BYTE, BYTE> {};
class CPtrArray : public plat::ui::ArrayOf<void*, void*> {};
// Holds bare pointers: removing elements or destroying the array does not delete the objects.
class CObArray : public plat::ui::ArrayOf<CObject*, CObject*> {};

class PLAT_API CStringList : public plat::ui::ListOf<CString, const char*> {
 public:
  using ListOf::AddHead;
  using ListOf::AddTail;
  // The node builds its own CString from the characters, so s need not outlive the call.
  POSITION AddTail(const CString& s) { return ListOf::AddTail(s.GetString()); }
  POSITION AddHead(const CString& s) { return ListOf::AddHead(s.GetString()); }
};
class CPtrList : public plat::ui::ListOf<void*, void*> {};
// As with the pointer arrays, only the nodes are freed, never the objects they point to.
class CObList : public plat::ui::ListOf<CObject*, CObject*> {};
