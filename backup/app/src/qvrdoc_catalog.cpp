// The recovery-catalog connection of the backup document: the stored logon
// per target, the use-catalog flag, the catalog session with its checks, and
// the registration of the target through a recovery-tool job.
#include <algorithm>
#include <memory>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxndate.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/ui/collections.h"
#include "plat/ui/waitcursor.h"
#include "qvrbackupobject.h"
#include "qvrcatalogdlgs.h"
#include "qvrclassfactory.h"
#include "qvrdoc.h"
#include "qvrmessages.h"

namespace {

// Both statements end with a blank; "\t" is one tab character.
const char* const kUpdateRow =
    "UPDATE kyb_hxk_rc_connect_string \t\t\tSET username = :username, password = :password, service = :service "
    "\t\t\tWHERE dbname = :dbname ";
// The statement names no columns, so the values must follow the table's own column order. The key
// comes first here but last in the update, and WriteRow numbers its binds to match.
const char* const kInsertRow =
    "INSERT INTO kyb_hxk_rc_connect_string \t\t\tVALUES  (:dbname, :username, :password, :service) ";

// A message of the file keeps its number for the dialog.
void ShowText(const QvxnString& text) { QvxnMsgDlg(text).DoModal(); }
QvxnString Description(const COleDispatchException& e) { return QvxnString(CString(e.m_strDescription.c_str())); }

// Overwrites a text that held a password before letting it go.
void Wipe(CString& text) {
  // Emptying alone need not erase the characters, so they are overwritten first. This clears just
  // the one string it is given; a copy taken elsewhere needs its own call.
  std::fill(text.str().begin(), text.str().end(), '\0');
  text.Empty();
}

// A null data set counts as zero rows, so callers can test the result of a query without a
// separate null check.
int RowCount(QveDataSet* rows) { return rows ? rows->NumRows() : 0; }

}  // namespace

// The stored logon

BOOL QvrDoc::ReadCatalogConnectString(CString& user, CString& password, CString& service, BOOL& found) {
  // The key is fetched before the one-time repository request is set, so that no other call comes
  // between the request and the GetSession() it is meant for.
  const CString key = RetrieveConnectString();
  UseRepositorySessionOnce();
  CoWubSes* repository = GetSession();
  QvxnString error;
  BOOL result = FALSE;
  QveDataSet* rows = nullptr;
  if (!repository) {
    error = GetAppMessage(12059);
  } else {
    try {
      QveParamSet params;
      params.AddItem(key.str());
      repository->DoDataSQLAction("GetRCConnectString", &rows, &params, nullptr);
      // Written only after the query has returned. When it throws, or there is no session, found
      // and the three texts keep the caller's values, so callers start with found as FALSE.
      found = FALSE;
      if (RowCount(rows) > 0) {
        user = rows->GetItem(0, 0).c_str();
        CByteArray bytes;
        std::string hex = rows->GetItem(0, 1);
        CString clear;
        // The password column comes back as hex text: it is turned into raw bytes first, then
        // decrypted. Both steps must succeed; a failure of either leaves the password empty but
        // still reports the row as found.
        if (QvxnString::HexToRaw(hex.c_str(), bytes) &&
            QvxxUtility::DecryptString(bytes.GetData(), bytes.GetSize(), clear)) {
          password = clear;
        } else {
          // A value made under another key or changed: no password, so the logon is asked for again.
          QmrTrace("QvrDoc: the stored catalog password cannot be decrypted");
          password.Empty();
        }
        // The clear text and the cipher bytes are overwritten on both outcomes. The caller's
        // password still holds the clear text, and wiping it is the caller's task.
        Wipe(clear);
        std::fill(bytes.GetData(), bytes.GetData() + bytes.GetSize(), BYTE(0));
        service = rows->GetItem(0, 2).c_str();
        found = TRUE;
      }
      result = TRUE;
    } catch (const COleDispatchException& e) {
      error = Description(e);
      result = FALSE;
    }
  }
  // An exception from the query also arrives here, so the data set is released on every path.
  // Deleting null does nothing.
  delete rows;
  if (!result) ShowText(error);
  return result;
}

