// A place in the navigator tree: the path of entries from the root (entry 0)
// to a node (the last entry), each with a service flag, an internal name (the
// node type), a display name and a filter, plus the display names of further
// selected siblings of the node (the multi-select names).
//
// Text form: one line per entry, "%1d\t%s\t%s\t%s\n" of flag, internal name,
// display name and filter; then "[\t", "%s\t" per multi-select name, and "]".
// A tab, line feed, zero byte or escape character (0x1B) inside a name, and
// a "]" that begins a multi-select name, are written as 0x1B followed by 't',
// 'n', '0', 0x1B or ']', so that every name reads back as it was written.
//
// Variant form: a one-row, one-column data-set variant holding the text form.
//
// Operations that take an entry index accept a negative index counted from
// the end (-1 the last entry); an index outside the context addresses
// nothing and reads as empty text or 0.
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/variant.h"
#include "plat/ui/collections.h"
#include "plat/ui/cstring.h"

class YUQ_API YuqTreeContext {
 public:
  YuqTreeContext() = default;
  YuqTreeContext(const YuqTreeContext& other) = default;
  YuqTreeContext& operator=(const YuqTreeContext& other) = default;
  virtual ~YuqTreeContext() = default;
  YuqTreeContext& CopyContext(const YuqTreeContext& other);

  void AddNodeInfo(const CString& internalName, const CString& displayName, int serviceFlag,
                   const CString& filter);
  void AddMultiSelectName(const CString& name);
  void PopNodeInfo();
  // A new size truncates or extends the entries and drops the multi-select
  // names; the current size changes nothing.
  void SetSize(int n);
  void Empty();

  int GetSize() const { return m_internalNames.GetSize(); }
  BOOL IsEmpty() const { return m_internalNames.IsEmpty(); }
  int GetNumSubContext() const { return m_multiSelectNames.GetSize() + 1; }
  CString GetInternalName(int index) const;
  CString GetDisplayName(int index) const;
  CString GetFilter(int index) const;
  // The node's display name in sub-context subContext (0: the node itself,
  // k: multi-select name k-1); the index is -1.
  CString GetDisplayName(int index, int subContext) const;
  unsigned IsService(int index) const;
  int GetTopServiceDepth() const { return GetNextServiceDepth(-1); }
  int GetNextServiceDepth(int depth) const;

  CString GetParentNode() const { return GetParentOfType("NODE", nullptr, FALSE); }
  CString GetParentOfType(const CString& type, int* index, BOOL prefix) const;
  CString GetParentGroupType(CString* groupType, int* index) const;
  static BOOL GetGroupTypeType(CString* name);
  BOOL GetParentInstance(int* index, int start) const;
  // 0: the same node as other; 1: an ancestor of it; -1: neither.
  int GetRelationship(const YuqTreeContext& other) const;

  CString GetContextString() const;
  void InitFromString(const CString& text);
  // Fills out (initialised here) with the variant form; the caller owns it.
  void VariantInit(VARIANT* out) const;
  static void VariantInit(VARIANT* out, const CString& text);
  // Reads a one-cell data-set variant, which stays the caller's. A variant of
  // another kind gives an empty context.
  void InitFromVariant(const VARIANT& v);
  BOOL InitFromVariant(const VARIANT& v, int subContext);
  BOOL ShiftSubContext();

 private:
  // The position of an index, or -1 outside the context.
  int Resolve(long long index) const;

  CUIntArray m_serviceFlags;
  CStringArray m_internalNames;
  CStringArray m_filters;
  CStringArray m_displayNames;
  CStringArray m_multiSelectNames;
};
