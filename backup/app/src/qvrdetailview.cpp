/*
 * Decides what the right pane shows for a selected container or object. A container goes by the
 * backup method to a table of list actions, and from there to a list, an object's pages or the
 * picture; what the table does not cover goes to the base view. An object goes through
 * QvoObjectSelected, which takes it over and either shows it or gives it back to the document. On
 * both paths a mounted database can put the picture in place of tablespaces and datafiles.
 */
#include "qvrdetailview.h"

#include <exception>
#include <memory>

#include "plat/admin/qvoidatabasepropertysheet.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/admin/qvxcrtree.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "qvrbackupsheet.h"
#include "qvrcntritem.h"
#include "qvrdoc.h"

IMPLEMENT_DYNCREATE(QvrDetailView, QvxaDBDetailView)

namespace {
constexpr const char* kDatafilePicture = "qvbdataf.bmp";

bool Is(const CString& id, const char* name) { return id == CString(name); }
}  // namespace

QvrDetailView::QvrDetailView() = default;
QvrDetailView::~QvrDetailView() = default;

QvrDoc* QvrDetailView::Doc() const { return dynamic_cast<QvrDoc*>(GetDocument()); }

BOOL QvrDetailView::IsSelected(const CObject* item) const {
  return item && static_cast<const void*>(item) == static_cast<const void*>(m_pSelection);
}

CString QvrDetailView::GetTopBitmap() { return "qvrtop.bmp"; }

QvoPropertySheet* QvrDetailView::CreatePropertySheet(QvoType type, LPCTSTR caption, CWnd* parent) {
  switch (type) {
    case 2:
    case 4:
    case 12:
      return new QvoDBNoButtons(caption, parent, 0);
    case 3:
      return new QvrChannelPropertySheet(caption, parent, 0);
    case 6:
      return new QvrStoredScriptSheet(caption, parent, 0);
    case 16387:
      return new QvoiDatabasePropertySheet(caption, parent, 0);
    default:
      return QvxaDBDetailView::CreatePropertySheet(type, caption, parent);
  }
}

void QvrDetailView::RefreshMCW() {
  QvrDoc* doc = Doc();
  // Type 3 is the channel, whose rows are read from the repository and not through the document's
  // ordinary session.
  if (doc && doc->GetSelectedQvoType() == 3)
    RefreshMCWFromRepository();
  else
    QvxaDBDetailView::RefreshMCW();
}

// ---- containers ----

void QvrDetailView::ContainerSelected(QvxcRtreeCtrlNode* node) {
  QvrDoc* doc = Doc();
  if (!doc || !node) return;
  switch (doc->GetBackupMethod()) {
    case QVR_METHOD_PLOV:
      ContainerSelectedRecoveryTool(node);
      break;
    case QVR_METHOD_UTILITY:
      ContainerSelectedUtility(node);
      break;
    case QVR_METHOD_COPIES:
      ContainerSelectedFileCopy(node);
      break;
    default:
      break;
  }
}

void QvrDetailView::Picture() { SetBitmap(kDatafilePicture); }

void QvrDetailView::ShowList(LPCTSTR action, const CString* parameter) {
  QveParamSet params;
  if (parameter) params.AddItem(parameter->str());
  CreateMCW(action, parameter ? &params : nullptr, nullptr, 0);
}

void QvrDetailView::ShowObject(QvxcRtreeCtrlNode* node) {
  QvrDoc* doc = Doc();
  if (!doc) return;
  // When the document gives no object, the pane stays as it is. Otherwise QvoObjectSelected
  // becomes responsible for the object.
  if (QvoSessObject* object = doc->GetSessObject(node->GetQvoType(), node->GetName(), node->GetSession(), 0, 0, ""))
    QvoObjectSelected(object);
}

void QvrDetailView::ShowChannels(QvxcRtreeCtrlNode* node) {
  QvrDoc* doc = Doc();
  if (!doc) return;
  CoWubSes* session = node->GetSession();
  CString connect = session ? CString(session->GetConnectString().c_str()) : CString();
  // A node without a session, or with an empty connect string, uses the text of message 10108 as
  // the parameter instead.
  if (connect.IsEmpty()) {
    QvxnString text;
    text.LoadMessage(10108, "QVX", 0);
    connect = text;
  }
  // The channels are the repository's: the list runs on its session.
  doc->UseRepositorySessionOnce();
  // The request made just above holds for one call of the document's GetSession, so nothing that
  // asks for a session may come between it and this list.
  ShowList("HXKChannelsMCW", &connect);
}

