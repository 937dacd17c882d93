// Tree-server drivers and the combination of several servers' answers.
#include "qvxt/qvxtoledriver.h"

#include <cstdlib>
#include <functional>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxctsmapentryserver.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/bstr.h"
#include "plat/ole/objectregistry.h"
#include "qvxt/qvxtproxy.h"
#include "yuq/yuqdatasetole.h"

namespace {

// The order must match the Function enum: InitDisp stores each dispatch id at the index of its
// name here, and GetFunctionName reads the table by the same index.
const char* const kNames[QvxtOleDriver::kFunctions] = {
    "GetDefaultDisplayInfo", "GetDefaultMenuActions", "GetDefaultBeginDrag", "GetHasDynamicChildren",
    "GetIconOffset",         "GetMenuActions",        "UpdateMenuUI",        "GetMenuHelp",
    "DoMenuAction",          "GetAllowExpand",        "GetChildren",         "DoDragOver",
    "DoDrop",                "NotifyParentCollapsed", "NotifyCancelCall",    "NotifyHint"};

// Process-wide state shared by the static calls below: the drivers, keyed by automation name so
// that types naming the same server share one, and the server name that stands behind the registry
// placeholder.
struct Drivers {
  QvxcTSMapEntryServer<QvxtOleDriver> map;
  QvxnString placeholder;
  Drivers() {
    map.SetCreateFunction([](const std::string& name) -> std::unique_ptr<QvxtOleDriver> {
      auto d = std::make_unique<QvxtOleDriver>();
      // A server that cannot be created, or that exposes none of the known functions, yields null
      // instead of a driver; ForServers then passes over it.
      if (!d->InitDisp(QvxnString(name.c_str()))) return nullptr;
      return d;
    });
  }
};

Drivers& D() {
  // Allocated once and never deleted, so no driver is released by static destruction at process
  // exit. StaticEmpty is the explicit way to drop the drivers.
  static Drivers* d = new Drivers;
  return *d;
}

const char* B(BOOL b) { return b ? "TRUE" : "FALSE"; }

// Turns the type's i-th server entry into a driver. The placeholder entry works only after
// SetDdtClsid has stored a name; before that it asserts and gives null. An index outside the
// type's list comes back from GetOLEServer as an empty name and also ends in null.
QvxtOleDriver* DriverFor(const QvxtProxy* type, int i) {
  QvxnString name = type->GetOLEServer(i);
  if (name == "DdtClsidPlaceHolder") {
    if (D().placeholder.IsEmpty()) {
      QmrAssertFailedLine(__FILE__, __LINE__);
      return nullptr;
    }
    name = D().placeholder;
  }
  if (name.IsEmpty()) return nullptr;
  return D().map.Lookup(name.str());
}

// Calls fn for each server asked (all in order for -1, else only that one);
// fn answers whether the server handled the call.
template <class Fn>
void ForServers(const QvxtProxy* type, int server, QvxtOleDriver::Function f, Fn fn) {
  // With three servers, -1 gives the range 0 to 2, while server 1 gives 1 to 1. A type without
  // servers gets last = -1, so the loop never runs.
  int first = server < 0 ? 0 : server, last = server < 0 ? type->GetNumOLEServers() - 1 : server;
  for (int i = first; i <= last; ++i) {
    QvxtOleDriver* d = DriverFor(type, i);
    // Functions the server lacks keep DISPID_UNKNOWN, which is negative, so this test leaves the
    // server out for that call. Results travel only through the variables that fn captures.
    if (!d || d->GetDispid(f) <= 0) continue;
    fn(d, i);
  }
}

void ContextVariant(const YuqTreeContext& ctx, VARIANT* v) { ctx.VariantInit(v); }

// Owns one VARIANT for the length of a scope, so contexts and returned data sets are released on
// early returns and loop exits too. The initialisation matters because VariantClear must not see
// an undefined type tag.
struct VariantGuard {
  VARIANT v;
  VariantGuard() { VariantInit(&v); }
  ~VariantGuard() { VariantClear(&v); }
};

// Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, but "010" gives 8. Text
// without a leading number gives 0, which MergeMenu reports.
unsigned ToId(const CString& s) { return unsigned(std::strtoul(s.GetString(), nullptr, 0)); }

// Reads a menu data set (texts in column 0, ids in column 1) and merges it.
void MergeMenu(const QvxtProxy* type, const VARIANT& set, BOOL standard, int server, CStringArray* texts,
               CUIntArray* ids, CUIntArray* servers) {
  YuqDataSetOLE ds;
  if (!ds.SetVariant(set)) {
    QmrTrace("WARNING: Menu list of server %d for %s is not a data set.\n", server,
             type->GetInternalName().GetString());
    return;
  }
  CStringArray t, idText;
  ds.GetCol(0, &t);
  if (ds.NumCols() > 1) ds.GetCol(1, &idText);
  // The longer column sets the row count, so a text without an id, or an id without a text, still
  // becomes an entry, with 0 or an empty string filling the gap.
  int n = std::max(t.GetSize(), idText.GetSize());
  if (n == 0) return;
  // Extended entries of different servers are kept apart by a separator with id 0 and no text. If
  // server 0 gave two entries and server 1 gives three, ids grows from 2 to 6, and the padding at
  // the end makes servers 0,0,1,1,1,1; the separator counts as the later server's. Standard lists
  // get none, since their ids are merged into flags.
  if (!standard && ids->GetSize() > 0) {
    texts->Add(CString());
    ids->Add(0u);
  }
  for (int i = 0; i < n; ++i) {
    CString text = i < t.GetSize() ? t.GetAt(i) : CString();
    unsigned id = i < idText.GetSize() ? ToId(idText.GetAt(i)) : 0;
    // An id of 0 is also what a separator carries, so such an entry is reported but still added,
    // which keeps texts and ids in step.
    if (id == 0)
      QmrTrace("WARNING: Menu item '%s' ID == 0.\n\tType %s, \tServer %d.\n", text.GetString(),
               type->GetInternalName().GetString(), server);
    texts->Add(text);
    ids->Add(id);
  }
  while (servers->GetSize() < ids->GetSize()) servers->Add(UINT(server));
}

}  // namespace

