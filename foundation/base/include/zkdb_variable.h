// The description of one column or bind variable of a query.
#pragma once

#include "zkfc_api.h"

#include "zkel_element.h"
#include "zkst_string.h"
#include "zkva_basetype.h"

class ZKFC_API ZKDB_Variable : public ZKEL_Element {
 public:
  ZKDB_Variable() = default;
  ZKDB_Variable(const ZKDB_Variable& o) = default;
  ZKDB_Variable& operator=(const ZKDB_Variable& o) = default;
  ~ZKDB_Variable() override = default;
  ZKEL_Element* Clone() const override { return new ZKDB_Variable(*this); }

  zkva_type_t Datatype() const { return m_datatype; }
  void Datatype(zkva_type_t type) { m_datatype = type; }
  // From a server type code: 2 floating, 12 date, 23/24/105 binary, else string.
  void Datatype(int server_type);
  long Size() const { return m_size; }
  void Size(long size) { m_size = static_cast<int32_t>(size); }
  long DisplaySize() const { return m_displaySize; }
  void DisplaySize(long size) { m_displaySize = static_cast<int32_t>(size); }
  const ZKST_String& Name() const { return m_name; }
  void Name(const ZKST_String& name) { m_name = name; }

 private:
  zkva_type_t m_datatype = static_cast<zkva_type_t>(0);
  int32_t m_size = 0;
  int32_t m_displaySize = 0;
  ZKST_String m_name;
};
