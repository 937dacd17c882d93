// The built-in functions and statements the interpreter hands their node:
// text functions, tests, bit operators, remainder and shifts, mathematics,
// CONCAT, MIN and MAX, dates, settings, PRINTF and SPRINTF, SHELL, RELEASE.
#include <chrono>
#include <cmath>
#include <thread>

#include "zkdt_date.h"
#include "zkex_exception.h"
#include "zkex_cexception.h"
#include "zkfl_channel.h"
#include "zkkb_control.h"
#include "zkkb_execute.h"
#include "zkkb_rule.h"
#include "zkmm_message.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkut_workbench.h"

using zkkb::Child;
using zkkb::Eval;
using zkkb::Fail;
using zkkb::Held;

namespace {

using zkkb::Text_of;

// Characters of a text, each as its bytes.
std::vector<std::string> Characters(const ZKST_String& s) {
  std::vector<std::string> out;
  const unsigned long n = s.CharCount();
  out.reserve(n);
  for (unsigned long i = 0; i < n; ++i) out.emplace_back(static_cast<const char*>(s.GetAt(static_cast<long>(i))));
  return out;
}

// Splits the text at every occurrence of the separator, wherever it begins
// (not only at multiples of its length). Calls `token` for each token, at
// most `limit` times.
template <class F>
void Chunked_tokens(const ZKST_String& text, const ZKST_String& separator, long limit, F&& token) {
  // Both texts are compared character by character, so a separator cannot match in the middle of a
  // character's bytes.
  const std::vector<std::string> chars = Characters(text);
  const std::vector<std::string> sep = Characters(separator);
  const size_t k = sep.size();
  std::string current;
  long produced = 0;
  size_t i = 0;
  while (i < chars.size() && produced < limit) {
    // The length test keeps chars[i + j] in range near the end. With k equal to 0 nothing matches
    // and the whole text becomes one token.
    bool is_sep = k > 0 && i + k <= chars.size();
    for (size_t j = 0; is_sep && j < k; ++j) is_sep = chars[i + j] == sep[j];
    if (is_sep) {
      token(current);
      current.clear();
      ++produced;
      i += k;
      continue;
    }
    current += chars[i++];
  }
  // The text after the last separator is a token too, even when empty: "a,b," gives "a", "b" and
  // "". Once the limit is reached the rest is dropped, so "a,b,c" with limit 2 gives only "a" and
  // "b".
  if (produced < limit) token(current);
}

// Token_count and Tokenize call this before splitting, since an empty separator would match
// nowhere and quietly yield the whole text.
void Refuse_empty_separator(const ZKST_String& separator) {
  if (separator.IsNotEmpty()) return;
  ZKST_String what("separator");
  Fail(8110, {&what});
}

}  // namespace

// The operand is a message number, not a text. Like the other functions here, it hands its result
// to the caller through Push_arg.
void ZKKB_Engine::Get_text(zkpr_tree* n) {
  const long number = Integer(Child(n, 0));
  ZKKB_Var_c* s = Alloc_tmp_string();
  s->String().LoadMessage(static_cast<unsigned long>(number));
  Push_arg(s);
}

void ZKKB_Engine::Substring(zkpr_tree* n) {
  Held text(Eval(Child(n, 0)));
  const ZKST_String& t = zkkb::Own_text(text.get());
  const long start = Integer(Child(n, 1));
  const long count = Integer(Child(n, 2));
  const long length = static_cast<long>(t.CharCount());
  ZKST_String out;
  // Positions count characters from 0. A start outside the text or a count below 1 gives an empty
  // string rather than an error.
  if (start >= 0 && start < length && count > 0) {
    // Cuts the count at the end of the text: with length 5, start 3 and count 10, two characters
    // are taken.
    const long n_chars = start + count > length ? length - start : count;
    out = t.Mid(static_cast<unsigned long>(start), static_cast<unsigned long>(n_chars));
  }
  Push_arg(Alloc_tmp_string(out));
}

