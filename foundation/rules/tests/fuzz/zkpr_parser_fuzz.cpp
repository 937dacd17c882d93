// libFuzzer target: any bytes through the kbl parser, with and without an
// error callback that goes on, must end without a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../kbl_lexis.h"
#include "zkmm_message.h"
#include "zkpr_parser_kbl.h"

namespace {

class Go_on : public ZKPR_ErrorCallback {
 public:
  ZKPR_ErrorCallback* Clone() const override { return new Go_on(*this); }
  long ProcessError(long, std::string&) override { return ZKPR_STATUS_OK; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int pass = 0; pass < 2; ++pass) {
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    if (pass) {
      p.Error_cb(Go_on());
      p.Set_abbreviations();
      p.Set_remarks();
      p.Set_hints();
    }
    p.Input_buffer(text);
    try {
      p.Parse();
    } catch (const ZKEX_Exception&) {
    }
  }
  ZKMM_Message::Purge();  // the syntax errors' messages
  if (ZKPR_Parser::Pool_free() != 500) __builtin_trap();  // a node was not returned
  return 0;
}
