// One column of a cursor: its description, its buffers for a round trip of
// rows and their conversion into values.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/qmr804.h"
#include "zkdb_stream.h"

class ZKVA_BaseType;

class ZKDB_SelectItem {
 public:
  enum { ROWS = ZKDB_Stream::ROWS };
  ZKDB_SelectItem();
  ~ZKDB_SelectItem();
  ZKDB_SelectItem(const ZKDB_SelectItem&) = delete;
  ZKDB_SelectItem& operator=(const ZKDB_SelectItem&) = delete;

  int Describe(tw_cda* cda, int position);
  int UseArray(const ZKVA_BaseType& value) const;
  void Setup(ZKVA_BaseType& value, int rows);
  int Bind(tw_cda* cda, int position);
  // Converts one row into the value; false when a long read failed. The
  // common kinds are converted inline, the rest by CleanupOther.
  bool Cleanup(ZKVA_BaseType& value, tw_cda* cda, int column, int row);
  uint16_t ReturnCode(int row) const { return m_codes[row]; }
  const char* ReturnName() const { return m_name; }
  int DisplaySize() const { return m_display; }

 private:
  bool CleanupOther(ZKVA_BaseType& value, tw_cda* cda, int column, int row);

  uint16_t m_codes[ROWS];
  uint16_t m_lengths[ROWS];
  char m_name[40];
  int32_t m_nameLength = 39;
  int32_t m_size = 0;
  int32_t m_display = 0;
  int16_t m_serverType = 0;
  int16_t m_fetchType = TW_STRING;
  int16_t m_indicators[ROWS];
  std::vector<char> m_buffer;
  void* m_address = nullptr;
  int32_t m_elementSize = 0;
  // The value's kind as Setup found it, so that a row needs no virtual call
  // to learn it.
  enum class Kind : uint8_t { Text, Date, Number, Id, Binary, Float, Int };
  Kind m_kind = Kind::Int;
  // The day part "MM/DD/YYYY" of the last date read and its day count.
  char m_lastDay[10] = {};
  double m_lastDays = 0;
  bool m_haveDay = false;
};
