// What the view, snapshot and snapshot log share: running a named action
// with the failure mapping of the schema objects, and list helpers.
#pragma once

#include <memory>
#include <string>

#include "plat/admin/qvoresult.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/collections.h"
#include "qvos/qvosident.h"
#include "qvos/qvosquery.h"

namespace qvos::detail {

using qvos::Query;

constexpr UINT kMsgUnexpected = 4001;
constexpr UINT kMsgStatementFailed = 1200;

// Runs body; an automation exception becomes its description with cause 8,
// any other failure message 4001 of "QVS" with otherCause.
template <class F>
QvoResult Guarded(F&& body, int otherCause = 3) {
  QvoResult r;
  try {
    body();
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
  } catch (const qvos::RefusedValue& e) {
    r.SetFailure("QVS", e.message(), 1, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, otherCause, 0);
  }
  return r;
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

inline CString Cell(const std::unique_ptr<QveDataSet>& rows, int row, int col) {
  return rows && row < rows->NumRows() ? CString(rows->GetItem(row, col)) : CString();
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
