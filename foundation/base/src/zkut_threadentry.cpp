#include "zkut_threadentry.h"

ZKUT_ThreadEntry::ZKUT_ThreadEntry(const ZKUT_ThreadEntry& other)
    : ZKEL_Element(other), m_threadId(other.m_threadId), m_thread(other.m_thread), m_name(other.m_name.Text()) {}
