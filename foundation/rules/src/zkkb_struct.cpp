// Structure variables: members by position, aliases with member aliases.
#include "zkkb_struct.h"

#include "zkkb_engine.h"
#include "zkkb_internal.h"
#include "zkst_string.h"

// The class adds no data of its own: its members live in the base's m_fields, m_field_count and
// m_field_capacity.
static_assert(sizeof(ZKKB_Struct_c) == sizeof(ZKKB_Var_c));

// The length passed on is 0, so the base allocates no data block; each member holds its own.
ZKKB_Struct_c::ZKKB_Struct_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                             int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, 0, count, type_template) {
  Datatype(ZKKB_STRUCT_DT);
}

ZKKB_Struct_c::ZKKB_Struct_c(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {
  const unsigned char n = aliased->m_field_count;
  if (!n) return;
  m_fields = new ZKKB_Var_c*[aliased->m_field_capacity];
  m_field_capacity = aliased->m_field_capacity;
  for (unsigned char i = 0; i < n; ++i) {
    ZKKB_Var_c* member = aliased->m_fields[i]->Alias();
    if (member->Is_temp()) member->Hide_tmp();
    // The base's alias constructor leaves m_parent alone. Pointing it here makes Set_data_pointer
    // follow the element selected in this alias rather than in the original structure.
    member->m_parent = this;
    member->m_position = i;
    m_fields[i] = member;
    m_field_count = static_cast<unsigned char>(i + 1);
  }
}

ZKKB_Struct_c::~ZKKB_Struct_c() {
  // Members go first, while this object still has its id: a named member builds its symbol-table
  // key from it.
  for (unsigned char i = 0; i < m_field_count; ++i) {
    ZKKB_Var_c* member = m_fields[i];
    if (member->Is_alias() && member->Is_hidden()) member->Restore_tmp();
    delete member;
  }
  m_field_count = 0;
  // Freed here because the base destructor returns early for an alias, and nulled because for
  // other structures it runs delete[] on m_fields again.
  delete[] m_fields;
  m_fields = nullptr;
}

ZKKB_Var_c* ZKKB_Struct_c::Alias() { return new ZKKB_Struct_c(this, ZKKB_ALIAS); }

// Members are never templates, even when the new parent is a type: a member
// filed as a template would collide with the same member of the next type
// made from this structure.
void ZKKB_Struct_c::Duplicate_elements(ZKKB_Var_c* parent, int32_t copy, int32_t /*type_template*/) {
  for (unsigned char i = 0; i < m_field_count; ++i) {
    ZKKB_Var_c* member = m_fields[i];
    ZKKB_Engine::Duplicate_variable(member, parent, member->Name(), parent->Scope(), member->Array_elements(), copy, 0);
  }
}

// Copies by position, not by name, and only the structure element now selected on each side. A
// source with fewer members is accepted, and the target's remaining members keep their values.
void ZKKB_Struct_c::Set(ZKKB_Var_c* v) {
  if (!v->Is_struct() || v->Subtype() != Subtype() || v->Member_count() > m_field_count) {
    ZKST_String source(v->Name());
    ZKST_String target(Name());
    zkkb::Signal(8020, {&source, &target});
    ZKKB_Engine::Fatal_error(8020);
  }
  const unsigned char n = v->Member_count();
  for (unsigned char i = 0; i < n; ++i) {
    ZKKB_Var_c* from = v->Fields(i);
    ZKKB_Var_c* to = m_fields[i];
    // The loop moves both selections, so they are saved here and put back afterwards.
    const uint16_t from_element = from->Element();
    const uint16_t to_element = to->Element();
    for (int32_t j = 0; j < from->Array_elements(); ++j) {
      to->Element(j);
      from->Element(j);
      to->Set(from);
    }
    from->Element(from_element);
    to->Element(to_element);
  }
}

void ZKKB_Struct_c::Clear() {
  for (unsigned char i = 0; i < m_field_count; ++i) {
    ZKKB_Var_c* member = m_fields[i];
    const uint16_t current = member->Element();
    for (int32_t j = 0; j < member->Array_elements(); ++j) {
      member->Element(j);
      member->Clear();
    }
    member->Element(current);
  }
}
