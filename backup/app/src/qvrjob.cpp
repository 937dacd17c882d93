/*
 * Submits backup jobs to the console through late-bound automation calls and takes in the
 * notifications that come back. Submit drives one job object through a fixed sequence up to
 * Commit, then notes the job id in the document and records the temporary files in the repository.
 * RegisterNotificationObject publishes the dispatch object under the program id that Submit gives
 * the job, and calls on that object reach JobNotification and EventNotification. A job
 * notification is acted on only when the document knows the job or its target matches; it then
 * drives file deletion, the views and the progress dialogs.
 */
#include "qvrjob.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/bstr.h"
#include "plat/ole/dispatchobject.h"
#include "plat/ole/objectregistry.h"
#include "plat/ole/safearray.h"
#include "plat/ole/variant.h"
#include "plat/sql/cowubses.h"
#include "qvrdoc.h"
#include "qvrmessages.h"
#include "yuq/yuqerrorunpacker.h"
#include "yuq/yuqeventnotifyunpacker.h"
#include "yuq/yuqjobnotifyunpacker.h"

namespace {

// The console's type code of a database target.
const short kDatabaseTarget = 16387;
// The locale of every late-bound name lookup (LOCALE_SYSTEM_DEFAULT).
const LCID kLocale = 2048;
// The prefixes of the program's temporary files.
const char* const kTempPrefixes[] = {"hxkr", "hxkt", "wvke", "wvkt", "qvbt"};

// Each byte becomes one UTF-16 unit, which is right for ASCII such as program ids. The cast stops
// bytes above 127 from being sign-extended.
std::u16string Wide(const char* text) {
  std::u16string w;
  for (const char* p = text; *p; ++p) w.push_back(char16_t(static_cast<unsigned char>(*p)));
  return w;
}

// A string as the console takes it: the text and its terminating zero,
// counted in the length.
BSTR WithZero(const CString& text) {
  // "AB" comes back with length 3. The caller owns the result and must free it.
  BSTR w = plat::ole::AllocWide(text.str());
  std::u16string s(plat::ole::View(w));
  SysFreeString(w);
  s.push_back(u'\0');
  return SysAllocStringLen(s.data(), UINT(s.size()));
}

// Overwrites a text that held a password before letting it go.
void Wipe(CString& text) {
  std::fill(text.str().begin(), text.str().end(), '\0');
  text.Empty();
}

void ShowDialog(const CString& text) { QvxnMsgDlg(text.GetString()).DoModal(); }

// The canonical temporary folder of the program, or "" when it does not exist.
std::string TempFolder() {
  std::error_code ec;
  // Links and dots are resolved here, so DeleteRecordedFile can compare folders as plain strings.
  auto dir = std::filesystem::canonical(std::string(QvxxUtility::GetTamberHome().str()) + "/fenrod/temp", ec);
  return ec ? std::string() : dir.string();
}

// Deletes a recorded file only when it is a regular file (not a link) right
// in the program's temporary folder with one of its prefixes.
void DeleteRecordedFile(const std::string& path, const std::string& tempFolder) {
  if (path.empty()) return;
  struct stat st;
  // lstat does not follow a link, so a link is judged as a link and fails the regular-file test
  // below.
  if (lstat(path.c_str(), &st) != 0) return;  // gone already
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  const std::string name = p.filename().string();
  bool known = false;
  // rfind from position 0 tests the start only: hxkt12 passes, my_hxkt12 does not.
  for (const char* prefix : kTempPrefixes) known = known || name.rfind(prefix, 0) == 0;
  // Only the parent is resolved, since resolving the whole path would follow a link in the last
  // part. A failure lands in ec and refuses the file.
  const fs::path parent = fs::canonical(p.parent_path(), ec);
  if (!S_ISREG(st.st_mode) || !known || ec || tempFolder.empty() || parent.string() != tempFolder) {
    QmrTrace("QvrJob::DeleteTempFiles: %s is not a temporary file of the program and was not deleted", path.c_str());
    return;
  }
  if (unlink(path.c_str()) != 0)
    QmrTrace("QvrJob::DeleteTempFiles: %s cannot be deleted: %s", path.c_str(), strerror(errno));
}

// Whether a job notification has the console's layout where the program reads
// it: a one-dimensional array of ten variants whose job id and status are numbers.
bool IsWellFormedNotification(const VARIANT& v) {
  const VARIANT* n = &v;
  if (n->vt == (VT_BYREF | VT_VARIANT) && n->pvarVal) n = n->pvarVal;
  if (n->vt != (VT_ARRAY | VT_VARIANT) || !n->parray || SafeArrayGetDim(n->parray) != 1) return false;
  if (plat::ole::ElementCount(n->parray, 1) < 10) return false;
  LONG lo = 0;
  SafeArrayGetLBound(n->parray, 1, &lo);
  for (LONG i : {0, 4}) {
    // Positions count from the array's own lower bound: with bound 1, the elements read are 1 and
    // 5.
    LONG idx = lo + i;
    VARIANT e;
    VariantInit(&e);
    if (FAILED(SafeArrayGetElement(n->parray, &idx, &e))) return false;
    const bool number = e.vt == VT_I4 || e.vt == VT_UI4 || e.vt == VT_I2;
    VariantClear(&e);
    if (!number) return false;
  }
  return true;
}

}  // namespace

