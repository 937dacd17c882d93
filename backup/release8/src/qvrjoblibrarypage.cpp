/*
 * Every fill goes through FillJobLibrary, which takes the backup method and the sessions from the
 * current document. Column 0 of a row holds the name, 1 the description and 2 the kind, and
 * deleting or opening a row reads these texts back from the list rather than from a separate
 * record. The kind tells a stored script from a saved job, and for opening, the document's backup
 * method at that moment chooses the wizard. Nothing here keeps the sets that were read: they end
 * up in the list or are freed by their owners.
 */
#include "qvrjoblibrarypage.h"

#include <exception>
#include <memory>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/clistctrl.h"
#include "plat/ui/waitcursor.h"
#include "qvrbkwiz.h"
#include "qvrclassfactory.h"
#include "qvrdoc.h"
#include "qvrjobsfolder.h"
#include "qvrmessages.h"
#include "qvrrpwiz.h"
#include "qvrstoredscript.h"
#include "wvkbkwiz.h"

namespace {

constexpr const char* kSource = "qvrlibpp";
// Visible, with the list library's style bit 4.
constexpr DWORD kListStyle = 0x10000004;
constexpr UINT kDeleteKey = 46;

// Null for a method without a library query; the fill then skips the repository and leaves the
// list empty.
const char* SavedJobQuery(int method) {
  switch (method) {
    case QVR_METHOD_PLOV:
      return "HXKGetJobLibMCW";
    case QVR_METHOD_UTILITY:
      return "WvkGetJobLibMCW";
    case QVR_METHOD_COPIES:
      return "QvbGetJobLibMCW";
    default:
      return nullptr;
  }
}

}  // namespace

QvrJobLibraryPage::QvrJobLibraryPage(QvrJobsFolder* folder) : QvoPropertyPage(QVR_IDD_JOB_LIBRARY), folder_(folder) {}

QvrJobLibraryPage::~QvrJobLibraryPage() { list_.DestroyWindow(); }

void QvrJobLibraryPage::CreateList() {
  // A second call keeps the window it finds, so the columns and the two notification handlers are
  // not added twice.
  if (list_.GetSafeHwnd()) return;
  CRect rect;
  if (CWnd* frame = GetDlgItem(QVR_IDC_JOB_LIBRARY_FRAME)) {
    frame->GetWindowRect(&rect);
    // The frame only lends its place: its screen rectangle is turned into the page's client
    // coordinates, which a child window needs, and the frame itself is hidden.
    ScreenToClient(&rect);
    frame->ShowWindow(SW_HIDE);
  }
  list_.Create(rect, kListStyle, this, QVR_IDC_JOB_LIBRARY_LIST);
  list_.DeleteAllRows();
  for (UINT heading : {12045u, 12056u, 12055u}) list_.InsertColumn(GetAppMessage(heading), 0, -1, 25);
  plat::ui::OnNotify(this, QVR_IDC_JOB_LIBRARY_LIST, LVN_PLAT_DBLCLK, [this] { OpenLibraryEntry(); });
  plat::ui::OnNotify(this, QVR_IDC_JOB_LIBRARY_LIST, LVN_PLAT_KEYDOWN, [this] {
    if (list_.GetLastKeyCode() == kDeleteKey) DeleteLibraryEntry();
  });
}

// The list exists before the base's initialisation fills it.
BOOL QvrJobLibraryPage::OnInitDialog() {
  CreateList();
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvrJobLibraryPage::InitializeDialog() { FillJobLibrary(); }

BOOL QvrJobLibraryPage::OnSetActive() {
  FillJobLibrary();
  return QvoPropertyPage::OnSetActive();
}

void QvrJobLibraryPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another class, or null, leaves folder_ null, which is why the members below test
  // it before use.
  folder_ = dynamic_cast<QvrJobsFolder*>(object);
}

void QvrJobLibraryPage::OnUpdate(LPARAM hint, CObject*) {
  if (!folder_) return;
  switch (hint) {
    case 1:
      // This page refills at once, while the history page is only marked and reads again on its
      // next activation.
      folder_->SetHistoryStale(TRUE);
      FillJobLibrary();
      break;
    case 3:
    case 4:
      folder_->SetActiveListStale(TRUE);
      folder_->SetHistoryStale(TRUE);
      break;
    default:
      break;
  }
}

