/*
 * Runs SQL on a session's server and keeps typed blobs in KYB_BLOBS through the same statements.
 * After SetSQLText, either DoSQL scans and runs the text at once, or Parse, the Set calls, Bind
 * and Execute follow in that order. Both ways, and GetLongData, end in Run, which picks the
 * handler for the text and can keep a query's rows for GetData. The blob functions set own_, so
 * their SQL skips the privilege and schema check made on a user's text.
 */
#include "plat/sql/cowubstmt.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "plat/server/catalogpackage.h"
#include "plat/server/sequence.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/statementcheck.h"
#include "plat/sql/adminstatement.h"


using plat::srv::Rows;
using plat::srv::ServerError;

namespace {

// The distinct ":name" placeholders of a text, outside literals and quoted
// names, in the order they first appear.
std::vector<std::string> Placeholders(const std::string& t) {
  std::vector<std::string> out;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    // Jumps to the closing quote, or past the end if there is none. Doubled quotes need no case of
    // their own: in 'it''s :x' the second quote closes and the third opens again, so :x stays
    // hidden.
    if (c == '\'' || c == '"') {
      size_t e = t.find(c, i + 1);
      i = e == std::string::npos ? t.size() : e;
      continue;
    }
    if (c == '-' && i + 1 < t.size() && t[i + 1] == '-') {
      size_t e = t.find('\n', i);
      i = e == std::string::npos ? t.size() : e;
      continue;
    }
    if (c != ':' || i + 1 >= t.size()) continue;
    size_t j = i + 1;
    while (j < t.size() && (std::isalnum(static_cast<unsigned char>(t[j])) || t[j] == '_')) ++j;
    if (j == i + 1) continue;
    // The name keeps its colon. In "a = :id" i is 4 and j stops at 7; i is then set to 6 so that
    // the loop's ++i lands on 7.
    std::string name = t.substr(i, j - i);
    bool seen = false;
    for (const std::string& n : out) seen = seen || n == name;
    if (!seen) out.push_back(std::move(name));
    i = j - 1;
  }
  return out;
}

std::string TrimUpper(const std::string& t) {
  size_t b = 0, e = t.size();
  while (b < e && std::isspace(static_cast<unsigned char>(t[b]))) ++b;
  while (e > b && (std::isspace(static_cast<unsigned char>(t[e - 1])) || t[e - 1] == ';')) --e;
  std::string out = t.substr(b, e - b);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// FNV-1a over the blob's bytes: the checksum kept beside each blob.
int64_t Checksum(const unsigned char* p, size_t n) {
  // StoreBlob writes this sum as decimal text and LoadBlob compares that text, so changing a
  // constant or the signed result would make blobs already stored read as damaged.
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return static_cast<int64_t>(h);
}

bool BlobTypeOk(short type) { return type >= 11 && type <= 13; }

}  // namespace

// Values belong to one text: those set before this call are dropped, and new ones are refused
// until the placeholders have been found again, as Parse does.
void CoWubStmt::SetSQLText(const std::string& text) {
  text_ = text;
  parsed_ = false;
  placeholders_.clear();
  binds_.clear();
  data_.reset();
}

// The result is 1 in every case, so a caller can record a failure and return in one step.
short CoWubStmt::Fail(int number, const std::string& text) {
  errCode_ = 1;
  errNumber_ = static_cast<short>(number);
  errText_ = text;
  if (session_) session_->SetError(1, errNumber_, text);
  return 1;
}