void ZKKB_Engine::Locate(zkpr_tree* n) {
  Held text(Eval(Child(n, 0)));
  Held pattern(Eval(Child(n, 1)));
  const ZKST_String& t = zkkb::Own_text(text.get());
  const ZKST_String& p = zkkb::Own_text(pattern.get());
  const size_t at = t.Text().find(p.Text());
  // find works on bytes, so its offset is turned into a character position to agree with
  // Substring. No match gives -1; an empty pattern matches at byte 0.
  const int32_t position = at == std::string::npos ? -1 : static_cast<int32_t>(t.CharOffset(at));
  Push_arg(Alloc_tmp_int(position));
}

void ZKKB_Engine::Token_count(zkpr_tree* n) {
  Held text(Eval(Child(n, 0)));
  Held separator(Eval(Child(n, 1)));
  const ZKST_String& t = zkkb::Own_text(text.get());
  const ZKST_String sep = Text_of(separator.get());
  Refuse_empty_separator(sep);
  int32_t tokens = 0;
  // The limit is the largest int32_t, so the counter cannot overflow. An empty text still counts
  // as one token, because the splitter emits the remainder.
  Chunked_tokens(t, sep, 0x7fffffff, [&](const std::string&) { ++tokens; });
  Push_arg(Alloc_tmp_int(tokens));
}

void ZKKB_Engine::Tokenize(zkpr_tree* n) {
  ZKKB_Var_c* array = Eval(Child(n, 0));
  // Keeps the array held while the text and the separator are evaluated and until its elements are
  // filled.
  Held keep(array);
  Held text(Eval(Child(n, 1)));
  Held separator(Eval(Child(n, 2)));
  const ZKST_String& t = zkkb::Own_text(text.get());
  const ZKST_String sep = Text_of(separator.get());
  Refuse_empty_separator(sep);
  // The array's size is the token limit, so surplus tokens never reach Element().
  const long elements = array->Array_elements();
  long i = 0;
  if (t.IsNotEmpty())
    Chunked_tokens(t, sep, elements, [&](const std::string& token) {
      // Element() selects the slot that the following Set() writes, so the two calls must stay
      // together and in this order.
      array->Element(static_cast<int32_t>(i++));
      array->Set(ZKST_String(token));
    });
  // Clears the elements that got no token, so none keeps a value from before: "a,b" into four
  // elements leaves "a", "b", "" and "".
  for (; i < elements; ++i) {
    array->Element(static_cast<int32_t>(i));
    array->Set(ZKST_String());
  }
}

void ZKKB_Engine::Get_string(zkpr_tree* n) {
  Held prompt(Eval(Child(n, 0)));
  const ZKST_String& p = zkkb::Own_text(prompt.get());
  ZKST_String line;
  // Without a channel no prompt is given and the result is an empty string.
  if (ZKFL_Channel::IsChannel()) ZKFL_Channel::GetLine(p, line);
  Push_arg(Alloc_tmp_string(line));
}

void ZKKB_Engine::IsMissing(zkpr_tree* n) {
  Held v(Eval(Child(n, 0)));
  Push_arg(zkkb::Truth(v->Is_missing() != 0));
}

void ZKKB_Engine::Is_statement(zkpr_tree* n, long kind) {
  Held v(Eval(Child(n, 0)));
  Push_arg(zkkb::Truth(v->Datatype() == kind));
}

void ZKKB_Engine::Sleep(zkpr_tree* n) {
  // Not wrapped in Held, because the operand itself is pushed back as the result. A value of 0 or
  // less does not wait.
  ZKKB_Var_c* v = Eval(Child(n, 0));
  const long seconds = v->Int();
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
  Push_arg(v);
}

// Serves both the plain operators and their assigning forms. The plain ones push a new unsigned
// temporary; the assigning ones write to the left operand and push nothing.
void ZKKB_Engine::Bit_operation(zkpr_tree* n) {
  Held t(Alloc_tmp_uint());
  {
    // The right operand is evaluated first and released before the left one is touched. Operands
    // with side effects depend on this order.
    Held right(Eval(Child(n, 1)));
    t->Set(right.get());
  }
  const uint32_t b = t->Uint();
  ZKKB_Var_c* q = Eval(Child(n, 0));
  Held left(q);
  // The temporary is used again to convert the left operand, which is possible only because the
  // right value is already saved in b.
  t->Set(q);
  const uint32_t a = t->Uint();
  uint32_t r = 0;
  // The default takes the exclusive or in both forms. For 6 and 3 the three results are 7, 2 and
  // 5.
  switch (n->type) {
    case KBN_BIT_OR:
    case KBN_OR_ASSIGN: r = a | b; break;
    case KBN_BIT_AND:
    case KBN_AND_ASSIGN: r = a & b; break;
    default: r = a ^ b; break;
  }
  t->Set(r);
  if (n->type == KBN_BIT_OR || n->type == KBN_BIT_AND || n->type == KBN_BIT_XOR) {
    Push_arg(t.Take());
    return;
  }
  // The target converts the unsigned result to its own kind: an integer
  // takes the bits as they are.
  if (q->Is_int())
    q->Set(static_cast<int32_t>(r));
  else
    q->Set(t.get());
}

