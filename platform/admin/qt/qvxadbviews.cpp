/*
 * Fills the two panes of the main window: a navigation tree, and a detail area that shows a list,
 * a picture or an object's property sheet. Selecting a tree node runs the handler set in Build,
 * which passes the node to the detail view of the same frame; that view asks the document for the
 * session object and embeds its sheet. Both views reach the document through their frame and
 * rebuild on update hint 0. Each way of filling the detail area starts with CleanUp, which
 * releases the former content and gives the shown object back to the document.
 */
#include "plat/admin/qvxadbviews.h"

#include <QLabel>
#include <QPointer>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxadoc.h"
#include "plat/admin/qvxamainframe.h"
#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/admin/qvxcrtreectrl.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/sql/qveparamset.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"

// Qt deletes a child label together with its parent widget. The QPointer turns null when that
// happens, so the destructor deletes the label only while it still exists.
struct QvxaDBDetailView::Picture {
  QPointer<QLabel> label;
  ~Picture() { delete label.data(); }
};

namespace {

QWidget* Widget(const CWnd* w) { return w ? static_cast<QWidget*>(w->m_hWnd) : nullptr; }

// The target's service: the part of "user@service" after the "@".
CString ServiceOf(const CString& connect) {
  const std::string s = connect.str();
  // The last "@" decides: "a@b@c" gives "c", and text without an "@" comes back whole.
  const size_t at = s.rfind('@');
  return CString(at == std::string::npos ? s.c_str() : s.substr(at + 1).c_str());
}

}  // namespace

// ---- tree view ----

IMPLEMENT_DYNCREATE(QvxaDBTreeView, CObject)

QvxaDBTreeView::QvxaDBTreeView() = default;
QvxaDBTreeView::~QvxaDBTreeView() { tree_.reset(); }

QvxaDBDoc* QvxaDBTreeView::GetDocument() const { return frame_ ? frame_->GetDoc() : nullptr; }

QvxcRtreeCtrl* QvxaDBTreeView::CreateTreeCtrl() { return new QvxcRtreeCtrl; }

CString QvxaDBTreeView::GetRootNodeLabel() {
  QvxaDBDoc* doc = GetDocument();
  return doc ? ServiceOf(doc->RetrieveConnectString()) : CString();
}

// Creates the control and its handlers once; later calls only refill it. The handlers capture this
// view, which owns the tree.
void QvxaDBTreeView::Build() {
  if (!tree_) {
    tree_.reset(CreateTreeCtrl());
    if (!tree_) return;
    CRect r;
    GetClientRect(&r);
    if (!tree_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, r, this, QVXA_IDC_TREE)) {
      // Dropping the half-made control lets the next Build start again from nothing.
      tree_.reset();
      return;
    }
    tree_->SetCommandTarget(frame_);
    tree_->SetSelectionHandler([this](QvxcRtreeCtrlNode* node) {
      QvxaDBDetailView* detail = frame_ ? frame_->GetDetailView() : nullptr;
      QvxaDBDoc* doc = GetDocument();
      if (!detail || !doc) return;
      if (node->IsInstance())
        detail->InstanceSelected(node);
      else
        detail->ContainerSelected(node);
    });
    // A double click opens the object's sheet over the main window.
    tree_->SetOpenHandler([this](QvxcRtreeCtrlNode* node) {
      QvxaDBDoc* doc = GetDocument();
      if (!doc) return;
      // The object is fetched for this one dialog and goes back to the document below, whatever
      // the dialog returned.
      QvoSessObject* object = doc->GetSessObject(node->GetQvoType(), node->GetName(), node->GetSession(), 0, 0, "");
      if (!object) return;
      QvoResult r = object->LaunchDialog(frame_);
      // The views receive the object as the hint, so the broadcast has to come before
      // DestroyObject. The OnUpdate methods here react to hint 0 only and leave 3003 alone.
      if (r.Succeeded()) doc->UpdateAllViews(nullptr, 3003, object);
      doc->DestroyObject(object, 0);
    });
  }
  QvxaDBDoc* doc = GetDocument();
  // Without a session the control stays and only its items go, so a later logon can fill it again.
  if (!doc || !doc->GetSession()) {
    tree_->DeleteAllItems();
    return;
  }
  tree_->BuildTree(doc, GetRootNodeLabel());
}

