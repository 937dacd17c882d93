// Typed values: row and hash identifiers (16 bytes each).
#pragma once

#include "zkfc_api.h"

#include <cstring>

#include "zkva_basetype.h"

// Holds a 16-byte identifier as a typed value that can be copied, read and shown as text, while
// numeric and date access, validation of a text and Compare end in Mismatch. The template carries
// what both kinds share; ZKVA_RowId and ZKVA_HashId add the clone and the getter and setter for
// their own id type. A null id pointer leaves the stored id as it was.
template <zkva_type_t Kind, class Id>
class ZKFC_API ZKVA_Identifier : public ZKVA_BaseType {
 public:
  // All bytes start at zero, the state for which Is_empty answers 1.
  ZKVA_Identifier() : ZKVA_BaseType(Kind) { std::memset(&m_id, 0, sizeof m_id); }
  ZKVA_Identifier(const ZKVA_Identifier& o) : ZKVA_BaseType(o), m_id(o.m_id) {}
  ZKVA_Identifier& operator=(const ZKVA_BaseType& other);
  ZKVA_Identifier& operator=(const ZKVA_Identifier& o) { return *this = static_cast<const ZKVA_BaseType&>(o); }
  // Null does not clear the id; to empty it, assign an id of zero bytes.
  ZKVA_Identifier& operator=(const Id* id) {
    if (id) std::memcpy(&m_id, id, sizeof m_id);
    return *this;
  }
  // 1 when all 16 bytes are zero, else 0.
  long Is_empty() const;
  const Id& Value() const { return m_id; }

  // An identifier never counts as missing, not even when all its bytes are zero, and SetMissing
  // leaves the id untouched. Use Is_empty to find an unset one.
  long IsMissing() const override { return 0; }
  long SetMissing() override { return 1; }
  unsigned long BufferSize() const override { return 16; }
  unsigned long DataSize() const override { return 16; }
  void Display(ZKST_String& text) override { String(text); }
  void Validate(const ZKST_String&) override { Mismatch(); }
  // Unlike Validate, this accepts its input without a mismatch and checks nothing.
  void ValidateRange(const ZKST_String&, long, long) override {}
  void* Data() override { return &m_id; }
  // These getters have no return statement and so depend on Mismatch not coming back; running off
  // their end would be undefined behaviour.
  long Int() const override { Mismatch(); }
  unsigned long UInt() const override { Mismatch(); }
  short Short() const override { Mismatch(); }
  unsigned short UShort() const override { Mismatch(); }
  char Char() const override { Mismatch(); }
  unsigned char UChar() const override { Mismatch(); }
  double Float() const override { Mismatch(); }
  void String(ZKST_String& text) const override;
  void Date(ZKDT_Date&) const override { Mismatch(); }
  using ZKVA_BaseType::Set;
  void Set(const ZKDT_Date&, const char* = nullptr) override { Mismatch(); }
  void Set(const ZKST_String&, const char* = nullptr) override { Mismatch(); }
  void Set(double, const char* = nullptr) override { Mismatch(); }
  void Set(unsigned char, const char* = nullptr) override { Mismatch(); }
  void Set(char, const char* = nullptr) override { Mismatch(); }
  void Set(unsigned short, const char* = nullptr) override { Mismatch(); }
  void Set(short, const char* = nullptr) override { Mismatch(); }
  void Set(unsigned long, const char* = nullptr) override { Mismatch(); }
  void Set(long, const char* = nullptr) override { Mismatch(); }
  long Compare(const ZKVA_BaseType&) const override { Mismatch(); }

 protected:
  Id m_id;
};

// Instantiated (and exported) once, in the library: before the classes below
// use them, so that no program makes hidden copies of its own.
extern template class ZKFC_API ZKVA_Identifier<ZKVA_ROWID, zk_rowid_t>;
extern template class ZKFC_API ZKVA_Identifier<ZKVA_HASHID, zk_hashid_t>;

class ZKFC_API ZKVA_RowId : public ZKVA_Identifier<ZKVA_ROWID, zk_rowid_t> {
 public:
  ZKVA_RowId() = default;
  ZKVA_RowId(const ZKVA_RowId&) = default;
  using ZKVA_Identifier::operator=;
  // Defined here and not in the template, so that the copy has the full class, including its RowId
  // and typed Set.
  ZKEL_Element* Clone() const override { return new ZKVA_RowId(*this); }
  const zk_rowid_t* RowId() const override { return &m_id; }
  using ZKVA_Identifier::Set;
  // Copies the bytes, so the caller's id need not outlive the call; the format plays no part.
  void Set(const zk_rowid_t* id, const char* = nullptr) override {
    if (id) std::memcpy(&m_id, id, sizeof m_id);
  }
};

class ZKFC_API ZKVA_HashId : public ZKVA_Identifier<ZKVA_HASHID, zk_hashid_t> {
 public:
  ZKVA_HashId() = default;
  ZKVA_HashId(const ZKVA_HashId&) = default;
  using ZKVA_Identifier::operator=;
  ZKEL_Element* Clone() const override { return new ZKVA_HashId(*this); }
  // Points into this object: it is valid as long as the object lives and shows later changes of
  // the id.
  const zk_hashid_t* HashId() const override { return &m_id; }
  using ZKVA_Identifier::Set;
  void Set(const zk_hashid_t* id, const char* = nullptr) override {
    if (id) std::memcpy(&m_id, id, sizeof m_id);
  }
};