QvoResult QvrJobLibraryPage::FillJobLibrary() {
  QvoResult result;
  CoWubSes* repository = QvrJobsFolder::GetRepositorySession();
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!repository || !doc) {
    result.SetFailure("QVR", 12059, 3, 0);
    return result;
  }
  std::unique_ptr<QveDataSet> saved;
  std::unique_ptr<QveColumnSet> headings;
  try {
    // The job query runs before the list is touched, so when it throws, the rows of the last fill
    // stay on view.
    const int method = doc->GetBackupMethod();
    if (const char* query = SavedJobQuery(method)) {
      QveParamSet params;
      params.AddItem(doc->RetrieveConnectString().str());
      QveDataSet* rows = nullptr;
      QveColumnSet* columns = nullptr;
      repository->DoDataSQLAction(query, &rows, &columns, &params, nullptr);
      // Both sets have an owner from here on, so the early return for a missing catalog session
      // and any later exception free them.
      saved.reset(rows);
      headings.reset(columns);
    }
    list_.ShowWindow(SW_HIDE);
    list_.DeleteAllRows();
    std::unique_ptr<QveDataSet> scripts;
    if (method == QVR_METHOD_PLOV && doc->UseRecoveryCatalog()) {
      CoWubSes* catalog = folder_ ? folder_->GetCatalogSession() : nullptr;
      if (!catalog) {
        result.SetFailure("QVR", 14046, 3, 0);
        return result;
      }
      std::unique_ptr<QveDataSet> info;
      QveDataSet* rows = nullptr;
      if (CoWubSes* target = doc->GetSession())
        target->DoDataSQLAction("GetInfoForSetdatabase", &rows, nullptr, nullptr);
      info.reset(rows);
      QveParamSet params;
      // The first cell of the target's answer becomes the parameter of the script query. It is an
      // empty string when there is no target session or its query gave no set.
      params.AddItem(info ? info->GetItem(0, 0) : std::string());
      rows = nullptr;
      catalog->DoDataSQLAction("GetListSoredOfScript", &rows, &params, nullptr);
      scripts.reset(rows);
    }
    if (scripts) {
      // Merging copies the rows into a new set, so saved and scripts are still freed here; the
      // branch without scripts gives up the saved set itself through release.
      list_.Populate(QvrJobsFolder::MergeLibraryLists(saved.get(), scripts.get()), nullptr);
    } else if (saved) {
      list_.Populate(saved.release(), nullptr);
    }
    list_.SizeToFitAllRows(-1, 1, 0);
    list_.ReSort();
    list_.GrowPropToFill();
    QvxcColDrawGauge::SetGraphColumn(&list_, 4, -1, 3, -1);
    list_.ShowWindow(SW_SHOW);
  } catch (const COleDispatchException& e) {
    QvxnString text;
    text.LoadMessage(12017, "QVR", 1);
    result.SetFailure(CString(text) + "\n" + e.m_strDescription.c_str(), 3, 0);
  } catch (const std::exception& e) {
    QmrTrace("QvrJobLibraryPage: the library cannot be read: %s", e.what());
    QmrAssertFailedLine(kSource, __LINE__);
    result.SetFailure("QVR", 12016, 3, 0);
  }
  return result;
}