namespace {

// Runs one of the two write statements with its binds; every step runs even
// after an earlier one failed, and the last failure is shown.
void WriteRow(CoWubSes* repository, bool insert, const CString& key, LPCTSTR user, LPCTSTR password, LPCTSTR service) {
  QvxnString error;
  if (!repository) {
    ShowText(GetAppMessage(12059));
    return;
  }
  try {
    CoWubStmt stmt;
    stmt.SetSession(repository);
    stmt.SetSQLText(insert ? kInsertRow : kUpdateRow);
    // Undoes the work on the repository session after a failed step. If this action or the commit
    // throws a dispatch exception, the remaining steps are skipped and the text of that exception
    // is the one shown.
    auto rollback = [&]() { repository->DoVoidSQLAction("RollbackSQL", nullptr, nullptr); };
    if (stmt.Parse() != 0) {
      rollback();
      error = GetAppMessage(8001);
    }
    int length = 0;
    // Returns a buffer that this function owns and sets its length. A null password is encrypted
    // as an empty text, so null from here means that encryption failed, not that no password was
    // given.
    std::unique_ptr<BYTE[]> bytes(QvxxUtility::EncryptString(password ? password : "", length));
    if (!bytes) {
      // No cipher (its key file could not be read or made): the logon is not
      // stored rather than stored without its password.
      QmrTrace("QvrDoc: the catalog logon is not stored: the password cipher is not ready");
      ShowText(GetAppMessage(12016));
      return;
    }
    // A std::string must not be built from a null pointer, so a null user or service becomes an
    // empty text.
    const std::string u = user ? user : "", s = service ? service : "", k = key.str();
    if (insert) {
      // Bind positions count from 0 in the order of the placeholders: the insert has the key at 0
      // and the password at 2, the update has the password at 1 and the key at 3.
      stmt.SetStrBind(0, k);
      stmt.SetStrBind(1, u);
      stmt.SetRawBind(2, length, bytes.get());
      stmt.SetStrBind(3, s);
    } else {
      stmt.SetStrBind(0, u);
      stmt.SetRawBind(1, length, bytes.get());
      stmt.SetStrBind(2, s);
      stmt.SetStrBind(3, k);
    }
    bytes.reset();
    if (stmt.Bind() != 0) {
      rollback();
      error = GetAppMessage(12059);
    }
    if (stmt.Execute() != 0) {
      rollback();
      error = GetAppMessage(12059);
    }
    repository->DoVoidSQLAction("CommitSQL", nullptr, nullptr);
  } catch (const COleDispatchException& e) {
    error = Description(e);
  }
  if (!error.IsEmpty()) ShowText(error);
}

}  // namespace

// Meant for a target that already has a row, since the statement selects it by the connect string.
// SaveCatalogConnectString chooses between this and the insert when the caller cannot know.
void QvrDoc::UpdateCatalogConnectString(LPCTSTR user, LPCTSTR password, LPCTSTR service) {
  const CString key = RetrieveConnectString();
  UseRepositorySessionOnce();
  WriteRow(GetSession(), false, key, user, password, service);
}

void QvrDoc::InsertCatalogConnectString(LPCTSTR user, LPCTSTR password, LPCTSTR service) {
  const CString key = RetrieveConnectString();
  UseRepositorySessionOnce();
  WriteRow(GetSession(), true, key, user, password, service);
}

// Reads the stored logon only to learn whether a row exists; the values read are dropped and the
// password among them is wiped.
void QvrDoc::SaveCatalogConnectString(LPCTSTR user, LPCTSTR password, LPCTSTR service) {
  CString u, p, s;
  BOOL found = FALSE;
  const BOOL read = ReadCatalogConnectString(u, p, s, found);
  Wipe(p);
  // Without a successful read it is unknown whether to update or insert, so nothing is written.
  // The read has already shown its error.
  if (!read) {
    QmrAssertFailedLine("QVRDOC", __LINE__);
    return;
  }
  if (found)
    UpdateCatalogConnectString(user, password, service);
  else
    InsertCatalogConnectString(user, password, service);
}