// Callers ask either for keepRows, which leaves a query's rows in data_, or for a target of their
// own. Rows not yet fetched from an earlier run are dropped first, even if this run fails.
short CoWubStmt::Run(bool keepRows, Rows* rows) {
  data_.reset();
  if (!session_ || !session_->Server())
    return Fail(3114, plat::srv::ErrorText(3114, "not connected to the server"));
  plat::srv::ServerSession& s = *session_->Server();
  std::vector<plat::srv::Bind> binds;
  for (size_t i = 0; i < placeholders_.size() && i < binds_.size(); ++i) {
    // A slot without a value is left out, not sent as empty text. Bind refuses such gaps, but
    // DoSQL and GetLongData come here without that check.
    if (!binds_[i].set) continue;
    binds.push_back(binds_[i].raw ? plat::srv::Bind::Blob(placeholders_[i], binds_[i].bytes)
                                  : plat::srv::Bind::Text(placeholders_[i], binds_[i].bytes));
  }
  const std::string shown = plat::srv::MaskSecrets(text_);
  size_t entry = 0;
  try {
    entry = s.Announce("", shown, nullptr, false);
    // Transaction ends sent as statements; with nothing pending they succeed.
    const std::string head = TrimUpper(text_);
    // The whole text must match, with one blank before WORK. "ROLLBACK TO x" is therefore not a
    // transaction end and goes on to the branches below.
    const bool end = head == "COMMIT" || head == "ROLLBACK" || head == "COMMIT WORK" || head == "ROLLBACK WORK";
    if (end) {
      if (s.db().InTransaction()) {
        if (head.rfind("COMMIT", 0) == 0)
          s.db().Commit();
        else
          s.db().Rollback();
      }
    } else if (plat::srv::IsCatalogBlock(text_)) {
      // A block of the recovery catalog's package: the server's interpreter runs it.
      plat::srv::RunCatalogBlock(s.db(), text_);
    } else if (!own_ && plat::srv::IsSequenceStatement(text_)) {
      // A sequence statement: the server keeps its sequences in the dictionary.
      plat::srv::RunSequenceStatement(s.db().Connection(), s, text_);
    } else if (!plat::sql::RunAdminStatement(s, text_)) {
      // Only this branch can yield rows. After any other, data_ stays empty and GetLongData
      // answers 1403.
      Rows local;
      if (own_) {
        s.db().Execute(text_, binds.data(), binds.size(), rows ? rows : &local);
      } else {
        // The user's own text: within the user's privileges and schema.
        plat::srv::StatementCheck& check = s.db().Check();
        plat::srv::StatementCheck::Scope scope(check, s, text_);
        s.db().Execute(check.Resolve(text_), binds.data(), binds.size(), rows ? rows : &local);
        // What a definition made, altered or dropped is the dictionary's too.
        if (check.HasDefinitions()) check.RecordDefinitions();
      }
      if (keepRows && local.columns > 0) data_ = std::make_unique<QveDataSet>(std::move(local));
    }
    s.Completed(entry, 0);
  } catch (const ServerError& e) {
    s.Completed(entry, e.number());
    return Fail(e.number(), e.what());
  } catch (const std::exception& e) {
    return Fail(0, e.what());
  }
  errCode_ = 0;
  errNumber_ = 0;
  errText_.clear();
  return 0;
}

short CoWubStmt::DoSQL() {
  placeholders_ = Placeholders(text_);
  // The list grows but is never cleared here, so values set after an earlier Parse of this text
  // are used again.
  if (binds_.size() < placeholders_.size()) binds_.resize(placeholders_.size());
  return Run(true, nullptr);
}

void CoWubStmt::GetError(short* code, short* serverError, std::string* text) const {
  if (code) *code = errCode_;
  if (serverError) *serverError = errNumber_;
  if (text) *text = errText_;
}

// Ownership passes to the caller, and a second call gives null until another run has kept rows.
QveDataSet* CoWubStmt::GetData() { return data_.release(); }

