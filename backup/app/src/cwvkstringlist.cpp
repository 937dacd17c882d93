#include "cwvkstringlist.h"

IMPLEMENT_DYNCREATE(CWvkStringList, CObject)
IMPLEMENT_DYNCREATE(CWvkMuxList, CObject)

int CWvkStringList::Find(LPCTSTR text) const {
  const std::string t = text ? text : "";
  int index = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++index)
    if (GetNext(pos).str() == t) return index;
  return -1;
}

CString CWvkStringList::GetAt(int index) const {
  int i = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++i) {
    const CString& s = GetNext(pos);
    if (i == index) return s;
  }
  return CString();
}

CWvkMuxList::~CWvkMuxList() { RemoveAllGroups(); }

CWvkStringList* CWvkMuxList::GetGroupAt(int index) const {
  if (index < 0) return nullptr;
  int i = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++i) {
    void* p = GetNext(pos);
    if (i == index) return static_cast<CWvkStringList*>(p);
  }
  return nullptr;
}

void CWvkMuxList::RemoveAllGroups() {
  while (!IsEmpty()) RemoveHead();
}

void CWvkMuxList::Copy(const CWvkMuxList& source) {
  if (&source == this) return;
  RemoveAllGroups();
  for (POSITION pos = source.GetHeadPosition(); pos;) {
    auto* from = static_cast<const CWvkStringList*>(source.GetNext(pos));
    auto* group = new CWvkStringList;
    if (from)
      for (POSITION q = from->GetHeadPosition(); q;) group->AddTail(from->GetNext(q));
    AddTail(group);
  }
}