QvxtOleDriver::QvxtOleDriver() {
  for (auto& d : m_dispids) d = DISPID_UNKNOWN;
}

QvxtOleDriver::~QvxtOleDriver() = default;

// Resolves the function names once, so later calls can go straight to the stored dispatch ids. A
// server may implement just some of them; success needs at least one match, and FALSE makes the
// create function discard the driver.
BOOL QvxtOleDriver::InitDisp(const QvxnString& automationName) {
  m_name = automationName;
  if (!m_driver.CreateDispatch(automationName.GetString())) {
    QmrTrace("WARNING: Tree server %s cannot be created.\n", automationName.GetString());
    return FALSE;
  }
  bool any = false;
  for (int f = 0; f < kFunctions; ++f) {
    BSTR name = plat::ole::AllocWide(kNames[f]);
    LPOLESTR names[1] = {reinterpret_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    // A failed lookup is not an error here: the slot keeps DISPID_UNKNOWN and ForServers skips
    // this server for that function.
    if (SUCCEEDED(m_driver.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 0x800, &id))) {
      m_dispids[f] = id;
      any = true;
    }
    SysFreeString(name);
  }
  return any;
}

// Must run before a type that lists the placeholder is asked anything. The key may not be empty or
// end in a backslash, because a backslash and the value name are appended to it. On failure the
// earlier placeholder is kept.
BOOL QvxtOleDriver::SetDdtClsid(const QvxnString& baseKey) {
  if (baseKey.IsEmpty() || baseKey.Right(1) == "\\") {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return FALSE;
  }
  CString v;
  if (!QvxxUtility::GetRegistryStr(baseKey + "\\DdtClsidPlaceHolder", v)) return FALSE;
  D().placeholder = v;
  return TRUE;
}

