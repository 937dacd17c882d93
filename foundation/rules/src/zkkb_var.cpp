// The base of the variable objects: construction, destruction, element
// selection, members by name, names for messages and the error raisers.
#include "zkkb_var.h"

#include <cstring>
#include <vector>

#include "zkex_cexception.h"
#include "zkkb_engine.h"
#include "zkkb_internal.h"
#include "zkmm_message.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkst_string.h"

ZKKB_Var_c* ZKKB_Var_c::m_true = nullptr;
ZKKB_Var_c* ZKKB_Var_c::m_false = nullptr;

namespace zkkb {

void Signal(long number, std::initializer_list<const ZKST_String*> inserts) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(number);
  try {
    for (const ZKST_String* s : inserts) m->AddArg(*s);
    m->Signal();
  } catch (...) {
    // Once signalled, the message is no longer ours to delete, even when the exception came out of
    // Signal itself.
    if (!m->IsSignalled()) delete m;
    throw;
  }
}

const char* Rule_name() { return ZKKB_Engine::Rule_in_progress_name(); }

const char* Procedure_name() { return ZKKB_Engine::Procedure_name_text(); }

[[noreturn]] void Divide_by_zero() { throw ZKEX_CException(0xC0000094u); }
[[noreturn]] void Integer_overflow() { throw ZKEX_CException(0xC0000095u); }

}  // namespace zkkb

// Allocated once and never freed, so the m_name_ptr of an expression temporary stays valid even
// during process exit.
const ZKST_String& ZKKB_Var_c::Expression_name() {
  static const ZKST_String* name = new ZKST_String("<expression>");
  return *name;
}

namespace {

// Second part of the symbol-table key: 0xFFFFFFFF for a template, the parent's id for a member, 0
// for a top-level variable. The constructor and the destructor both use it, so that an entry is
// removed under the key it was filed with.
uint32_t Parent_key(int32_t type_template, const ZKKB_Var_c* parent) {
  if (type_template) return static_cast<uint32_t>(-1);
  return parent ? static_cast<uint32_t>(parent->Id()) : 0u;
}

}  // namespace

// Named construction. Every check comes before anything is allocated, so a
// failing declaration leaves nothing behind.
ZKKB_Var_c::ZKKB_Var_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t length, int32_t count,
                       int32_t type_template) {
  // Remembered separately because scope is rewritten to global just below, while the Add_local
  // test at the end still has to know.
  const bool builtin = scope == ZKKB_SCOPE_BUILTIN;
  if (builtin) {
    m_flags |= ZKKB_F_PERMANENT;
    scope = ZKKB_SCOPE_GLOBAL;
  }
  // Globals are filed under -1. Locals are filed under the frame of their parent, or the current
  // frame when they have none, so the same name can exist in several frames. Other scopes stay at
  // 0.
  int16_t domain = 0;
  if (scope == ZKKB_SCOPE_GLOBAL)
    domain = -1;
  else if (scope == ZKKB_SCOPE_LOCAL)
    domain = parent ? parent->m_fp : ZKKB_Engine::m_fp;
  const uint32_t key = Parent_key(type_template, parent);
  ZKSB_Symbol& table = ZKKB_Engine::Variables();
  if (table.Find(static_cast<uint32_t>(domain), key, name)) {
    const long number = type_template ? 8013 : 8014;
    ZKST_String rule(zkkb::Rule_name());
    zkkb::Signal(number, {&name, &rule});
    ZKKB_Engine::Fatal_error(number);
  }
  if (count < 1) count = 1;
  // A member's block covers every element of every enclosing structure, because the parent's
  // m_data_elements is already such a product. A member of 3 elements in a structure of 10 gets 30
  // elements, which at a length of 8 makes 240 bytes. The product is taken in 64 bits so that the
  // limit test sees the true size.
  const int64_t elements = static_cast<int64_t>(count) * (parent ? parent->m_data_elements : 1);
  const int64_t bytes = elements * length;
  // A block beyond 32 bits (an array of arrays of structures) is refused
  // like a declaration of too many elements.
  if (count > ZKKB_MAX_ELEMENTS || bytes > INT32_MAX) {
    ZKST_String limit;
    limit.Set(static_cast<long>(ZKKB_MAX_ELEMENTS), "%ld");
    zkkb::Signal(8042, {&limit});
    ZKKB_Engine::Fatal_error(8042);
  }
  // Add_field does not check the limit itself, so it has to be enforced before the member is
  // attached.
  if (parent && parent->m_field_count >= ZKKB_MAX_FIELDS) {
    ZKST_String limit;
    limit.Set(static_cast<long>(ZKKB_MAX_FIELDS), "%ld");
    zkkb::Signal(8018, {&limit});
    ZKKB_Engine::Fatal_error(8018);
  }

  m_data_elements = static_cast<int32_t>(elements);
  m_fp = domain;
  m_id = ZKKB_Engine::m_next_id++;
  m_len = static_cast<uint32_t>(length);
  m_scope = scope;
  m_parent = parent;
  m_array_elements = static_cast<uint16_t>(count);
  // A template only describes a layout and gets no data block. A length of 0, as structures pass,
  // gives none either.
  if (type_template) {
    m_flags |= ZKKB_F_TYPEDEF;
  } else {
    m_data_size = static_cast<int32_t>(bytes);
    if (m_data_size > 0) {
      m_permanent = Get_data_cache(m_data_size);
      m_data = m_permanent;
    }
  }
  if (parent) {
    if (parent->m_flags & ZKKB_F_PERMANENT) m_flags |= ZKKB_F_PERMANENT;
    parent->Add_field(this);
  }
  // The name kept is the one Insert returns, not the caller's argument, which may not live as long
  // as the variable.
  m_name_ptr = &table.Insert(static_cast<uint32_t>(domain), key, name, this);
  // Only top-level variables made while a frame is active are registered as locals; a member is
  // deleted by its structure.
  if (!parent && ZKKB_Engine::m_fp >= 0 && !builtin) {
    ZKKB_Engine::Add_local(this);
  }
}