void ZKKB_Engine::Release(zkpr_tree* n) {
  const ZKST_String name = zkkb::Leaf_text(Child(n, 0));
  ZKST_String rule(zkkb::Rule_name());
  if (n->type == KBN_RELEASE_TYPEDEF) {
    // Typedefs are looked up on their own, so the checks for permanent variables and call frames
    // below do not apply to them.
    ZKKB_Var_c* t = Locate_typedef(name);
    if (!t) Fail(8019, {&name, &rule});
    delete t;
    return;
  }
  ZKKB_Var_c* v = Locate_variable(name, nullptr);
  if (!v) Fail(8007, {&name, &rule});
  // The engine keeps pointers to its built-in variables: they stay.
  if (v->Is_permanent()) Fail(8111, {&name});
  // The current call frame holds plain pointers to its variables. Local slots are set to null
  // before the delete so that they do not dangle; a variable passed as an argument is refused
  // instead.
  if (m_fp >= 0 && m_call_frames) {
    zkkb_frame_s& f = m_call_frames[m_fp];
    for (int16_t i = 0; i < f.local_count; ++i)
      if (f.locals[i] == v) f.locals[i] = nullptr;
    for (int16_t i = 0; i < f.argument_count; ++i)
      if (f.arguments[i].variable == v) Fail(8111, {&name});
  }
  delete v;
}

// ---- operators and functions with their own rules ----

void ZKKB_Engine::In_clause(zkpr_tree* n) {
  Held tested(zkkb::Eval(Child(n, 0)));
  bool found = false;
  // The tested value's kind decides how every comparison is made: each list value is read as that
  // kind, whatever its own. Kinds other than these four go to Invalid().
  const zkkb_dt_e kind = tested->Datatype();
  if (kind != ZKKB_INT_DT && kind != ZKKB_UINT_DT && kind != ZKKB_FLOAT_DT && kind != ZKKB_STRING_DT)
    tested->Invalid();
  // The search stops at the first match, so later list entries are not evaluated and their side
  // effects do not happen.
  for (uint16_t i = 1; i < n->count && !found; ++i) {
    Held e(Eval(n->u.child[i]));
    switch (kind) {
      case ZKKB_INT_DT: found = tested->Int() == e->Int(); break;
      case ZKKB_UINT_DT: found = tested->Uint() == e->Uint(); break;
      case ZKKB_FLOAT_DT: found = tested->Float() == e->Float(); break;
      default: found = tested->String().Text() == Text_of(e.get()).Text(); break;
    }
  }
  Push_arg(zkkb::Truth(found));
}

void ZKKB_Engine::Mod(zkpr_tree* n) {
  if (n->type == KBN_MOD_ASSIGN) {
    // In the assigning form the right side is evaluated before the target.
    ZKKB_Var_c* v = Eval(Child(n, 1));
    Held value(v->Is_temp() || v->Is_struct() ? v : v->Alias());
    Held target(Eval(Child(n, 0)));
    if (!target->Is_int() && !target->Is_uint()) target->Invalid();
    bool failed = false;
    try {
      // The zero test reads the value as the target's kind, the one the remainder is taken in.
      if (target->Is_int() ? value->Int() == 0 : value->Uint() == 0u)
        failed = true;
      else
        target->Mod(value.get());
    } catch (const ZKEX_CException&) {
      failed = true;
    }
    if (failed) {
      // Messages left by a caught exception are purged first, so that 8011 is raised afterwards
      // and is not purged with them. A zero divisor and a caught exception end in the same error.
      ZKMM_Message::Purge();
      Fail(8011, {});
    }
    return;
  }
  Held a(Eval(Child(n, 0)));
  Held b(Eval(Child(n, 1)));
  if (a->Is_int()) {
    // The left operand's kind sets the kind of the result. The sign follows the dividend, so -7
    // and 3 give -1.
    const int32_t x = a->Int(), y = b->Int();
    if (y == 0) Fail(8011, {});
    // INT_MIN % -1 faults on the processor: its remainder is 0.
    Push_arg(Alloc_tmp_int(y == -1 ? 0 : x % y));
  } else if (a->Is_uint()) {
    const uint32_t x = a->Uint(), y = b->Uint();
    if (y == 0) Fail(8011, {});
    Push_arg(Alloc_tmp_uint(x % y));
  } else {
    a->Invalid();
  }
}

