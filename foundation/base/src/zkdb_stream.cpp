#include "zkdb_stream.h"

#include <cstdint>
#include <cstring>

#include "plat/qmr804.h"
#include "zkdb_connection.h"
#include "zkdb_selectitem.h"
#include "zkdt_date.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkut_threadregistry.h"
#include "zkva_basetype.h"
#include "zkva_binary.h"

// ---- select items ----

ZKDB_SelectItem::ZKDB_SelectItem() {
  std::memset(m_codes, 0, sizeof m_codes);
  std::memset(m_lengths, 0, sizeof m_lengths);
  std::memset(m_indicators, 0, sizeof m_indicators);
  m_name[0] = '\0';
}

ZKDB_SelectItem::~ZKDB_SelectItem() = default;

int ZKDB_SelectItem::Describe(tw_cda* cda, int position) {
  m_nameLength = 39;
  short type = 0;
  int rc = twdescr(cda, position, &m_size, &type, m_name, &m_nameLength, &m_display, nullptr, nullptr, nullptr);
  m_serverType = type;
  m_name[rc == 0 && m_nameLength >= 0 && m_nameLength < 40 ? m_nameLength : 0] = '\0';
  return rc;
}

namespace {
// Room for a number's text: 40 digits with sign, point and exponent, or the
// 126 digits of the largest number written out, with its end.
constexpr int kNumberText = 160;
}  // namespace

int ZKDB_SelectItem::UseArray(const ZKVA_BaseType& v) const {
  switch (v.Datatype()) {
    case ZKVA_STRING: return m_display == 0 || m_display > 1024 ? 0 : 1;
    case ZKVA_ROWID:
    case ZKVA_HASHID:
    case ZKVA_BINARY: return 0;
    default: return 1;
  }
}

void ZKDB_SelectItem::Setup(ZKVA_BaseType& v, int rows) {
  switch (v.Datatype()) {
    case ZKVA_STRING: m_kind = Kind::Text; break;
    case ZKVA_DATE: m_kind = Kind::Date; break;
    case ZKVA_NUMBER: m_kind = Kind::Number; break;
    case ZKVA_ROWID:
    case ZKVA_HASHID: m_kind = Kind::Id; break;
    case ZKVA_BINARY: m_kind = Kind::Binary; break;
    case ZKVA_FLOAT: m_kind = Kind::Float; break;
    default: m_kind = Kind::Int; break;
  }
  auto own = [&](int element) {
    m_elementSize = element;
    m_buffer.assign(static_cast<size_t>(element) * rows, 0);
    m_address = m_buffer.data();
  };
  switch (v.Datatype()) {
    case ZKVA_STRING:
      if (m_serverType == TW_T_NUMBER) {
        // A number's text can be longer than its display size (every digit
        // of a long mantissa, or a large one written out in full).
        m_fetchType = TW_STRING;
        own(kNumberText);
      } else if (m_display != 0) {
        m_fetchType = TW_STRING;
        own(m_display + 1);
      } else {
        m_fetchType = TW_LONG;
        m_display = 1024;
        own(1025);
      }
      break;
    case ZKVA_DATE:
      m_fetchType = TW_STRING;
      own((m_display > 19 ? m_display : 19) + 1);
      break;
    case ZKVA_NUMBER:
      // Decimal numbers come as their text, so that no digit is lost.
      m_fetchType = TW_STRING;
      own(kNumberText);
      break;
    case ZKVA_ROWID:
    case ZKVA_HASHID:
      m_fetchType = v.Datatype() == ZKVA_ROWID ? TW_ROWID : TW_RAW;
      m_elementSize = static_cast<int32_t>(v.BufferSize());
      m_address = v.Data();
      break;
    case ZKVA_BINARY: {
      m_fetchType = TW_LONGRAW;
      if (m_display == 0) m_display = 1024;
      auto& b = static_cast<ZKVA_Binary&>(v);
      b.SetBufferSize(static_cast<unsigned long>(m_display));
      b.Clear();
      m_elementSize = static_cast<int32_t>(b.BufferSize());
      m_address = b.Data();
      break;
    }
    default:
      m_fetchType = TW_FLOAT;
      own(8);
      break;
  }
}

