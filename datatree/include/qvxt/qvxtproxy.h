// A node type of the navigator tree: read from the registry, its behaviour
// answered by the type's tree servers.
#pragma once

#include "qvxt/qvxt_api.h"

#include "plat/admin/qvxnstring.h"
#include "plat/ui/cmenu.h"
#include "plat/ui/cobject.h"
#include "plat/ui/collections.h"
#include "plat/ui/ctreectrl.h"
#include "yuq/yuqtreecontext.h"

// Describes one node type: fixed traits such as category, show state, images and default children,
// plus calls whose answers depend on a tree context. The tree gets these objects as const pointers
// from QvxtProxyServer, and many nodes share one object, so comparing two pointers is how the tree
// tests for equal types. Trait getters read members, while the context calls take the server
// number that came with a menu entry where one is needed. Init has to run before the traits mean
// anything.
class QvxtDataTree;

// Ids of the standard actions.
inline constexpr unsigned kQvxtCreate = 0xff000010u;
// Every standard id is 0xff000000 plus one bit of its own, from 0x10 to 0x400. The tree's menu
// builder relies on them being above 0xff000000 to tell them from server ids, so a new one must
// keep that prefix.
inline constexpr unsigned kQvxtCreateLike = 0xff000020u;
inline constexpr unsigned kQvxtRevoke = 0xff000040u;
inline constexpr unsigned kQvxtRemove = 0xff000080u;
inline constexpr unsigned kQvxtSplit = 0xff000100u;
inline constexpr unsigned kQvxtFilter = 0xff000200u;
inline constexpr unsigned kQvxtQuickEdit = 0xff000400u;

class QVXT_API QvxtProxy : public CObject {
 public:
  enum Category { Label = 0, Service = 1, Object = 2 };
  enum ShowState { Normal = 0, Flatten = 1, Hide = 2 };

  QvxtProxy();
  ~QvxtProxy() override = default;

  BOOL Init(const QvxnString& structureKey, const QvxnString& typeName);
  static void SetSkipOleInit(BOOL) {}
  static BOOL GetSkipOleInit() { return FALSE; }

  static const char* CvtCategory(Category c);
  static Category CvtCategory(const QvxnString& text);
  static const char* CvtShowState(ShowState s);
  static ShowState CvtShowState(const QvxnString& text);
  static const char* CvtAllowMSel(BOOL allow);
  static BOOL CvtAllowMSel(const QvxnString& text);

  const QvxnString& GetInternalName() const { return m_internalName; }
  const QvxnString& GetDisplayName() const;
  BOOL IsService() const { return m_category == Service; }
  BOOL IsLabel() const { return m_category == Label; }
  // The tree makes no item for such a type: InsertNode returns null for it.
  BOOL IsHiddenNode() const { return m_showState == Hide; }
  // Decides whether a new item gets a dummy child and with it an expand button. One default child
  // or the dynamic flag is enough to make the type expandable, even if a later query finds
  // nothing.
  BOOL IsLeafNode() const { return m_defaultChildren.IsEmpty() && !m_hasDynamicChildren; }
  BOOL AllowMultiSelect() const { return m_allowMultiSelect; }
  int GetCategory() const { return m_category; }
  int GetShowState() const { return m_showState; }
  unsigned GetStandardFlags() const { return m_standardFlags; }
  BOOL HasDynamicChildren() const { return m_hasDynamicChildren; }
  int GetNumOLEServers() const { return m_servers.GetSize(); }
  QvxnString GetOLEServer(int i) const;
  // Appends without looking for duplicates, so adding a type twice lists it twice.
  void AddDefaultChild(const QvxnString& type) { m_defaultChildren.Add(type); }
  const CStringArray& GetDefaultChildren() const { return m_defaultChildren; }