BOOL QvrDoc::GetCatalogConnectString(CString& connect) {
  CString user, password, service;
  BOOL found = FALSE;
  if (!ReadCatalogConnectString(user, password, service, found) || !found) {
    Wipe(password);
    return FALSE;
  }
  // The caller may pass a string that still holds an earlier logon, so its old contents are
  // overwritten before it is filled again.
  Wipe(connect);
  if (!user.IsEmpty() && !password.IsEmpty()) {
    // User "cat", password "pw" and service "db1" give "cat/pw@db1"; with an empty service the
    // result is "cat/pw". The result holds the password in clear text, so the caller should wipe
    // it after use.
    connect = user + "/" + password;
    if (!service.IsEmpty()) connect += "@" + service;
  }
  Wipe(password);
  return TRUE;
}

// The database list

BOOL QvrDoc::ReadDatabaseEntry() {
  // The repository session is preferred, then the console's repository connection. With neither,
  // the target counts as having no entry, so StartCatalog makes its offer, and WriteDatabaseEntry
  // returns without writing.
  CoWubSes* repository = GetRepositorySession();
  if (!repository) repository = GetConsoleRepositoryConnection();
  if (!repository) return TRUE;
  BOOL result = FALSE;
  QveDataSet* rows = nullptr;
  try {
    QveParamSet params;
    params.AddItem(RetrieveConnectString().str());
    repository->DoDataSQLAction("ListDatabasesforBackup", &rows, &params, nullptr);
    if (RowCount(rows) > 0) {
      const std::string flag = rows->GetItem(0, 1);
      // Only these exact texts set the flag. Another value raises the assertion and leaves
      // useCatalog_ as it was, but the row still counts as an entry.
      if (flag == "YES")
        useCatalog_ = TRUE;
      else if (flag == "NO")
        useCatalog_ = FALSE;
      else
        QmrAssertFailedLine("QVRDOC", __LINE__);
      result = FALSE;
    } else {
      result = TRUE;
    }
  } catch (const COleDispatchException& e) {
    // A failed query answers FALSE, as if an entry existed, so StartCatalog neither asks the user
    // nor inserts a row that may already be there.
    QmrTrace("QvrDoc: the database list cannot be read: %s", e.m_strDescription.c_str());
    result = FALSE;
  }
  delete rows;
  return result;
}

void QvrDoc::WriteDatabaseEntry(LPCTSTR flag, BOOL insert) {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) repository = GetConsoleRepositoryConnection();
  if (!repository) return;
  try {
    QveParamSet params;
    const std::string connect = RetrieveConnectString().str();
    // The two actions take their parameters in opposite order: the insert wants the connect string
    // first, the update wants the flag first. A failure is only traced and the caller is not told.
    if (insert) {
      params.AddItem(connect);
      params.AddItem(flag);
      repository->DoVoidSQLAction("InsertQvrDatabases", &params, nullptr);
    } else {
      params.AddItem(flag);
      params.AddItem(connect);
      repository->DoVoidSQLAction("UpdateQvrDatabases", &params, nullptr);
    }
  } catch (const COleDispatchException& e) {
    QmrTrace("QvrDoc: the database list cannot be written: %s", e.m_strDescription.c_str());
  }
}

// Start, offer and logon

void QvrDoc::StartCatalog() {
  // For a target without an entry the offer must come first, because it settles useCatalog_, whose
  // final value the insert then stores. A known target goes straight to its stored logon.
  if (ReadDatabaseEntry()) {
    OfferCatalog();
    WriteDatabaseEntry(useCatalog_ ? "YES" : "NO", TRUE);
  } else {
    ConnectStoredCatalog();
  }
}

