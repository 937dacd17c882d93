// The late-bound client of one tree server, and the static operations that
// ask every server of a node type and combine their answers.
#pragma once

#include "qvxt/qvxt_api.h"

#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/ui/cmenu.h"
#include "plat/ui/cobject.h"
#include "plat/ui/collections.h"
#include "yuq/yuqtreecontext.h"

// Declares the bridge between the data tree's node types and their tree servers. An object keeps
// one server's name, its dispatch driver and one dispatch id per question, which InitDisp sets up
// from an automation name. The static calls take a node type, usually a tree context, the places
// for the answer and a server number, and they report through a BOOL. Callers work with these
// statics, and StaticEmpty is run by the tree destructor once the last live tree is gone.
class QvxtProxy;

class QVXT_API QvxtOleDriver : public CObject {
 public:
  // The values double as indexes into m_dispids, so they must start at 0 and run without gaps, and
  // kFunctions must stay last because it sizes that array.
  enum Function {
    GetDefaultDisplayInfoFn = 0,
    GetDefaultMenuActionsFn,
    GetDefaultBeginDragFn,
    GetHasDynamicChildrenFn,
    GetIconOffsetFn,
    GetMenuActionsFn,
    UpdateMenuUIFn,
    GetMenuHelpFn,
    DoMenuActionFn,
    GetAllowExpandFn,
    GetChildrenFn,
    DoDragOverFn,
    DoDropFn,
    NotifyParentCollapsedFn,
    NotifyCancelCallFn,
    NotifyHintFn,
    kFunctions
  };
  // How often one server may answer "more" for one question before the list is cut.
  static constexpr int kMaxMoreCalls = 1000;

  QvxtOleDriver();
  ~QvxtOleDriver() override;
  BOOL InitDisp(const QvxnString& automationName);
  // The index is not checked: f must be below kFunctions, so 0 to 15 with the present list.
  DISPID GetDispid(Function f) const { return m_dispids[f]; }
  // Hands out the member itself, so the reference is good only while this object lives.
  COleDispatchDriver& Dispatch() { return m_driver; }
  const QvxnString& GetName() const { return m_name; }

  static BOOL SetDdtClsid(const QvxnString& baseKey);
  static QvxnString GetFunctionName(Function f);
  static QvxnString GetFunctionDispids(Function) { return QvxnString(); }
  static void StaticEmpty();
  static int DriverCount();

  static BOOL GetDefaultDisplayInfo(const QvxtProxy* type, QvxnString* name, QvxnString* icon, int server);
  // The tree reads texts, ids and servers with one shared index, so the three must grow together,
  // one entry in each per action.
  static BOOL GetDefaultMenuActions(const QvxtProxy* type, BOOL standard, CStringArray* texts, CUIntArray* ids,
                                    CUIntArray* servers, int server);
  static BOOL GetDefaultBeginDrag(const QvxtProxy* type, BOOL* drag, int server);
  static BOOL GetHasDynamicChildren(const QvxtProxy* type, BOOL* dynamic, int server);
  static BOOL GetIconOffset(const QvxtProxy* type, const YuqTreeContext& ctx, long* offset, int server);
  static BOOL GetMenuActions(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard, CStringArray* texts,
                             CUIntArray* ids, CUIntArray* servers, int server);
  static BOOL UpdateMenuUI(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard, const QvxnString& text,
                           unsigned id, long* flags, int server);
  // Differs from the overload above only in where the answer goes: into a command UI object
  // instead of a long of flags.
  static BOOL UpdateMenuUI(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard, const QvxnString& text,
                           unsigned id, CCmdUI* cmdUI, int server);
  static BOOL GetMenuHelp(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard, const QvxnString& text,
                          unsigned id, long* helpId, int server);
  static BOOL DoMenuAction(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL standard, const QvxnString& text,
                           unsigned id, int server);
  static BOOL GetAllowExpand(const QvxtProxy* type, const YuqTreeContext& ctx, BOOL automatic, BOOL* allow, int server);
  // Appends every answer's display names, type names and image offsets.
  static BOOL GetChildren(const QvxtProxy* type, const YuqTreeContext& ctx, CStringArray* names, CStringArray* types,
                          CUIntArray* images, int server);
  static BOOL DoDragOver(const QvxtProxy* type, const YuqTreeContext& dragged, const YuqTreeContext& target,
                         DWORD keyState, CPoint point, DWORD* effect, int server);
  static BOOL DoDrop(const QvxtProxy* type, const YuqTreeContext& dragged, const YuqTreeContext& target, DWORD effect,
                     int server);
  static BOOL NotifyParentCollapsed(const QvxtProxy* type, const YuqTreeContext& ctx, int server);
  static BOOL NotifyCancelCall(const QvxtProxy* type, const YuqTreeContext& ctx, const QvxnString& text, int server);
  static BOOL NotifyHint(const QvxtProxy* type, long a, long b, int server);

 private:
  DISPID m_dispids[kFunctions];
  COleDispatchDriver m_driver;
  QvxnString m_name;
};