// The automation face of a QvrJob: "JobNotification" and "EventNotification",
// each with one VARIANT, in this order.
class QvrJobDispatch : public plat::ole::DispatchObject {
 public:
  // The back pointer is not owned. The lambdas capture job and name by value because the loop
  // variables are gone when a call arrives; name points to a string literal and stays valid.
  explicit QvrJobDispatch(QvrJob* owner) : owner_(owner) {
    for (const char* name : {"JobNotification", "EventNotification"}) {
      const bool job = std::strcmp(name, "JobNotification") == 0;
      AddMethod(name, [this, job, name](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) -> HRESULT {
        const VARIANT* v = nullptr;
        if (FAILED(a.GetVariant(0, &v)) || !v) return DISP_E_PARAMNOTFOUND;
        // After Orphan a late call succeeds and does nothing.
        if (!owner_) return S_OK;
        // A C++ exception must not cross the automation boundary, so it is traced and the caller
        // still gets S_OK.
        try {
          job ? owner_->JobNotification(*v) : owner_->EventNotification(*v);
        } catch (const std::exception& e) {
          QmrTrace("QvrJob::%s failed: %s", name, e.what());
        }
        return S_OK;
      });
    }
  }
  void Orphan() { owner_ = nullptr; }

 private:
  QvrJob* owner_;
};

QvrJob::QvrJob() = default;

QvrJob::~QvrJob() {
  // Revoking comes first to end the running table's hold. Other holders may still keep the
  // dispatch object alive past this destructor, so it is cut off from the job before our reference
  // goes.
  if (registration_) RevokeActiveObject(registration_, nullptr);
  if (dispatch_) {
    dispatch_->Orphan();
    dispatch_->Release();
  }
}

IDispatch* QvrJob::GetIDispatch(BOOL addRef) {
  // Created on first use; that first reference belongs to the job and is given up in the
  // destructor. With addRef the caller owns another and must release it.
  if (!dispatch_) dispatch_ = new QvrJobDispatch(this);
  if (addRef) dispatch_->AddRef();
  return dispatch_;
}

// Files and schedule

void QvrJob::SetInputFile(LPCTSTR name) {
  // Both lists are cleared together because AddInputFile keeps them parallel: flag i belongs to
  // file i.
  inputFiles_.RemoveAll();
  deleteFlags_.RemoveAll();
  AddInputFile(name, TRUE);
}

void QvrJob::AddInputFile(LPCTSTR name, BOOL deleteAfter) {
  inputFiles_.AddTail(CString(name ? name : ""));
  deleteFlags_.Add(WORD(deleteAfter ? 1 : 0));
}

// Console objects

std::unique_ptr<COleDispatchDriver> QvrJob::FindConsoleObject(const char* progId) {
  const std::u16string wide = Wide(progId);
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(wide.c_str(), &clsid))) return nullptr;
  IUnknown* unk = nullptr;
  // Finds only an object that is already running and never starts one. Each failure here returns
  // null without a message.
  if (FAILED(GetActiveObject(clsid, nullptr, &unk)) || !unk) return nullptr;
  IDispatch* disp = nullptr;
  HRESULT hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
  unk->Release();
  if (FAILED(hr) || !disp) return nullptr;
  return std::make_unique<COleDispatchDriver>(disp, TRUE);
}