namespace {

void Shift(zkpr_tree* n, bool left) {
  Held a(Eval(Child(n, 0)));
  Held b(Eval(Child(n, 1)));
  if (a->Is_int()) {
    const int32_t x = a->Int();
    // C++ leaves shifts by 32 or more undefined for 32-bit values, so the count is taken modulo
    // 32: 33 shifts by 1, and -1, read as unsigned, by 31.
    const uint32_t count = static_cast<uint32_t>(b->Int()) % 32u;
    // The left shift goes through unsigned to avoid shifting a negative signed value. The right
    // shift keeps the sign: -8 by 1 gives -4.
    const int32_t r = left ? static_cast<int32_t>(static_cast<uint32_t>(x) << count) : (x >> count);
    ZKKB_Engine::Push_arg(ZKKB_Engine::Alloc_tmp_int(r));
  } else if (a->Is_uint() || a->Is_float()) {
    // Float operands are shifted as unsigned integers, and zeros come in from the left on a right
    // shift.
    const uint32_t x = a->Uint();
    const uint32_t count = b->Uint() % 32u;
    const uint32_t r = left ? x << count : x >> count;
    // The temporary has the left operand's kind, so a shifted float gives a float again.
    ZKKB_Var_c* t = ZKKB_Engine::Alloc_tmp_var(a->Datatype());
    t->Set(r);
    ZKKB_Engine::Push_arg(t);
  } else {
    a->Invalid();
  }
}

}  // namespace

void ZKKB_Engine::Shift_left(zkpr_tree* n) { Shift(n, true); }
void ZKKB_Engine::Shift_right(zkpr_tree* n) { Shift(n, false); }

void ZKKB_Engine::Power(zkpr_tree* n) {
  Held a(Eval(Child(n, 0)));
  Held b(Eval(Child(n, 1)));
  // The fraction is cut off toward zero, so 2 to the power -1 gives 0.
  const double r = std::trunc(std::pow(a->Float(), b->Float()));
  int32_t value = 0;
  // Checked before the cast, since converting a double outside int32_t's range is undefined. 2 to
  // the power 31 is one too large and fails, as do infinities and NaN.
  if (std::isfinite(r) && r >= -2147483648.0 && r <= 2147483647.0) {
    value = static_cast<int32_t>(r);
  } else {
    ZKST_String limit("2147483647");
    Fail(8042, {&limit});
  }
  Push_arg(Alloc_tmp_int(value));
}

void ZKKB_Engine::Math_operations(zkpr_tree* n) {
  Held v(Eval(Child(n, 0)));
  const double x = v->Float();
  double r = 0;
  // LOG is the base 10 logarithm and LN the natural one: LOG of 100 is 2. The default is the
  // square root.
  switch (n->type) {
    case KBN_ABS: r = std::fabs(x); break;
    case KBN_LOG: r = std::log10(x); break;
    case KBN_LN: r = std::log(x); break;
    case KBN_EXP: r = std::exp(x); break;
    default: r = std::sqrt(x); break;
  }
  Push_arg(Alloc_tmp_float(r));
}

// Joins the children from index `from` on, so a caller can skip leading ones. The result is
// returned rather than pushed, and the caller takes over the temporary.
ZKKB_Var_c* ZKKB_Engine::Concat(zkpr_tree* n, long from) {
  Held out(Alloc_tmp_string());
  ZKST_String& text = out->String();
  for (uint16_t i = static_cast<uint16_t>(from); i < n->count; ++i) {
    Held v(Eval(n->u.child[i]));
    ZKST_String converted;
    text += v->String(converted);  // a string's own text, not a copy of it
  }
  return out.Take();
}

