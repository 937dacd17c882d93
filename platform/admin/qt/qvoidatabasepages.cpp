/*
 * Fills the pages of a database object from named server queries, and registers at static
 * initialisation the functions that create those pages and run their sheet. Both kinds of page
 * follow the same path: SessionOf checks for a connected session, Read turns a server exception
 * into a QvoResult, and load_ keeps the outcome, whose text goes to the message field on failure.
 * The general page shows single values, while a list page passes a whole row set to its grid.
 */
#include "plat/admin/qvoidatabasepages.h"

#include <memory>
#include <string>

#include "plat/admin/qvoidatabase.h"
#include "plat/admin/qvoidatabasepropertysheet.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"

namespace {

// The list style of the pages (report view).
constexpr DWORD kListStyle = 4;

// Runs fn; a server failure becomes cause 3 with the server's text.
template <typename F>
QvoResult Read(F&& fn) {
  QvoResult r;
  try {
    // Only COleDispatchException becomes a result; any other exception passes on to the caller.
    fn();
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 3, 0);
  }
  return r;
}

// Gives a session only when it is connected. A failure already held in r also yields null, so a
// caller can test either the pointer or r.
CoWubSes* SessionOf(QvoSessObject* object, QvoResult& r) {
  CoWubSes* s = object ? object->GetSession() : nullptr;
  if (!s || !s->IsConnected()) r.SetFailure("The database object has no session.", 3, 0);
  return r.Failed() ? nullptr : s;
}

// The first column of a named query's first row ("" without rows).
std::string FirstValue(CoWubSes* s, const char* action) {
  QveDataSet* rows = nullptr;
  s->DoDataSQLAction(action, &rows, nullptr, nullptr);
  // The row set is ours to free and may still be null, hence the test before NumRows.
  std::unique_ptr<QveDataSet> owned(rows);
  return owned && owned->NumRows() > 0 ? owned->GetItem(0, 0) : std::string();
}

// Objects of the database kind get these pages and this sheet once the window
// half of the library is loaded.
struct DatabaseWindowsInstall {
  DatabaseWindowsInstall() {
    plat::admin::DatabaseWindows w;
    w.page = [](QvoiDatabase*, int index) -> QvoPropertyPage* {
      // An index outside 0 to 2 gives null, meaning there is no such page.
      switch (index) {
        case 0:
          return new QvoiDatabaseGeneralPg;
        case 1:
          return new QvoiDatabaseTablespacesPg;
        case 2:
          return new QvoiDatabaseRedoLogsPg;
        default:
          return nullptr;
      }
    };
    w.launch = [](QvoiDatabase* object, CWnd* parent) {
      QvoiDatabasePropertySheet sheet(object->GetDialogCaption(), parent, 0);
      int answer = sheet.DoModal(object, nullptr);
      QvoResult result;
      // The sheet answers -1 when it has no object or a page is missing. Any other answer but IDOK
      // counts as cancelled, which is cause 7 with an empty text.
      if (answer == -1)
        result.SetFailure("The database's property sheet cannot be shown.", 3, 0);
      else if (answer != IDOK)
        result.SetFailure("", 7, 0);  // cancelled
      return result;
    };
    plat::admin::SetDatabaseWindows(std::move(w));
  }
} g_databaseWindowsInstall;

}  // namespace

// General

QvoiDatabaseGeneralPg::QvoiDatabaseGeneralPg() : QvoPropertyPage(QVOI_IDD_DATABASE_GENERAL) {}
QvoiDatabaseGeneralPg::~QvoiDatabaseGeneralPg() = default;

CString QvoiDatabaseGeneralPg::StatusText(short status) {
  switch (status) {
    case 1:
      return "Started";
    case 2:
      return "Mounted";
    case 3:
      return "Open";
    default:
      return "Down";
  }
}

