// The conversions between rule-language variables and the database layer's
// typed values that the db:: and repos:: built-ins share, and the checks on
// names that become part of a statement.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "zkkb_link.h"
#include "zkli_list.h"
#include "zkva_basetype.h"

namespace zkcr {

// Values made by the package for one statement: the list the layer reads
// (entries referring to the values) and the values themselves with the
// variable kind each came from.
class ValueList {
 public:
  ValueList() : m_list(ZKLI_REFERENCE) {}
  ValueList(const ValueList&) = delete;
  ValueList& operator=(const ValueList&) = delete;
  ~ValueList() { Free(); }

  ZKLI_List* List() { return &m_list; }
  long Count() const { return static_cast<long>(m_values.size()); }
  // Bind values of arguments first .. first + count - 1 (count -1: to the last).
  void MakeBinds(ZKKB_Link& link, long first, long count);
  // One empty result value per argument from first on.
  void MakeResults(ZKKB_Link& link, long first);
  // The k-th value into argument first + k.
  void Store(ZKKB_Link& link, long first);
  // Deletes the values and empties the list.
  void Free();

 private:
  void Add(ZKVA_BaseType* value, int kind);
  ZKLI_List m_list;
  std::vector<std::unique_ptr<ZKVA_BaseType>> m_values;
  std::vector<int> m_kinds;
};

// A name that can stand in a statement as it is: an ASCII letter, then
// letters, digits, "_", "$" or "#", at most 128 bytes.
bool IsPlainName(std::string_view name);

// Signals the message with the texts as its inserts and ends the call with
// an engine fatal error.
[[noreturn]] void Fail(long number, std::initializer_list<std::string_view> inserts);

}  // namespace zkcr