// The alias shares the data block but has its own m_element and m_data, so it can select another
// element without moving the original. ZKKB_F_ALIAS keeps the destructor away from the shared
// block, and ZKKB_F_TEMP lets Deallocate_tmp delete the alias.
ZKKB_Var_c::ZKKB_Var_c(ZKKB_Var_c* aliased, zkkb_alias_e)
    : m_id(aliased->m_id),
      m_subtype(aliased->m_subtype),
      m_name_ptr(aliased->m_name_ptr),
      m_permanent(aliased->m_permanent),
      m_data(aliased->m_data),
      m_datatype(aliased->m_datatype),
      m_data_size(aliased->m_data_size),
      m_data_elements(aliased->m_data_elements),
      m_array_elements(aliased->m_array_elements),
      m_element(aliased->m_element),
      m_fp(aliased->m_fp),
      m_len(aliased->m_len),
      m_scope(aliased->m_scope),
      m_flags(static_cast<uint8_t>(aliased->m_flags | ZKKB_F_ALIAS | ZKKB_F_TEMP)) {}

// Makes an unnamed result that is never filed in the symbol table. Its block comes zeroed from
// Get_data_cache, and a length of 0 leaves it without one.
ZKKB_Var_c::ZKKB_Var_c(zkkb_dt_e kind, int32_t length)
    : m_name_ptr(&Expression_name()),
      m_datatype(kind),
      m_data_size(length),
      m_len(static_cast<uint32_t>(length)),
      m_scope(ZKKB_SCOPE_TEMP),
      m_flags(ZKKB_F_TEMP) {
  if (length > 0) {
    m_permanent = Get_data_cache(length);
    m_data = m_permanent;
  }
}

ZKKB_Var_c::~ZKKB_Var_c() {
  // The block and the symbol-table entry belong to the aliased variable.
  if (m_flags & ZKKB_F_ALIAS) return;
  if (m_scope != ZKKB_SCOPE_TEMP && !(m_flags & (ZKKB_F_TEMP | ZKKB_F_HIDDEN)) && ZKKB_Engine::m_variables)
    ZKKB_Engine::m_variables->Delete(static_cast<uint32_t>(m_fp), Parent_key(Is_typedef(), m_parent), *m_name_ptr);
  // Frees only the array of pointers; the members themselves are deleted by the structure's
  // destructor, which runs before this one.
  delete[] m_fields;
  Free_data();
}

void ZKKB_Var_c::Add_field(ZKKB_Var_c* member) {
  // Grows by ten slots at a time, so the eleventh member moves the list into an array of 20. The
  // copy is skipped for the first member, when there is no old array to read from.
  if (m_field_count == m_field_capacity) {
    const int capacity = m_field_capacity + 10;
    auto** fields = new ZKKB_Var_c*[capacity];
    if (m_field_count) std::memcpy(fields, m_fields, m_field_count * sizeof *fields);
    delete[] m_fields;
    m_fields = fields;
    m_field_capacity = static_cast<unsigned char>(capacity);
  }
  member->m_position = m_field_count;
  m_fields[m_field_count++] = member;
}

