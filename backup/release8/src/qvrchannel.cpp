/*
 * Holds one channel definition, tracks whether it differs from what was loaded, and writes it to
 * the repository. Init or Reinit loads the fields and Remember keeps a snapshot in loaded_; each
 * setter then compares the current fields with it. Commit runs Validate, which may ask the user,
 * then WriteChannel, and takes a new snapshot only after both succeed. The snapshot also supplies
 * the old name and database that identify the row to update, so it must not change before the
 * write.
 */
#include "qvrchannel.h"

#include <cctype>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/waitcursor.h"
#include "qvrbackupsheet.h"
#include "qvrchannelpages.h"
#include "qvrmessages.h"

namespace {

const char* const kSource = "qvr_ch";
// The longest text a channel field takes.
constexpr int kMostText = 1000;

QvoResult Failure(UINT number, int cause) {
  QvoResult r;
  r.SetFailure("QVR", number, cause, 0);
  return r;
}

QvoResult TextFailure(const CString& text, int cause) {
  QvoResult r;
  r.SetFailure(text, cause, 0);
  return r;
}

// A name the tool reads unquoted: a letter, then letters, digits, "_", "$"
// or "#", 30 characters at most.
bool IsChannelIdentifier(const CString& name) {
  const std::string& n = name.str();
  // The cast matters: a negative char passed to isalpha or isalnum is undefined behaviour. "ch_1"
  // is accepted, "1ch" and "my-ch" are not.
  if (n.empty() || n.size() > 30 || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return false;
  return true;
}

bool HasLineEnd(const CString& v) { return v.str().find_first_of("\r\n") != std::string::npos; }

// Yes or No; No is the default button.
bool Confirmed(const CString& text, UINT number) {
  return AppMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0, number) == IDYES;
}

}  // namespace

// Compares texts and flags but not the database; a switch between one and all databases shows up
// in flags[4].
bool QvrChannel::Record::operator==(const Record& o) const {
  for (int i = 0; i < 10; ++i)
    if (text[i] != o.text[i]) return false;
  for (int i = 0; i < 6; ++i)
    if (flags[i] != o.flags[i]) return false;
  return true;
}

QvrChannel::QvrChannel() : QvrObject(QvoType(3)) {}

QvrChannel::QvrChannel(const QvrObject& other) : QvrObject(other) {}

QvrChannel::~QvrChannel() = default;

// The index order is a contract. Texts 0 to 9 match the repository columns compared in
// CheckUnchangedInRepository and the leading parameters in WriteChannel, while Validate and
// WriteChannel read flags 4 and 5 by number. Reordering here means changing all of them.
QvrChannel::Record QvrChannel::Current() const {
  Record r;
  r.text[0] = channelName_;
  r.text[1] = formatPattern_;
  r.text[2] = formatDirectory_;
  r.text[3] = deviceType_;
  r.text[4] = channelNameOption_;
  r.text[5] = deviceTypeText_;
  r.text[6] = channelParams_;
  r.text[7] = kbytes_;
  r.text[8] = readRate_;
  r.text[9] = maxOpenFiles_;
  r.database = channelDatabase_;
  r.flags[0] = useDeviceName_;
  r.flags[1] = kbytesOn_;
  r.flags[2] = readRateOn_;
  r.flags[3] = maxOpenFilesOn_;
  r.flags[4] = allDatabases_;
  r.flags[5] = defaultChannel_;
  return r;
}

void QvrChannel::Remember() { loaded_ = Current(); }

// A new channel counts as modified even if untouched. For an existing one the flag can fall back:
// changing a rate from "64" to "128" sets it, and typing "64" again clears it.
void QvrChannel::UpdateModified() { SetModified(IsCreating() || !(Current() == loaded_)); }

QvoResult QvrChannel::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvrBackupObject::Init(name, session, flags);
  if (r.Failed()) return r;
  r = CheckRepositorySession();
  if (r.Failed()) return r;
  channelDatabase_ = RetrieveConnectString();
  // An empty name means a new channel. The blank snapshot makes Validate look up whatever name the
  // user enters, since it differs from the empty one.
  if (!name || !*name) {
    if (!IsCreating()) QmrAssertFailedLine(kSource, __LINE__);
    loaded_ = Record();
    UpdateModified();
    return QvoResult::SUCCESS;
  }
  return LoadChannelParams(name);
}

