// Node types: their registry description and their server-backed behaviour.
#include "qvxt/qvxtproxy.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "qvxt/qvxtdatatree.h"
#include "qvxt/qvxtnode.h"
#include "qvxt/qvxtoledriver.h"
#include "qvxt/qvxtproxyserver.h"

namespace {

struct Standard {
  unsigned id;
  UINT message;
  long help;
};
// Menu text and help number for each standard action. An id missing here gets an empty text from
// StandardText and 0 from StandardHelpId.
constexpr Standard kStandard[] = {
    {kQvxtCreate, 12005, 44511},  {kQvxtCreateLike, 12006, 44500}, {kQvxtRevoke, 12008, 44512},
    {kQvxtRemove, 12007, 44502},  {kQvxtSplit, 10113, 44507},      {kQvxtFilter, 10112, 44510},
    {kQvxtQuickEdit, 12004, 44517},
};

// Demands every bit of id, not just one. Standard ids share a high byte, so with ids such as
// 0xff000001 and 0xff000002 a simple nonzero test would find the second in flags that hold only
// the first.
bool Has(unsigned flags, unsigned id) { return (flags & id) == id; }

}  // namespace

QvxtProxy::QvxtProxy() { QvxtProxyServer::GetIconList(); }

const char* QvxtProxy::CvtCategory(Category c) {
  switch (c) {
    case Service: return "Service";
    case Object: return "Object";
    default: return "Label";
  }
}

// Unknown text falls back to Label without a message, which is why Init checks the spelling and
// warns before calling this.
QvxtProxy::Category QvxtProxy::CvtCategory(const QvxnString& text) {
  if (text.CompareNoCase("Service") == 0) return Service;
  if (text.CompareNoCase("Object") == 0) return Object;
  return Label;
}

const char* QvxtProxy::CvtShowState(ShowState s) {
  switch (s) {
    case Flatten: return "Flatten";
    case Hide: return "Hide";
    default: return "Normal";
  }
}

QvxtProxy::ShowState QvxtProxy::CvtShowState(const QvxnString& text) {
  if (text.CompareNoCase("Flatten") == 0) return Flatten;
  if (text.CompareNoCase("Hide") == 0) return Hide;
  return Normal;
}

const char* QvxtProxy::CvtAllowMSel(BOOL allow) { return allow ? "TRUE" : "FALSE"; }

// Only the word FALSE, in any letter case, turns multiple selection off; "0" or "no" count as
// TRUE.
BOOL QvxtProxy::CvtAllowMSel(const QvxnString& text) { return text.CompareNoCase("FALSE") != 0; }

// Loads the type's description from the registry, then asks its servers for defaults. The name and
// server list must be set first because the driver calls read both from this object. Only an empty
// server list makes it fail; unanswered questions are logged and leave a default.
BOOL QvxtProxy::Init(const QvxnString& structureKey, const QvxnString& typeName) {
  m_internalName = typeName;
  QvxnString key = structureKey + "\\" + typeName;
  CString value;
  if (QvxxUtility::GetRegistryStr(key + "\\Category", value)) {
    QvxnString v(value);
    if (v.CompareNoCase("Label") != 0 && v.CompareNoCase("Service") != 0 && v.CompareNoCase("Object") != 0)
      QmrTrace("WARNING: Registry Category entry of %s is invalid.\n", typeName.GetString());
    m_category = CvtCategory(v);
  } else {
    // Without a Category value the name decides: a final lowercase "s" is taken as a plural, so
    // "Tables" becomes a Label and "Table" an Object.
    m_category = (!typeName.IsEmpty() && typeName.Right(1) == "s") ? Label : Object;
  }
  m_showState = QvxxUtility::GetRegistryStr(key + "\\ShowState", value) ? CvtShowState(QvxnString(value)) : Normal;
  m_allowMultiSelect =
      QvxxUtility::GetRegistryStr(key + "\\AllowMultiSelect", value) ? CvtAllowMSel(QvxnString(value)) : TRUE;
  QvxtProxyServer::GetSubKeyList(key + "\\DefaultChildren", &m_defaultChildren);
  QvxtProxyServer::GetSubKeyList(key + "\\ServerList", &m_servers);
  if (m_servers.IsEmpty()) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    QmrTrace("ERROR: No servers specified for %s\n", key.GetString());
    return FALSE;
  }

  // The type's defaults, each from every server.
  QvxnString icon;
  QvxtOleDriver::GetDefaultDisplayInfo(this, &m_displayName, &icon, -1);
  // Comes after the category is known, because SetIconInfo warns about a missing icon only for
  // types that are not labels.
  SetIconInfo(icon, nullptr);

  CStringArray texts;
  CUIntArray ids, servers;
  if (QvxtOleDriver::GetDefaultMenuActions(this, TRUE, &texts, &ids, &servers, -1)) {
    m_standardFlags = StandardFlags(ids, typeName);
  } else if (!IsLabel()) {
    QmrTrace("WARNING: No Standard Menu Actions for %s.\n", typeName.GetString());
    QmrTrace("     If this object does not support any standard actions,\n");
    QmrTrace("     GetDefaultStandardMenuActions() should return an empty list.\n");
  }
  if (!QvxtOleDriver::GetDefaultMenuActions(this, FALSE, &m_extTexts, &m_extIds, &m_extServers, -1))
    QmrTrace("NOTE: No Extended Menu Actions for %s.\n", typeName.GetString());
  BOOL drag = TRUE;
  if (QvxtOleDriver::GetDefaultBeginDrag(this, &drag, -1))
    m_beginDragAllowed = drag;
  else
    QmrTrace("WARNING: GetDefaultBeginDrag not handled for %s.\n", typeName.GetString());
  BOOL dynamic = FALSE;
  if (QvxtOleDriver::GetHasDynamicChildren(this, &dynamic, -1)) {
    m_hasDynamicChildren = dynamic;
  } else {
    QmrTrace("WARNING: GetHasDynamicChildren not handled for %s.\n\tASSUMING TRUE.", typeName.GetString());
    // Assuming TRUE means that the servers are asked for children at expansion; assuming FALSE
    // would leave children out without a trace.
    m_hasDynamicChildren = TRUE;
  }
  return TRUE;
}