  const QvxnString& GetIconString() const { return m_iconString; }
  int GetFirstImage() const { return m_firstImage; }
  int GetImageCount() const { return m_imageCount; }
  int GetImage(int offset) const;
  int GetFolderImage(int open, int filtered, int currentImage) const;

  // Server-backed behaviour.
  virtual int Expand(QvxtDataTree* tree, HTREEITEM item) const;
  // The first extendedCount entries are the extension entries; the tree copies just that leading
  // part into an external menu, so they must come before the others.
  virtual void GetMenuActions(const YuqTreeContext& ctx, int* extendedCount, CStringArray* texts, CUIntArray* ids,
                              CUIntArray* servers) const;
  virtual void DoMenuAction(const YuqTreeContext& ctx, const QvxnString& text, unsigned id, int server) const;
  virtual void UpdateMenuUI(const YuqTreeContext& ctx, const QvxnString& text, unsigned id, CCmdUI* cmdUI,
                            int server) const;
  virtual BOOL GetMenuHelp(const YuqTreeContext& ctx, const QvxnString& text, unsigned id, long* helpId,
                           int server) const;
  // Takes types before names, the reverse of QvxtOleDriver::GetChildren. Both are CStringArray
  // pointers, so a swapped call would still compile.
  virtual void GetAllChildren(const YuqTreeContext& ctx, CStringArray* types, CStringArray* names,
                              CUIntArray* images) const;

  BOOL AllowExpand(QvxtDataTree* tree, HTREEITEM item, BOOL automatic) const;
  // The context is ignored; the answer is one flag for the whole type.
  BOOL DoBeginDrag(const YuqTreeContext&) const { return m_beginDragAllowed; }
  BOOL DoDragOver(const YuqTreeContext& dragged, const YuqTreeContext& target, DWORD keyState, CPoint point,
                  DWORD* effect) const;
  BOOL DoDrop(const YuqTreeContext& dragged, const YuqTreeContext& target, DWORD effect) const;
  // The tree passes -1 as the server, both when an item is deleted and when the tree itself goes.
  void NotifyParentCollapsed(const YuqTreeContext& ctx, int server) const;
  void NotifyCancelCall(const YuqTreeContext& ctx, const QvxnString& text, int server) const;
  void NotifyHint(long a, long b) const;
  int GetImageOffset(const YuqTreeContext& ctx) const;
  // A FALSE answer makes the tree's key handler beep, and makes a cut leave the clipboard
  // untouched.
  BOOL TryDeleteItems(QvxtDataTree* tree, const YuqTreeContext& ctx) const;
  BOOL TryCreateItems(QvxtDataTree* tree, const YuqTreeContext& ctx, BOOL like) const;
  BOOL TryQuickEditItems(QvxtDataTree* tree, const YuqTreeContext& ctx) const;
  // Whether the standard action is in the type's flags and not disabled by the servers.
  BOOL IsActionAvailable(const YuqTreeContext& ctx, unsigned id) const;

  // The message text and help id of a standard action; empty / 0 for another id.
  static QvxnString StandardText(unsigned id);
  static long StandardHelpId(unsigned id);
  // Flags from a list of standard ids (revoke wins over remove).
  static unsigned StandardFlags(const CUIntArray& ids, const char* typeName);

 protected:
  void SetIconInfo(const QvxnString& iconString, void* icon);

 private:
  QvxnString m_internalName;
  QvxnString m_displayName;
  int m_category = Label;
  int m_showState = Normal;
  QvxnString m_iconString;
  int m_firstImage = 0;
  int m_imageCount = 0;
  unsigned m_standardFlags = 0;
  // Parallel arrays: index i in all three describes one extension action.
  CStringArray m_extTexts;
  CUIntArray m_extIds;
  CUIntArray m_extServers;
  CStringArray m_defaultChildren;
  BOOL m_hasDynamicChildren = FALSE;
  BOOL m_beginDragAllowed = TRUE;
  BOOL m_allowMultiSelect = TRUE;
  CStringArray m_servers;
};