std::unique_ptr<COleDispatchDriver> QvrJob::GetRunningObject(const char* progId) {
  const std::u16string wide = Wide(progId);
  CLSID clsid;
  // Only an unknown class is reported; a known one that is not running gives a silent null.
  if (FAILED(CLSIDFromProgID(wide.c_str(), &clsid))) {
    CString text;
    text.Format("CLSIDFromProgID %s", GetAppMessage(9000).GetString());
    ShowDialog(text);
    return nullptr;
  }
  return FindConsoleObject(progId);
}

BOOL QvrJob::IsConsoleRunning() { return FindConsoleObject("TamberKYBConsole") != nullptr; }

CoWubSes* QvrJob::GetRepositorySession() {
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc) return nullptr;
  CoWubSes* repository = doc->GetRepositorySession();
  return repository ? repository : doc->GetConsoleRepositoryConnection();
}

// Late-bound call by name. parms holds one type code per argument for InvokeHelper, and the
// compiler does not check args against it, so number, order and types must agree. A FALSE result
// has already been shown to the user, from the exception or through ReportFailure, so callers need
// only stop.
template <typename... Args>
BOOL QvrJob::Call(COleDispatchDriver& object, const char16_t* method, const BYTE* parms, Args... args) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(method)};
  DISPID id = 0;
  object.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, kLocale, &id);
  BOOL ok = FALSE;
  try {
    object.InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &ok, parms, args...);
  } catch (const std::exception& e) {
    // The call itself failed: the console cannot say why, the exception can.
    CString text;
    text.FormatMessage(GetAppMessage(9004), "-1", e.what());
    ShowDialog(text);
    return FALSE;
  }
  if (!ok) ReportFailure(object);
  return ok;
}

void QvrJob::ReportFailure(COleDispatchDriver& object) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"GetErrorInfo")};
  DISPID id = 0;
  object.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, kLocale, &id);
  VARIANT info;
  VariantInit(&info);
  try {
    object.InvokeHelper(id, DISPATCH_METHOD, VT_VARIANT, &info, reinterpret_cast<const BYTE*>(VTS_NONE));
  } catch (const std::exception& e) {
    // Leaves an empty variant for the unpacker, so a dialog still appears when the console cannot
    // explain itself.
    VariantClear(&info);
    QmrTrace("QvrJob: GetErrorInfo failed: %s", e.what());
  }
  YuqErrorUnpacker error(info);  // takes the description over
  CString cause;
  cause.Format("%ld", long(error.GetErrorCause()));
  CString text;
  text.FormatMessage(GetAppMessage(9004), cause.GetString(), error.GetErrorText().GetString());
  ShowDialog(text);
}

// Submission

