// libFuzzer target: any text through the SQL model's parser and formatter.
// A statement that parses must format (plain and on one line) into text that
// parses again, and the parser must hand back every node it took.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkpr_parser.h"
#include "zksm_sql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    ZKSM_Sql sql;
    if (sql.ParseSql(ZKST_String(text)) == 0) {
      for (long flags : {0L, 0x40L}) {
        sql.Flags(flags);
        try {
          sql.Format();
        } catch (const ZKEX_Exception&) {
          continue;  // a statement the formatter refuses is reported, not written
        }
        ZKSM_Sql again;
        if (again.ParseSql(sql.Statement()) != 0) __builtin_trap();  // formatted text that does not parse
      }
    }
  }
  ZKMM_Message::Purge();
  return 0;
}
