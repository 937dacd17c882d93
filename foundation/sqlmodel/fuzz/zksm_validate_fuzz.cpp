// libFuzzer target: the validator's entry. The first byte chooses the
// statement's flags (rewrite rules, tolerated columns, alias qualifiers) and
// partial validation; the rest is SQL text, parsed and validated against a
// dictionary that answers by the names (some tables and columns exist, some
// names are stored functions). Validation ends with a result or a ZKSM_Error,
// never anything else; a statement it rewrote must be written into text that
// parses again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zksm_entity.h"
#include "zksm_sql.h"

namespace {

unsigned Hash(const std::string& s) {
  unsigned h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

class Dictionary : public ZKSM_Sql {
 public:
  Dictionary() = default;
  Dictionary(const Dictionary& other) = default;
  ZKSM_Sql* Clone() const override { return new Dictionary(*this); }
  long ValidateEntity(ZKSM_Entity* entity, ZKSM_Entity* table) override {
    if (!entity) return 0;
    const unsigned h = Hash(entity->Name().Text() + (table ? "." + table->Name().Text() : std::string()));
    if (entity->IsFunction()) return h % 5 == 0;
    return h % 4 != 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return -1;
  static const long kFlags[] = {0, 0x10, 0x20, 0x80, 0x90, 0xA0, 0x100, 0x180};
  const uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    Dictionary sql;
    sql.Flags(kFlags[choice & 7]);
    sql.PartialValidation((choice >> 3) & 1);
    sql.NoSignal((choice >> 4) & 1);
    sql.Statement(ZKST_String(text));
    bool parsed = true;
    try {
      sql.Parse(ZKST_String((choice & 0x20) ? "zkwk_req_dml" : "sql_statement"), 1);
    } catch (const ZKEX_Exception&) {
      parsed = false;
    }
    if (parsed) {
      bool valid = true;
      try {
        sql.Validate();
      } catch (const ZKSM_Error&) {
        valid = false;
      }
      if (valid && sql.Tree() && sql.QueryTree()->ChildCount()) {
        sql.Flags(sql.Flags() | 0x40);
        bool written = true;
        try {
          sql.Format();
        } catch (const ZKEX_Exception&) {
          written = false;  // a statement the formatter refuses is reported, not written
        }
        if (written && !sql.Statement().Text().empty()) {
          ZKSM_Sql again;
          again.Statement(sql.Statement());
          try {
            again.Parse(ZKST_String((choice & 0x20) ? "zkwk_req_dml" : "sql_statement"), 1);
          } catch (const ZKEX_Exception&) {
            __builtin_trap();  // a validated (perhaps rewritten) statement written into text that does not parse
          }
        }
      }
    }
  }
  ZKMM_Message::Purge();
  return 0;
}