QvxnString QvxtOleDriver::GetFunctionName(Function f) {
  if (int(f) < 0 || f >= kFunctions) return QvxnString();
  return QvxnString(kNames[f]);
}

// Drops the drivers but leaves the placeholder name in place, so SetDdtClsid need not be repeated
// for later lookups.
void QvxtOleDriver::StaticEmpty() { D().map.Empty(); }
int QvxtOleDriver::DriverCount() { return int(D().map.Size()); }

// The first server that handles the call supplies both strings, and later answers are only logged.
// The outputs stay untouched when FALSE is returned, so a caller can preset defaults.
BOOL QvxtOleDriver::GetDefaultDisplayInfo(const QvxtProxy* type, QvxnString* name, QvxnString* icon, int server) {
  int answered = -1;
  ForServers(type, server, GetDefaultDisplayInfoFn, [&](QvxtOleDriver* d, int i) {
    BSTR n = nullptr, ic = nullptr;
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(GetDefaultDisplayInfoFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_BSTR VTS_PBSTR VTS_PBSTR),
                             type->GetInternalName().GetString(), &n, &ic);
    // The strings belong to this side once the call returns. They are copied and freed before ok
    // is tested, so a server that fills them and then declines does not leak them; SysFreeString
    // accepts null.
    std::string ns = plat::ole::ToUtf8(n), is = plat::ole::ToUtf8(ic);
    SysFreeString(n);
    SysFreeString(ic);
    if (!ok) return;
    if (answered < 0) {
      answered = i;
      *name = ns.c_str();
      *icon = is.c_str();
    } else {
      QmrTrace(
          "WARNING: A second server handled %s GetDefaultDisplayInfo().\n\tOriginal Server %d - %s, %s .\n\tSecond   "
          "Server %d - %s, %s .\n",
          type->GetInternalName().GetString(), answered, name->GetString(), icon->GetString(), i, ns.c_str(),
          is.c_str());
    }
  });
  return answered >= 0;
}

// Appends the lists of the answering servers to what the arrays already hold. TRUE means that some
// server handled the call, even with an empty list, and QvxtProxy::Init relies on that to tell "no
// actions" from "no answer".
BOOL QvxtOleDriver::GetDefaultMenuActions(const QvxtProxy* type, BOOL standard, CStringArray* texts, CUIntArray* ids,
                                          CUIntArray* servers, int server) {
  BOOL any = FALSE;
  ForServers(type, server, GetDefaultMenuActionsFn, [&](QvxtOleDriver* d, int i) {
    VariantGuard set;
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(GetDefaultMenuActionsFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_BSTR VTS_BOOL VTS_PVARIANT),
                             type->GetInternalName().GetString(), standard, &set.v);
    if (!ok) return;
    any = TRUE;
    MergeMenu(type, set.v, standard, i, texts, ids, servers);
  });
  return any;
}

// Common path for the yes/no questions about a type. With orAnswers one TRUE is enough; otherwise
// the first answer stands and later ones are logged. If server 0 says FALSE and server 1 says
// TRUE, GetHasDynamicChildren gives TRUE, while GetDefaultBeginDrag stays FALSE.
static BOOL AskBool(const QvxtProxy* type, QvxtOleDriver::Function f, BOOL* out, int server, bool orAnswers,
                    const char* what) {
  int answered = -1;
  ForServers(type, server, f, [&](QvxtOleDriver* d, int i) {
    // InvokeHelper converts the return value to BOOL, but a by-reference argument is written as a
    // 16-bit VARIANT_BOOL whose true value is -1, hence the separate type and the comparison with
    // VARIANT_FALSE.
    VARIANT_BOOL v = VARIANT_FALSE;
    BOOL ok = FALSE;
    d->Dispatch().InvokeHelper(d->GetDispid(f), DISPATCH_METHOD, VT_BOOL, &ok,
                               reinterpret_cast<const BYTE*>(VTS_BSTR VTS_PBOOL), type->GetInternalName().GetString(),
                               &v);
    if (!ok) return;
    BOOL b = v != VARIANT_FALSE;
    if (answered < 0) {
      answered = i;
      *out = b;
    } else if (orAnswers) {
      *out = *out || b;
    } else {
      QmrTrace("WARNING: A second server handled %s %s().\n\tOriginal Server %d - %s .\n\tSecond   Server %d - %s .\n",
               type->GetInternalName().GetString(), what, answered, B(*out), i, B(b));
    }
  });
  return answered >= 0;
}

