/*
 * Keeps indicators in a list by reference beside a level counter, which a push raises and a pop
 * lowers.
 */
#include "zkwz_indicatorstack.h"

long ZKWZ_IndicatorStack::Push(ZKEL_Element* element) {
  ++m_currentLevel;
  m_list.Append(element, ZKLI_REFERENCE);
  return m_currentLevel;
}

// Removes the given element, which need not be the newest.
void ZKWZ_IndicatorStack::Pop(ZKEL_Element* element) {
  m_list.Delete(element);
  --m_currentLevel;
}

ZKEL_Element* ZKWZ_IndicatorStack::At(long index) const {
  const long n = m_list.Count();
  if (n == 0) return nullptr;
  // Here -1 means the newest element; other indexes outside 0 to n-1 give null.
  if (index == -1) return m_list.Last();
  if (index < 0 || index >= n) return nullptr;
  return m_list[index];
}