BOOL QvrJob::Submit(LPCTSTR jobName, BOOL withInputFiles) {
  // A chain of calls on one job object: after Initialize, the first FALSE skips the remaining
  // steps, and TRUE comes back only after Commit.
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"TamberKybJob", &clsid))) {
    CString text;
    text.Format("TamberKybJob CLSIDFromProgID %s", GetAppMessage(9000).GetString());
    ShowDialog(text);
    return FALSE;
  }
  console_ = std::make_unique<COleDispatchDriver>();
  if (!console_->CreateDispatch(clsid)) {
    CString text;
    text.Format("TamberKybJob CreateDispatch %s", GetAppMessage(9000).GetString());
    ShowDialog(text);
    console_.reset();
    return FALSE;
  }
  COleDispatchDriver& job = *console_;
  static const BYTE kInit[] = VTS_PI4 VTS_BOOL VTS_BOOL;
  static const BYTE kDest[] = VTS_I2 VTS_VARIANT;
  static const BYTE kScript[] = VTS_BSTR VTS_VARIANT;
  static const BYTE kText[] = VTS_BSTR;
  static const BYTE kCommit[] = VTS_PI4;
  LONG context = 0;
  Call(job, u"Initialize", kInit, &context, TRUE, FALSE);  // a FALSE is reported; the submission goes on

  // Destinations: (0, 0) the target name, (1, 0) the logon.
  QvrDoc* doc = GetCurrentQvrDoc();
  CString target, logon, catalog;
  if (doc) {
    CoWubSes* session = doc->GetSession();
    if (QvxaCredential* credential = doc->GetCredential(session)) {
      const CString service = credential->GetService();
      if (!service.IsEmpty()) {
        QvxnString resolved;
        // A failed lookup shows its own message and leaves target empty; the submission continues.
        if (ResolveTargetName(service, &resolved) && !resolved.IsEmpty()) target = resolved;
      }
      // User u, password p and target t1 give u/p@t1; without a resolved target the logon stays
      // u/p.
      logon = credential->GetUsername() + "/" + credential->GetPassword();
      if (!service.IsEmpty() && !target.IsEmpty()) logon += "@" + target;
    }
    // A catalog logon that cannot be fetched is emptied, which skips SetCatalogLogon below.
    if ((doc->UseRecoveryCatalog() || sendCatalogLogon_) && !doc->GetCatalogConnectString(catalog)) catalog.Empty();
  }
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {1, 0}};
  VARIANT destinations;
  VariantInit(&destinations);
  destinations.vt = VT_ARRAY | VT_BSTR;
  destinations.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
  const LONG at00[2] = {0, 0}, at10[2] = {1, 0};
  for (auto [at, text] : {std::pair{at00, &target}, std::pair{at10, &logon}}) {
    BSTR b = WithZero(*text);
    SafeArrayPutElement(destinations.parray, at, b);
    // The array took a copy, so this one is still ours and is zeroed before it is freed; the
    // length is in bytes, not characters.
    std::memset(b, 0, SysStringByteLen(b));
    SysFreeString(b);
  }
  Wipe(logon);
  BOOL ok = Call(job, u"SetDestinations", kDest, int(kDatabaseTarget), &destinations);
  VariantClear(&destinations);

  // The one call added to the console's sequence: the catalog logon reaches
  // the job as its own variables, never through the script.
  if (ok && !catalog.IsEmpty()) ok = Call(job, u"SetCatalogLogon", kText, catalog.GetString());
  Wipe(catalog);

  if (ok) {
    if (scriptFile_.IsEmpty()) QmrAssertFailedLine("qvrjob", __LINE__);
    const int count = inputFiles_.GetCount();
    VARIANT inputs;
    VariantInit(&inputs);
    inputs.vt = VT_ARRAY | VT_BSTR;
    inputs.parray = SafeArrayCreateVector(VT_BSTR, 0, ULONG(count));
    for (LONG i = 0; i < count; ++i) {
      // Without input files just the first element is filled, with a lone zero, and the others
      // stay null: three files give one such string and two nulls. With an empty file list the
      // array is empty.
      if (!withInputFiles && i > 0) break;
      BSTR b = WithZero(withInputFiles ? inputFiles_.GetAt(int(i)) : CString());
      SafeArrayPutElement(inputs.parray, &i, b);
      SysFreeString(b);
    }
    ok = Call(job, u"SetScript", kScript, scriptFile_.GetString(), &inputs);
    VariantClear(&inputs);
  }
  if (ok) {
    ok = Call(job, u"SetJobName", kText, jobName ? jobName : "");
    jobName_ = jobName ? jobName : "";
  }
  if (ok) ok = Call(job, u"SetSchedule", kText, schedule_.GetString());
  if (ok) ok = Call(job, u"SetNotificationObjectProgID", kText, kQvrNotificationProgId);
  LONG id = 0;
  if (ok) ok = Call(job, u"Commit", kCommit, &id);
  if (ok) {
    // Set before RecordTempFiles, which reads jobId_. Noting the job in the document is what lets
    // JobNotification accept it later.
    jobId_ = DWORD(id);
    if (doc) doc->NoteSubmittedJob(jobId_);
    RecordTempFiles();
  }
  console_.reset();
  if (!ok) return FALSE;
  AppMessageBox(GetAppMessage(14186) + "\n" + GetAppMessage(14185), MB_OK, 0, 14186);
  return TRUE;
}

