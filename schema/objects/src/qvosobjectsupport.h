// What the view, snapshot and snapshot log share: running a named action
// with the failure mapping of the schema objects, and list helpers.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "plat/admin/qvoresult.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/collections.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosident.h"
#include "qvos/qvosquery.h"

namespace qvos::detail {

using qvos::Query;

constexpr UINT kMsgUnexpected = 4001;
constexpr UINT kMsgStatementFailed = 1200;

// Runs body: an automation exception becomes its description with cause 8,
// a refused value its own message with the cause refusedCause gives that
// message, a failure thrown as a result (where kResults) is returned as it
// is, any other failure message 4001 of "QVS" with otherCause. The wrappers
// below are the mappings of the objects that use them.
template <bool kResults, class F, class C>
QvoResult GuardedRun(F&& body, C&& refusedCause, int otherCause) {
  QvoResult r;
  try {
    body();
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
  } catch (const qvos::RefusedValue& e) {
    r.SetFailure("QVS", e.message(), refusedCause(e.message()), 0);
  } catch (const QvoResult& failed) {
    if constexpr (!kResults) throw;
    r = failed;
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, otherCause, 0);
  }
  return r;
}

// Views, snapshots and logs: a refused value with cause 1.
template <class F>
QvoResult Guarded(F&& body, int otherCause = 3) {
  return GuardedRun<false>(body, [](UINT) { return 1; }, otherCause);
}

// The statement builders of tables, clusters and indexes: a refused value
// is the value's own message with cause 11, a failure thrown as a result is
// returned as it is.
template <class F>
QvoResult GuardedStatement(F&& body, int otherCause = 3) {
  return GuardedRun<true>(body, [](UINT) { return 11; }, otherCause);
}

// The statements of object, array and table types: a refused name is
// message 1000 with cause 11, another refused value its message with cause 1.
template <class F>
QvoResult GuardedTypeStatement(F&& body, int otherCause = 3) {
  return GuardedRun<false>(body, [](UINT message) { return message == 1000 ? 11 : 1; }, otherCause);
}

// One named action of a link, sequence, synonym or trigger: run when
// executing, else its statement text rendered into `text`.
inline void RunAction(CoWubSes* session, const char* action, QveParamSet& params, int execute, std::string& text) {
  if (!session) throw std::runtime_error("no session");
  if (execute)
    session->DoVoidSQLAction(action, &params, nullptr);
  else
    session->DoSQLActionText(action, &text, &params, nullptr);
}

// One named action of an object's statement: run when executing, else its
// text added to `collected`.
inline void RunOrCollect(CoWubSes* session, const char* action, QveParamSet& params, int execute,
                         QvxnString& collected) {
  std::string text;
  RunAction(session, action, params, execute, text);
  if (execute) return;
  if (collected.IsEmpty())
    collected.str() = std::move(text);
  else
    collected.str() += text;
}

// The object's statement: run when executing, else its text shown in the
// object's SQL panel.
inline void RunOrShow(QvoSessObject& object, const char* action, QveParamSet& params, int execute) {
  std::string text;
  RunAction(object.GetSession(), action, params, execute, text);
  if (!execute) object.SetSQLText(text.c_str());
}

// A statement that could not be built or run: the SQL panel says so.
inline void ShowStatementFailed(QvoSessObject& object) {
  QvxnString m;
  m.LoadMessage(kMsgStatementFailed, "QVX", 0);
  object.SetSQLText(m);
}

// The commit of an object: nothing while it is unchanged and not new; else
// check(), then run(); only when both succeed does accept() make what ran
// the loaded state (and evaluate the change state again).
template <class Object, class Check, class Run, class Accept>
QvoResult CommitChecked(Object& object, Check&& check, Run&& run, Accept&& accept) {
  if (!object.IsModified() && !object.IsCreating()) return QvoResult::SUCCESS;
  QvoResult r = check();
  if (r.Failed()) return r;
  r = run();
  if (r.Failed()) return r;
  accept();
  return QvoResult::SUCCESS;
}

// A new object without a schema is made in the user's own schema.
inline QvoResult TakeOwnSchema(QvoSessObject& object) {
  if (!object.IsCreating() || !object.GetSchemaName().IsEmpty()) return QvoResult::SUCCESS;
  CString schema;
  QvoResult r =
      GuardedStatement([&] { schema = qvos::OwnSchemaName(object.GetSession(), object.GetDefaultSchemaName()); });
  if (r.Succeeded()) object.SetSchemaName(schema);
  return r;
}

// A stored name between double quotes; refused (1000) when it cannot stand there.
inline CString Quoted(const CString& stored) {
  CString q;
  if (!qvos::QuoteStoredName(stored, q)) throw qvos::RefusedValue(1000);
  return q;
}

// A name as the user typed it, in the form the server stores it, quoted.
inline CString TypedQuoted(const CString& typed) {
  CString stored;
  if (!qvos::NormaliseTypedName(typed, stored)) throw qvos::RefusedValue(1000);
  return Quoted(stored);
}

inline QvxnString Message(UINT number, const char* facility = "QVS") {
  QvxnString s;
  s.LoadMessage(number, facility, 0);
  return s;
}

inline QvxnString Trimmed(const QvxnString& v) {
  CString t(v);
  t.Trim();
  return t;
}

// The message text with each "%s" replaced by the next insert.
inline CString Insert(const CString& text, std::initializer_list<CString> inserts) {
  std::string out = text.str();
  size_t from = 0;
  for (const CString& v : inserts) {
    const size_t p = out.find("%s", from);
    if (p == std::string::npos) break;
    out.replace(p, 2, v.str());
    from = p + v.str().size();
  }
  return CString(out);
}

