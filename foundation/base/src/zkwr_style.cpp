/*
 * Owns an array of field pointers that grows in steps of ten and is searched linearly by name.
 * Lookup of a field that must exist reports a missing one as message 7058, whose argument is a
 * text built from another message, and then throws.
 */
#include "zkwr_style.h"

#include <cstdio>
#include <cstring>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkst_arg.h"

void zkwr_layout_error(unsigned long message, long name) {
  char buf[32];
  // The name is padded to two digits, so 7 appears as "07".
  std::snprintf(buf, sizeof buf, "%02ld", name);
  ZKST_String what;
  what.Format(message, ZKST_Arg(buf));
  ZKMM_Message* m = ZKMM_Message::NewMessage(7058);
  m->AddArg(what);
  m->Signal();
  throw ZKEX_Exception(7058);
}

ZKWR_Style::~ZKWR_Style() {
  for (long i = m_count; i-- > 0;) delete m_fields[i];
  delete[] m_fields;
}

// With must_exist zero an absent name gives null; otherwise the call does not return.
ZKWR_Field* ZKWR_Style::Find_field(zkwr_field_name_t name, long must_exist) const {
  for (long i = 0; i < m_count; ++i)
    if (m_fields[i]->Name() == name) return m_fields[i];
  if (must_exist) zkwr_layout_error(7815, name);
  return nullptr;
}

// The style takes ownership. Duplicate names are not checked, and Find_field then returns the one
// added first.
void ZKWR_Style::Add_field(ZKWR_Field* field) {
  if (m_count == m_capacity) {
    auto** grown = new ZKWR_Field*[static_cast<size_t>(m_capacity) + 10];
    if (m_count) std::memcpy(grown, m_fields, sizeof(ZKWR_Field*) * static_cast<size_t>(m_count));
    delete[] m_fields;
    m_fields = grown;
    m_capacity += 10;
  }
  m_fields[m_count++] = field;
}

// Unlinks the pointer without destroying the field, so the destructor no longer frees it. Removing
// B from A, B, C moves one pointer and keeps the order A, C.
void ZKWR_Style::Delete_field(ZKWR_Field* field) {
  for (long i = 0; i < m_count; ++i) {
    if (m_fields[i] != field) continue;
    std::memmove(m_fields + i, m_fields + i + 1, sizeof(ZKWR_Field*) * static_cast<size_t>(m_count - i - 1));
    --m_count;
    return;
  }
}
