// A report style: a named set of fields, written together as one or more
// lines of a report.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkwr_field.h"

enum zkwr_style_type_t : long {
  ZKWR_PAGE_HEADER = 1,
  ZKWR_DEFAULT_COL_HEADER = 2,
  ZKWR_COL_HEADER = 3,
  ZKWR_DATA = 4,
  ZKWR_NEXT_PAGE_HEADER = 5
};

using zkwr_style_name_t = long;

class ZKFC_API ZKWR_Style {
 public:
  ZKWR_Style(zkwr_style_name_t name, zkwr_style_type_t type) : m_type(type), m_name(name) {}
  // Deletes the fields, last first.
  ~ZKWR_Style();
  ZKWR_Style(const ZKWR_Style&) = delete;
  ZKWR_Style& operator=(const ZKWR_Style&) = delete;

  zkwr_style_type_t Type() const { return m_type; }
  zkwr_style_name_t Name() const { return m_name; }
  long Field_count() const { return m_count; }
  long Field_length() const { return m_capacity; }
  ZKWR_Field** Fields() const { return m_fields; }
  long Is_col_header() const { return m_type == ZKWR_COL_HEADER; }
  long Is_default_col_header() const { return m_type == ZKWR_DEFAULT_COL_HEADER; }
  long Is_data() const { return m_type == ZKWR_DATA; }

  // The first field of the name; none: null, or with must_exist message 7058
  // (with the text of 7815) and ZKEX_Exception 7058.
  ZKWR_Field* Find_field(zkwr_field_name_t name, long must_exist) const;
  void Add_field(ZKWR_Field* field);
  // Removes the pointer (the field is not deleted); an unknown one is ignored.
  void Delete_field(ZKWR_Field* field);

 private:
  zkwr_style_type_t m_type;
  zkwr_style_name_t m_name;
  int32_t m_count = 0;
  int32_t m_capacity = 0;
  ZKWR_Field** m_fields = nullptr;
};

// Message 7058 with the text of message (7815 field, 7816 style) for the name "%02d"; throws.
[[noreturn]] ZKFC_API void zkwr_layout_error(unsigned long message, long name);