void QvrJobLibraryPage::DeleteLibraryEntry() {
  int row = -1;
  if (list_.GetSelectedRows(1, &row) == 0 || row < 0) return;
  // Taken before the deletion and the refill, because the choice of the next selection compares
  // the old row with the old count.
  const int count = list_.NumRows();
  QvxcRowItem* item = list_.GetRowInfo(row);
  if (!item) return;
  // The texts are copied out now, since the refill at the end empties the list that holds the row.
  const CString name = item->GetText(0);
  const CString kind = item->GetText(2);
  // The kind is compared as displayed text. MergeLibraryLists writes the same message into column
  // 2 of each stored script, so both places must keep using one number.
  if (kind == GetAppMessage(14219)) {
    // A stored script is deleted from the recovery catalog by its own object.
    QvrDoc* doc = GetCurrentQvrDoc();
    // Without a document, or when the new object is of another class, nothing is deleted, but the
    // list is refilled all the same.
    std::unique_ptr<QvoSessObject> script(doc ? doc->CreateNewSessObject(QvoType(6)) : nullptr);
    if (auto* s = dynamic_cast<QvrStoredScript*>(script.get())) {
      s->Init("", doc->GetSession(), 0);
      s->DeleteScript(name);
    }
  } else if (folder_) {
    folder_->DropJob(name);
  }
  FillJobLibrary();
  // With 5 rows, deleting row 4 moves the selection to row 3, and deleting row 1 selects index 1
  // again. Deleting the only row gives -1, so nothing is selected.
  const int select = row == count - 1 ? row - 1 : row;
  if (select >= 0) list_.SetSelected(select, TRUE);
}

void QvrJobLibraryPage::OpenLibraryEntry() {
  int row = -1;
  if (list_.GetSelectedRows(1, &row) == 0 || row < 0) return;
  QvxcRowItem* item = list_.GetRowInfo(row);
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!item || !doc) return;
  const CString name = item->GetText(0);
  const CString description = item->GetText(1);
  const CString kind = item->GetText(2);

  switch (doc->GetBackupMethod()) {
    case QVR_METHOD_PLOV: {
      // Held by pointer so that reset can end the wait cursor before the wizard or editor opens; a
      // plain local would keep it until the end of the case.
      auto wait = std::make_unique<CWaitCursor>();
      if (kind == GetAppMessage(14219)) {
        std::unique_ptr<QvoSessObject> script(doc->CreateNewSessObject(QvoType(6)));
        auto* object = dynamic_cast<QvrObject*>(script.get());
        if (!object) return;
        object->Init("", doc->GetSession(), 0);
        object->SetJobBaseName(kind);
        object->SetJobDescription(description);
        object->SetStoredScriptName(name);
        wait.reset();
        // The stored script opens in its editor.
        if (auto* s = dynamic_cast<QvrStoredScript*>(object)) s->OpenScript();
        return;
      }
      // The base name chooses the saved job's layout: it is set before Init loads it.
      if (kind == GetAppMessage(14218)) {
        QvrReportWizard wizard(TRUE, name);
        wizard.SetNoChannelStep(TRUE);
        wizard.SetJobBaseName(kind);
        const QvoResult r = wizard.Init("", doc->GetSession(), 0);
        wait.reset();
        wizard.SetJobDescription(description);
        if (r.Succeeded()) wizard.ShowWizard();
      } else {
        QvrBackupWizard wizard(TRUE, name);
        wizard.SetJobBaseName(kind);
        const QvoResult r = wizard.Init("", doc->GetSession(), 0);
        wait.reset();
        wizard.SetJobDescription(description);
        if (r.Succeeded()) wizard.ShowWizard();
      }
      break;
    }
    case QVR_METHOD_UTILITY: {
      auto wait = std::make_unique<CWaitCursor>();
      WvkBackupWizard wizard(TRUE, name);
      const QvoResult r = wizard.Init("", doc->GetSession(), 0);
      wait.reset();
      wizard.SetJobDescription(description);
      if (r.Succeeded()) wizard.DoWizard();
      break;
    }
    case QVR_METHOD_COPIES: {
      auto wait = std::make_unique<CWaitCursor>();
      // This wizard is made and run by name through the class factory, so only base types are
      // known here. The casts below pass on the kind and description only if the object is a
      // QvrBackupObject.
      std::unique_ptr<QvoSessObject> wizard(QvrClassFactory::Reopen("QvbBackupWizard", name));
      if (!wizard) return;
      // The kind goes with the job when it is saved again.
      if (auto* job = dynamic_cast<QvrBackupObject*>(wizard.get())) job->SetJobBaseName(kind);
      const QvoResult r = wizard->Init("", doc->GetSession(), 0);
      wait.reset();
      if (auto* job = dynamic_cast<QvrBackupObject*>(wizard.get())) job->SetJobDescription(description);
      if (r.Succeeded()) QvrClassFactory::Run("QvbBackupWizard", wizard.get());
      break;
    }
    default:
      break;
  }
}
