// The database frame's two panes: the navigator tree view on the left (it
// makes the program's tree control and builds it for the document) and the
// detail view on the right, which shows what the selected node stands for:
// a list filled by a named list action, a picture, or an object's pages.
#pragma once

#include "plat/api.h"

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvoobject.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/cobject.h"

class QvxaDBDoc;
class QvxaDBFrame;
class QvxcDataListWidget;
class QvxcRtreeCtrl;
class QvxcRtreeCtrlNode;
class QvoPropertySheet;
class QvoSessObject;
class QveParamSet;
class CoWubSes;

#define QVXA_IDC_TREE 11200
#define QVXA_IDC_MCW 11201

class PLAT_API QvxaDBTreeView : public CView {
 public:
  DECLARE_DYNCREATE(QvxaDBTreeView)
  QvxaDBTreeView();
  ~QvxaDBTreeView() override;

  void plat_SetFrame(QvxaDBFrame* frame) { frame_ = frame; }
  QvxaDBFrame* GetFrame() const { return frame_; }
  QvxaDBDoc* GetDocument() const;

  // Makes the tree control (CreateTreeCtrl) when there is none and builds it
  // for the document.
  void OnInitialUpdate() override;
  // Hint 0 (the document changed as a whole) builds the tree again.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  // The tree's shown nodes, one line each, indented by their depth.
  void OnDraw(CDC* dc) override;

  // Fetches again the shown containers of that object type.
  virtual void RefreshTree(QvoType type);
  // The tree control of the view (the view owns it); the base's is a plain one.
  virtual QvxcRtreeCtrl* CreateTreeCtrl();
  // The root's label: the target's service name.
  virtual CString GetRootNodeLabel();
  virtual BOOL IsSelected(const CObject* item) const { (void)item; return FALSE; }

  QvxcRtreeCtrl* GetTreeCtrl() const { return tree_.get(); }

 private:
  void Build();
  QvxaDBFrame* frame_ = nullptr;
  std::unique_ptr<QvxcRtreeCtrl> tree_;
};

class PLAT_API QvxaDBDetailView : public CView {
 public:
  DECLARE_DYNCREATE(QvxaDBDetailView)
  QvxaDBDetailView();
  ~QvxaDBDetailView() override;

  void plat_SetFrame(QvxaDBFrame* frame) { frame_ = frame; }
  QvxaDBFrame* GetFrame() const { return frame_; }
  QvxaDBDoc* GetDocument() const;

  void OnInitialUpdate() override;
  // Hint 0 empties the pane.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  // What the pane shows: the list's headings and rows (a cell a text, the
  // columns side by side), the picture, or the sheet's title.
  void OnDraw(CDC* dc) override;

  virtual BOOL IsSelected(const CObject* item) const { (void)item; return FALSE; }
  // An instance node's object (the view keeps it until the pane changes, then
  // hands it back to the document): its pages in the pane, in the sheet of
  // CreatePropertySheet; it is the document's focused object meanwhile.
  virtual void QvoObjectSelected(QvoSessObject* object);
  // An instance node is selected: its object from the document (null when
  // the factory has none, then the pane is emptied) to QvoObjectSelected.
  virtual void InstanceSelected(QvxcRtreeCtrlNode* node);
  // A container or the root: the base shows the top picture.
  virtual void ContainerSelected(QvxcRtreeCtrlNode* node);
  // The sheet that shows an object of that type (a new one, owned by the caller).
  virtual QvoPropertySheet* CreatePropertySheet(QvoType type, LPCTSTR caption, CWnd* parent);
  // Runs the list's action again, on the document's session or the repository's.
  virtual void RefreshMCW();
  virtual void RefreshMCWFromRepository();
  virtual void OnDatabaseDown();
  // The picture the pane shows when nothing else is (empty: none).
  virtual CString GetTopBitmap();

  // The pane becomes a list filled by the named list action with the
  // parameters (on the document's session); a failed action shows the
  // server's text and leaves the list empty.
  void CreateMCW(LPCTSTR action, QveParamSet* params, QveParamSet* params2, int flags);
  // The pane shows the picture of that name (its file in the installation's
  // picture folder; the name itself when there is none).
  void SetBitmap(LPCTSTR name);
  // Empties the pane: the list, the picture, the sheet and its object.
  void CleanUp();
  QvxcDataListWidget* GetMCW() const { return list_.get(); }
  // The view takes the list over as its pane.
  void SetMCW(QvxcDataListWidget* list, int flags);

  // What the pane shows now.
  CString GetBitmapName() const { return bitmap_; }
  CString GetListAction() const { return action_; }
  const std::vector<std::string>& GetListParams() const { return params_; }
  QvoPropertySheet* GetSheet() const { return sheet_.get(); }
  QvoSessObject* GetShownObject() const { return object_; }
  // Whether a picture is shown, and its text when its file was not found.
  BOOL HasPicture() const;
  CString GetPictureText() const;

 private:
  void RunList(CoWubSes* session);
  void Fill();
  QvxaDBFrame* frame_ = nullptr;
  std::unique_ptr<QvxcDataListWidget> list_;
  struct Picture;
  std::unique_ptr<Picture> picture_;
  std::unique_ptr<QvoPropertySheet> sheet_;
  QvoSessObject* object_ = nullptr;
  CString bitmap_, action_;
  std::vector<std::string> params_;
  bool listed_ = false;
};
