// The right pane of the backup program's main window: by the backup method,
// a selected container shows its list action, its objects' pages or only a
// picture (tablespaces and datafiles cannot be listed while the database is
// mounted and not open); the sheet class of each object type; the channel
// list refreshed from the repository.
#pragma once

#include "plat/admin/qvxadbviews.h"

class QvrCntrItem;
class QvrDoc;
class QvxcDataListWidget;

class QvrDetailView : public QvxaDBDetailView {
 public:
  DECLARE_DYNCREATE(QvrDetailView)
  QvrDetailView();
  ~QvrDetailView() override;

  BOOL IsSelected(const CObject* item) const override;
  void QvoObjectSelected(QvoSessObject* object) override;
  void ContainerSelected(QvxcRtreeCtrlNode* node) override;
  // While the database is mounted the document makes no tablespace or
  // datafile object: their nodes show only the picture.
  void InstanceSelected(QvxcRtreeCtrlNode* node) override;
  QvoPropertySheet* CreatePropertySheet(QvoType type, LPCTSTR caption, CWnd* parent) override;
  void RefreshMCW() override;
  CString GetTopBitmap() override;

  virtual void ObjectSelectedRecoveryTool(QvoSessObject* object);
  virtual void ObjectSelectedFileCopy(QvoSessObject* object);
  virtual void ObjectSelectedUtility(QvoSessObject* object);
  virtual void ContainerSelectedRecoveryTool(QvxcRtreeCtrlNode* node);
  virtual void ContainerSelectedFileCopy(QvxcRtreeCtrlNode* node);
  virtual void ContainerSelectedUtility(QvxcRtreeCtrlNode* node);

  // The lists made in the view itself: the list widget as the pane, filled
  // from the named action on the document's session.
  void ShowTablespaceList();
  void ShowDatafileList();
  // One of them: the list of the action, its percentage column drawn as a gauge.
  void ShowGaugeList(LPCTSTR action, int graphColumn, int overColumn);
  void CreateDataList();
  void PopulateDataList(QvxcDataListWidget* list, LPCTSTR action, QveParamSet* params);

  // The standard container handling of one embedded item: the insert-object
  // command (ID_OLE_INSERT_NEW), the focus going on to the item active in
  // place with its user interface, its rectangles following the view. The
  // print and print-preview commands go to the framework's view.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInsertObject();
  void OnSetFocus(CWnd* oldWnd) override;
  void OnSize(UINT type, int cx, int cy) override;

  QvrCntrItem* m_pSelection = nullptr;

 private:
  // The lists one backup method's containers show (qvrdetailview.cpp).
  struct ContainerLists;
  // The one filler of the methods' containers: ShowObject for the database
  // backup, control files and jobs, the method's list for the others, the
  // base view's for what the method does not list.
  void ContainerSelectedFrom(QvxcRtreeCtrlNode* node, const ContainerLists& lists);
  QvrDoc* Doc() const;
  void ShowObject(QvxcRtreeCtrlNode* node);
  void ShowList(LPCTSTR action, const CString* parameter);
  void ShowChannels(QvxcRtreeCtrlNode* node);
  // Mounted and a tablespace or datafile: only the picture; TRUE when it did.
  BOOL MountedPicture(QvoSessObject* object);
  void Picture();
};