// A name as typed, in the form the dictionary stores it (kept as it is when
// it is not a valid name: it then matches nothing).
inline CString StoredForm(const CString& typed) {
  CString stored;
  return qvos::NormaliseTypedName(typed, stored) ? stored : typed;
}

// A message box of the given style with its message number: the answer.
inline int Ask(const CString& text, UINT number, UINT style) {
  plat::ui::MessageBoxRequest box;
  box.text = text.str();
  box.style = style;
  box.messageNumber = number;
  return plat::ui::ShowMessageBox(box);
}

// A name as the dictionary holds it, between double quotes, so that a name
// created quoted reaches every later statement the same way; a name that is
// no stored name is passed as it stands and refused by the server.
inline CString StoredName(const CString& name) {
  CString quoted;
  return qvos::QuoteStoredName(name, quoted) ? quoted : name;
}

// A stored name as a statement takes it where the server must read it back
// exactly: a plain upper-case identifier as it stands, any other stored name
// (mixed case, a blank) between double quotes.
inline CString StatementName(const CString& name) {
  CString upper(name);
  upper.MakeUpper();
  if (upper == name && name.Find('.') < 0 && qvos::IsIdentifierPath(name)) return name;
  return StoredName(name);
}

inline QvoResult Failure(UINT message, int cause) {
  QvoResult r;
  r.SetFailure("QVS", message, cause, 0);
  return r;
}

// The checks of a partition's own sheet that table and index partitions
// share: a name where one is needed (1000), not another partition's (6050),
// and every bound given (6047) and a literal (6048). HV is the partition's
// bound class, each with its `m_value`.
template <class HV, class Partition>
QvoResult CheckPartitionNameAndBounds(const Partition& p, const CObList* siblings, const CObList& bounds,
                                      const QvxnString& placeholder) {
  CString stored;
  // A new partition needs a name: an empty one would make a clause without it.
  // So does a split copy: the new partition of the SPLIT.
  if ((!p.GetPartName().IsEmpty() || p.IsCreating() || p.IsSplit()) &&
      !qvos::NormaliseTypedName(p.GetPartName(), stored))
    return Failure(1000, 11);
  for (POSITION pos = siblings ? siblings->GetHeadPosition() : nullptr; pos;) {
    const auto* other = static_cast<const Partition*>(siblings->GetNext(pos));
    if (other != &p && !other->GetOldPartName().IsEmpty() && other->GetOldPartName() == p.GetPartName())
      return Failure(6050, 11);
  }
  for (POSITION pos = bounds.GetHeadPosition(); pos;) {
    const auto* hv = static_cast<const HV*>(bounds.GetNext(pos));
    CString v(hv->m_value);
    v.Trim();
    if (v.IsEmpty() || hv->m_value == placeholder) return Failure(6047, 11);
    if (!qvos::IsBoundLiteral(v)) return Failure(6048, 11);
  }
  return QvoResult::SUCCESS;
}

// A partition's parallel counts, where given, stand in a statement as digits only (1602, 1603).
inline QvoResult CheckParallelCounts(int parallel, int degGiven, const CString& degree, int instGiven,
                                     const CString& instances) {
  CString digits;
  if (parallel && degGiven && !qvos::UnsignedNumber(degree, digits)) return Failure(1602, 1);
  if (parallel && instGiven && !qvos::UnsignedNumber(instances, digits)) return Failure(1603, 1);
  return QvoResult::SUCCESS;
}

inline QvoResult Declined() {
  QvoResult r;
  r.SetFailure("", 7, 0);
  return r;
}

inline QvxnString LoadedText(UINT number, const char* catalogue = "QVS") {
  QvxnString m;
  m.LoadMessage(number, catalogue, 0);
  return m;
}

// Asks the object's drop question (message formatted with the name): IDYES or another answer.
int AskDrop(UINT message, const CString& name);

// The drop of an object after its question (AskDrop; any answer but Yes
// declines): the named action with the parameters `params` adds, a server
// refusal with cause 8, a refused name its message with cause 11, any other
// failure 4001 with cause 6.
QvoResult DropAfterQuestion(CoWubSes* session, UINT question, const CString& name, const char* action,
                            const std::function<void(QveParamSet&)>& params);

inline CString Cell(const std::unique_ptr<QveDataSet>& rows, int row, int col) {
  return rows && row < rows->NumRows() ? CString(rows->GetItem(row, col)) : CString();
}

inline int ToInt(const CString& s) {
  int v = 0;
  QvxnString::ConvertToInteger(s.str().c_str(), v);
  return v;
}

inline void CopyList(const CStringList& from, CStringList& to) {
  to.RemoveAll();
  for (POSITION p = from.GetHeadPosition(); p;) to.AddTail(from.GetNext(p));
}

inline int SameList(const CStringList& a, const CStringList& b) {
  if (a.GetCount() != b.GetCount()) return 0;
  POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition();
  while (pa && pb)
    if (a.GetNext(pa).Compare(b.GetNext(pb)) != 0) return 0;
  return 1;
}

inline CString JoinList(const CStringList& l) {
  CString out;
  for (POSITION p = l.GetHeadPosition(); p;) {
    if (!out.IsEmpty()) out += ", ";
    out += l.GetNext(p);
  }
  return out;
}

}  // namespace qvos::detail