BOOL QvxtOleDriver::GetDefaultBeginDrag(const QvxtProxy* type, BOOL* drag, int server) {
  return AskBool(type, GetDefaultBeginDragFn, drag, server, false, "GetDefaultBeginDrag");
}

BOOL QvxtOleDriver::GetHasDynamicChildren(const QvxtProxy* type, BOOL* dynamic, int server) {
  return AskBool(type, GetHasDynamicChildrenFn, dynamic, server, true, "GetHasDynamicChildren");
}

// The offset counts from the type's first image, and QvxtProxy::GetImage does the range check. The
// first answering server wins; with no answer *offset is left alone.
BOOL QvxtOleDriver::GetIconOffset(const QvxtProxy* type, const YuqTreeContext& ctx, long* offset, int server) {
  int answered = -1;
  ForServers(type, server, GetIconOffsetFn, [&](QvxtOleDriver* d, int i) {
    VariantGuard c;
    ContextVariant(ctx, &c.v);
    LONG off = 0;
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(GetIconOffsetFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_PI4), &c.v, &off);
    if (!ok) return;
    if (answered < 0) {
      answered = i;
      *offset = off;
    } else {
      QmrTrace("WARNING: A second server handled %s GetIconOffset().\n\tOriginal Server %d - %d .\n\tSecond   Server "
               "%d - %d .\n",
               type->GetInternalName().GetString(), answered, int(*offset), i, int(off));
    }
  });
  return answered >= 0;
}

// Like GetDefaultMenuActions, but asked for one concrete node. The arrays are appended to, so the
// caller passes empty ones unless it wants lists joined, and the servers entry records where to
// send the chosen item.
BOOL QvxtOleDriver::GetMenuActions(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard,
                                   CStringArray* texts, CUIntArray* ids, CUIntArray* servers, int server) {
  BOOL any = FALSE;
  ForServers(type, server, GetMenuActionsFn, [&](QvxtOleDriver* d, int i) {
    VariantGuard c, set;
    ContextVariant(ctx, &c.v);
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(GetMenuActionsFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_BOOL VTS_PVARIANT), &c.v, standard, &set.v);
    if (!ok) return;
    any = TRUE;
    MergeMenu(type, set.v, standard, i, texts, ids, servers);
  });
  return any;
}

// Fetches the raw state bits for one menu item from the first server that handles the call. The
// CCmdUI overload below interprets them, and QvxtProxy::IsActionAvailable tests the lowest bit.
BOOL QvxtOleDriver::UpdateMenuUI(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard,
                                 const QvxnString& text, unsigned id, long* flags, int server) {
  int answered = -1;
  ForServers(type, server, UpdateMenuUIFn, [&](QvxtOleDriver* d, int i) {
    VariantGuard c;
    ContextVariant(ctx, &c.v);
    LONG f = 0;
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(UpdateMenuUIFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_BOOL VTS_BSTR VTS_I4 VTS_PI4), &c.v,
                             standard, text.GetString(), LONG(id), &f);
    if (!ok) return;
    if (answered < 0) {
      answered = i;
      *flags = f;
    } else {
      QmrTrace("WARNING: A second server handled %s UpdateMenuUI().\n\tOriginal Server %d - %s .\n\tSecond   Server %d "
               "- %s .\n",
               type->GetInternalName().GetString(), answered, std::to_string(*flags).c_str(), i,
               std::to_string(f).c_str());
    }
  });
  return answered >= 0;
}