unsigned QvxtProxy::StandardFlags(const CUIntArray& ids, const char* typeName) {
  unsigned flags = 0;
  for (int i = 0; i < ids.GetSize(); ++i) flags |= ids.GetAt(i);
  if (Has(flags, kQvxtRevoke) && Has(flags, kQvxtRemove)) {
    QmrTrace("WARNING: Attempting to use both Revoke & Remove menus.  Only Revoke used.\n");
    // Only the low 24 bits of Remove are cleared. The high byte is shared by the other ids, and
    // removing it would make Has fail for them as well.
    flags &= ~(kQvxtRemove & 0x00ffffffu);
  }
  (void)typeName;
  return flags;
}

const QvxnString& QvxtProxy::GetDisplayName() const {
  if (m_displayName.IsEmpty()) {
    QmrTrace("WARNING - Defaulting DisplayName to %s\n", m_internalName.GetString());
    return m_internalName;
  }
  return m_displayName;
}

QvxnString QvxtProxy::GetOLEServer(int i) const {
  if (i < 0 || i >= m_servers.GetSize()) return QvxnString();
  return QvxnString(m_servers.GetAt(i));
}

// New images go to the end of the shared list, so the count taken beforehand is the index of the
// first one. With 8 images present and 3 added, the type owns 8 to 10.
void QvxtProxy::SetIconInfo(const QvxnString& iconString, void* icon) {
  QvxcIconList* list = QvxtProxyServer::GetIconList();
  m_iconString = iconString;
  m_firstImage = list->GetImageCount();
  int added = 0;
  if (!iconString.IsEmpty())
    added = list->AddExtImages(iconString);
  else if (icon)
    added = 0;  // icon handles are not carried by this window system; the folder stands in
  m_imageCount = added;
  if (added == 0) {
    // A first image of 0 marks a type that uses the built-in folder images; GetFolderImage tests
    // for exactly this value.
    m_firstImage = 0;
    m_imageCount = QvxtProxyServer::GetBuiltInImageCount();
    if (!IsLabel())
      QmrTrace("WARNING: No icon provided for %s.  Defaulting to folder.\n", m_internalName.GetString());
  }
}

int QvxtProxy::GetImage(int offset) const {
  if (offset != 0 && (offset < 0 || offset >= m_imageCount)) {
    QmrTrace("WARNING: Icon value %d out of range for %s.\n", offset, m_internalName.GetString());
    offset = 0;
  }
  return m_firstImage + offset;
}

// Folder images come in groups of four: bit 0 is open, bit 1 is filtered, and the group is kept
// from the current image. Current 6, open and filtered, gives 1 + 4 + 2 = 7; closed and unfiltered
// it gives 4. A type with its own icon gets -1.
int QvxtProxy::GetFolderImage(int open, int filtered, int currentImage) const {
  if (m_firstImage != 0) return -1;
  open = open ? 1 : 0;
  filtered = filtered ? 1 : 0;
  return open + 4 * (currentImage / 4) + 2 * filtered;
}

// ---- server-backed behaviour ----

void QvxtProxy::GetAllChildren(const YuqTreeContext& ctx, CStringArray* types, CStringArray* names,
                               CUIntArray* images) const {
  for (int i = 0; i < m_defaultChildren.GetSize(); ++i) {
    types->Add(m_defaultChildren.GetAt(i));
    // The name is left empty because QvxtNode::Init replaces an empty name with the type's display
    // name. One entry goes into each array to keep them parallel.
    names->Add(CString());
    images->Add(0);
  }
  // The driver takes names before types, the reverse of this method's order. Both are string
  // arrays, so the compiler would not notice a swap.
  if (m_hasDynamicChildren) QvxtOleDriver::GetChildren(this, ctx, names, types, images, -1);
}

