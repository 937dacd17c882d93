// The variable objects of the rule language: the base class of every kind.
// Every value a rule touches lives in one: declared variables, structure
// members, elements of arrays (one object with a current subscript), the
// temporaries that hold intermediate results, and aliases over the data of
// another variable. The left operand's kind decides every conversion.
#pragma once

#include "zkfc_api.h"

#include <cstddef>
#include <cstdint>

#include "zkva_basetype.h"

class ZKST_String;
class ZKDT_Date;
class ZKAR_Array;
struct zkkb_vcache_s;
struct zkkb_dcache_s;

// The kind of a variable.
enum zkkb_dt_e : int32_t {
  ZKKB_INT_DT = 1,
  ZKKB_UINT_DT = 2,
  ZKKB_FLOAT_DT = 3,
  ZKKB_DATE_DT = 4,
  ZKKB_PTR_DT = 5,
  ZKKB_HANDLE_DT = 6,
  ZKKB_ARRAY_DT = 7,
  ZKKB_STRING_DT = 8,
  ZKKB_ROWID_DT = 9,
  ZKKB_HASHID_DT = 10,
  ZKKB_STRUCT_DT = 11
};

// Passed to the alias constructors; every caller passes 0 and it is not read.
enum zkkb_alias_e : int32_t { ZKKB_ALIAS = 0 };

// Scope codes of variables.
inline constexpr unsigned char ZKKB_SCOPE_BUILTIN = 252;
inline constexpr unsigned char ZKKB_SCOPE_GLOBAL = 253;
inline constexpr unsigned char ZKKB_SCOPE_LOCAL = 254;
inline constexpr unsigned char ZKKB_SCOPE_TEMP = 255;

// Bits of Flags.
inline constexpr uint8_t ZKKB_F_TEMP = 0x01;
inline constexpr uint8_t ZKKB_F_DCACHED = 0x02;
inline constexpr uint8_t ZKKB_F_TYPEDEF = 0x04;
inline constexpr uint8_t ZKKB_F_PERMANENT = 0x08;
inline constexpr uint8_t ZKKB_F_HIDDEN = 0x10;
inline constexpr uint8_t ZKKB_F_ALIAS = 0x20;

// Limits of declarations.
inline constexpr int32_t ZKKB_MAX_ELEMENTS = 65000;
inline constexpr int32_t ZKKB_MAX_FIELDS = 128;
// Bytes of one data-cache block.
inline constexpr int32_t ZKKB_DCACHE_BLOCK = 64;

// One operation applied with each of the eight operand kinds, in slot order.
#define ZKKB_OPERAND_FORMS(NAME, SPEC)          \
  virtual void NAME(const ZKST_String& v) SPEC; \
  virtual void NAME(const zk_hashid_t* v) SPEC; \
  virtual void NAME(const zk_rowid_t* v) SPEC;  \
  virtual void NAME(const ZKDT_Date& v) SPEC;   \
  virtual void NAME(double v) SPEC;             \
  virtual void NAME(uint32_t v) SPEC;           \
  virtual void NAME(int32_t v) SPEC;            \
  virtual void NAME(ZKKB_Var_c* v) SPEC;
#define ZKKB_BASE_SPEC

