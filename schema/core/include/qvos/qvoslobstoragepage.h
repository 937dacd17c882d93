// The pages that edit LOB storage definitions: the base LOB storage page
// (template 1084) with CHUNK and PCTVERSION on spin controls, the table's LOB
// storage page (template 1084 for a new table, 1090 for an existing one) with
// one definition per LOB column or one shared by an object type's LOB
// attributes, and the modal dialog (template 1085) for the segment storage of
// one LOB data segment or LOB index.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

class QvosExtentObj;
class QvosLobDSIX;
class QvosLobStorage;
class QvosTable;

#define IDD_LOB_STORAGE 1084
#define IDD_LOB_STORAGE_EXISTING 1090
#define IDD_LOB_SEGMENT 1085

#define IDC_LOB_ATTRIBUTES 1203
#define IDC_LOB_COLUMNS 1204
#define IDC_LOB_PATHS 1205
#define IDC_LOB_TABLESPACE 1207
#define IDC_LOB_LOGGING 1209
#define IDC_LOB_NOCACHE 1210
#define IDC_LOB_CACHE 1230
#define IDC_LOB_CHUNK 1211
#define IDC_LOB_CHUNK_SPIN 1049
#define IDC_LOB_PCTVERSION 1213
#define IDC_LOB_PCTVERSION_SPIN 1050
#define IDC_LOB_INROW 1212
#define IDC_LOB_SEGMENT 1216
#define IDC_LOB_INDEX 1215

class QVOS_API QvosLobStoragePage : public QvoPropertyPage {
 public:
  QvosLobStoragePage();
  explicit QvosLobStoragePage(QvosExtentObj* object);
  QvosLobStoragePage(QvosExtentObj* object, UINT templateId);
  ~QvosLobStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  void DoDataExchange(CDataExchange* dx) override;

  QvosExtentObj* GetExtentObj() const { return object_; }
  CSpinButtonCtrl& GetChunkSpin() { return chunkSpin_; }
  CSpinButtonCtrl& GetPctVersionSpin() { return pctVersionSpin_; }

 protected:
  // The page body the LOB pages of tables and queue tables share: one
  // definition's values shown (a new one's editable), the tablespace chosen
  // by name (`emptyTakesFirst`: no name chooses the first entry), and the
  // segment dialog of its data or index segment.
  void ShowLobValues(QvosLobStorage* lob, bool emptyTakesFirst);
  void ChooseTablespace(const QvxnString& name, bool emptyTakesFirst);
  void RunLobSegmentDialog(QvosLobStorage* lob, bool index);
  // A command of the controls of one definition's values (tablespace, in
  // row, logging, cache, CHUNK, PCTVERSION, the segment dialogs) applied to
  // `lob`: false when the command is none of them.
  bool OnLobValueCommand(QvosLobStorage* lob, UINT id, UINT code);

  CSpinButtonCtrl chunkSpin_, pctVersionSpin_;
  // The texts exchanged with 1211 (CHUNK) and 1213 (PCTVERSION).
  CString chunk_, pctVersion_;
  // Programmatic writes raise the controls' change notifications; while this
  // is above 0 the handlers leave the definitions alone.
  int filling_ = 0;

 private:
  QvosExtentObj* object_ = nullptr;
};

class QVOS_API QvosTBLobStoragePage : public QvosLobStoragePage {
 public:
  QvosTBLobStoragePage();
  explicit QvosTBLobStoragePage(QvosTable* table);
  QvosTBLobStoragePage(QvosTable* table, UINT templateId);
  ~QvosTBLobStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The definition the page edits: the shared one while the attribute-store
  // setting is on, else the one of the path chosen in 1205; null when none.
  QvosLobStorage* CurrentLob();
  QvosTable* GetTable() const { return table_; }

 private:
  void RefreshColumnList();
  void SelectSharedDefinition();
  void FillFrom(QvosLobStorage* lob);
  void SelectTablespace(const QvxnString& name);
  void RunSegmentDialog(bool index);
  CString SelectedPath() const;

  QvosTable* table_ = nullptr;
};

class QVOS_API QvosLobDsIxStorageModalPage : public QvosStoragePage {
 public:
  QvosLobDsIxStorageModalPage();
  QvosLobDsIxStorageModalPage(QvosLobDSIX* storage, QvxnString column);
  ~QvosLobDsIxStorageModalPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void OnOK() override;
  // Puts back every storage value but the tablespace, then closes.
  void OnCancel() override;

 private:
  QvosLobDSIX* storage_ = nullptr;
  QvxnString column_;
};