int QvxtProxy::Expand(QvxtDataTree* tree, HTREEITEM item) const {
  CStringArray types, names;
  CUIntArray images;
  GetAllChildren(tree->GetNodeContext(item), &types, &names, &images);
  HTREEITEM after = TVI_LAST;
  int count = tree->InsertNodes(types, names, images, item, after);
  if (count != 0) tree->SortChildren(item);
  return count;
}

BOOL QvxtProxy::AllowExpand(QvxtDataTree* tree, HTREEITEM item, BOOL automatic) const {
  BOOL allow = TRUE;
  if (QvxtOleDriver::GetAllowExpand(this, tree->GetNodeContext(item), automatic, &allow, -1)) return allow;
  // Used when no server answers: an automatic expansion leaves services closed, while a request by
  // the user is granted.
  return automatic ? !IsService() : TRUE;
}

// Builds the menu as extended entries first, then the standard actions in a fixed order, with id 0
// as separator. The server's own list for this node takes precedence over the defaults read by
// Init.
void QvxtProxy::GetMenuActions(const YuqTreeContext& ctx, int* extendedCount, CStringArray* texts, CUIntArray* ids,
                               CUIntArray* servers) const {
  texts->RemoveAll();
  ids->RemoveAll();
  servers->RemoveAll();
  if (!QvxtOleDriver::GetMenuActions(this, ctx, FALSE, texts, ids, servers, -1)) {
    texts->Copy(m_extTexts);
    ids->Copy(m_extIds);
    // Default entries are tagged with -1, which sends the chosen action to the type's whole server
    // list.
    servers->RemoveAll();
    while (servers->GetSize() < ids->GetSize()) servers->Add(UINT(-1));
  }
  int n = ids->GetSize();
  if (extendedCount) *extendedCount = n;

  unsigned flags = m_standardFlags;
  CStringArray stdTexts;
  CUIntArray stdIds, stdServers;
  // An answer for this node replaces the type's standard flags completely, so a server can also
  // withdraw actions, even with an empty list.
  if (QvxtOleDriver::GetMenuActions(this, ctx, TRUE, &stdTexts, &stdIds, &stdServers, -1))
    flags = StandardFlags(stdIds, m_internalName);

  for (unsigned id : {kQvxtCreate, kQvxtCreateLike, kQvxtRevoke, kQvxtRemove})
    if (Has(flags, id)) ids->Add(id);
  // The separator is needed only between two non-empty parts. Two extended entries with Create and
  // Remove become e, e, 0, Create, Remove; n stays 2, so the separator is treated as belonging to
  // the standard part.
  if (ids->GetSize() > n && n > 0) ids->InsertAt(n, 0u);

  bool split = !IsLeafNode() && Has(flags, kQvxtSplit);
  // A filter is not offered for a type with fixed default children, and neither splitting nor
  // filtering is offered for leaf nodes.
  bool filter = !IsLeafNode() && Has(flags, kQvxtFilter) && m_defaultChildren.IsEmpty();
  if (split || filter) {
    if (ids->GetSize() > 0) ids->Add(0u);
    if (split) ids->Add(kQvxtSplit);
    if (filter) ids->Add(kQvxtFilter);
  }
  if (Has(flags, kQvxtQuickEdit)) {
    if (ids->GetSize() > 0) ids->Add(0u);
    ids->Add(kQvxtQuickEdit);
  }
  // Texts: extended entries keep theirs, standard ones get their message, separators none.
  CStringArray all;
  // Texts are rebuilt by position, since ids grew while texts did not. Below n the server's text
  // is kept, even for its separators.
  for (int i = 0; i < ids->GetSize(); ++i) {
    unsigned id = ids->GetAt(i);
    if (i < n)
      all.Add(i < texts->GetSize() ? texts->GetAt(i) : CString());
    else if (id == 0)
      all.Add(CString());
    else
      all.Add(StandardText(id));
  }
  texts->Copy(all);
  while (servers->GetSize() < ids->GetSize()) servers->Add(UINT(-1));
}

QvxnString QvxtProxy::StandardText(unsigned id) {
  for (const auto& s : kStandard)
    if (s.id == id) {
      QvxnString text;
      text.LoadMessage(s.message, "QVX", 0);
      return text;
    }
  return QvxnString();
}

long QvxtProxy::StandardHelpId(unsigned id) {
  for (const auto& s : kStandard)
    if (s.id == id) return 0x20000 + s.help;
  return 0;
}