// Runs when the page is created and again after a revert, so the old texts are cleared first and a
// failed read cannot leave stale values beside its message.
void QvoiDatabaseGeneralPg::InitializeDialog() {
  QvoSessObject* object = GetQvoObject();
  for (int id :
       {QVOI_IDC_DB_NAME, QVOI_IDC_DB_STATUS, QVOI_IDC_DB_RELEASE, QVOI_IDC_DB_ARCHIVEMODE, QVOI_IDC_DB_MESSAGE})
    SetDlgItemText(id, "");
  SetDlgItemText(QVOI_IDC_DB_INSTANCE, object ? object->GetName() : CString());
  load_ = QvoResult::SUCCESS;
  CoWubSes* s = SessionOf(object, load_);
  if (s) {
    // Status and release first: they are known while the instance is only started.
    load_ = Read([&] {
      // Starts at 4, which StatusText shows as "Down" through its default case.
      short status = 4;
      s->DetermineStatus(&status, nullptr, nullptr);
      SetDlgItemText(QVOI_IDC_DB_STATUS, StatusText(status));
      short major = 0, minor = 0, patch = 0;
      s->GetVersion(&major, &minor, &patch);
      SetDlgItemText(QVOI_IDC_DB_RELEASE,
                     (std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch)).c_str());
      SetDlgItemText(QVOI_IDC_DB_NAME, FirstValue(s, "HXKGetDbName").c_str());
      SetDlgItemText(QVOI_IDC_DB_ARCHIVEMODE, FirstValue(s, "DatabasePPInfo").c_str());
    });
  }
  // Fields set before the failure keep their text: if the name query fails, status and release
  // stay visible above the message.
  if (load_.Failed()) SetDlgItemText(QVOI_IDC_DB_MESSAGE, load_.GetErrorText());
}

// Lists

QvoiDatabaseListPg::QvoiDatabaseListPg(UINT templateId, const char* action, BOOL gauge)
    : QvoPropertyPage(templateId), action_(action), gauge_(gauge) {}

// The grid goes first, while the page that is its parent still exists.
QvoiDatabaseListPg::~QvoiDatabaseListPg() { list_.DestroyWindow(); }

// The list goes in place of the template's frame before the page is filled.
BOOL QvoiDatabaseListPg::OnInitDialog() {
  // The grid is made once; a second initialisation reuses it.
  if (!list_.GetSafeHwnd()) {
    CRect rect;
    if (CWnd* frame = GetDlgItem(QVOI_IDC_DB_LISTFRAME)) {
      // The frame's rectangle comes in screen coordinates, but Create needs those of the page.
      frame->GetWindowRect(&rect);
      ScreenToClient(&rect);
      frame->ShowWindow(SW_HIDE);
    }
    list_.Create(rect, WS_VISIBLE | kListStyle, this, QVOI_IDC_DB_LIST);
  }
  // The base class calls the virtual InitializeDialog, which fills list_, so the grid must exist
  // by now.
  return QvoPropertyPage::OnInitDialog();
}

void QvoiDatabaseListPg::InitializeDialog() {
  list_.DeleteAllRows();
  SetDlgItemText(QVOI_IDC_DB_MESSAGE, "");
  load_ = QvoResult::SUCCESS;
  CoWubSes* s = SessionOf(GetQvoObject(), load_);
  QveDataSet* rows = nullptr;
  QveColumnSet* headings = nullptr;
  // Without a session load_ has already failed, so the query is skipped and both pointers stay
  // null.
  if (s) load_ = Read([&] { s->DoDataSQLAction(action_, &rows, &headings, nullptr, nullptr); });
  std::unique_ptr<QveColumnSet> ownedHeadings(headings);
  if (load_.Failed()) {
    // On failure the rows are freed here; on success the raw pointer is handed to Populate and not
    // deleted here. The headings are freed by their unique_ptr on either path.
    delete rows;
    SetDlgItemText(QVOI_IDC_DB_MESSAGE, load_.GetErrorText());
    return;
  }
  list_.Populate(rows, headings);
  list_.ReSort();
  list_.GrowPropToFill();
  if (gauge_) QvxcColDrawGauge::SetGraphColumn(&list_, 4, -1, 3, -1);
}
