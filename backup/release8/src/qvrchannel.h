// A recovery-tool channel definition of the console repository (managed
// object type 3): its device, piece names, media parameters and limits,
// shown, created, edited and dropped through a two-page property sheet. The
// values being edited are QvrObject's channel fields; a second copy keeps
// them as loaded, so the object knows what changed.
#pragma once

#include "qvrobject.h"

class QvrChannel : public QvrObject {
 public:
  QvrChannel();
  // Copies another object's QvrObject values.
  explicit QvrChannel(const QvrObject& other);
  ~QvrChannel() override;

  using QvrObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  int GetNumPages() override { return 2; }
  QvoPropertyPage* GetPageAt(int index) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  // QvrObject's load, then the loaded values remembered.
  QvoResult LoadChannelParams(LPCTSTR name) override;
  // The modal property sheet; TRUE when it was accepted.
  BOOL Show();

  QvoResult Validate();
  QvoResult WriteChannel();

  // Setters of the pages; each recomputes the modified mark.
  void SetChannelName(LPCTSTR name);
  void SetFormatPattern(LPCTSTR pattern);
  void SetFormatDirectory(LPCTSTR directory);
  // 1 "DISK", 0 "TAPE".
  void SetDevice(int disk);
  void SetUseDeviceName(int on);
  // A type clears the uses-device-name flag and is stored as device type;
  // otherwise the flag is set and the text is the device name.
  void SetDeviceNameOrType(int isType, LPCTSTR text);
  void SetKBytes(LPCTSTR text);
  void SetReadRate(LPCTSTR text);
  void SetMaxOpenFiles(LPCTSTR text);
  void SetKBytesOn(int on);
  void SetReadRateOn(int on);
  void SetMaxOpenFilesOn(int on);
  void SetDefault(int on);
  void SetAllDatabases(int on);

  int GetAllDatabases() const { return allDatabases_; }
  int GetUseDeviceName() const { return useDeviceName_; }
  int GetKBytesOn() const { return kbytesOn_; }
  int GetReadRateOn() const { return readRateOn_; }
  int GetMaxOpenFilesOn() const { return maxOpenFilesOn_; }
  CString GetDevice() const { return deviceType_; }
  CString GetDeviceName() const { return channelNameOption_; }
  CString GetParams() const { return channelParams_; }
  void SetParams(LPCTSTR text);
  CString GetDatabaseText() const { return channelDatabase_; }

 private:
  // The record's texts and flags, as loaded or last committed.
  struct Record {
    CString text[10];
    CString database;
    int flags[6] = {0, 0, 0, 0, 0, 0};
    bool operator==(const Record& o) const;
  };
  Record Current() const;
  void Remember();
  void UpdateModified();
  // The row under the remembered name still holds the remembered values.
  QvoResult CheckUnchangedInRepository(CoWubSes* repository);

  int useDeviceName_ = 1;
  int allDatabases_ = 0;
  Record loaded_;
};