void QvxtProxy::DoMenuAction(const YuqTreeContext& ctx, const QvxnString& text, unsigned id, int server) const {
  // An id above 0xff000000 is a standard action; the servers receive this as a flag beside the id.
  // The same test is used for menu state and help.
  QvxtOleDriver::DoMenuAction(this, ctx, id > 0xff000000u, text, id, server);
}

void QvxtProxy::UpdateMenuUI(const YuqTreeContext& ctx, const QvxnString& text, unsigned id, CCmdUI* cmdUI,
                             int server) const {
  QvxtOleDriver::UpdateMenuUI(this, ctx, id > 0xff000000u, text, id, cmdUI, server);
}

BOOL QvxtProxy::GetMenuHelp(const YuqTreeContext& ctx, const QvxnString& text, unsigned id, long* helpId,
                            int server) const {
  // The server's help id has priority, and the standard table serves only as a fallback. An
  // extended id that neither knows returns FALSE.
  if (QvxtOleDriver::GetMenuHelp(this, ctx, id > 0xff000000u, text, id, helpId, server)) return TRUE;
  long h = StandardHelpId(id);
  if (!h) return FALSE;
  if (helpId) *helpId = h;
  return TRUE;
}

BOOL QvxtProxy::DoDragOver(const YuqTreeContext& dragged, const YuqTreeContext& target, DWORD keyState, CPoint point,
                           DWORD* effect) const {
  *effect = 0;
  // The effect was reset to 0 above, so an unanswered drag reports no permitted drop instead of
  // the caller's earlier value.
  return QvxtOleDriver::DoDragOver(this, dragged, target, keyState, point, effect, -1);
}

BOOL QvxtProxy::DoDrop(const YuqTreeContext& dragged, const YuqTreeContext& target, DWORD effect) const {
  return QvxtOleDriver::DoDrop(this, dragged, target, effect, -1);
}

void QvxtProxy::NotifyParentCollapsed(const YuqTreeContext& ctx, int server) const {
  QvxtOleDriver::NotifyParentCollapsed(this, ctx, server);
}

void QvxtProxy::NotifyCancelCall(const YuqTreeContext& ctx, const QvxnString& text, int server) const {
  QvxtOleDriver::NotifyCancelCall(this, ctx, text, server);
}

void QvxtProxy::NotifyHint(long a, long b) const { QvxtOleDriver::NotifyHint(this, a, b, -1); }

int QvxtProxy::GetImageOffset(const YuqTreeContext& ctx) const {
  long offset = 0;
  if (!QvxtOleDriver::GetIconOffset(this, ctx, &offset, -1)) return 0;
  return int(offset);
}

// Checks the type's default flags first and asks the servers only if the action is among them. No
// answer counts as available; otherwise bit 1 decides, as in the menu.
BOOL QvxtProxy::IsActionAvailable(const YuqTreeContext& ctx, unsigned id) const {
  if (!Has(m_standardFlags, id)) return FALSE;
  long flags = 0;
  if (!QvxtOleDriver::UpdateMenuUI(this, ctx, TRUE, QvxnString(), id, &flags, -1)) return TRUE;
  return (flags & 1) != 0;
}

// Revoke is preferred to Remove, matching StandardFlags. TRUE means that an action was sent to the
// servers, not that one carried it out. The empty text shows them that no menu entry was chosen.
BOOL QvxtProxy::TryDeleteItems(QvxtDataTree*, const YuqTreeContext& ctx) const {
  unsigned id = 0;
  if (IsActionAvailable(ctx, kQvxtRevoke))
    id = kQvxtRevoke;
  else if (IsActionAvailable(ctx, kQvxtRemove))
    id = kQvxtRemove;
  else
    return FALSE;
  QvxtOleDriver::DoMenuAction(this, ctx, TRUE, QvxnString(), id, -1);
  return TRUE;
}

BOOL QvxtProxy::TryCreateItems(QvxtDataTree*, const YuqTreeContext& ctx, BOOL like) const {
  unsigned id = 0;
  // An unavailable Create Like falls back to plain Create, so the request fails only if neither
  // can be used.
  if (like && IsActionAvailable(ctx, kQvxtCreateLike))
    id = kQvxtCreateLike;
  else if (IsActionAvailable(ctx, kQvxtCreate))
    id = kQvxtCreate;
  else
    return FALSE;
  QvxtOleDriver::DoMenuAction(this, ctx, TRUE, QvxnString(), id, -1);
  return TRUE;
}

BOOL QvxtProxy::TryQuickEditItems(QvxtDataTree*, const YuqTreeContext& ctx) const {
  if (!IsActionAvailable(ctx, kQvxtQuickEdit)) return FALSE;
  QvxtOleDriver::DoMenuAction(this, ctx, TRUE, QvxnString(), kQvxtQuickEdit, -1);
  return TRUE;
}