QvoResult QvrChannel::Reinit(long flags) {
  QvoResult r = QvrBackupObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadChannelParams(GetName());
}

QvoResult QvrChannel::LoadChannelParams(LPCTSTR name) {
  QvoResult r = QvrObject::LoadChannelParams(name);
  // These two flags are derived from the loaded texts and must be set before Remember; otherwise
  // the snapshot would hold their old values and a freshly loaded channel would look modified.
  useDeviceName_ = !channelNameOption_.IsEmpty();
  allDatabases_ = channelDatabase_ == "*";
  Remember();
  UpdateModified();
  return r;
}

QvoPropertyPage* QvrChannel::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvrChannelGeneralPg(this);
    case 1:
      return new QvrChannelLimitsPg(this);
    default:
      return nullptr;
  }
}

BOOL QvrChannel::Show() { return Backup(QVR_DISPLAY_MODAL) == IDOK; }

// Setters

void QvrChannel::SetChannelName(LPCTSTR name) {
  channelName_ = name ? name : "";
  UpdateModified();
}
void QvrChannel::SetFormatPattern(LPCTSTR pattern) {
  QvrObject::SetFormatPattern(pattern);
  UpdateModified();
}
void QvrChannel::SetFormatDirectory(LPCTSTR directory) {
  QvrObject::SetFormatDirectory(directory);
  UpdateModified();
}
void QvrChannel::SetDevice(int disk) {
  // Any nonzero value means disk. Validate compares with exactly "DISK" and treats other values as
  // tape.
  deviceType_ = disk ? "DISK" : "TAPE";
  UpdateModified();
}
void QvrChannel::SetUseDeviceName(int on) {
  useDeviceName_ = on;
  UpdateModified();
}
// Switches between device type and device name. The text of the other choice is kept, so the user
// can switch back; for an existing channel WriteChannel empties it on saving.
void QvrChannel::SetDeviceNameOrType(int isType, LPCTSTR text) {
  if (isType) {
    useDeviceName_ = 0;
    deviceTypeText_ = text ? text : "";
  } else {
    useDeviceName_ = 1;
    channelNameOption_ = text ? text : "";
  }
  UpdateModified();
}
void QvrChannel::SetParams(LPCTSTR text) {
  channelParams_ = text ? text : "";
  UpdateModified();
}
void QvrChannel::SetKBytes(LPCTSTR text) {
  kbytes_ = text ? text : "";
  UpdateModified();
}
void QvrChannel::SetReadRate(LPCTSTR text) {
  readRate_ = text ? text : "";
  UpdateModified();
}
void QvrChannel::SetMaxOpenFiles(LPCTSTR text) {
  maxOpenFiles_ = text ? text : "";
  UpdateModified();
}
void QvrChannel::SetKBytesOn(int on) {
  kbytesOn_ = on;
  UpdateModified();
}
void QvrChannel::SetReadRateOn(int on) {
  readRateOn_ = on;
  UpdateModified();
}
void QvrChannel::SetMaxOpenFilesOn(int on) {
  maxOpenFilesOn_ = on;
  UpdateModified();
}
void QvrChannel::SetDefault(int on) {
  defaultChannel_ = on;
  UpdateModified();
}
void QvrChannel::SetAllDatabases(int on) {
  allDatabases_ = on;
  UpdateModified();
}

// Commit

QvoResult QvrChannel::Commit() {
  // An unchanged channel succeeds at once, with no question and no write.
  if (!IsModified()) return QvoResult::SUCCESS;
  QvoResult r = Validate();
  if (r.Failed()) return r;
  r = WriteChannel();
  if (r.Failed()) return r;
  // The order after the write matters: the channel now exists under this name, and the new
  // snapshot becomes the key and the comparison for the next commit.
  SetCreating(FALSE);
  SetObjectName(channelName_);
  Remember();
  SetModified(FALSE);
  return QvoResult::SUCCESS;
}

