// One step of a statement's execution plan, as the plan table holds it.
#pragma once

#include "zkdt_date.h"
#include "zkel_element.h"
#include "zkfc_api.h"
#include "zkst_string.h"
#include "zkva_float.h"
#include "zkva_int.h"

class ZKFC_API ZKSM_Plan : public ZKEL_Element {
 public:
  ZKSM_Plan();
  ZKSM_Plan(const ZKSM_Plan& other) = default;
  ZKSM_Plan& operator=(const ZKSM_Plan& other) = default;
  ~ZKSM_Plan() override = default;
  ZKEL_Element* Clone() const override { return new ZKSM_Plan(*this); }

#define ZKSM_PLAN_INT(name, member)    \
  long name() const { return member; } \
  void name(long n) { member = n; }    \
  ZKVA_BaseType* Addr##name() { return &member; }
#define ZKSM_PLAN_FLOAT(name, member)    \
  double name() const { return member; } \
  void name(double x) { member = x; }    \
  ZKVA_BaseType* Addr##name() { return &member; }
#define ZKSM_PLAN_TEXT(name, member)                 \
  const ZKST_String& name() const { return member; } \
  void name(const ZKST_String& s) { member = s; }    \
  ZKVA_BaseType* Addr##name() { return &member; }
  ZKSM_PLAN_INT(Statement_id, m_statement_id)
  const ZKDT_Date& Timestamp() const { return m_timestamp; }
  void Timestamp(const ZKDT_Date& d) { m_timestamp = d; }
  ZKVA_BaseType* AddrTimestamp() { return &m_timestamp; }
  ZKSM_PLAN_TEXT(Remarks, m_remarks)
  ZKSM_PLAN_TEXT(Operation, m_operation)
  ZKSM_PLAN_TEXT(Options, m_options)
  ZKSM_PLAN_TEXT(Object_node, m_object_node)
  ZKSM_PLAN_TEXT(Object_owner, m_object_owner)
  ZKSM_PLAN_TEXT(Object_name, m_object_name)
  ZKSM_PLAN_INT(Object_instance, m_object_instance)
  ZKSM_PLAN_TEXT(Object_type, m_object_type)
  ZKSM_PLAN_TEXT(Optimizer, m_optimizer)
  ZKSM_PLAN_INT(Search_columns, m_search_columns)
  ZKSM_PLAN_INT(Id, m_id)
  ZKSM_PLAN_INT(Parent_id, m_parent_id)
  ZKSM_PLAN_INT(Position, m_position)
  ZKSM_PLAN_INT(Cost, m_cost)
  ZKSM_PLAN_FLOAT(Cardinality, m_cardinality)
  ZKSM_PLAN_FLOAT(Bytes, m_bytes)
  ZKSM_PLAN_TEXT(Other_tag, m_other_tag)
  ZKSM_PLAN_TEXT(Other, m_other)
#undef ZKSM_PLAN_INT
#undef ZKSM_PLAN_FLOAT
#undef ZKSM_PLAN_TEXT

 private:
  ZKVA_Int m_statement_id;
  ZKDT_Date m_timestamp;
  ZKST_String m_remarks, m_operation, m_options, m_object_node, m_object_owner, m_object_name;
  ZKVA_Int m_object_instance;
  ZKST_String m_object_type, m_optimizer;
  ZKVA_Int m_search_columns, m_id, m_parent_id, m_position, m_cost;
  ZKVA_Float m_cardinality, m_bytes;
  ZKST_String m_other_tag, m_other;
};