// --- element selection ---

void ZKKB_Var_c::Element(int32_t i) {
  // Subscripts start at 0, and the test comes before m_element is changed.
  if (i < 0 || i >= m_array_elements) Bad_subscript();
  m_element = static_cast<uint16_t>(i);
  Set_data_pointer();
}

void ZKKB_Var_c::Set_data_pointer() {
  if (!m_permanent) {
    m_data = nullptr;
    return;
  }
  // Each enclosing structure adds its selected element times the number of this variable's
  // elements that one of its elements spans. With a member of 3 in a structure of 4,
  // m_data_elements are 12 and 4, so the stride is 3; structure element 2 and member element 1
  // give 1 + 3 * 2 = 7, and a length of 8 puts the data at byte 56.
  int64_t index = m_element;
  for (const ZKKB_Var_c* p = m_parent; p; p = p->m_parent)
    index += static_cast<int64_t>(m_data_elements / p->m_data_elements) * p->m_element;
  m_data = m_permanent + index * m_len;
}

// --- members by name ---

ZKKB_Var_c* ZKKB_Var_c::Find_field(const ZKST_String& name) {
  ZKKB_Var_c* member = ZKKB_Engine::Locate_variable(name, this);
  if (!member) {
    ZKST_String full;
    Full_name(this, name, full);
    ZKST_String rule(zkkb::Rule_name());
    zkkb::Signal(8007, {&full, &rule});
    Deallocate_tmp();
    ZKKB_Engine::Fatal_error(8007);
  }
  // Selecting an element of a structure moves only the structure's own pointer, so the member's is
  // worked out again on each lookup.
  member->Set_data_pointer();
  return member;
}

void ZKKB_Var_c::Shown_name(ZKST_String& out) const {
  if (m_array_elements >= 2) {
    ZKST_String shown;
    shown.Format(8059, ZKST_Arg(*m_name_ptr), ZKST_Arg(static_cast<unsigned int>(m_element), "%u"));
    out += shown;
  } else {
    out += *m_name_ptr;
  }
}

void ZKKB_Var_c::Full_name(ZKKB_Var_c* parent, const ZKST_String& name, ZKST_String& out) {
  // Any depth of nesting: the chain is collected, not bounded.
  std::vector<const ZKKB_Var_c*> chain;
  // Collected from the innermost parent outwards and written in reverse: c inside b inside a
  // becomes a.b.c. The text is appended to out, so callers start with an empty string.
  for (const ZKKB_Var_c* p = parent; p; p = p->m_parent) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (out.IsNotEmpty()) out += '.';
    (*it)->Shown_name(out);
  }
  if (out.IsNotEmpty()) out += '.';
  out += name;
}

// --- error raisers ---

void ZKKB_Var_c::Raise(long number) {
  ZKST_String full;
  Full_name(m_parent, *m_name_ptr, full);
  zkkb::Signal(number, {&full});
  // This may delete the object, so the name is built and the message signalled first, and nothing
  // after it touches a member.
  Deallocate_tmp();
  ZKKB_Engine::Fatal_error(number);
}

void ZKKB_Var_c::Invalid() { Raise(8015); }
void ZKKB_Var_c::Not_array() { Raise(8005); }
void ZKKB_Var_c::NullPointer() { Raise(8032); }

void ZKKB_Var_c::Bad_subscript() {
  ZKST_String full;
  Full_name(m_parent, *m_name_ptr, full);
  ZKST_String low("0");
  ZKST_String high;
  // The highest valid subscript, so an array of 5 reports the range 0 to 4.
  high.Set(static_cast<long>(m_array_elements) - 1, "%ld");
  ZKST_String procedure(zkkb::Procedure_name());
  zkkb::Signal(8006, {&low, &high, &full, &procedure});
  Deallocate_tmp();
  ZKKB_Engine::Fatal_error(8006);
}

// --- base behaviour: every operation a kind does not provide is 8015 ---