// Asks first, then checks the fields in turn and returns the first failure. Nothing is written
// here, though the name is trimmed in place.
QvoResult QvrChannel::Validate() {
  if (!IsCreating()) {
    // Whether the channel applied to all databases when it was loaded decides the question:
    // narrowing it to one database, changing it while it stays shared, and changing a channel of
    // one database each have their own text. A new channel is not asked about.
    const int wasAll = loaded_.flags[4];
    if (wasAll && !allDatabases_) {
      if (!Confirmed(GetAppMessage(14065) + GetAppMessage(14170), 14065)) return Failure(14066, 2);
    } else if (IsModified() && wasAll) {
      if (!Confirmed(GetAppMessage(14067) + GetAppMessage(14171), 14067)) return Failure(14081, 2);
    } else if (IsModified()) {
      if (!Confirmed(GetAppMessage(14068), 14068)) return Failure(14081, 2);
    }
  }
  // Trims the member itself, so the checks below and the stored row use the same name. " ch1 "
  // becomes "ch1", while "ch 1" still holds a space and is refused.
  channelName_.Trim(" ");
  const CString& name = channelName_;
  if (name.Find(' ') >= 0) return Failure(14069, 96);
  if (name.IsEmpty()) return Failure(12018, 96);
  if (name.CompareNoCase("disk") == 0) return Failure(14070, 96);
  if (name.CompareNoCase("test") == 0) return Failure(14071, 96);
  if (name.CompareNoCase("backup") == 0) return Failure(14232, 96);
  // An unchanged name would find its own row and be refused as a duplicate, so only a new or
  // renamed channel is looked up.
  if (name != loaded_.text[0]) {
    CoWubSes* repository = GetRepositorySession();
    // With no repository session the name cannot be checked and counts as taken.
    bool found = repository == nullptr;
    if (repository) {
      QveParamSet p;
      p.AddItem(name.str());
      QveDataSet* rows = nullptr;
      try {
        repository->DoDataSQLAction("ChannelsInfo", &rows, &p, nullptr);
        found = rows && rows->NumRows() > 0;
      } catch (const std::exception& e) {
        delete rows;
        return TextFailure(e.what(), 6);
      }
      delete rows;
    }
    if (found) return Failure(14072, 96);
  }
  if (formatPattern_.IsEmpty()) return Failure(14073, 96);
  const bool disk = deviceType_ == "DISK";
  // Tape needs a device name or a device type; either one is enough.
  if (!disk && channelNameOption_.IsEmpty() && deviceTypeText_.IsEmpty()) return Failure(14074, 96);
  if (disk && formatDirectory_.IsEmpty()) return Failure(14075, 96);
  if (disk) {
    // back() needs a text that is not empty, which the check above ensures. "/backup/" passes and
    // "/backup" is refused.
    const char last = formatDirectory_.str().back();
    if (last != '/' && last != '\\' && last != '.') return Failure(14076, 96);
  }
  // The name is written unquoted into the tool's commands, the other texts
  // between quotes on one line: what cannot be written is refused here.
  if (!IsChannelIdentifier(name)) {
    CString text;
    text.FormatMessage(CString(GetAppMessage(14900)).GetString(), name.GetString());
    return TextFailure(text, 96);
  }
  const struct {
    const CString* value;
    const char* what;
  } texts[] = {{&formatPattern_, "format"},
               {&formatDirectory_, "format directory"},
               {&channelNameOption_, "device name"},
               {&deviceTypeText_, "device type"},
               {&channelParams_, "channel parameters"}};
  for (const auto& t : texts) {
    CString text;
    if (HasLineEnd(*t.value)) {
      text.FormatMessage(CString(GetAppMessage(14902)).GetString(), t.what, t.value->GetString());
      return TextFailure(text, 96);
    }
    // The message below spells the limit out as "1000", so it has to change together with
    // kMostText. A text of exactly 1000 characters passes.
    if (t.value->GetLength() > kMostText) {
      text.FormatMessage(CString(GetAppMessage(14905)).GetString(), t.what, "1000");
      return TextFailure(text, 96);
    }
  }
  return QvoResult::SUCCESS;
}

// Reads the row again by its loaded name, as the user may have typed a new one, and compares ten
// texts and the database in column 10 with the snapshot. A missing row counts as changed. Flags
// are not compared.
QvoResult QvrChannel::CheckUnchangedInRepository(CoWubSes* repository) {
  QveParamSet p;
  p.AddItem(loaded_.text[0].str());
  p.AddItem(RetrieveConnectString().str());
  QveDataSet* rows = nullptr;
  repository->DoDataSQLAction("ChannelsParamInfo", &rows, &p, nullptr);
  bool same = rows && rows->NumRows() > 0 && CString(rows->GetItem(0, 10)) == loaded_.database;
  // When there is no row, same is already false, so the loop does not touch rows; otherwise it
  // stops at the first difference.
  for (int c = 0; same && c < 10; ++c) same = CString(rows->GetItem(0, c)) == loaded_.text[c];
  delete rows;
  if (same) return QvoResult::SUCCESS;
  CString text;
  text.FormatMessage(CString(GetAppMessage(14906)).GetString(), loaded_.text[0].GetString());
  return TextFailure(text, 6);
}

