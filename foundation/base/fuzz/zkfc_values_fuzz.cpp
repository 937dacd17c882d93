// libFuzzer target: date and number texts as users and files give them.
// A text either reads or is refused with the library's exception; what reads
// (a possible date, a number) is written out and read back to the same value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zkdt_date.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkst_string.h"
#include "zkva_float.h"
#include "zkva_int.h"
#include "zkva_number.h"

namespace {

void Date(const ZKST_String& text, const ZKST_String& mask) {
  ZKDT_Date d;
  try {
    d = ZKDT_Date(text, mask);
  } catch (const ZKEX_Exception&) {
    return;
  }
  // A missing date, and an impossible one (such as a 25th hour, kept as an
  // invalid date), have no text to write.
  if (d.IsMissing() || d.OleDate().GetStatus() != COleDateTime::valid) return;
  ZKST_String out;
  d.String(out, ZKDT_Date::GetCDateMask());
  ZKDT_Date back;
  try {
    back = ZKDT_Date(out, ZKDT_Date::GetCDateScanMask());
  } catch (const ZKEX_Exception&) {
    __builtin_trap();  // a date written out that does not read back
  }
  if (back.Compare(d) != 0) __builtin_trap();
}

void Number(const ZKST_String& text) {
  ZKVA_Number n;
  try {
    n.Set(text);
  } catch (const ZKEX_Exception&) {
    return;
  }
  if (n.IsMissing()) return;
  ZKST_String out;
  n.String(out);
  ZKVA_Number back;
  try {
    back.Set(out);
  } catch (const ZKEX_Exception&) {
    __builtin_trap();
  }
  if (back.Compare(n) != 0) __builtin_trap();
}

template <class Value>
void Scalar(const ZKST_String& text) {
  Value v;
  try {
    v.Set(text);
  } catch (const ZKEX_Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 512) return -1;
  const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  const ZKST_String text(all);
  switch (data[0] % 4) {
    case 0:
      Date(text, ZKDT_Date::GetCDateScanMask());
      Date(text, ZKDT_Date::GetODateMask());
      break;
    case 1: {  // a mask of its own: the text up to the first '|', then the date
      const size_t bar = all.find('|');
      if (bar != std::string::npos) Date(ZKST_String(all.substr(bar + 1)), ZKST_String(all.substr(0, bar)));
      break;
    }
    case 2:
      Number(text);
      break;
    default:
      Scalar<ZKVA_Int>(text);
      Scalar<ZKVA_Float>(text);
      break;
  }
  ZKMM_Message::Purge();
  return 0;
}
