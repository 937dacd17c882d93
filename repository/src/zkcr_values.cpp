/*
 * Carries values between the arguments of a rule engine call and typed value objects kept in a
 * list. MakeBinds copies argument values into new objects; MakeResults makes objects of the
 * matching types with starting values, and once these have been filled, Store writes them back to
 * the arguments. The kind recorded with each object tells Store which type to cast it to. Free
 * empties the list for another use.
 */
#include "zkcr_values.h"

#include <cctype>
#include <string>

#include "zkdt_date.h"
#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zkmm_message.h"
#include "zkst_string.h"
#include "zkva_float.h"
#include "zkva_int.h"
#include "zkva_rowid.h"

namespace zkcr {

void Fail(long number, std::initializer_list<std::string_view> inserts) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(number);
  for (std::string_view s : inserts) m->AddArg(ZKST_String(std::string(s)));
  m->Signal();
  ZKKB_Engine::Fatal_error(number);
}

// Accepts 1 to 128 ASCII characters, a letter first and then letters, digits, _, $ or #. "EMP_1$"
// passes; "1EMP", "A.B" and anything with a blank or a quote do not. The test against 0x80 keeps
// out letters that a locale might add.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 128 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || !(std::isalnum(u) || c == '_' || c == '$' || c == '#')) return false;
  }
  return true;
}

// Takes ownership of the value, which must come from new. The three containers grow together, so
// one index means the same entry in the values and the kinds.
void ValueList::Add(ZKVA_BaseType* value, int kind) {
  m_values.emplace_back(value);
  m_kinds.push_back(kind);
  m_list.Append(value);
}

void ValueList::MakeBinds(ZKKB_Link& link, long first, long count) {
  // A negative count means all arguments from first on: with 5 arguments and first 2, that is 2 to
  // 4. A count of 2 would stop at 3, and a count of 0 adds nothing.
  const long last = count < 0 ? link.Arg_count() - 1 : first + count - 1;
  for (long i = first; i <= last; ++i) {
    ZKKB_Var_c* v = link.Argument(i);
    const int kind = v->Datatype();
    switch (kind) {
      case ZKKB_INT_DT:
      case ZKKB_UINT_DT:
        Add(new ZKVA_Int(v->Int()), kind);
        break;
      case ZKKB_FLOAT_DT:
        Add(new ZKVA_Float(v->Float()), kind);
        break;
      case ZKKB_DATE_DT: {
        ZKST_String buffer;
        const ZKST_String text(v->String(buffer).Text());
        auto* d = new ZKDT_Date;
        // The date is added before it is set, so that the list already owns it should Set throw.
        Add(d, kind);
        d->Set(text);
        break;
      }
      case ZKKB_STRING_DT:
        Add(new ZKST_String(v->String().Text()), kind);
        break;
      case ZKKB_ROWID_DT: {
        auto* r = new ZKVA_RowId;
        *r = v->RowId();
        Add(r, kind);
        break;
      }
      case ZKKB_HASHID_DT: {
        auto* h = new ZKVA_HashId;
        *h = v->HashId();
        Add(h, kind);
        break;
      }
      default:
        Fail(8027, {v->Name().Text()});
    }
  }
}

void ValueList::MakeResults(ZKKB_Link& link, long first) {
  // The variable's current datatype decides the type of the object; its value is not read.
  for (long i = first; i < link.Arg_count(); ++i) {
    ZKKB_Var_c* v = link.Argument(i);
    const int kind = v->Datatype();
    switch (kind) {
      case ZKKB_INT_DT:
      case ZKKB_UINT_DT:
        Add(new ZKVA_Int(0), kind);
        break;
      case ZKKB_FLOAT_DT:
        Add(new ZKVA_Float(0.0), kind);
        break;
      case ZKKB_DATE_DT: {
        auto* d = new ZKDT_Date;
        Add(d, kind);
        d->Set(ZKDT_Date::CurrentTime());
        break;
      }
      case ZKKB_STRING_DT:
        Add(new ZKST_String, kind);
        break;
      case ZKKB_ROWID_DT:
        Add(new ZKVA_RowId, kind);
        break;
      case ZKKB_HASHID_DT:
        Add(new ZKVA_HashId, kind);
        break;
      default:
        Fail(8027, {v->Name().Text()});
    }
  }
}

void ValueList::Store(ZKKB_Link& link, long first) {
  // Entry k belongs to argument first + k, so first must be the index given to MakeResults, and
  // the list must hold nothing added before that call.
  for (size_t k = 0; k < m_values.size(); ++k) {
    ZKKB_Var_c* v = link.Argument(first + static_cast<long>(k));
    ZKVA_BaseType* value = m_values[k].get();
    switch (m_kinds[k]) {
      case ZKKB_INT_DT:
      case ZKKB_UINT_DT:
        v->Set(static_cast<int32_t>(static_cast<long>(*static_cast<ZKVA_Int*>(value))));
        break;
      case ZKKB_FLOAT_DT:
        v->Set(static_cast<double>(*static_cast<ZKVA_Float*>(value)));
        break;
      case ZKKB_DATE_DT:
        v->Set(*static_cast<ZKDT_Date*>(value));
        break;
      case ZKKB_STRING_DT:
        v->Set(*static_cast<ZKST_String*>(value));
        break;
      case ZKKB_ROWID_DT:
        v->Set(&static_cast<ZKVA_RowId*>(value)->Value());
        break;
      case ZKKB_HASHID_DT:
        v->Set(&static_cast<ZKVA_HashId*>(value)->Value());
        break;
      default:
        break;
    }
  }
}

void ValueList::Free() {
  // The list goes first, because it was given pointers to the objects that clearing m_values
  // destroys.
  m_list.Purge();
  m_values.clear();
  m_kinds.clear();
}

}  // namespace zkcr