int32_t ZKKB_Var_c::Is_missing() { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Alias() { Invalid(); }
void ZKKB_Var_c::Set(const zk_hashid_t*) { Invalid(); }
void ZKKB_Var_c::Set(const zk_rowid_t*) { Invalid(); }
void ZKKB_Var_c::Set(const ZKDT_Date&) { Invalid(); }
void ZKKB_Var_c::Set(ZKKB_Var_c*) { Invalid(); }
void ZKKB_Var_c::Set(ZKAR_Array*) { Invalid(); }
void ZKKB_Var_c::Set(void*) { Invalid(); }
void ZKKB_Var_c::Set(double) { Invalid(); }
void ZKKB_Var_c::Set(uint32_t) { Invalid(); }
void ZKKB_Var_c::Set(int32_t) { Invalid(); }
void ZKKB_Var_c::Set(const ZKST_String&) { Invalid(); }
int32_t ZKKB_Var_c::Int() { Invalid(); }
uint32_t ZKKB_Var_c::Uint() { Invalid(); }
const zk_rowid_t* ZKKB_Var_c::RowId() { Invalid(); }
const zk_hashid_t* ZKKB_Var_c::HashId() { Invalid(); }
double ZKKB_Var_c::Float() { Invalid(); }
void* ZKKB_Var_c::Handle() { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Ptr() { Invalid(); }
ZKAR_Array* ZKKB_Var_c::Array() { Invalid(); }
int32_t ZKKB_Var_c::Is_zero() { Invalid(); }
int32_t ZKKB_Var_c::Is_true() { Invalid(); }
ZKDT_Date& ZKKB_Var_c::Date(ZKDT_Date&) { Invalid(); }
ZKDT_Date& ZKKB_Var_c::Date() { Invalid(); }
ZKST_String& ZKKB_Var_c::String(ZKST_String&) { Invalid(); }

// Unlike the other defaults this raises 8012, which also names the rule in progress.
ZKST_String& ZKKB_Var_c::String() {
  ZKST_String full;
  Full_name(m_parent, *m_name_ptr, full);
  ZKST_String rule(zkkb::Rule_name());
  zkkb::Signal(8012, {&full, &rule});
  Deallocate_tmp();
  ZKKB_Engine::Fatal_error(8012);
}

ZKKB_Var_c* ZKKB_Var_c::Strcpy(ZKKB_Var_c*) { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Strcat(ZKKB_Var_c*) { Invalid(); }
int32_t ZKKB_Var_c::Strlen() { Invalid(); }
void ZKKB_Var_c::Chr(int32_t) { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Equ(ZKKB_Var_c*) { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Neq(ZKKB_Var_c*) { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Geq(ZKKB_Var_c*) { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Gtr(ZKKB_Var_c*) { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Lss(ZKKB_Var_c*) { Invalid(); }
ZKKB_Var_c* ZKKB_Var_c::Leq(ZKKB_Var_c*) { Invalid(); }
void ZKKB_Var_c::Inc() { Invalid(); }
void ZKKB_Var_c::Dec() { Invalid(); }
void ZKKB_Var_c::Clear() { Invalid(); }

// Defines the eight operand overloads of one operation, each raising 8015, so a kind overrides
// just those it supports.
#define ZKKB_INVALID_FORMS(NAME)                           \
  void ZKKB_Var_c::NAME(const ZKST_String&) { Invalid(); } \
  void ZKKB_Var_c::NAME(const zk_hashid_t*) { Invalid(); } \
  void ZKKB_Var_c::NAME(const zk_rowid_t*) { Invalid(); }  \
  void ZKKB_Var_c::NAME(const ZKDT_Date&) { Invalid(); }   \
  void ZKKB_Var_c::NAME(double) { Invalid(); }             \
  void ZKKB_Var_c::NAME(uint32_t) { Invalid(); }           \
  void ZKKB_Var_c::NAME(int32_t) { Invalid(); }            \
  void ZKKB_Var_c::NAME(ZKKB_Var_c*) { Invalid(); }

ZKKB_INVALID_FORMS(Power)
ZKKB_INVALID_FORMS(Mod)
ZKKB_INVALID_FORMS(Shift_left)
ZKKB_INVALID_FORMS(Shift_right)
ZKKB_INVALID_FORMS(Multiply)
ZKKB_INVALID_FORMS(Divide)
ZKKB_INVALID_FORMS(Add)
ZKKB_INVALID_FORMS(Subtract)

void ZKKB_Var_c::Bit_negation() { Invalid(); }

// May destroy the object it is called on, so callers must not use it afterwards. Variables without
// the temporary flag are left alone.
void ZKKB_Var_c::Deallocate_tmp() {
  if (m_flags & ZKKB_F_TEMP) delete this;
}