// Copies the first cell of the first row, cut at count bytes, into a zero-filled block one byte
// longer. With count 10 and a 4-byte value the caller gets those 4 bytes and 7 zeros. The block
// comes from calloc, so the caller must release it with free.
short CoWubStmt::GetLongData(long count, unsigned char** buffer) {
  if (buffer) *buffer = nullptr;
  if (count < 0) return Fail(1, plat::srv::ErrorText(1, "a negative byte count"));
  placeholders_ = Placeholders(text_);
  if (binds_.size() < placeholders_.size()) binds_.resize(placeholders_.size());
  Rows rows;
  if (Run(false, &rows) != 0) return 1;
  if (rows.count() == 0 || rows.columns == 0) return Fail(1403, plat::srv::ErrorText(1403, "no data found"));
  const std::string& v = rows.at(0, 0);
  auto* out = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(count) + 1, 1));
  if (!out) return Fail(4030, plat::srv::ErrorText(4030, "out of memory"));
  std::memcpy(out, v.data(), std::min(v.size(), static_cast<size_t>(count)));
  if (buffer)
    *buffer = out;
  else
    std::free(out);
  return 0;
}

short CoWubStmt::Parse() {
  placeholders_ = Placeholders(text_);
  // Unlike DoSQL, this empties every slot, so the Set calls must come after Parse.
  binds_.assign(placeholders_.size(), {});
  if (!session_ || !session_->Server())
    return Fail(3114, plat::srv::ErrorText(3114, "not connected to the server"));
  try {
    plat::srv::ServerSession& s = *session_->Server();
    // An administration statement is not prepared here, so an error in it shows only when it runs.
    if (own_) {
      s.db().Prepare(text_);
    } else if (!plat::sql::IsAdminStatement(text_)) {
      plat::srv::StatementCheck& check = s.db().Check();
      plat::srv::StatementCheck::Scope scope(check, s, text_);
      s.db().Prepare(check.Resolve(text_));
    }
  } catch (const ServerError& e) {
    return Fail(e.number(), e.what());
  }
  parsed_ = true;
  return 0;
}

short CoWubStmt::SetStrBind(int position, const std::string& text) {
  // Positions count from 0 by first appearance, and a repeated name has one slot: in ":x, :y, :x"
  // position 1 is :y and position 2 is refused.
  if (position < 0 || static_cast<size_t>(position) >= placeholders_.size())
    return Fail(1036, plat::srv::ErrorText(1036, "no placeholder at position " + std::to_string(position)));
  binds_[position] = {true, false, text};
  return 0;
}

short CoWubStmt::SetRawBind(int position, long length, const unsigned char* bytes) {
  if (position < 0 || static_cast<size_t>(position) >= placeholders_.size())
    return Fail(1036, plat::srv::ErrorText(1036, "no placeholder at position " + std::to_string(position)));
  if (length < 0 || (length > 0 && !bytes)) return Fail(1036, plat::srv::ErrorText(1036, "bad raw value"));
  binds_[position] = {true, true, std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length))};
  return 0;
}

// Sends nothing: it only checks that each slot has a value and names the first that has none. The
// values go to the server in Run.
short CoWubStmt::Bind() {
  if (!parsed_) return Fail(1003, plat::srv::ErrorText(1003, "no statement parsed"));
  for (size_t i = 0; i < binds_.size(); ++i)
    if (!binds_[i].set)
      return Fail(1008, plat::srv::ErrorText(1008, "not all variables bound (" + placeholders_[i] + ")"));
  return 0;
}

// The values stay in place afterwards, so a caller can change one and execute again without
// another Parse.
short CoWubStmt::Execute() {
  if (!parsed_) return Fail(1003, plat::srv::ErrorText(1003, "no statement parsed"));
  return Run(true, nullptr);
}

// ---- typed blobs ----