void QvxaDBTreeView::OnInitialUpdate() { Build(); }

void QvxaDBTreeView::OnUpdate(CView*, LPARAM hint, CObject*) {
  // The tree_ test keeps an early broadcast from creating the control; the first build belongs to
  // OnInitialUpdate.
  if (hint == 0 && tree_) Build();
}

void QvxaDBTreeView::RefreshTree(QvoType type) {
  if (tree_) tree_->RefreshTree(type);
}

void QvxaDBTreeView::OnSize(UINT, int cx, int cy) {
  if (tree_ && tree_->GetSafeHwnd()) tree_->MoveWindow(0, 0, cx, cy);
}

void QvxaDBTreeView::OnDestroy() { tree_.reset(); }

void QvxaDBTreeView::OnDraw(CDC* dc) {
  if (!dc || !tree_) return;
  const int line = dc->GetTextExtent("X").cy, indent = dc->GetTextExtent("XX").cx;
  int y = 0;
  for (HTREEITEM item = tree_->GetRootItem(); item; item = tree_->GetNextVisibleItem(item)) {
    int depth = 0;
    // The depth is the number of ancestors: the root has 0 and starts at the left edge, a
    // grandchild of the root has 2 and starts two indents in.
    for (HTREEITEM p = tree_->GetParentItem(item); p; p = tree_->GetParentItem(p)) ++depth;
    dc->TextOut(depth * indent, y, tree_->GetItemText(item));
    y += line;
  }
}

// ---- detail view ----

IMPLEMENT_DYNCREATE(QvxaDBDetailView, CObject)

QvxaDBDetailView::QvxaDBDetailView() = default;
QvxaDBDetailView::~QvxaDBDetailView() { CleanUp(); }

QvxaDBDoc* QvxaDBDetailView::GetDocument() const { return frame_ ? frame_->GetDoc() : nullptr; }

void QvxaDBDetailView::OnInitialUpdate() {
  CleanUp();
  CString top = GetTopBitmap();
  if (!top.IsEmpty()) SetBitmap(top);
}

void QvxaDBDetailView::OnUpdate(CView*, LPARAM hint, CObject*) {
  if (hint == 0) OnInitialUpdate();
}

void QvxaDBDetailView::OnSize(UINT, int cx, int cy) {
  // Whichever content exists follows the pane size. The label is tested apart from picture_,
  // because Qt may have deleted it already.
  if (list_ && list_->GetSafeHwnd()) list_->MoveWindow(0, 0, cx, cy);
  if (picture_ && picture_->label) picture_->label->setGeometry(0, 0, cx, cy);
}

void QvxaDBDetailView::OnDestroy() { CleanUp(); }

void QvxaDBDetailView::OnDraw(CDC* dc) {
  if (!dc) return;
  if (list_) {
    const int columns = list_->GetColumnCount(), rows = list_->GetItemCount();
    const int line = dc->GetTextExtent("X").cy, gap = dc->GetTextExtent("XX").cx;
    int x = 0;
    for (int c = 0; c < columns; ++c) {
      int width = dc->GetTextExtent(list_->GetColumnHeading(c)).cx;
      // A column is as wide as its widest text, heading included, so no cell runs into the next
      // column.
      for (int r = 0; r < rows; ++r) width = std::max(width, int(dc->GetTextExtent(list_->GetCellText(r, c)).cx));
      dc->TextOut(x, 0, list_->GetColumnHeading(c));
      for (int r = 0; r < rows; ++r) dc->TextOut(x, (r + 1) * line, list_->GetCellText(r, c));
      x += width + gap;
    }
    return;
  }
  CRect r;
  GetClientRect(&r);
  if (picture_) {
    dc->plat_DrawPicture(r, bitmap_.str());
    return;
  }
  if (sheet_) {
    CString title;
    sheet_->GetWindowText(title);
    dc->TextOut(0, 0, title);
  }
}