BOOL QvxtOleDriver::UpdateMenuUI(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard,
                                 const QvxnString& text, unsigned id, CCmdUI* cmdUI, int server) {
  long flags = 0;
  if (!UpdateMenuUI(type, ctx, standard, text, id, &flags, server)) return FALSE;
  if (cmdUI) {
    // Bit 1 enables, bit 2 checks and bit 4 sets the radio mark. A value of 5 is enabled with a
    // radio mark, while 2 is checked but disabled, since a missing bit 1 disables the item.
    cmdUI->Enable((flags & 1) != 0);
    if (flags & 2) cmdUI->SetCheck(1);
    if (flags & 4) cmdUI->SetRadio(TRUE);
  }
  return TRUE;
}

// The first server to handle the call supplies the help id. FALSE leaves *helpId unchanged and
// lets QvxtProxy::GetMenuHelp fall back to its table of standard ids.
BOOL QvxtOleDriver::GetMenuHelp(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard,
                                const QvxnString& text, unsigned id, long* helpId, int server) {
  int answered = -1;
  ForServers(type, server, GetMenuHelpFn, [&](QvxtOleDriver* d, int i) {
    VariantGuard c;
    ContextVariant(ctx, &c.v);
    LONG h = 0;
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(GetMenuHelpFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_BOOL VTS_BSTR VTS_I4 VTS_PI4), &c.v,
                             standard, text.GetString(), LONG(id), &h);
    if (!ok) return;
    if (answered < 0) {
      answered = i;
      *helpId = h;
    } else {
      QmrTrace("WARNING: A second server handled %s GetMenuHelp().\n\tOriginal Server %d - %s .\n\tSecond   Server %d "
               "- %s .\n",
               type->GetInternalName().GetString(), answered, std::to_string(*helpId).c_str(), i,
               std::to_string(h).c_str());
    }
  });
  return answered >= 0;
}

// With server -1 the loop does not stop at the first success, so several servers may carry out the
// same action. Passing the index stored with the menu entry limits it to the server that offered
// it.
BOOL QvxtOleDriver::DoMenuAction(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard,
                                 const QvxnString& text, unsigned id, int server) {
  BOOL any = FALSE;
  ForServers(type, server, DoMenuActionFn, [&](QvxtOleDriver* d, int) {
    VariantGuard c;
    ContextVariant(ctx, &c.v);
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(DoMenuActionFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_BOOL VTS_BSTR VTS_I4), &c.v, standard,
                             text.GetString(), LONG(id));
    any = any || ok;
  });
  return any;
}

// A later FALSE overrides an earlier TRUE, but not the other way round: TRUE then FALSE and FALSE
// then TRUE both end in FALSE. One objecting server is therefore enough to keep the node closed.
BOOL QvxtOleDriver::GetAllowExpand(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL automatic, BOOL* allow,
                                   int server) {
  int answered = -1;
  ForServers(type, server, GetAllowExpandFn, [&](QvxtOleDriver* d, int i) {
    VariantGuard c;
    ContextVariant(ctx, &c.v);
    // Starts as TRUE so that a server which handles the call without writing the argument permits
    // the expansion.
    VARIANT_BOOL v = VARIANT_TRUE;
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(GetAllowExpandFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_BOOL VTS_PBOOL), &c.v, automatic, &v);
    if (!ok) return;
    BOOL b = v != VARIANT_FALSE;
    if (answered < 0) {
      answered = i;
      *allow = b;
    } else {
      QmrTrace("WARNING: A second server handled %s GetAllowExpand().\n\tOriginal Server %d - %s .\n\tSecond   Server "
               "%d - %s .\n",
               type->GetInternalName().GetString(), answered, B(*allow), i, B(b));
      if (!b) *allow = FALSE;
    }
  });
  return answered >= 0;
}