bool CoWubStmt::StoreBlob(short type, long size, const unsigned char* bytes, CoWubSes* session, const char* name) {
  if (!session || !session->Server()) return false;
  if (!BlobTypeOk(type) || !name || size < 0 || (size > 0 && !bytes)) {
    session->SetError(1, 0, "the blob is refused: type 11 to 13, a name and the bytes are needed");
    return false;
  }
  CoWubStmt st(session);
  st.own_ = true;  // the repository's own statement
  st.SetSQLText(
      "INSERT INTO KYB_BLOBS (blob_type, name, size, checksum, data) VALUES (:type, :name, :size, :sum, :data)"
      " ON CONFLICT (blob_type, name) DO UPDATE SET size = excluded.size, checksum = excluded.checksum,"
      " data = excluded.data");
  if (st.Parse() != 0) return false;
  const std::string sum = std::to_string(Checksum(bytes, static_cast<size_t>(size)));
  // The positions follow the VALUES list above and must change with it. The results of these calls
  // can be ignored because a refused value leaves its slot unset, which Bind reports.
  st.SetStrBind(0, std::to_string(type));
  st.SetStrBind(1, name);
  st.SetStrBind(2, std::to_string(size));
  st.SetStrBind(3, sum);
  // An empty blob may come with a null pointer; this gives the bind a valid address for its zero
  // bytes.
  static const unsigned char kNone = 0;
  st.SetRawBind(4, size, size ? bytes : &kNone);
  return st.Bind() == 0 && st.Execute() == 0;
}

bool CoWubStmt::LoadBlob(short type, long* size, unsigned char** bytes, CoWubSes* session, const char* name) {
  // Cleared before any check, so each failure leaves the caller with 0 and null.
  if (size) *size = 0;
  if (bytes) *bytes = nullptr;
  if (!session || !session->Server() || !name) return false;
  if (!BlobTypeOk(type)) {
    session->SetError(1, 0, "blob type " + std::to_string(type) + " is not a repository blob type");
    return false;
  }
  CoWubStmt st(session);
  st.own_ = true;  // the repository's own statement
  st.SetSQLText(
      "SELECT size, checksum, length(data), data FROM KYB_BLOBS WHERE blob_type = :type AND name = :name");
  if (st.Parse() != 0) return false;
  st.SetStrBind(0, std::to_string(type));
  st.SetStrBind(1, name);
  Rows rows;
  if (st.Bind() != 0) return false;
  if (st.Run(false, &rows) != 0) return false;
  if (rows.count() == 0) {
    session->SetError(1, 1403, plat::srv::ErrorText(1403, "no data found"));
    return false;
  }
  const long stored = std::atol(rows.at(0, 0).c_str());
  const std::string& data = rows.at(0, 3);
  const long actual = std::atol(rows.at(0, 2).c_str());
  // The recorded size, the database's own length and the bytes received must all agree before the
  // checksum is compared. A blob recorded as 5 bytes but holding 3 is refused here.
  if (stored != actual || static_cast<size_t>(actual) != data.size() ||
      rows.at(0, 1) != std::to_string(Checksum(reinterpret_cast<const unsigned char*>(data.data()), data.size()))) {
    session->SetError(1, 0,
                      "the blob \"" + std::string(name) + "\" of type " + std::to_string(type) +
                          " is damaged: its size or checksum does not match its bytes");
    return false;
  }
  // malloc(0) may return null, which would look like a lack of memory, so an empty blob still gets
  // one byte. The caller releases the block with free.
  auto* out = static_cast<unsigned char*>(std::malloc(data.size() ? data.size() : 1));
  if (!out) return false;
  std::memcpy(out, data.data(), data.size());
  if (size) *size = static_cast<long>(data.size());
  if (bytes)
    *bytes = out;
  else
    std::free(out);
  return true;
}

// Deleting a name that is not there also answers true, since only a failed statement gives false.
bool CoWubStmt::DeleteBlob(short type, CoWubSes* session, const char* name) {
  if (!session || !session->Server() || !name || !BlobTypeOk(type)) return false;
  CoWubStmt st(session);
  st.own_ = true;  // the repository's own statement
  st.SetSQLText("DELETE FROM KYB_BLOBS WHERE blob_type = :type AND name = :name");
  if (st.Parse() != 0) return false;
  st.SetStrBind(0, std::to_string(type));
  st.SetStrBind(1, name);
  return st.Bind() == 0 && st.Execute() == 0;
}