// Brings the pane back to empty. The sheet goes before the object because it was built on that
// object. Calling this on an empty pane does nothing harmful, and the other methods rely on that.
void QvxaDBDetailView::CleanUp() {
  if (sheet_) {
    if (sheet_->GetSafeHwnd()) sheet_->DestroyWindow();
    sheet_.reset();
  }
  if (object_) {
    QvoSessObject* o = object_;
    // Cleared before the document is called, so a CleanUp entered again from there would find no
    // object to destroy a second time.
    object_ = nullptr;
    if (QvxaDBDoc* doc = GetDocument()) {
      // The commands no longer have it as their focused object.
      if (doc->GetFocusedObj() == o) {
        // The whole selection is read, changed in one field and written back, which keeps its
        // other fields as they were.
        QvxaSelection sel = doc->GetSelection();
        sel.focusedObject = nullptr;
        doc->SetSelection(sel);
      }
      doc->DestroyObject(o, 0);
    } else {
      // With no document left to take the object back, the view deletes it itself.
      delete o;
    }
  }
  list_.reset();
  picture_.reset();
  bitmap_.Empty();
  action_.Empty();
  params_.clear();
  listed_ = false;
}

void QvxaDBDetailView::SetMCW(QvxcDataListWidget* list, int) {
  // Takes ownership of the list. Passing the list already held must return here, since reset with
  // the same pointer would delete it and keep a dangling one.
  if (list_.get() == list) return;
  list_.reset(list);
  CRect r;
  GetClientRect(&r);
  if (list_ && list_->GetSafeHwnd()) list_->MoveWindow(0, 0, r.Width(), r.Height());
}

void QvxaDBDetailView::SetBitmap(LPCTSTR name) {
  CleanUp();
  // Set after CleanUp, which empties bitmap_. OnDraw later uses this name to print the picture.
  bitmap_ = name ? name : "";
  QWidget* parent = Widget(this);
  if (!parent) return;
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignCenter);
  const std::string file = (QvxxUtility::GetTamberHome() + "/fenrod/admin/" + bitmap_).str();
  QPixmap picture;
  // When the file is absent or can't be loaded, the label shows the bitmap's name instead, and
  // GetPictureText returns that text.
  if (std::filesystem::is_regular_file(file) && picture.load(QString::fromStdString(file)))
    label->setPixmap(picture);
  else
    label->setText(QString::fromUtf8(bitmap_.GetString()));
  label->setGeometry(parent->rect());
  label->show();
  picture_ = std::make_unique<Picture>();
  picture_->label = label;
}

void QvxaDBDetailView::CreateMCW(LPCTSTR action, QveParamSet* params, QveParamSet*, int) {
  // Has to precede the two assignments below, because it also clears the action and the
  // parameters.
  CleanUp();
  action_ = action ? action : "";
  if (params)
    params_ = params->items();
  QvxaDBDoc* doc = GetDocument();
  RunList(doc ? doc->GetSession() : nullptr);
}

// Builds a fresh list widget and fills it by running the stored action on the given session. With
// a null session the list stays empty.
void QvxaDBDetailView::RunList(CoWubSes* session) {
  auto* list = new QvxcDataListWidget;
  CRect r;
  GetClientRect(&r);
  if (!list->Create(r, WS_CHILD | WS_VISIBLE, this, QVXA_IDC_MCW)) {
    // No one owns the widget before SetMCW, so it is deleted by hand here.
    delete list;
    return;
  }
  SetMCW(list, 0);
  // Set before the session is tested, so a list opened without a session can still be filled by a
  // later refresh.
  listed_ = true;
  if (!session) return;
  QveParamSet p;
  for (const std::string& v : params_) p.AddItem(v);
  QveDataSet* rows = nullptr;
  QveColumnSet* headings = nullptr;
  try {
    // An empty parameter list is passed as null rather than as an empty set.
    session->DoDataSQLAction(action_.GetString(), &rows, &headings, params_.empty() ? nullptr : &p, nullptr);
  } catch (const COleDispatchException& e) {
    // The list stays empty; the server says why.
    delete rows;
    delete headings;
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal(0);
    return;
  }
  // Populate takes over the rows but not the headings, so only the headings need an owner here.
  std::unique_ptr<QveColumnSet> owned(headings);
  list->Populate(rows, headings);
  list->SizeToFitAllRows(-1, FALSE, 0);
}