void ZKKB_Engine::Min_max(zkpr_tree* n) {
  const bool is_max = n->type == KBN_MAX;
  if (n->count == 0) {
    Push_arg(Alloc_tmp_int(0));
    return;
  }
  Held first(Eval(Child(n, 0)));
  // The first operand fixes the kind of the result and of each comparison. Without operands the
  // result is the integer 0.
  const zkkb_dt_e kind = first->Datatype();
  Held result(Alloc_tmp_var(kind));
  if (!result.get()) first->Invalid();
  const bool comparable =
      kind == ZKKB_INT_DT || kind == ZKKB_UINT_DT || kind == ZKKB_FLOAT_DT || kind == ZKKB_STRING_DT;
  if (comparable) result->Set(first.get());
  // The result already has its own copy of the value, so the first operand is released before the
  // others are evaluated.
  first.Reset(nullptr);
  for (uint16_t i = 1; i < n->count; ++i) {
    Held v(Eval(n->u.child[i]));
    if (!comparable) continue;
    bool take = false;
    switch (kind) {
      case ZKKB_INT_DT: take = is_max ? v->Int() > result->Int() : v->Int() < result->Int(); break;
      case ZKKB_UINT_DT: take = is_max ? v->Uint() > result->Uint() : v->Uint() < result->Uint(); break;
      case ZKKB_FLOAT_DT: take = is_max ? v->Float() > result->Float() : v->Float() < result->Float(); break;
      default: {
        // Texts compare byte by byte, not as numbers: the larger of "9" and "10" is "9", whereas
        // with integers it is 10.
        const int c = Text_of(v.get()).Text().compare(result->String().Text());
        take = is_max ? c > 0 : c < 0;
        break;
      }
    }
    // The comparisons are strict, so on a tie the earlier value stays.
    if (take) result->Set(v.get());
  }
  Push_arg(result.Take());
}

void ZKKB_Engine::MaxText(zkpr_tree* n) {
  int32_t longest = 0;
  for (uint16_t i = 0; i < n->count; ++i) {
    // Operands are message numbers; the result is the length in characters of the longest message
    // text, or 0 without operands.
    const long number = Integer(n->u.child[i]);
    ZKST_String text;
    text.LoadMessage(static_cast<unsigned long>(number));
    const auto length = static_cast<int32_t>(text.CharCount());
    if (length > longest) longest = length;
  }
  Push_arg(Alloc_tmp_int(longest));
}

void ZKKB_Engine::Format_date(zkpr_tree* n) {
  Held format(Eval(Child(n, 0)));
  const ZKST_String f = Text_of(format.get());
  ZKDT_Date working;
  {
    Held date(Eval(Child(n, 1)));
    if (!date->Is_date()) date->Invalid();
    // The date is copied out so that the operand can be released before formatting.
    date->Date(working);
  }
  // Format() returns a string the caller must delete, hence the unique_ptr; a null result becomes
  // an empty string.
  std::unique_ptr<ZKST_String> text(working.Format(f));
  Push_arg(Alloc_tmp_string(text ? *text : ZKST_String()));
}

void ZKKB_Engine::Variable_exists(zkpr_tree* n) {
  // An evaluation that throws may leave arguments on the stack. The depth noted here lets the
  // handler pop and free just those, so the caller finds the stack as it was.
  const long depth = Arg_depth();
  bool exists = false;
  try {
    Held v(Eval(Child(n, 0)));
    exists = true;
  } catch (const ZKEX_Exception&) {
    while (Arg_depth() > depth) Pop_arg()->Deallocate_tmp();
    // A missing variable is an answer here, not an error, so the messages of the failed evaluation
    // are purged.
    ZKMM_Message::Purge();
  }
  Push_arg(zkkb::Truth(exists));
}

void ZKKB_Engine::Procedure_exists(zkpr_tree* n) {
  ZKST_String name;
  // The name is taken from the node itself, without evaluating it, and the procedure is looked up
  // but not run.
  Extract_rule_name(name, Child(n, 0));
  Push_arg(zkkb::Truth(Rules().Find(0, 0, name) != nullptr));
}

