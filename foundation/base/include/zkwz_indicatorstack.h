// The stack of nested indicators that the processing and progress
// indicators share: a list of the indicators themselves, bottom first, and a
// current level.
#pragma once

#include "zkfc_api.h"

#include "zkli_list.h"

class ZKFC_API ZKWZ_IndicatorStack {
 public:
  explicit ZKWZ_IndicatorStack(long initial_level) : m_currentLevel(static_cast<int32_t>(initial_level)) {}
  ZKLI_List& List() { return m_list; }
  long CurrentLevel() const { return m_currentLevel; }
  // Pushes the element and answers its level (the current level plus 1).
  long Push(ZKEL_Element* element);
  // Removes the element wherever it is and lowers the current level.
  void Pop(ZKEL_Element* element);
  ZKEL_Element* Last() const { return m_list.Last(); }
  ZKEL_Element* First() { return m_list.First(); }
  ZKEL_Element* Next() { return m_list.Next(); }
  // None when empty; the top for -1; the index-th from the bottom; else none.
  ZKEL_Element* At(long index) const;

 private:
  ZKLI_List m_list{ZKLI_REFERENCE};
  int32_t m_currentLevel;
};