void QvxaDBDetailView::RefreshMCW() {
  if (!listed_) return;
  QvxaDBDoc* doc = GetDocument();
  // Only the widget is dropped. CleanUp would also clear action_, params_ and listed_, which
  // RunList needs to repeat the query.
  list_.reset();
  RunList(doc ? doc->GetSession() : nullptr);
}

void QvxaDBDetailView::RefreshMCWFromRepository() {
  if (!listed_) return;
  QvxaDBDoc* doc = GetDocument();
  CoWubSes* repository = doc ? doc->GetRepositorySession() : nullptr;
  // The document's repository session comes first; the console's connection is used only when
  // there is none.
  if (!repository && doc) repository = doc->GetConsoleRepositoryConnection();
  list_.reset();
  RunList(repository);
}

CString QvxaDBDetailView::GetPictureText() const {
  return picture_ && picture_->label ? CString(picture_->label->text().toUtf8().constData()) : CString();
}

BOOL QvxaDBDetailView::HasPicture() const { return picture_ && picture_->label; }

void QvxaDBDetailView::OnDatabaseDown() { CleanUp(); }

CString QvxaDBDetailView::GetTopBitmap() { return CString(); }

QvoPropertySheet* QvxaDBDetailView::CreatePropertySheet(QvoType, LPCTSTR caption, CWnd* parent) {
  return new QvoDBPropertySheet(caption, parent, 0);
}

void QvxaDBDetailView::InstanceSelected(QvxcRtreeCtrlNode* node) {
  QvxaDBDoc* doc = GetDocument();
  if (!doc || !node) return;
  if (QvoSessObject* object = doc->GetSessObject(node->GetQvoType(), node->GetName(), node->GetSession(), 0, 0, ""))
    QvoObjectSelected(object);
  else
    CleanUp();
}

void QvxaDBDetailView::ContainerSelected(QvxcRtreeCtrlNode*) {
  // A container has no sheet of its own, so the pane falls back to the top bitmap, or stays empty
  // when GetTopBitmap returns nothing, as it does in this class.
  CleanUp();
  CString top = GetTopBitmap();
  if (!top.IsEmpty()) SetBitmap(top);
}

void QvxaDBDetailView::QvoObjectSelected(QvoSessObject* object) {
  CleanUp();
  if (!object) return;
  // From here the view holds the object until the next CleanUp, even if one of the returns below
  // leaves the pane without a sheet.
  object_ = object;
  // The object shown is the one the frame's commands act on (drop, create like).
  if (QvxaDBDoc* doc = GetDocument()) {
    QvxaSelection sel = doc->GetSelection();
    sel.focusedObject = object;
    doc->SetSelection(sel);
  }
  std::unique_ptr<QvoPropertySheet> sheet(CreatePropertySheet(object->GetType(), object->GetObjTypeText(), this));
  if (!sheet) return;
  sheet->SetObject(object);
  object->SetPropertySheet(sheet.get());
  if (object->GetNumPages() <= 0 || !sheet->AddNPages(0, object->GetNumPages())) return;
  if (!sheet->Create(this)) return;
  // The sheet is part of the pane, not a window of its own.
  if (QWidget* w = Widget(sheet.get())) {
    // Reparenting with Qt::Widget clears the window flags and hides the widget, so the show call
    // below is required.
    w->setParent(Widget(this), Qt::Widget);
    w->move(0, 0);
    w->show();
  }
  // Kept only after every step has worked; on the earlier returns the local pointer destroys the
  // sheet.
  sheet_ = std::move(sheet);
}
