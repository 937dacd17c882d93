// An object that a statement refers to, as validation finds it.
#pragma once

#include "zkfc_api.h"

#include "zk_type.h"
#include "zkel_element.h"
#include "zkst_string.h"
#include "zkva_int.h"

// The record of one object found for a name. Copy, assignment and Clone go member by member; Clone
// returns a new object that the caller must delete. The Addr methods hand out pointers to the
// members themselves, so a write through one changes the record without passing a setter, and the
// pointer is valid only as long as the record lives.
class ZKFC_API ZKSM_SqlObject : public ZKEL_Element {
 public:
  ZKSM_SqlObject() = default;
  ZKSM_SqlObject(const ZKSM_SqlObject& other) = default;
  ZKSM_SqlObject& operator=(const ZKSM_SqlObject& other) = default;
  ZKEL_Element* Clone() const override { return new ZKSM_SqlObject(*this); }

  const ZKST_String& ObjectOwner() const { return m_owner; }
  void ObjectOwner(const ZKST_String& s) { m_owner = s; }
  ZKST_String* AddrObjectOwner() { return &m_owner; }
  const ZKST_String& ObjectName() const { return m_name; }
  void ObjectName(const ZKST_String& s) { m_name = s; }
  ZKST_String* AddrObjectName() { return &m_name; }
  const ZKST_String& ObjectType() const { return m_object_type; }
  void ObjectType(const ZKST_String& s) { m_object_type = s; }
  ZKST_String* AddrObjectType() { return &m_object_type; }
  long ObjectId() const { return m_id; }
  void ObjectId(long n) { m_id = n; }
  ZKVA_Int* AddrObjectId() { return &m_id; }
  const ZKST_String& Link() const { return m_link; }
  void Link(const ZKST_String& s) { m_link = s; }
  ZKST_String* AddrLink() { return &m_link; }
  // The kind is held as a number and cast back on reading. A number written through AddrType comes
  // out here as it is, with no check that it names a kind.
  zk_type_t Type() const { return static_cast<zk_type_t>(static_cast<long>(m_type)); }
  void Type(zk_type_t t) { m_type = static_cast<long>(t); }
  ZKVA_Int* AddrType() { return &m_type; }
  long ParentId() const { return m_parent_id; }
  void ParentId(long n) { m_parent_id = n; }
  ZKVA_Int* AddrParentId() { return &m_parent_id; }

 private:
  ZKST_String m_owner, m_name, m_object_type;
  ZKVA_Int m_id;
  ZKST_String m_link;
  ZKVA_Int m_type;
  ZKVA_Int m_parent_id;
};