void QvrDoc::OfferCatalog() {
  QvrUseCatalogDlg dlg;
  // Choice 1 means that a catalog is used. Any answer other than OK leaves the flag unchanged, so
  // a flag that was already set still leads to the logon.
  if (dlg.DoModal() == IDOK) useCatalog_ = dlg.m_choice == 1;
  if (useCatalog_) {
    CString user, password, service;
    CatalogLogon(user, password, service, TRUE);
    Wipe(password);
  }
}

// The three texts preset the dialog and, after OK, carry back what was typed. The caller therefore
// holds a clear password afterwards and must wipe it, as OfferCatalog and ConnectStoredCatalog do.
void QvrDoc::CatalogLogon(CString& user, CString& password, CString& service, BOOL insert) {
  QvrCatalogLogonDlg logon(this, nullptr);
  logon.SetUsername(user);
  logon.SetPassword(password);
  logon.SetService(service);
  INT_PTR result = IDCANCEL;
  for (;;) {
    result = logon.DoModal();
    if (result != IDCANCEL) break;
    QvrCatalogCancelDlg cancel;
    const INT_PTR answer = cancel.DoModal();
    if (answer != IDOK && answer != IDCANCEL) break;
    // The choice is taken for OK and for Cancel alike, so leaving the cancel dialog can also
    // change whether a catalog is used; the new value is stored at the end.
    useCatalog_ = cancel.m_choice;
    // Only an explicit "log on again" shows the logon once more: a dialog
    // that could not be shown (no display) answers IDCANCEL every time.
    if (answer != IDOK || cancel.m_choice != 1) break;
  }
  if (result == IDOK) {
    user = logon.GetUsername();
    password = logon.GetPassword();
    service = logon.GetService();
    // A row may exist by now although none did when the logon was asked
    // for: the connection saves the logon when it registers the target or
    // finds the catalog down. A second insert would fail on the row's key.
    if (insert)
      SaveCatalogConnectString(user, password, service);
    else
      UpdateCatalogConnectString(user, password, service);
  }
  CString typed = logon.GetPassword();
  Wipe(typed);
  logon.SetPassword("");
  // This is an update, so it counts on an existing entry. During the first offer there may be none
  // yet, and StartCatalog inserts it once this has returned.
  WriteDatabaseEntry(useCatalog_ ? "YES" : "NO", FALSE);
}

// Unlike CatalogLogon, this shows the dialog once, without the cancel question, and does not
// itself change useCatalog_ or the database entry. Whether a row was found before the dialog
// decides between update and insert.
void QvrDoc::OnCatalogConnect() {
  CString user, password, service;
  BOOL found = FALSE;
  if (!ReadCatalogConnectString(user, password, service, found)) return;
  QvxaDBApp* app = QvxaDBApp::Current();
  QvrCatalogLogonDlg logon(this, app ? app->m_pMainWnd : nullptr);
  logon.SetUsername(user);
  logon.SetPassword(password);
  logon.SetService(service);
  Wipe(password);
  if (logon.DoModal() == IDOK) {
    CString typed = logon.GetPassword();
    if (found)
      UpdateCatalogConnectString(logon.GetUsername(), typed, logon.GetService());
    else
      InsertCatalogConnectString(logon.GetUsername(), typed, logon.GetService());
    Wipe(typed);
  }
  logon.SetPassword("");
}

// The catalog session

BOOL QvrDoc::ConnectStoredCatalog() {
  // TRUE here means there is nothing to report, not that a session exists: it is also the answer
  // when the stored logon could not be read.
  if (!useCatalog_) return TRUE;
  CString user, password, service;
  BOOL found = FALSE;
  if (!ReadCatalogConnectString(user, password, service, found)) return TRUE;
  BOOL result = FALSE;
  if (found) result = ConnectCatalog(user, password, service);
  // Asks again with the stored values preset, or with empty fields when no row was found, in which
  // case the logon may have to be inserted. The return value stays that of the stored logon's
  // attempt, whatever the user enters here.
  if (!result) CatalogLogon(user, password, service, !found);
  Wipe(password);
  return result;
}