void ZKKB_Engine::Getenv(zkpr_tree* n, long path) {
  Held name(Eval(Child(n, 0)));
  const ZKST_String& setting = zkkb::Own_text(name.get());
  ZKST_String value;
  if (path)
    ZKUT_Workbench::Getpath(setting, value, ZKST_String("-999"));
  else
    ZKUT_Workbench::Getenv(setting, value, ZKST_String("-999"));
  Push_arg(Alloc_tmp_string(value));
}

void ZKKB_Engine::Printf_emul(zkpr_tree* n) {
  // The limit counts all children, including the message and, for SPRINTF, the target.
  if (n->count > 20) {
    ZKST_String what("printf"), low("1"), high("20");
    Fail(8047, {&what, &low, &high});
  }
  const bool to_string = n->type == KBN_SPRINTF;
  // Walks the children in order: SPRINTF has target, message, inserts; PRINTF starts with the
  // message.
  uint16_t next = 0;
  Held target;
  if (to_string) {
    target.Reset(Eval(Child(n, next++)));
    if (!target->Is_string()) {
      ZKST_String name = zkkb::Full_name(target.get());
      ZKST_String rule(zkkb::Rule_name());
      Fail(8012, {&name, &rule});
    }
  }
  Held message(Eval(Child(n, next++)));
  ZKST_String inserts[5];
  int filled = 0;
  for (; next < n->count; ++next) {
    Held v(Eval(n->u.child[next]));
    ZKST_String text;
    switch (v->Datatype()) {
      case ZKKB_INT_DT: text.Set(static_cast<long>(v->Int()), "%ld"); break;
      case ZKKB_UINT_DT: text.Set(static_cast<unsigned long>(v->Uint()), "%lu"); break;
      case ZKKB_FLOAT_DT: text.Set(v->Float(), "%.2f"); break;
      // The continue belongs to the for loop: a struct is passed over and uses up no insert.
      case ZKKB_STRUCT_DT: continue;
      case ZKKB_PTR_DT:
      case ZKKB_HANDLE_DT:
      case ZKKB_ARRAY_DT: v->Invalid();
      default: text = Text_of(v.get()); break;
    }
    // There are five inserts. Each value after the fifth overwrites the last one, so 1 to 7 leave
    // 1, 2, 3, 4 and 7.
    inserts[filled < 5 ? filled : 4] = text;
    if (filled < 5) ++filled;
  }
  const ZKST_Arg a1(inserts[0]), a2(inserts[1]), a3(inserts[2]), a4(inserts[3]), a5(inserts[4]);
  ZKST_String out;
  // A numeric message is a message number; otherwise its text is the format itself.
  if (message->Is_numeric())
    out.Format(static_cast<unsigned long>(message->Int()), a1, a2, a3, a4, a5);
  else
    out.Format(Text_of(message.get()), a1, a2, a3, a4, a5);
  // PRINTF passes the finished text as an insert of "%1", so that it is not itself used as a
  // format.
  if (to_string)
    target->String() = out;
  else
    ZKFL_Channel::Printf(ZKST_String("%1"), ZKST_Arg(out));
}

void ZKKB_Engine::Shell(zkpr_tree* n) {
  ZKST_String command;
  {
    Held v(Eval(Child(n, 0)));
    command = Text_of(v.get());
  }
  // Running a command through /bin/sh is this statement's job. The log
  // names the program only: the rest of the line may hold a secret.
  const std::string& t = command.Text();
  // Picks out the first word: "  ls -l" gives start 2, end 4 and "ls". A command of blanks only
  // gives an empty program name, and for a single word the cut runs to the end.
  const size_t start = t.find_first_not_of(" \t");
  const size_t end = start == std::string::npos ? start : t.find_first_of(" \t", start);
  const ZKST_String program(start == std::string::npos ? std::string() : t.substr(start, end - start));
  ZKST_String bytes;
  bytes.Set(static_cast<long>(t.size()), "%ld");
  // Only the log entry depends on a current workbench; the command is spawned either way.
  if (ZKUT_Workbench::Exists() && ZKUT_Workbench::Current())
    ZKUT_Workbench::PrintToLog(ZKST_String("SHELL: %1 (%2 bytes)"), ZKST_Arg(program), ZKST_Arg(bytes));
  ZKFL_Channel::Spawn(command);
}