// Collects the children from the servers in list order, with names, types and images kept
// parallel. TRUE means that at least one call was handled, even if it brought no usable rows.
BOOL QvxtOleDriver::GetChildren(const QvxtProxy* type, const YuqTreeContext& ctx, CStringArray* names,
                                CStringArray* types, CUIntArray* images, int server) {
  BOOL any = FALSE;
  ForServers(type, server, GetChildrenFn, [&](QvxtOleDriver* d, int) {
    // A server may deliver its children in portions: as long as it sets more, it is called again
    // with the same context. The counter ends the loop after kMaxMoreCalls calls, so a server that
    // never clears more cannot hang the tree; rows already read are kept.
    for (int call = 0;; ++call) {
      if (call == kMaxMoreCalls) {
        QvxnString fmt;
        fmt.LoadMessage(10115, "QVX", 0);
        CString msg;
        msg.Format(fmt.GetString(), d->GetName().GetString(), kMaxMoreCalls,
                   ctx.GetDisplayName(-1).GetString());
        QmrTrace("%s\n", msg.GetString());
        break;
      }
      // Declared inside the loop so that each portion starts with an empty variant and the
      // previous data set is freed before the next call.
      VariantGuard c, set;
      ContextVariant(ctx, &c.v);
      LONG more = 0;
      BOOL ok = FALSE;
      d->m_driver.InvokeHelper(d->GetDispid(GetChildrenFn), DISPATCH_METHOD, VT_BOOL, &ok,
                               reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_PVARIANT VTS_PI4), &c.v, &set.v, &more);
      // Ends the calls to this server only. Its earlier portions stay in the lists, and the next
      // server is still asked.
      if (!ok) break;
      any = TRUE;
      YuqDataSetOLE ds;
      bool usable = ds.SetVariant(set.v) && ds.NumCols() >= 2;
      if (!usable) {
        // A damaged answer is left out; the rest of the tree goes on.
        QvxnString fmt;
        fmt.LoadMessage(10116, "QVX", 0);
        CString msg;
        msg.Format(fmt.GetString(), d->GetName().GetString(), ctx.GetDisplayName(-1).GetString());
        QmrTrace("%s\n", msg.GetString());
        // The server may still have good portions to come, so a damaged one does not end the loop
        // while more is set. The skipped call counts towards kMaxMoreCalls.
        if (!more) break;
        continue;
      }
      CStringArray n, t, img;
      ds.GetCol(0, &n);
      ds.GetCol(1, &t);
      if (ds.NumCols() > 2) ds.GetCol(2, &img);
      // A row needs both a name and a type, so the shorter column ends the loop: five names with
      // three types give three children. The image column is optional, and a missing or
      // non-numeric value becomes 0.
      for (int r = 0; r < n.GetSize() && r < t.GetSize(); ++r) {
        names->Add(n.GetAt(r));
        types->Add(t.GetAt(r));
        images->Add(r < img.GetSize() ? UINT(std::atoi(img.GetAt(r).GetString())) : 0u);
      }
      if (!more) break;
    }
  });
  return any;
}

