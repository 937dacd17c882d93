// One cursor of a statement: binds, column buffers, execution and fetching
// (500 rows a round trip when every column allows it).
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "zkli_list.h"
#include "zkst_string.h"

class ZKDB_Connection;
class ZKVA_BaseType;
class ZKDB_SelectItem;
// The database client's cursor stays inside the library.
struct tw_cda;

class ZKFC_API ZKDB_Stream {
 public:
  ZKDB_Stream(ZKDB_Connection& connection, const ZKST_String& text, ZKLI_List* binds, ZKLI_List* outputs,
              long owns_text, long named_binds);
  ~ZKDB_Stream();
  ZKDB_Stream(const ZKDB_Stream&) = delete;
  ZKDB_Stream& operator=(const ZKDB_Stream&) = delete;

  void OpenCursor();
  void Parse();
  void OpenParseBind();
  void BindParams();
  void BindReturnVars();
  void Exec();
  void Insert() { Exec(); }
  long Fetch();
  long FetchFirst();
  long FetchNext();
  void CloseCursor();
  [[noreturn]] void Error(long message);
  long IsArrayOperation() const { return m_array; }
  void IsArrayOperation(long on) { m_array = on ? 1 : 0; }
  // Rows a round trip when every column allows it.
  enum { ROWS = 500 };
  long ArraySize() const { return m_array ? ROWS : 1; }
  unsigned long RowsProcessedBySql() const;
  unsigned long RowsProcessedByZK() const { return m_handedOut; }
  void IncrRowsProcessedByZK() { ++m_handedOut; }
  // The row's place in the buffers of the round trip (by a constant: no division a row).
  long RowIndex() const { return m_array ? static_cast<long>(m_handedOut % ROWS) : 0; }
  long RowsToProcess() const;
  long CursorOpen() const { return m_open; }
  void SetBinds(ZKLI_List* binds) { m_binds = binds; }
  ZKDB_Connection& Connection() { return m_connection; }
  const ZKST_String& Text() const { return *m_text; }

 private:
  ZKDB_Connection& m_connection;
  std::unique_ptr<tw_cda> m_cda;
  const ZKST_String* m_text;
  ZKLI_List* m_outputs;
  std::vector<ZKDB_SelectItem*> m_items;
  ZKLI_List* m_binds;
  int32_t m_first = 1;
  int32_t m_open = 0;
  int32_t m_ownsText;
  unsigned long m_handedOut = 0;
  int32_t m_array = 0;
  int32_t m_named;
  bool m_ended = false;
  std::vector<ZKVA_BaseType*> m_values;  // the output list's values, in order
  std::vector<std::string> m_bindTexts;  // text forms of dates and numbers while bound
};