class ZKFC_API ZKKB_Var_c {
 public:
  // A named variable: declared, a structure member or a type template.
  ZKKB_Var_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t length, int32_t count,
             int32_t type_template);
  // An alias over the data of another variable.
  ZKKB_Var_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  ZKKB_Var_c(const ZKKB_Var_c&) = delete;
  ZKKB_Var_c& operator=(const ZKKB_Var_c&) = delete;

  // Variable objects come from the register cache while it has free blocks.
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // --- virtual operations, in slot order ---
  virtual int32_t Is_numeric() { return 0; }
  virtual int32_t Is_missing();
  virtual ZKKB_Var_c* Alias();
  virtual unsigned char Field_count() { return 0; }
  virtual void Duplicate_elements(ZKKB_Var_c* parent, int32_t copy, int32_t type_template) {
    (void)parent, (void)copy, (void)type_template;
  }
  virtual ~ZKKB_Var_c();

  virtual void Set(const zk_hashid_t* v);
  virtual void Set(const zk_rowid_t* v);
  virtual void Set(const ZKDT_Date& v);
  virtual void Set(ZKKB_Var_c* v);
  virtual void Set(ZKAR_Array* v);
  virtual void Set(void* handle);
  virtual void Set(double v);
  virtual void Set(uint32_t v);
  virtual void Set(int32_t v);
  virtual void Set(const ZKST_String& v);

  virtual int32_t Int();
  virtual uint32_t Uint();
  virtual const zk_rowid_t* RowId();
  virtual const zk_hashid_t* HashId();
  virtual double Float();
  virtual void* Handle();
  virtual ZKKB_Var_c* Ptr();
  virtual ZKAR_Array* Array();

  virtual int32_t Is_zero();
  virtual int32_t Is_true();

  virtual ZKDT_Date& Date(ZKDT_Date& date);
  virtual ZKDT_Date& Date();
  virtual ZKST_String& String(ZKST_String& text);
  virtual ZKST_String& String();

  virtual ZKKB_Var_c* Strcpy(ZKKB_Var_c* v);
  virtual ZKKB_Var_c* Strcat(ZKKB_Var_c* v);
  virtual int32_t Strlen();
  virtual void Chr(int32_t n);

  virtual ZKKB_Var_c* Equ(ZKKB_Var_c* v);
  virtual ZKKB_Var_c* Neq(ZKKB_Var_c* v);
  virtual ZKKB_Var_c* Geq(ZKKB_Var_c* v);
  virtual ZKKB_Var_c* Gtr(ZKKB_Var_c* v);
  virtual ZKKB_Var_c* Lss(ZKKB_Var_c* v);
  virtual ZKKB_Var_c* Leq(ZKKB_Var_c* v);

  virtual void Inc();
  virtual void Dec();
  virtual void Clear();

  ZKKB_OPERAND_FORMS(Power, ZKKB_BASE_SPEC)
  ZKKB_OPERAND_FORMS(Mod, ZKKB_BASE_SPEC)
  ZKKB_OPERAND_FORMS(Shift_left, ZKKB_BASE_SPEC)
  ZKKB_OPERAND_FORMS(Shift_right, ZKKB_BASE_SPEC)
  ZKKB_OPERAND_FORMS(Multiply, ZKKB_BASE_SPEC)
  ZKKB_OPERAND_FORMS(Divide, ZKKB_BASE_SPEC)
  ZKKB_OPERAND_FORMS(Add, ZKKB_BASE_SPEC)
  ZKKB_OPERAND_FORMS(Subtract, ZKKB_BASE_SPEC)

  virtual void Bit_negation();
  // Releases a value once read: a temporary is deleted (the cached kinds go
  // back to their cache); a declared variable stays.
  virtual void Deallocate_tmp();

  // --- element selection ---
  // Selects element i (0 to Array_elements - 1, else error 8006) and points
  // the data at it under the current elements of the enclosing structures.
  void Element(int32_t i);
  void Set_data_pointer();

  // --- structures ---
  ZKKB_Var_c* Find_field(const ZKST_String& name);
  int32_t FieldInt(const ZKST_String& name) { return Find_field(name)->Int(); }
  uint32_t FieldUint(const ZKST_String& name) { return Find_field(name)->Uint(); }
  double FieldFloat(const ZKST_String& name) { return Find_field(name)->Float(); }
  const zk_rowid_t* FieldRowId(const ZKST_String& name) { return Find_field(name)->RowId(); }
  const zk_hashid_t* FieldHashId(const ZKST_String& name) { return Find_field(name)->HashId(); }
  void* FieldHandle(const ZKST_String& name) { return Find_field(name)->Handle(); }
  ZKKB_Var_c* FieldPtr(const ZKST_String& name) { return Find_field(name)->Ptr(); }
  ZKAR_Array* FieldArray(const ZKST_String& name) { return Find_field(name)->Array(); }
  ZKDT_Date& FieldDate(const ZKST_String& name) { return Find_field(name)->Date(); }
  ZKDT_Date& FieldDate(const ZKST_String& name, ZKDT_Date& date) { return Find_field(name)->Date(date); }
  ZKST_String& FieldString(const ZKST_String& name) { return Find_field(name)->String(); }
  ZKST_String& FieldString(const ZKST_String& name, ZKST_String& text) { return Find_field(name)->String(text); }
  void SetField(const ZKST_String& name, const ZKST_String& v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, int32_t v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, uint32_t v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, double v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, void* v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, ZKAR_Array* v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, ZKKB_Var_c* v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, const ZKDT_Date& v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, const zk_rowid_t* v) { Find_field(name)->Set(v); }
  void SetField(const ZKST_String& name, const zk_hashid_t* v) { Find_field(name)->Set(v); }

  // The name of a variable for messages: the enclosing structures from the
  // outermost inward (an array one with its subscript), then the name, joined
  // by "."; appended to out.
  static void Full_name(ZKKB_Var_c* parent, const ZKST_String& name, ZKST_String& out);
  // The text of a variable's name as it is shown: the name, or for an array
  // the name with its current subscript (message 8059).
  void Shown_name(ZKST_String& out) const;

  // --- error raisers: signal the message, release a temporary, end the run ---
  [[noreturn]] void Invalid();
  [[noreturn]] void Not_array();
  [[noreturn]] void NullPointer();
  [[noreturn]] void Bad_subscript();

  // --- the pools (register cache and data cache) ---
  static void Init_cache();
  static void Release_cache();
  static void Hide_cache();
  static void Restore_cache();
  // A data block of size bytes for this variable: from the data cache for at
  // most 64 bytes while it has a free block (flag 0x02), else the heap.
  unsigned char* Get_data_cache(int32_t size);
  // Counters for inspection.
  static int32_t Register_blocks();
  static int32_t Register_free();
  static int32_t Data_blocks();
  static int32_t Data_free();
  static bool In_register_cache(const void* p);
  static bool In_data_cache(const void* p);
  // Every block from outside the fixed register pool starts with a header of
  // kBlockHeader bytes that holds kSpillMark when it came from the spill pool.
  static constexpr std::size_t kBlockHeader = alignof(std::max_align_t);
  static constexpr uintptr_t kSpillMark = 0x5a4b5350;
  // Whether an object (made by this class's operator new) came from the
  // spill pool behind the register pool.
  static bool In_spill_pool(const void* p) {
    if (!p) return false;
    const auto* c = static_cast<const unsigned char*>(p);
    if (m_reg_cache_base && c >= reinterpret_cast<const unsigned char*>(m_reg_cache_base) &&
        c <= reinterpret_cast<const unsigned char*>(m_reg_cache_end))
      return false;
    return *reinterpret_cast<const uintptr_t*>(c - kBlockHeader) == kSpillMark;
  }
  // The register cache: first and last block, where the next search starts,
  // blocks not in use; the same for the data cache.
  static zkkb_vcache_s* m_reg_cache_base;
  static zkkb_vcache_s* m_reg_cache_end;
  static zkkb_vcache_s* m_reg_cache_next;
  static int32_t m_reg_cache_free;
  static zkkb_dcache_s* m_data_cache_base;
  static zkkb_dcache_s* m_data_cache_end;
  static zkkb_dcache_s* m_data_cache_next;
  static int32_t m_data_cache_free;

  // --- the true and false variables ---
  static ZKKB_Var_c* True() { return m_true; }
  static void True(ZKKB_Var_c* v) { m_true = v; }
  static ZKKB_Var_c* False() { return m_false; }
  static void False(ZKKB_Var_c* v) { m_false = v; }
  static ZKKB_Var_c* m_true;
  static ZKKB_Var_c* m_false;

  // The name every temporary shares.
  static const ZKST_String& Expression_name();

  // --- accessors ---
  zkkb_dt_e Datatype() const { return m_datatype; }
  int32_t IsType(int32_t code) const { return m_datatype == code ? 1 : 0; }
  ZKKB_Var_c* Fields(int32_t i) const { return i >= 0 && i < m_field_count ? m_fields[i] : nullptr; }
  int16_t Fp() const { return m_fp; }
  int32_t Id() const { return m_id; }
  uint32_t Len() const { return m_len; }
  int32_t Subtype() const { return m_subtype; }
  void Subtype(int32_t s) { m_subtype = s; }
  unsigned char Scope() const { return m_scope; }
  uint8_t Flags() const { return m_flags; }
  const ZKST_String& Name() const { return *m_name_ptr; }
  const ZKST_String* Name_ptr() const { return m_name_ptr; }
  void Name_ptr(const ZKST_String* n) { m_name_ptr = n; }
  int32_t Position() const { return m_position; }
  ZKKB_Var_c* Parent() const { return m_parent; }
  unsigned char* Data() const { return m_data; }
  unsigned char* Permanent() const { return m_permanent; }
  int32_t Data_size() const { return m_data_size; }
  uint16_t Array_elements() const { return m_array_elements; }
  int32_t Data_elements() const { return m_data_elements; }
  uint16_t Element() const { return m_element; }
  unsigned char Member_count() const { return m_field_count; }

  int32_t Is_int() const { return IsType(ZKKB_INT_DT); }
  int32_t Is_uint() const { return IsType(ZKKB_UINT_DT); }
  int32_t Is_float() const { return IsType(ZKKB_FLOAT_DT); }
  int32_t Is_date() const { return IsType(ZKKB_DATE_DT); }
  int32_t Is_handle() const { return IsType(ZKKB_HANDLE_DT); }
  int32_t Is_ptr() const { return IsType(ZKKB_PTR_DT); }
  int32_t Is_arrayptr() const { return IsType(ZKKB_ARRAY_DT); }
  int32_t Is_rowid() const { return IsType(ZKKB_ROWID_DT); }
  int32_t Is_hashid() const { return IsType(ZKKB_HASHID_DT); }
  int32_t Is_string() const { return IsType(ZKKB_STRING_DT); }
  int32_t Is_struct() const { return IsType(ZKKB_STRUCT_DT); }
  int32_t Is_array() const { return m_array_elements > 1 ? 1 : 0; }
  int32_t Is_temp() const { return (m_flags & ZKKB_F_TEMP) ? 1 : 0; }
  int32_t Is_dcached() const { return (m_flags & ZKKB_F_DCACHED) ? 1 : 0; }
  int32_t Is_typedef() const { return (m_flags & ZKKB_F_TYPEDEF) ? 1 : 0; }
  int32_t Is_permanent() const { return (m_flags & ZKKB_F_PERMANENT) ? 1 : 0; }
  int32_t Is_hidden() const { return (m_flags & ZKKB_F_HIDDEN) ? 1 : 0; }
  int32_t Is_alias() const { return (m_flags & ZKKB_F_ALIAS) ? 1 : 0; }
  int32_t Is_local() const { return (m_flags & (ZKKB_F_TEMP | ZKKB_F_PERMANENT)) ? 0 : 1; }
  int32_t Is_hidden_or_temp() const { return (m_flags & (ZKKB_F_TEMP | ZKKB_F_HIDDEN)) ? 1 : 0; }
  // Hiding turns the temporary flag into the hidden flag and back.
  void Hide_tmp() {
    if (m_flags & ZKKB_F_TEMP) m_flags = static_cast<uint8_t>((m_flags & ~ZKKB_F_TEMP) | ZKKB_F_HIDDEN);
  }
  void Restore_tmp() {
    if (m_flags & ZKKB_F_HIDDEN) m_flags = static_cast<uint8_t>((m_flags & ~ZKKB_F_HIDDEN) | ZKKB_F_TEMP);
  }

 protected:
  // A temporary of a kind: one element of length bytes, data from the data
  // cache when it has a free block; the subclass stores the value.
  ZKKB_Var_c(zkkb_dt_e kind, int32_t length);
  void Datatype(zkkb_dt_e kind) { m_datatype = kind; }
  // The bytes of the data block, element by element (for owned objects).
  template <class T>
  T* Slots() const {
    return reinterpret_cast<T*>(m_permanent);
  }
  template <class T>
  T& Cur() const {
    return *reinterpret_cast<T*>(m_data);
  }
  // Adds a member (structures only).
  void Add_field(ZKKB_Var_c* member);
  // The members' array (structures and their aliases).
  ZKKB_Var_c** Field_array() const { return m_fields; }

 private:
  void Free_data();
  [[noreturn]] void Raise(long number);

  int32_t m_id = 0;
  int32_t m_subtype = 0;
  const ZKST_String* m_name_ptr = nullptr;
  unsigned char* m_permanent = nullptr;
  unsigned char* m_data = nullptr;
  ZKKB_Var_c* m_parent = nullptr;
  ZKKB_Var_c** m_fields = nullptr;
  zkkb_dt_e m_datatype = ZKKB_INT_DT;
  int32_t m_data_size = 0;
  int32_t m_data_elements = 1;
  uint16_t m_array_elements = 1;
  uint16_t m_element = 0;
  int16_t m_fp = 0;
  uint32_t m_len = 0;
  unsigned char m_scope = ZKKB_SCOPE_TEMP;
  uint8_t m_flags = 0;
  unsigned char m_field_capacity = 0;
  unsigned char m_field_count = 0;
  int32_t m_position = 0;

  friend class ZKKB_Struct_c;
};