BOOL QvxtOleDriver::DoDragOver(const QvxtProxy* type, const YuqTreeContext& dragged, const YuqTreeContext& target,
                               DWORD keyState, CPoint point, DWORD* effect, int server) {
  int answered = -1;
  // One variable is handed from server to server, so each sees what the one before it wrote, even
  // if that one declined. The result is kept apart in standing, which changes only on a handled
  // call.
  LONG travelling = LONG(*effect);
  DWORD standing = *effect;
  ForServers(type, server, DoDragOverFn, [&](QvxtOleDriver* d, int i) {
    VariantGuard a, b;
    ContextVariant(dragged, &a.v);
    ContextVariant(target, &b.v);
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(DoDragOverFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_VARIANT VTS_I4 VTS_I4 VTS_I4 VTS_PI4), &a.v,
                             &b.v, LONG(keyState), LONG(point.x), LONG(point.y), &travelling);
    if (!ok) return;
    if (answered < 0) {
      answered = i;
      standing = DWORD(travelling);
    } else {
      QmrTrace("WARNING: A second server handled %s DoDragOver().\n\tOriginal Server %d - %d.\n\tSecond   Server %d - "
               "%d.\n",
               type->GetInternalName().GetString(), answered, int(standing), i, int(travelling));
      // A refusal can be overruled, but an accepted effect is not replaced. Answers 0 then 1 end
      // in 1; answers 2 then 0 stay at 2.
      if (standing == 0 && travelling != 0) {
        standing = DWORD(travelling);
        QmrTrace("\tOriginal Server's return value replaced!\n");
      }
    }
  });
  // Without an answer the caller's effect is left as it came in, whatever a declining server wrote
  // to travelling.
  if (answered >= 0) *effect = standing;
  return answered >= 0;
}

// A handled drop does not stop the loop: the remaining servers receive it too. A second success is
// only logged, and its work is not undone.
BOOL QvxtOleDriver::DoDrop(const QvxtProxy* type, const YuqTreeContext& dragged, const YuqTreeContext& target,
                           DWORD effect, int server) {
  int answered = -1;
  ForServers(type, server, DoDropFn, [&](QvxtOleDriver* d, int i) {
    VariantGuard a, b;
    ContextVariant(dragged, &a.v);
    ContextVariant(target, &b.v);
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(DoDropFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_VARIANT VTS_I4), &a.v, &b.v, LONG(effect));
    if (!ok) return;
    if (answered < 0)
      answered = i;
    else
      QmrTrace("WARNING: A second server handled %s DoDrop().\n\tOriginal Server %d.\n\tSecond   Server %d.\n",
               type->GetInternalName().GetString(), answered, i);
  });
  return answered >= 0;
}

// A plain broadcast: the servers in range are told even after one has handled it, and the result
// says whether at least one did.
BOOL QvxtOleDriver::NotifyParentCollapsed(const QvxtProxy* type, const YuqTreeContext& ctx, int server) {
  BOOL any = FALSE;
  ForServers(type, server, NotifyParentCollapsedFn, [&](QvxtOleDriver* d, int) {
    VariantGuard c;
    ContextVariant(ctx, &c.v);
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(NotifyParentCollapsedFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT), &c.v);
    any = any || ok;
  });
  return any;
}

BOOL QvxtOleDriver::NotifyCancelCall(const QvxtProxy* type, const YuqTreeContext& ctx, const QvxnString& text,
                                     int server) {
  BOOL any = FALSE;
  ForServers(type, server, NotifyCancelCallFn, [&](QvxtOleDriver* d, int) {
    VariantGuard c;
    ContextVariant(ctx, &c.v);
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(NotifyCancelCallFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_VARIANT VTS_BSTR), &c.v, text.GetString());
    any = any || ok;
  });
  return any;
}

// Sends two plain numbers without a node context, so the servers get no information about a
// particular place in the tree.
BOOL QvxtOleDriver::NotifyHint(const QvxtProxy* type, long a, long b, int server) {
  BOOL any = FALSE;
  ForServers(type, server, NotifyHintFn, [&](QvxtOleDriver* d, int) {
    BOOL ok = FALSE;
    d->m_driver.InvokeHelper(d->GetDispid(NotifyHintFn), DISPATCH_METHOD, VT_BOOL, &ok,
                             reinterpret_cast<const BYTE*>(VTS_I4 VTS_I4), LONG(a), LONG(b));
    any = any || ok;
  });
  return any;
}