// One table per backup method, read by ContainerSelectedFrom. A null or false entry means that the
// method has no action of its own for that container; what happens then differs by field.
struct QvrDetailView::ContainerLists {
  // The tablespaces' list; null: the tablespace list, the picture while mounted.
  const char* tablespaces;
  // This name and the next are used without a null test, so a table must give both.
  const char* redoGroups;
  const char* redoMembers;
  // The datafiles of a tablespace and all datafiles (the picture while
  // mounted); null: the datafile list for all, none for a tablespace's.
  const char* datafiles;
  bool archivedLogs;
  bool channels;
};

// Matches the node's list id against the known containers and takes the action from the method's
// table. For example, with the recovery tool's table a "datafiles_tablespaces" node below USERS
// runs "DatafileBackupMCWV$" with the parameter "USERS", unless the database is mounted.
void QvrDetailView::ContainerSelectedFrom(QvxcRtreeCtrlNode* node, const ContainerLists& lists) {
  QvrDoc* doc = Doc();
  const CString id = node->GetListId();
  const bool mounted = doc && doc->IsDatabaseMounted();
  QvxcRtreeCtrlNode* parent = node->GetVisibleParentNode();
  // The parent's name is the parameter for redo members and for a tablespace's datafiles. Without
  // a visible parent it is empty.
  const CString parentName = parent ? parent->GetName() : CString();
  if (Is(id, "database backup") || Is(id, "controlfiles") || Is(id, "hxkjobs")) {
    ShowObject(node);
  } else if (Is(id, "tablespaces")) {
    if (lists.tablespaces)
      ShowList(lists.tablespaces, nullptr);
    else
      mounted ? Picture() : ShowTablespaceList();
  } else if (Is(id, "redogroups")) {
    ShowList(lists.redoGroups, nullptr);
  } else if (Is(id, "redomembers")) {
    ShowList(lists.redoMembers, &parentName);
  } else if (Is(id, "datafiles_tablespaces") && lists.datafiles) {
    mounted ? Picture() : ShowList(lists.datafiles, &parentName);
  } else if (Is(id, "datafiles_all")) {
    // The wildcard takes the place of a tablespace name, so one action serves for a single
    // tablespace and for all.
    const CString all = "%";
    if (mounted)
      Picture();
    else if (lists.datafiles)
      ShowList(lists.datafiles, &all);
    else
      ShowDatafileList();
  } else if (Is(id, "archivelogs") && lists.archivedLogs) {
    ShowList("AchivedlogsMCWV$", nullptr);
  } else if (Is(id, "channels") && lists.channels) {
    ShowChannels(node);
  } else {
    // Known ids that the table switches off come here too, such as "channels" with the file copy
    // table.
    QvxaDBDetailView::ContainerSelected(node);
  }
}

void QvrDetailView::ContainerSelectedRecoveryTool(QvxcRtreeCtrlNode* node) {
  static const ContainerLists kLists{nullptr, "RedoLogGroupMCWV$", "RedoLogMemberMCWV$", "DatafileBackupMCWV$",
                                     true, true};
  ContainerSelectedFrom(node, kLists);
}

void QvrDetailView::ContainerSelectedFileCopy(QvxcRtreeCtrlNode* node) {
  // With no datafile action, a tablespace's datafiles go to the base view, and the list of all
  // datafiles is the gauge list made here.
  static const ContainerLists kLists{"TablespaceBackupMCW", "RedoLogGroupMCW", "RedoLogMemberMCW", nullptr, false,
                                     false};
  ContainerSelectedFrom(node, kLists);
}

void QvrDetailView::ContainerSelectedUtility(QvxcRtreeCtrlNode* node) {
  static const ContainerLists kLists{nullptr, "RedoLogGroupMCW", "RedoLogMemberMCW", "DatafileBackupMCW", true, false};
  ContainerSelectedFrom(node, kLists);
}

// ---- the lists made here ----

void QvrDetailView::CreateDataList() {
  auto* list = new QvxcDataListWidget;
  CRect r;
  GetClientRect(&r);
  // Until Create succeeds the widget belongs to this method; afterwards SetMCW makes it the view's
  // pane.
  if (!list->Create(r, 0x10000004, this, 11201)) {
    delete list;
    return;
  }
  SetMCW(list, 0);
}

void QvrDetailView::PopulateDataList(QvxcDataListWidget* list, LPCTSTR action, QveParamSet* params) {
  QvrDoc* doc = Doc();
  if (!list || !doc) return;
  QveDataSet* rows = nullptr;
  QveColumnSet* headings = nullptr;
  try {
    CoWubSes* session = doc->GetSession();
    // Thrown so that a missing session ends in the same cleanup and message as a failed query.
    if (!session) throw std::runtime_error("no session");
    session->DoDataSQLAction(action, &rows, &headings, params, nullptr);
    list->ShowWindow(SW_HIDE);
    list->Populate(rows, headings);
    // The list owns the rows from here on; clearing the pointer keeps the handler below from
    // deleting them a second time. The headings stay with this method, which deletes them itself.
    rows = nullptr;
    list->SizeToFitAllRows(-1, TRUE, 0);
    list->ShowWindow(SW_SHOW);
    delete headings;
  } catch (const std::exception&) {
    delete rows;
    delete headings;
    QvxnMsgDlg("Error populating MCW").DoModal(0);
  }
}

