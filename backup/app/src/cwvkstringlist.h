// The older utility's lists: a string list, and a list of string lists (the
// groups of files written in parallel). Both can be created by name. The
// list of lists does not own its groups.
#pragma once

#include "plat/ui/cobject.h"
#include "plat/ui/collections.h"

class CWvkStringList : public CStringList {
 public:
  DECLARE_DYNCREATE(CWvkStringList)
  CWvkStringList() = default;
  // Index of the first element equal to text, or -1.
  int Find(LPCTSTR text) const;
  // A copy of the element at index (0 to count - 1).
  CString GetAt(int index) const;
  void AssertValid() const {}
  void Dump() const {}
};

class CWvkMuxList : public CPtrList {
 public:
  DECLARE_DYNCREATE(CWvkMuxList)
  CWvkMuxList() = default;
  ~CWvkMuxList() override;
  CWvkMuxList(const CWvkMuxList&) = delete;
  CWvkMuxList& operator=(const CWvkMuxList&) = delete;

  // The group at index, or null when there is none.
  CWvkStringList* GetGroupAt(int index) const;
  // Removes every element, front first, without deleting the groups.
  void RemoveAllGroups();
  // Replaces the elements with new groups holding the source's strings.
  // The new groups belong to the caller, as every group does.
  void Copy(const CWvkMuxList& source);
};