void QvrJob::RecordTempFiles() {
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc || !doc->GetDeleteScriptFiles()) return;
  CoWubSes* repository = GetRepositorySession();
  if (!repository) {
    QmrTrace("QvrJob: no repository session; the temporary files of job %lu are not recorded", (unsigned long)jobId_);
    return;
  }
  // Filled in a fixed order: job id, script, then the inputs flagged for deletion. Job 12 with
  // script s and inputs a (flagged) and b (not) sends 12, s, a.
  QveParamSet params;
  CString id;
  id.Format("%ld", long(jobId_));
  params.AddItem(id.str());
  params.AddItem(scriptFile_.str());
  POSITION pos = inputFiles_.GetHeadPosition();
  for (int i = 0; pos; ++i) {
    const CString& file = inputFiles_.GetNext(pos);
    if (deleteFlags_[i]) params.AddItem(file.str());
  }
  try {
    repository->DoVoidSQLAction("InsertHXKTempScripts", &params, nullptr);
  } catch (const COleDispatchException& e) {
    // The job is already committed, so a failure here is shown but does not undo the submission.
    ShowDialog(e.what());
  }
}

void QvrJob::DeleteTempFiles(DWORD jobId) {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return;
  CString id;
  id.Format("%ld", long(jobId));
  QveParamSet params;
  params.AddItem(id.str());
  QveDataSet* rows = nullptr;
  try {
    repository->DoDataSQLAction("GetHXKTempScripts", &rows, &params, nullptr);
  } catch (const COleDispatchException& e) {
    delete rows;
    ShowDialog(e.what());
    return;
  }
  if (!rows || rows->NumRows() == 0) {
    delete rows;
    return;
  }
  // Copied out because the rows are deleted before the files are.
  const std::string script = rows->GetItem(0, 0), input = rows->GetItem(0, 1);
  delete rows;
  const std::string folder = TempFolder();
  DeleteRecordedFile(script, folder);
  DeleteRecordedFile(input, folder);
  try {
    // The record goes even when a file was refused or could not be deleted, since
    // DeleteRecordedFile reports nothing back.
    repository->DoVoidSQLAction("DropHXKTempScripts", &params, nullptr);
  } catch (const COleDispatchException& e) {
    ShowDialog(e.what());
  }
}

// Works from the job's own lists, without the repository; inputs not flagged for deletion are
// kept.
void QvrJob::DeleteOwnFiles() {
  const std::string folder = TempFolder();
  DeleteRecordedFile(scriptFile_.str(), folder);
  POSITION pos = inputFiles_.GetHeadPosition();
  for (int i = 0; pos; ++i) {
    const CString& file = inputFiles_.GetNext(pos);
    if (deleteFlags_[i]) DeleteRecordedFile(file.str(), folder);
  }
}

// Target names

BOOL QvrJob::RefillTargets() {
  // Cleared first, so a failed refill leaves no old names behind.
  targets_.clear();
  auto cache = FindConsoleObject("TamberKybDiscoveryCache");
  if (!cache) return FALSE;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"GetObjectList")};
  DISPID id = 0;
  cache->m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, kLocale, &id);
  VARIANT list;
  VariantInit(&list);
  BOOL result = FALSE;
  static const BYTE parms[] = VTS_I2 VTS_BSTR VTS_BOOL VTS_BOOL VTS_PVARIANT;
  try {
    cache->InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, parms, int(kDatabaseTarget), "", TRUE, FALSE, &list);
  } catch (const std::exception&) {
    VariantClear(&list);
    return FALSE;
  }
  if (!result || list.vt == VT_EMPTY || !(list.vt & VT_ARRAY) || !list.parray ||
      SafeArrayGetDim(list.parray) != 1) {
    VariantClear(&list);
    return FALSE;
  }
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(list.parray, 1, &lo);
  SafeArrayGetUBound(list.parray, 1, &hi);
  BOOL last = TRUE;
  for (LONG i = lo; i <= hi; ++i) {
    VARIANT cell;
    VariantInit(&cell);
    if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &cell)) && cell.vt == VT_BSTR) {
      targets_.push_back(plat::ole::ToUtf8(cell.bstrVal));
      last = TRUE;
    } else {
      AppMessageBox(GetAppMessage(14141), MB_OK, 0);
      last = FALSE;
    }
    VariantClear(&cell);
  }
  VariantClear(&list);
  return last && !targets_.empty();
}