int ZKDB_SelectItem::Bind(tw_cda* cda, int position) {
  return twdefin(cda, position, m_address, m_elementSize, m_fetchType, -1, m_indicators, nullptr, -1, -1, m_lengths,
                 m_codes);
}

namespace {
// Reads the server's date form "MM/DD/YYYY HH24:MI:SS" digit by digit;
// false for any other text (which then takes the date's own parse). The day
// count of the last day read is kept: a column's dates often share their day.
bool FastDate(const char* t, char lastDay[10], double& lastDays, bool& haveDay, COleDateTime& out) {
  auto d2 = [&](int at, int& v) {
    if (t[at] < '0' || t[at] > '9' || t[at + 1] < '0' || t[at + 1] > '9') return false;
    v = (t[at] - '0') * 10 + (t[at + 1] - '0');
    return true;
  };
  int h, m, s;
  // The cell holds at least 20 bytes; the checks below find no end before 19.
  if (t[19] != '\0' || t[2] != '/' || t[5] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return false;
  if (!d2(11, h) || !d2(14, m) || !d2(17, s) || h > 23 || m > 59 || s > 59) return false;
  uint64_t day8, last8;
  uint16_t day2, last2;
  std::memcpy(&day8, t, 8);
  std::memcpy(&last8, lastDay, 8);
  std::memcpy(&day2, t + 8, 2);
  std::memcpy(&last2, lastDay + 8, 2);
  if (!haveDay || day8 != last8 || day2 != last2) {
    int M, D, Y1, Y2;
    if (!d2(0, M) || !d2(3, D) || !d2(6, Y1) || !d2(8, Y2)) return false;
    COleDateTime day;
    if (day.SetDate(Y1 * 100 + Y2, M, D) != 0) return false;
    std::memcpy(lastDay, t, 10);
    lastDays = day.m_dt;
    haveDay = true;
  }
  // As the date's own setting computes it from the day and the time.
  const double frac = (h * 3600 + m * 60 + s) / 86400.0;
  out.m_dt = lastDays >= 0 ? lastDays + frac : lastDays - frac;
  out.SetStatus(COleDateTime::valid);
  return true;
}

// The whole column of the current row, read in 8192-byte pieces.
bool ReadLong(tw_cda* cda, int position, std::string& out) {
  out.clear();
  out.reserve(8192);
  char piece[8192];
  for (int offset = 0;;) {
    unsigned got = 0;
    if (twflng(cda, position, piece, sizeof piece, TW_LONG, &got, offset) != 0) return cda->rc == TW_NULL;
    if (got == 0) return true;
    out.append(piece, got);
    offset += static_cast<int>(got);
  }
}
}  // namespace

// A text that fits its cell, a date in the server's form, a float and an
// integer; the rest (a long text, a number, binary data, ids) take
// CleanupOther, kept apart so that this stays small enough to inline.
[[gnu::always_inline]] inline bool ZKDB_SelectItem::Cleanup(ZKVA_BaseType& v, tw_cda* cda, int column, int row) {
  const char* cell = m_buffer.data() + static_cast<size_t>(row) * m_elementSize;
  const bool null = m_codes[row] == TW_NULL;
  switch (m_kind) {
    case Kind::Text: {
      if (m_fetchType == TW_LONG && m_codes[row] == TW_TRUNCATED) break;
      // The whole text, up to its end; the length returned spares measuring
      // it again when the cell's end is where it says.
      const unsigned length = m_lengths[row];
      auto& text = static_cast<ZKST_String&>(v);
      if (static_cast<int32_t>(length) < m_elementSize && cell[length] == '\0')
        text.CopyTerminated(cell, length);
      else
        text.Copy(cell);
      return true;
    }
    case Kind::Date: {
      COleDateTime d;
      if (null)
        v.SetMissing();
      else if (FastDate(cell, m_lastDay, m_lastDays, m_haveDay, d))
        static_cast<ZKDT_Date&>(v).SetOleDate(d);  // every date value is a ZKDT_Date
      else
        break;
      return true;
    }
    case Kind::Float: {
      double d;
      std::memcpy(&d, cell, 8);
      if (null || d > 3.4028235e38)
        v.SetMissing();
      else
        v.Set(d, "%.2f");
      return true;
    }
    case Kind::Int: {
      double d;
      std::memcpy(&d, cell, 8);
      // A null column is missing, not 0; so is a value out of range either way.
      if (null || d > 2147483647.0 || d < -2147483648.0)
        v.SetMissing();
      else
        v.Set(static_cast<long>(d), "%ld");
      return true;
    }
    default:
      break;
  }
  return CleanupOther(v, cda, column, row);
}

[[gnu::noinline]] bool ZKDB_SelectItem::CleanupOther(ZKVA_BaseType& v, tw_cda* cda, int column, int row) {
  const char* cell = m_buffer.empty() ? nullptr : m_buffer.data() + static_cast<size_t>(row) * m_elementSize;
  const bool null = m_codes[row] == TW_NULL;
  switch (m_kind) {
    case Kind::Text: {  // a long text longer than its cell
      std::string whole;
      if (!ReadLong(cda, column + 1, whole)) return false;
      v.Set(ZKST_String(std::move(whole)));
      return true;
    }
    case Kind::Date:  // a text of another form: the date's own parse
      v.Set(ZKST_String(cell));
      return true;
    case Kind::Number:
      if (null)
        v.SetMissing();
      else
        v.Set(ZKST_String(cell));
      return true;
    case Kind::Binary: {
      std::string whole;
      if (!ReadLong(cda, column + 1, whole)) return false;
      ZKVA_Binary tmp;
      tmp.SetBufferSize(whole.size() > 100 ? whole.size() : 100);
      tmp.Append(reinterpret_cast<const unsigned char*>(whole.data()), whole.size());
      v.Set(tmp);
      return true;
    }
    default:  // ids arrive in the value's own buffer
      return true;
  }
}

// ---- streams ----

ZKDB_Stream::ZKDB_Stream(ZKDB_Connection& connection, const ZKST_String& text, ZKLI_List* binds, ZKLI_List* outputs,
                         long owns_text, long named_binds)
    : m_connection(connection),
      m_cda(std::make_unique<tw_cda>()),
      m_text(owns_text ? new ZKST_String(text) : &text),
      m_outputs(outputs),
      m_binds(binds),
      m_ownsText(owns_text ? 1 : 0),
      m_named(named_binds ? 1 : 0) {
  if (outputs)
    for (long i = 0; i <= outputs->Count(); ++i) m_items.push_back(new ZKDB_SelectItem);
}

unsigned long ZKDB_Stream::RowsProcessedBySql() const { return m_cda->rpc; }

long ZKDB_Stream::RowsToProcess() const { return m_first ? 0 : m_cda->rpc > m_handedOut; }

ZKDB_Stream::~ZKDB_Stream() {
  if (m_open && ZKDB_Connection::IsCallingThreads(&m_connection)) {
    try {
      CloseCursor();
    } catch (...) {
    }
  } else if (m_open) {
    // Another thread's cursor is not touched: its memory only.
  }
  for (ZKDB_SelectItem* i : m_items) delete i;
  if (m_ownsText) delete m_text;
}

void ZKDB_Stream::OpenCursor() {
  if (twopen(m_cda.get(), m_connection.Lda(), nullptr, -1, -1, nullptr, -1) != 0) {
    m_connection.Lda()->rc = m_cda->rc;
    Error(7016);
  }
  m_open = 1;
}

void ZKDB_Stream::Parse() {
  if (twparse(m_cda.get(), m_text->c_str(), -1, 1, 2) != 0) Error(7016);
}

void ZKDB_Stream::OpenParseBind() {
  OpenCursor();
  Parse();
  if (m_binds) BindParams();
  if (m_outputs) BindReturnVars();
}

void ZKDB_Stream::BindParams() {
  m_bindTexts.assign(static_cast<size_t>(m_binds->Count()), std::string());
  for (long i = 0; i < m_binds->Count(); ++i) {
    auto* v = static_cast<ZKVA_BaseType*>((*m_binds)[i]);
    const void* data = nullptr;
    int size = 0, type = TW_INTEGER;
    short null = -1;
    const short* ind = nullptr;
    std::string& text = m_bindTexts[static_cast<size_t>(i)];
    switch (v->Datatype()) {
      case ZKVA_INT: type = TW_INTEGER; data = v->Data(); size = 4; break;
      case ZKVA_FLOAT: type = TW_FLOAT; data = v->Data(); size = 8; break;
      case ZKVA_STRING:
        type = TW_STRING;
        data = v->Data();
        size = static_cast<int>(v->DataSize()) + 1;
        break;
      case ZKVA_DATE: {
        // A date travels as a date, in the server's text form.
        type = TW_DATE;
        if (v->IsMissing()) {
          ind = &null;
          data = "";
        } else {
          ZKST_String t;
          static_cast<ZKDT_Date*>(v)->String(t, ZKDT_Date::GetCDateMask());
          text = t.Text();
          data = text.c_str();
          size = static_cast<int>(text.size()) + 1;
        }
        break;
      }
      case ZKVA_ROWID: type = TW_ROWID; data = v->Data(); size = 16; break;
      case ZKVA_HASHID: type = TW_RAW; data = v->Data(); size = 16; break;
      case ZKVA_BINARY: type = TW_LONGRAW; data = v->Data(); size = static_cast<int>(v->DataSize()); break;
      default: {
        // Decimal numbers and other kinds travel as their text; a decimal
        // number says so, so that the server keeps every digit of it.
        type = v->Datatype() == ZKVA_NUMBER ? TW_DECIMAL : TW_STRING;
        if (v->IsMissing()) {
          ind = &null;
          data = "";
        } else {
          ZKST_String t;
          v->String(t);
          text = t.Text();
          data = text.c_str();
          size = static_cast<int>(text.size()) + 1;
        }
        break;
      }
    }
    int rc;
    if (m_named)
      rc = twbndrv(m_cda.get(), v->VariableName().c_str(), -1, data, size, type, -1, ind, nullptr, -1, -1);
    else
      rc = twbndrn(m_cda.get(), static_cast<int>(i + 1), data, size, type, -1, ind, nullptr, -1, -1);
    // Only a value whose own bytes were bound is unlocked; dates and numbers
    // were bound through their text.
    if (!text.size() && !ind) v->Unlock();
    if (rc != 0) Error(7016);
  }
}

void ZKDB_Stream::BindReturnVars() {
  long count = m_outputs->Count();
  int p = 1;
  for (;; ++p) {
    if (m_items[static_cast<size_t>(p - 1 < count ? p - 1 : count)]->Describe(m_cda.get(), p) != 0) {
      if (m_cda->rc == TW_END_OF_SELECT) break;
      Error(7016);
    }
    if (p > count) {
      zkex_signal(7019);
      throw ZKEX_DatabaseException(7019);
    }
    if (m_array && !m_items[static_cast<size_t>(p - 1)]->UseArray(*static_cast<ZKVA_BaseType*>((*m_outputs)[p - 1])))
      m_array = 0;
  }
  if (p - 1 < count) {
    zkex_signal(7018);
    throw ZKEX_DatabaseException(7018);
  }
  m_values.clear();
  for (long i = 0; i < count; ++i) m_values.push_back(static_cast<ZKVA_BaseType*>((*m_outputs)[i]));
  for (long i = 0; i < count; ++i) {
    ZKDB_SelectItem* item = m_items[static_cast<size_t>(i)];
    item->Setup(*m_values[static_cast<size_t>(i)], static_cast<int>(ArraySize()));
    if (item->Bind(m_cda.get(), static_cast<int>(i + 1)) != 0) Error(7016);
  }
}

void ZKDB_Stream::Exec() {
  if (twexec(m_cda.get()) != 0) Error(7016);
}

long ZKDB_Stream::Fetch() {
  if (m_first || m_handedOut >= m_cda->rpc) {
    long r = m_first ? FetchFirst() : FetchNext();
    if (r == 7022) return 7022;
  }
  const long row = RowIndex();
  for (size_t i = 0; i < m_values.size(); ++i)
    if (!m_items[i]->Cleanup(*m_values[i], m_cda.get(), static_cast<int>(i), static_cast<int>(row))) Error(7016);
  ++m_handedOut;
  return 7083;
}

long ZKDB_Stream::FetchFirst() {
  m_first = 0;
  int rc = twexfet(m_cda.get(), static_cast<int>(ArraySize()), 0, 0);
  if (rc == 0) return 7083;
  if (rc == TW_NO_DATA) {
    m_ended = true;
    return m_handedOut >= m_cda->rpc ? 7022 : 7083;
  }
  Error(7016);
}

long ZKDB_Stream::FetchNext() {
  if (m_ended) return 7022;
  int rc = twfen(m_cda.get(), static_cast<int>(ArraySize()));
  if (rc == 0) return 7083;
  if (rc == TW_NO_DATA) {
    m_ended = true;
    return m_handedOut >= m_cda->rpc ? 7022 : 7083;
  }
  Error(7016);
}

void ZKDB_Stream::CloseCursor() {
  if (!m_open) return;
  m_open = 0;
  // Closed on a lost connection too: the server is gone, but the client's
  // cursor area still holds memory that only twclose gives back.
  twclose(m_cda.get());
}

void ZKDB_Stream::Error(long message) {
  const int code = m_cda->rc;
  if (!m_open) m_connection.Error(7012);
  if (code == TW_CANCELLED) {
    ZKUT_ThreadRegistry::SetCancelled(0);
    throw ZKEX_Warning(7011);
  }
  if (code == 449 || code == 1041 || code == 1092 || code == 3123 || code == 3113 || code == 1034 || code == 12203 ||
      code == 12547) {
    m_connection.Lda()->rc = static_cast<uint16_t>(code);
    m_connection.Error(7012);
  }
  char text[1000];
  if (m_outputs) {
    for (int row = 0; row < ZKDB_SelectItem::ROWS; ++row)
      for (long i = 0; i < m_outputs->Count(); ++i) {
        const ZKDB_SelectItem* item = m_items[static_cast<size_t>(i)];
        const int rc = item->ReturnCode(row);
        if (rc == 0 || rc == TW_NULL || rc == TW_TRUNCATED) continue;
        twerhms(m_connection.Lda(), rc, text, sizeof text);
        ZKMM_Message* m = ZKMM_Message::NewMessage(7017);
        m->AddArg(ZKST_String(item->ReturnName()));
        m->AddArg(static_cast<long>(rc));
        m->AddArg(ZKST_String(text));
        m->Signal();
      }
  }
  twerhms(m_connection.Lda(), code, text, sizeof text);
  ZKMM_Message* m = ZKMM_Message::NewMessage(message);
  m->AddArg(*m_text);
  m->AddArg(ZKST_String(text));
  throw ZKEX_DatabaseException(m->Signal(), static_cast<unsigned long>(code));
}