void QvrDetailView::ShowTablespaceList() { ShowGaugeList("TablespaceMCW", 4, 3); }

void QvrDetailView::ShowDatafileList() { ShowGaugeList("DatafileMCW", 5, 4); }

void QvrDetailView::ShowGaugeList(LPCTSTR action, int graphColumn, int overColumn) {
  CleanUp();
  CreateDataList();
  QvxcDataListWidget* list = GetMCW();
  PopulateDataList(list, action, nullptr);
  if (list) QvxcColDrawGauge::SetGraphColumn(list, graphColumn, -1, overColumn, -1);
}

// ---- objects ----

void QvrDetailView::InstanceSelected(QvxcRtreeCtrlNode* node) {
  QvrDoc* doc = Doc();
  const QvoType type = node ? node->GetQvoType() : 0;
  if (doc && doc->IsDatabaseMounted() && (type == 18 || type == 19)) {
    CleanUp();
    Picture();
    return;
  }
  QvxaDBDetailView::InstanceSelected(node);
}

// After TRUE the object has gone back to the document, and the caller must not touch it.
// InstanceSelected stops such nodes earlier, but the document's copying factory makes tablespaces
// and datafiles even while mounted, so objects need this test as well.
BOOL QvrDetailView::MountedPicture(QvoSessObject* object) {
  QvrDoc* doc = Doc();
  const QvoType type = object->GetType();
  if (!doc || !doc->IsDatabaseMounted() || (type != 18 && type != 19)) return FALSE;
  CleanUp();
  Picture();
  doc->DestroyObject(object, 0);
  return TRUE;
}

void QvrDetailView::QvoObjectSelected(QvoSessObject* object) {
  QvrDoc* doc = Doc();
  if (!object) return;
  if (MountedPicture(object)) return;
  // Without a document the value is -1, which leads to the default branch, where the object is
  // deleted directly.
  switch (doc ? doc->GetBackupMethod() : -1) {
    case QVR_METHOD_PLOV:
    case QVR_METHOD_COPIES:
      ObjectSelectedRecoveryTool(object);
      break;
    case QVR_METHOD_UTILITY:
      ObjectSelectedUtility(object);
      break;
    default:
      // Nobody shows it: it goes back to the document.
      if (doc)
        doc->DestroyObject(object, 0);
      else
        delete object;
      break;
  }
}

void QvrDetailView::ObjectSelectedRecoveryTool(QvoSessObject* object) {
  // Tested again because this virtual method can be called without going through
  // QvoObjectSelected.
  if (MountedPicture(object)) return;
  QvxaDBDetailView::QvoObjectSelected(object);
}

void QvrDetailView::ObjectSelectedUtility(QvoSessObject* object) { ObjectSelectedRecoveryTool(object); }

void QvrDetailView::ObjectSelectedFileCopy(QvoSessObject* object) {
  QvrDoc* doc = Doc();
  if (object->GetType() == 18) {
    CleanUp();
    // The name is copied out before the object is destroyed, since the list needs it as its
    // parameter.
    const CString name = object->GetName();
    if (doc) doc->DestroyObject(object, 0);
    ShowList("DatafileBackupMCW", &name);
  } else if (object->GetType() == 19) {
    CleanUp();
    Picture();
    if (doc) doc->DestroyObject(object, 0);
  } else {
    QvxaDBDetailView::QvoObjectSelected(object);
  }
}

// ---- the embedded item ----

BOOL QvrDetailView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (QvrCntrItem::ContainerCommand(this, wParam, [this] { OnInsertObject(); })) return TRUE;
  return QvxaDBDetailView::OnCommand(wParam, lParam);
}

void QvrDetailView::OnInsertObject() { QvrCntrItem::InsertNewObject(this, Doc(), m_pSelection); }

void QvrDetailView::OnSetFocus(CWnd* oldWnd) {
  if (!QvrCntrItem::FocusActiveItem(this, Doc())) QvxaDBDetailView::OnSetFocus(oldWnd);
}

void QvrDetailView::OnSize(UINT type, int cx, int cy) {
  QvxaDBDetailView::OnSize(type, cx, cy);
  QvrCntrItem::UpdateActiveItemRects(this, Doc());
}