BOOL QvrJob::ResolveTargetName(const CString& service, QvxnString* target) {
  // Fails here without touching *target; the failure at the end empties it.
  if (!RefillTargets()) return FALSE;
  // An exact match, case ignored, wins at once; otherwise the part before the first dot must match
  // exactly one target. DB1 finds db1.world, but with db1.test also listed there are two
  // candidates and message 14143 is shown. The pointers stay good because targets_ does not change
  // during the loop.
  std::vector<const std::string*> candidates;
  const std::string svc = service.str();
  for (const std::string& name : targets_) {
    if (strcasecmp(name.c_str(), svc.c_str()) == 0) {
      if (target) *target = name.c_str();
      return TRUE;
    }
    std::string head = name.substr(0, name.find('.'));
    if (head.size() == svc.size() && strcasecmp(head.c_str(), svc.c_str()) == 0) candidates.push_back(&name);
  }
  if (candidates.size() == 1) {
    if (target) *target = candidates[0]->c_str();
    return TRUE;
  }
  AppMessageBox(GetAppMessage(candidates.empty() ? 14142 : 14143), MB_OK, 0);
  if (target) target->Empty();
  return FALSE;
}

// Registration

void QvrJob::RegisterServerClass() { plat::ole::RegisterClass(kQvrNotificationProgId); }

void QvrJob::RegisterNotificationObject() {
  IDispatch* disp = GetIDispatch(TRUE);
  IUnknown* unk = nullptr;
  if (FAILED(disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk))) || !unk) {
    AppMessageBox(GetAppMessage(14137), MB_OK, 0);
    unk = nullptr;
  }
  disp->Release();
  CLSID clsid{};
  const std::u16string wide = Wide(kQvrNotificationProgId);
  if (FAILED(CLSIDFromProgID(wide.c_str(), &clsid))) AppMessageBox(GetAppMessage(14138), MB_OK, 0);
  DWORD reg = 0;
  if (!unk || FAILED(RegisterActiveObject(unk, clsid, ACTIVEOBJECT_STRONG, &reg))) {
    AppMessageBox(GetAppMessage(14139), MB_OK, 0);
  } else {
    // The old registration goes only after the new one has succeeded, so a failure leaves the
    // earlier one in force.
    if (registration_) RevokeActiveObject(registration_, nullptr);
    registration_ = reg;
  }
  if (unk) unk->Release();
}

void QvrJob::RegisterWithConsole() {
  static const BYTE kText[] = VTS_BSTR;
  static const BYTE kFlush[] = VTS_BSTR VTS_PI4;
  // Both console objects are optional: one that is not running is passed over.
  if (auto console = FindConsoleObject("TamberKYBConsole"))
    Call(*console, u"RegisterApplication", kText, kQvrNotificationProgId);
  if (auto events = FindConsoleObject("KYBEventCtrl")) {
    LONG count = 0;
    Call(*events, u"FlushNotificationQueue", kFlush, kQvrNotificationProgId, &count);
  }
}

void QvrJob::RevokeNotificationObject() {
  if (!registration_ || FAILED(RevokeActiveObject(registration_, nullptr)))
    AppMessageBox(GetAppMessage(14140), MB_OK, 0);
  // Zero keeps the destructor from revoking a second time.
  registration_ = 0;
}

// Notifications

BOOL QvrJob::IsJobOfTarget(QvrDoc& doc, DWORD jobId) {
  CoWubSes* repository = GetRepositorySession();
  CoWubSes* session = doc.QvxaDBDoc::GetSession();
  QvxaCredential* credential = session ? doc.GetCredential(session) : nullptr;
  if (!repository || !credential) return FALSE;
  CString id;
  id.Format("%ld", long(jobId));
  QveParamSet params;
  params.AddItem(id.str());
  QveDataSet* rows = nullptr;
  std::string target;
  try {
    // A failed query is only traced; the target stays empty and IsTargetOf answers FALSE.
    repository->DoDataSQLAction("GetHXKJobTarget", &rows, &params, nullptr);
    if (rows && rows->NumRows() > 0) target = rows->GetItem(0, 0);
  } catch (const COleDispatchException& e) {
    QmrTrace("QvrJob: the target of job %lu cannot be read: %s", (unsigned long)jobId, e.what());
  }
  delete rows;
  return IsTargetOf(doc, target);
}

void QvrJob::RecordOperation(CoWubSes& repository, DWORD jobId, const CString& operation) {
  CString id;
  id.Format("%lu", static_cast<unsigned long>(jobId));
  QveParamSet params;
  params.AddItem(id.str());
  params.AddItem(operation.str());
  repository.DoVoidSQLAction("SetKybJobOperation", &params, nullptr);
}