QvoResult QvrChannel::WriteChannel() {
  channelDatabase_ = allDatabases_ ? CString("*") : RetrieveConnectString();
  // A limit that is switched off is stored as an empty text, so a value left in its field does not
  // reach the repository.
  if (!kbytesOn_) kbytes_.Empty();
  if (!readRateOn_) readRate_.Empty();
  if (!maxOpenFilesOn_) maxOpenFiles_.Empty();
  if (!IsCreating()) {
    if (useDeviceName_)
      deviceTypeText_.Empty();
    else
      channelNameOption_.Empty();
  }
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return QvoResult::SUCCESS;
  try {
    // A row another session changed or dropped since it was loaded is not
    // overwritten: the user loads it again and sees that change.
    if (!IsCreating()) {
      QvoResult r = CheckUnchangedInRepository(repository);
      if (r.Failed()) return r;
    }
    // The default is written only if its flag changed since loading. The query tells whether this
    // database already has an entry, which decides between update and insert. Clearing the flag
    // stores an empty name and keeps the entry.
    if (defaultChannel_ != loaded_.flags[5]) {
      CWaitCursor wait;
      QveParamSet p;
      p.AddItem(RetrieveConnectString().str());
      QveDataSet* rows = nullptr;
      repository->DoDataSQLAction("GetDefaultChannel", &rows, &p, nullptr);
      const bool exists = rows && rows->NumRows() > 0;
      delete rows;
      QveParamSet d;
      d.AddItem(defaultChannel_ ? channelName_.str() : std::string());
      d.AddItem(RetrieveConnectString().str());
      repository->DoVoidSQLAction(exists ? "UpdateDefaultChannel" : "InsertDefaultChannel", &d, nullptr);
    }
    QveParamSet p;
    // Taken after the fields were emptied above, so the row gets the final values and not the ones
    // first entered.
    const Record now = Current();
    // Parameters go by position: ten texts and the new database for an insert, 11 in all. An
    // update appends the loaded name and database as the key, making 13, so a renamed or rescoped
    // channel still finds its old row.
    for (int c = 0; c < 10; ++c) p.AddItem(now.text[c].str());
    p.AddItem(channelDatabase_.str());
    if (IsCreating()) {
      repository->DoVoidSQLAction("InsertChannel", &p, nullptr);
    } else {
      p.AddItem(loaded_.text[0].str());
      p.AddItem(loaded_.database.str());
      repository->DoVoidSQLAction("UpdateChannel", &p, nullptr);
    }
  } catch (const COleDispatchException& e) {
    // An error from the dispatch call is shown to the user in its own words; any other one goes to
    // the trace and the user gets a general message.
    return TextFailure(e.what(), 6);
  } catch (const std::exception& e) {
    QmrTrace("QvrChannel: the channel cannot be written: %s", e.what());
    return Failure(12016, 6);
  }
  return QvoResult::SUCCESS;
}

QvoResult QvrChannel::Drop() {
  const CString text = GetAppMessage(12019) + " '" + channelName_ + "'?";
  // Anything but Yes comes back as a failure, so the caller can tell that the channel still
  // exists.
  if (QvxnMsgDlg(text.GetString()).DoModal(MB_YESNO | MB_ICONQUESTION) != IDYES) return Failure(12020, 7);
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return QvoResult::SUCCESS;
  try {
    CWaitCursor wait;
    QveParamSet p;
    p.AddItem(channelName_.str());
    // Name and database together identify the row; for a channel loaded as shared by all databases
    // the second is "*".
    p.AddItem(channelDatabase_.str());
    repository->DoVoidSQLAction("DropChannel", &p, nullptr);
  } catch (const COleDispatchException& e) {
    return TextFailure(e.what(), 6);
  } catch (const std::exception& e) {
    QmrTrace("QvrChannel: the channel cannot be dropped: %s", e.what());
    return Failure(12016, 6);
  }
  return QvoResult::SUCCESS;
}
