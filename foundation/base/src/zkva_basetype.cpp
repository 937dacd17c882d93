#include "zkva_basetype.h"

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkst_string.h"

ZKVA_BaseType::ZKVA_BaseType(const ZKVA_BaseType& other)
    : ZKEL_Element(other), m_datatype(other.m_datatype), m_flags(other.m_flags) {
  if (other.m_name) m_name = new ZKST_String(other.m_name->Text());
}

void ZKVA_BaseType::DropName() {
  delete m_name;
  m_name = nullptr;
}

void ZKVA_BaseType::Validate(const ZKST_String& text) { Set(text, nullptr); }

void ZKVA_BaseType::ValidateRange(const ZKST_String&, long, long) {}

unsigned long ZKVA_BaseType::ExtendBuffer(unsigned long, long) { Mismatch(); }

void ZKVA_BaseType::VariableName(const ZKST_String& name) {
  if (!m_name) m_name = new ZKST_String;
  m_name->Copy(name.Text());
}

ZKST_String& ZKVA_BaseType::VariableName() {
  if (!m_name) m_name = new ZKST_String;
  return *m_name;
}

void ZKVA_BaseType::RequireUnsafe() const {
  if (!m_unsafe) Mismatch();
}

void ZKVA_BaseType::Mismatch() { throw ZKEX_TypeMismatch(); }

void ZKVA_BaseType::RangeError(long lo, long hi) {
  const long number = RangeStatus(lo, hi);
  ZKMM_Message* m = ZKMM_Message::NewMessage(number);
  if (number == 7062) {
    m->AddArg(hi);
  } else if (number == 7061) {
    m->AddArg(lo);
  } else {
    m->AddArg(lo);
    m->AddArg(hi);
  }
  m->Signal();
  throw ZKEX_Exception(number);
}
