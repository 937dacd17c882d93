/*
 * Works out which object privileges an object offers, and turns a privilege written as text into a
 * grant or a revoke. A bit mask chosen by the object's kind is spelled out as privilege names; a
 * synonym is first resolved through the catalogue to the kind of its target. For a grant the
 * privilege object's own name is the text: a helper splits it and lays the pieces out as
 * parameters of a named SQL action, which the session runs at once. Commit therefore has nothing
 * left to send.
 */
#include "qvos/qvopobjpriv.h"

#include <stdexcept>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvos/qvosident.h"
#include "qvos/qvosquery.h"

namespace {

constexpr const char* kSource = "qvopobjpriv";
constexpr QvoType kObjPrivKind = 23;
constexpr const char* kOn = " ON ";

// The privilege names by bit.
constexpr const char* kPrivileges[] = {"ALTER",  "DELETE",     "EXECUTE", "INDEX",
                                       "INSERT", "REFERENCES", "SELECT",  "UPDATE"};

// The masks are read against kPrivileges, bit 0 being ALTER. For kind 39, 251 is
// 128+64+32+16+8+2+1, all but EXECUTE (4); 211 also leaves out INDEX (8) and REFERENCES (32).
// Reordering the names would change what the masks mean.
unsigned MaskOf(QvoType kind, int withIndexAndReferences) {
  switch (kind) {
    case 39:
      return withIndexAndReferences ? 251u : 211u;
    case 54:
      return 210u;
    case 49:
      return 65u;
    case 50:
      return 64u;
    case 44:
    case 46:
    case 47:
    case 70:
    case 73:
    case 74:
      return 4u;
    default:
      return 0u;
  }
}

}  // namespace

// ---- the privilege object ----

QvopObjPrivilege::QvopObjPrivilege() : QvoSessObject(kObjPrivKind) {}

// The argument is unnamed because nothing is taken from it: the copy starts as a blank privilege,
// without the source's name or session.
QvopObjPrivilege::QvopObjPrivilege(const QvopObjPrivilege&) : QvoSessObject(kObjPrivKind) {}

QvopObjPrivilege::~QvopObjPrivilege() = default;

QvoResult QvopObjPrivilege::Init(LPCTSTR name, CoWubSes* session, long flags) {
  return QvoSessObject::Init(name, session, flags);
}

QvoResult QvopObjPrivilege::Reinit(long flags) { return QvoSessObject::Reinit(flags); }

QvoResult QvopObjPrivilege::Commit() { return QvoResult::SUCCESS; }

QvoResult QvopObjPrivilege::GrantTo(LPCTSTR grantee, int withGrantOption) {
  QvopHelperObjPriv helper;
  helper.SetPrivilegeText(GetName());
  helper.SetGrantOption(withGrantOption);
  CString action;
  QveParamSet params;
  helper.GetGrantAction(grantee, action, params);
  QvoResult r;
  CoWubSes* session = GetSession();
  if (!session) {
    r.SetFailure("QVS", 4001, 3, 0);
    return r;
  }
  try {
    session->DoVoidSQLAction(action.GetString(), &params, nullptr);
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 12, 0);
  }
  return r;
}

void QvopObjPrivilege::CreateObjPrivListFromFilter(CStringList& list, unsigned mask) {
  list.RemoveAll();
  for (unsigned bit = 0; bit < 8; ++bit)
    if (mask & (1u << bit)) list.AddTail(kPrivileges[bit]);
}

void QvopObjPrivilege::GetPrivList(CStringList& list, QvoSessObject* object, int withIndexAndReferences) {
  QvoType kind = object ? object->GetType() : 0;
  // A synonym offers what its target offers; a synonym of a synonym nothing.
  if (kind == 52) kind = GetSynonymPrivType(object);
  CreateObjPrivListFromFilter(list, MaskOf(kind, withIndexAndReferences));
}

// Zero stands for nothing to offer, as MaskOf turns it into an empty mask: a null synonym, a kind
// outside the table and a caught error all end that way. A target that is itself a synonym gives
// 52, whose mask is empty too.
QvoType QvopObjPrivilege::GetSynonymPrivType(QvoSessObject* synonym) {
  if (!synonym) return 0;
  const CString name = synonym->GetName();
  const int dot = qvos::FindNameSeparator(name);
  const CString schema = dot >= 0 ? name.Left(dot) : CString();
  const CString object = dot >= 0 ? name.Mid(dot + 1) : name;
  try {
    auto rows = qvos::Query(synonym->GetSession(), "GetSynonymType", {schema, object});
    if (!rows || rows->NumRows() == 0) return 50;  // not known here: SELECT only
    const std::string kind = rows->GetItem(0, 0);
    static const struct {
      const char* name;
      QvoType type;
    } kKinds[] = {{"FUNCTION", 47}, {"PROCEDURE", 46}, {"PACKAGE", 44}, {"SEQUENCE", 49},
                  {"TABLE", 39},    {"VIEW", 54},      {"SYNONYM", 52}, {"TYPE", 70}};
    for (const auto& k : kKinds)
      if (kind == k.name) return k.type;
    return 0;
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg box(e.m_strDescription.c_str());
    box.DoModal(MB_OK);
  } catch (const std::exception&) {
    QmrAssertFailedLine(kSource, __LINE__);
  }
  return 0;
}

// ---- the helpers ----

QvopHelper::~QvopHelper() = default;

QvopHelperObjPriv::QvopHelperObjPriv() = default;
QvopHelperObjPriv::~QvopHelperObjPriv() = default;

// "SELECT ON SALES.ORDERS" gives the privilege SELECT, the schema SALES and the object ORDERS. The
// cut is at the first " ON ", whose length is the 4 skipped below; without one the whole text
// counts as privileges, and schema and object stay empty.
void QvopHelperObjPriv::SetPrivilegeText(LPCTSTR text) {
  text_ = text ? text : "";
  const std::string& t = text_.str();
  const size_t on = t.find(kOn);
  privileges_ = QvxnString(t.substr(0, on).c_str());
  const CString rest = on == std::string::npos ? CString() : CString(t.substr(on + 4).c_str());
  // A "." between double quotes belongs to the name, as the server reads it.
  const int dot = qvos::FindNameSeparator(rest);
  schema_ = dot >= 0 ? QvxnString(rest.Left(dot)) : QvxnString();
  object_ = dot >= 0 ? QvxnString(rest.Mid(dot + 1)) : QvxnString(rest);
}

void QvopHelperObjPriv::GetGrantAction(LPCTSTR grantee, CString& action, QveParamSet& params) {
  action = "ObjPrivGrant";
  params.ClearItems();
  params.AddItem(privileges_.str());
  params.AddItem(schema_.str());
  params.AddItem(object_.str());
  params.AddItem(grantee ? grantee : "");
  // The fifth parameter is there only with the grant option, so the action gets either four or
  // five.
  if (grantOption_) params.AddItem(" WITH GRANT OPTION");
}

void QvopHelperObjPriv::GetRevokeAction(LPCTSTR grantee, CString& action, QveParamSet& params) {
  action = "ObjPrivRevoke";
  params.ClearItems();
  params.AddItem(privileges_.str());
  params.AddItem(schema_.str());
  params.AddItem(object_.str());
  params.AddItem(grantee ? grantee : "");
}