BOOL QvrJob::IsTargetOf(QvrDoc& doc, const std::string& target) {
  CoWubSes* session = doc.QvxaDBDoc::GetSession();
  QvxaCredential* credential = session ? doc.GetCredential(session) : nullptr;
  if (!credential || target.empty()) return FALSE;
  // The console's name of the target, or the service as the console resolves it.
  const std::string known = doc.GetConsoleTargetName().str();
  // When the console's name is known it alone decides, and the service is not tried.
  if (!known.empty()) return strcasecmp(known.c_str(), target.c_str()) == 0;
  const std::string service = credential->GetService().str();
  // Target db1.world is matched by service db1 or db1.world, case ignored.
  const std::string head = target.substr(0, target.find('.'));
  return !service.empty() &&
         (strcasecmp(service.c_str(), target.c_str()) == 0 || strcasecmp(service.c_str(), head.c_str()) == 0);
}

void QvrJob::JobNotification(const VARIANT& notification) {
  ULONG jobId = 0, element1 = 0, status = 0, count = 0, error = 0;
  CString date, node, output, element9;
  CStringArray list;
  // The layout check must come first: || stops there, so the conversion sees only arrays that
  // passed.
  if (!IsWellFormedNotification(notification) ||
      JobNotificationVariantToParms(&notification, jobId, element1, date, node, status, count, list, output, error,
                                    element9) != 0) {
    QmrTrace("QvrJob::JobNotification: a damaged notification was refused");
    return;
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc) return;
  // A job this document has not noted is adopted when the repository gives it this document's
  // target, so that its notification passes the check below.
  if (!doc->IsSubmittedJob(jobId) && IsJobOfTarget(*doc, jobId)) doc->NoteSubmittedJob(jobId);
  if (!doc->IsSubmittedJob(jobId)) {
    QmrTrace("QvrJob::JobNotification: job %lu was not submitted by this program; its notification was refused",
             (unsigned long)jobId);
    return;
  }
  // Set before the hint is fetched, so the hint passed to the views belongs to this job.
  doc->SetLastNotifiedJob(jobId);
  QvrJobHint* hint = doc->GetLastNotifiedJob();
  const bool jobsFocused = doc->GetFocusedObjType() == 4;
  switch (status) {
    case 2:
    case 4:
      // For these two statuses the recorded files go first, then the views update like the others.
      if (doc->GetDeleteScriptFiles()) DeleteTempFiles(jobId);
      [[fallthrough]];
    case 0:
    case 1:
    case 3:
    case 7:
      if (jobsFocused) doc->UpdateAllViews(nullptr, 1, hint);
      break;
    case 5:
    case 6: {
      // Status 5 becomes hint 4 and status 6 hint 3. Progress dialogs are told whatever has the
      // focus; the views only while the focused type is 4.
      const LPARAM h = status == 5 ? 4 : 3;
      if (jobsFocused) doc->UpdateAllViews(nullptr, h, hint);
      doc->NotifyProgressDialogs(h, hint);
      break;
    }
    default:
      QmrAssertFailedLine("qvrjob", __LINE__);
      break;
  }
}

void QvrJob::EventNotification(const VARIANT& event) {
  VARIANT copy = event;  // the reader leaves the caller's variant alone
  YuqEventNotifyUnpacker reader(&copy);
  // Stays empty for a severity outside the cases, and the message is still shown.
  const char* severity = "";
  switch (reader.GetSeverity()) {
    case -1: severity = "Clear"; break;
    case 1: severity = "Warning"; break;
    case 2: severity = "Alert"; break;
    default: QmrAssertFailedLine("qvrjob", __LINE__); break;
  }
  CString text;
  text.Format("Got event notification for event name %s\non node %s\nwith object name %s\ntime %s\nseverity %s\nresult %s",
              reader.GetEventName().GetString(), reader.GetNodeName().GetString(),
              reader.GetObjectName().GetString(), reader.GetDate().GetString(), severity,
              reader.GetFinalResult().GetString());
  if (text.GetLength() > 1023) text = text.Left(1023);
  AppMessageBox(text, MB_OK, 0, 0);
}
