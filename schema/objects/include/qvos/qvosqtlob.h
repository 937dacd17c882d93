// The LOB storage page of a queue table's sheet (template 1084 while the
// queue table is created, 1090 after): one storage definition per LOB column
// of the payload, or one for all of its LOB attributes together.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvoslobstoragepage.h"

class QvosAdvQueueTable;

class QVOS_API QvosQTLobStoragePage : public QvosLobStoragePage {
 public:
  QvosQTLobStoragePage();
  explicit QvosQTLobStoragePage(QvosAdvQueueTable* table);
  QvosQTLobStoragePage(QvosAdvQueueTable* table, UINT templateId);
  ~QvosQTLobStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The entry the page shows; null when no LOB column is known.
  QvosLobStorage* GetCurrentLobStorage();

 private:
  QvosAdvQueueTable* Table() const;
  void FillLobTablespaceList();
  void RefreshLobColumns();
  void ShowAttributeLobStorage();
  void ShowLobStorage(QvosLobStorage* lob);
  void SelectTablespace(const QvxnString& name);
  void RunSegmentDialog(bool index);
  CString SelectedColumn() const;
  int Together() const;
};