BOOL QvrDoc::ConnectCatalog(LPCTSTR user, LPCTSTR password, LPCTSTR service) {
  // The member is cleared before the old session is destroyed, so it does not point to a deleted
  // object. The old session is gone even if the new logon fails.
  CoWubSes* old = catalogSession_;
  catalogSession_ = nullptr;
  delete old;
  auto session = std::make_unique<CoWubSes>();
  catalogUnreachable_ = FALSE;
  CWaitCursor wait;
  const short r = session->OpenSession(user, password, service, 0);
  BOOL keep = FALSE;
  if (r == 0) {
    QveDataSet* rows = nullptr;
    try {
      session->DoDataSQLAction("IsRecoveryCatalogPresent", &rows, nullptr, nullptr);
      // Exactly one row means that the catalog schema is present; no row or several lead to the
      // no-catalog dialog.
      if (RowCount(rows) == 1) {
        switch (GetRegistrationState(session.get())) {
          case 1: {
            const INT_PTR answer = QvrRegisterDatabaseDlg().DoModal();
            if (answer == IDCANCEL) {
              keep = FALSE;
            } else {
              if (answer == IDOK) {
                // The logon is stored now, but the registration is only marked as pending;
                // RunPendingRegistration submits the job later. An answer other than OK or Cancel
                // keeps the session without registering.
                SaveCatalogConnectString(user, password, service);
                registerPending_ = TRUE;
              }
              keep = TRUE;
            }
            break;
          }
          case 2:
            QvrMultipleRegistrationDlg().DoModal();
            keep = FALSE;
            break;
          // Covers state 0 and also state 3, so a registration that could not be determined does
          // not cost the user the session.
          default:
            keep = TRUE;
            break;
        }
      } else {
        const INT_PTR answer = QvrNoCatalogDlg().DoModal();
        // OK and Cancel both give the session up; only a different answer keeps it although no
        // catalog was found.
        keep = answer != IDOK && answer != IDCANCEL;
      }
    } catch (const COleDispatchException& e) {
      QmrTrace("QvrDoc: the catalog cannot be checked: %s", e.m_strDescription.c_str());
      keep = FALSE;
    }
    delete rows;
  } else if (r == 2) {
    keep = TRUE;
  } else {
    short code = 0, number = 0;
    std::string text;
    session->GetError(&code, &number, &text);
    if (number <= 0) {
      keep = TRUE;
    } else if (number == 1017) {
      const INT_PTR answer = QvrCatalogBadLogonDlg().DoModal();
      keep = answer != IDOK && answer != IDCANCEL;
    } else if (number == 1034 || number == 1033) {
      // Only OK stores the logon and marks the catalog unreachable. Another answer except Cancel
      // still keeps the session, with the mark left FALSE.
      const INT_PTR answer = QvrCatalogUnavailableDlg().DoModal();
      if (answer == IDCANCEL) {
        keep = FALSE;
      } else {
        if (answer == IDOK) {
          SaveCatalogConnectString(user, password, service);
          catalogUnreachable_ = TRUE;
        }
        keep = TRUE;
      }
    } else {
      // The server's own words, so the user learns why the catalog refused.
      AppMessageBox(CString(text.c_str()), MB_OK | MB_ICONSTOP | MB_HELP, 7549);
      keep = FALSE;
    }
  }
  // Ownership passes to the document only here; otherwise the unique_ptr destroys the session on
  // return. A kept session need not be open, since several failed logons also set keep, so a
  // non-null catalogSession_ does not prove a working connection.
  if (keep) catalogSession_ = session.release();
  return keep;
}

int QvrDoc::GetRegistrationState(CoWubSes* catalog) {
  // The qualified call goes to the base class and bypasses this class's own GetSession(), because
  // the target session is wanted here.
  CoWubSes* target = QvxaDBDoc::GetSession();
  if (!catalog || !target) return 3;
  auto state = [](QveDataSet* rows) {
    const int n = RowCount(rows);
    // Maps the row count to the state: 1 row gives 0, no row gives 1, and 2 or more rows give 2.
    return n == 1 ? 0 : n == 0 ? 1 : 2;
  };
  int result = 3;
  QveDataSet* first = nullptr;
  QveDataSet* second = nullptr;
  try {
    // A mounted or open database is identified by values queried from the target itself, which are
    // then looked up in the catalog. If the target returns no row, the state stays 3.
    if (IsDatabaseMounted() || IsDatabaseOpen()) {
      const std::string format = QvxnDate::GetDateTimeFormat().str();
      QveParamSet p1;
      p1.AddItem(format);
      target->DoDataSQLAction("DBRegisteredInRC1", &first, &p1, nullptr);
      if (RowCount(first) > 0) {
        // The order matters: the first two columns, then the format, then the third column. The
        // format is the same string the target query received, so both sides work with one date
        // format.
        QveParamSet p2;
        p2.AddItem(first->GetItem(0, 0));
        p2.AddItem(first->GetItem(0, 1));
        p2.AddItem(format);
        p2.AddItem(first->GetItem(0, 2));
        catalog->DoDataSQLAction("DBRegisteredInRC2", &second, &p2, nullptr);
        result = state(second);
      }
    } else if (IsDatabaseStarted()) {
      // A database that is started but not mounted is looked up by its db_name parameter alone.
      // The name is upper-cased first, so "prod" is searched as "PROD".
      QveParamSet p1;
      p1.AddItem("db_name");
      target->DoDataSQLAction("InitParamGet", &first, &p1, nullptr);
      if (RowCount(first) > 0) {
        CString name = first->GetItem(0, 0).c_str();
        name.MakeUpper();
        QveParamSet p2;
        p2.AddItem(name.str());
        catalog->DoDataSQLAction("DBRegisteredInRCNoMount", &second, &p2, nullptr);
        result = state(second);
      }
    } else {
      QmrAssertFailedLine("QVRDOC", __LINE__);
    }
  } catch (const COleDispatchException& e) {
    // The error is shown and the state becomes undetermined, which ConnectCatalog accepts by
    // keeping the session.
    ShowText(Description(e));
    result = 3;
  }
  delete first;
  delete second;
  return result;
}

// Registration

void QvrDoc::RegisterDatabase(BOOL ask) {
  // The unique_ptr owns the object and obj is only a typed view of it. The cast gives null both
  // when nothing was created and when the object has another type, so one test covers both.
  std::unique_ptr<QvoSessObject> made(QvrClassFactory::Create("QvrCatalogCommand"));
  auto* obj = dynamic_cast<QvrBackupObject*>(made.get());
  if (!obj) {
    QmrTrace("QvrDoc: no catalog command object: the release-8 objects are missing");
    return;
  }
  const CString text = CString(GetAppMessage(14153)) + CString(GetAppMessage(14154)) + CString(GetAppMessage(14155)) +
                       CString(GetAppMessage(14156));
  // The second button is the default, so pressing Enter at once declines. With ask FALSE the
  // question is skipped, as for a registration the user has already agreed to.
  if (ask && AppMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0, 14153) != IDYES) return;
  QvoResult r;
  {
    // The inner block limits the wait cursor to the initialisation; it ends before the script is
    // written and the job submitted.
    CWaitCursor wait;
    r = obj->Init("", GetSession(), 0);
  }
  // The job is submitted only when the object was initialised and its script files were written,
  // and its name is set before that.
  if (!r.Failed() && obj->WriteScriptFiles("register database;")) {
    obj->SetJobName(GetAppMessage(12087));
    obj->SubmitJob();
  }
}

void QvrDoc::RunPendingRegistration() {
  if (!registerPending_) return;
  // Cleared before the attempt, so a registration that fails or is entered again from a nested
  // idle pass is not repeated.
  registerPending_ = FALSE;
  RegisterDatabase(FALSE);
}
