// The schedule control: it shows a job's schedule, lets the user change it and
// checks what the user entered. It sits on a PLACEHOLDER control of its dialog
// template and is attached there by DDX_Control (or SubclassDlgItem); its
// properties and methods are those of its dispatch numbers:
//
//   1  property, flag   read-only: TRUE shows the schedule without letting it change
//   2  property, text   the local offset from GMT shown beside the GMT choice ("+5.5")
//   3  property, text   the client's language setting (kept; the texts are English)
//   4  property, flag   whether the GMT choice is offered
//   7  method           PutSchedule: shows a schedule string; FALSE when it is not one
//   9  method           GetSchedule: the string of the entries; FALSE when they form none
//  11  method           GetLastErrorCode: why the last 7 or 9 failed, 0 when it did not
//
// The string (what the console's job system runs by):
//   "/R=I"                                     immediately, nothing after it
//   "/R=O" "/SD=YYYYMMDD/ST=HH:MM"             once
//   "/R=D/IN=NN" start                         every NN (01-99) days
//   "/R=H/IN=HH:MM" start                      every HH hours and MM minutes
//   "/R=W/DAY=0,3" start                       on week days 0 (Sunday) to 6
//   "/R=M/DAY=1,15" start                      on days 1 to 31 of the month
// each optionally followed by "/ED=YYYYMMDD", "/ET=HH:MM" (only with an end
// date) and "/GMT" (the times are meant in GMT). The control writes the items
// in that order; it reads them in any order after the repeat kind.
#pragma once

#include "plat/api.h"
#include "plat/ole/bstr.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/schedulestring.h"

// Dispatch numbers.
#define MMDX32_DISPID_READONLY 1
#define MMDX32_DISPID_GMTOFFSET 2
#define MMDX32_DISPID_NLSLANG 3
#define MMDX32_DISPID_OFFERGMT 4
#define MMDX32_DISPID_PUTSCHEDULE 7
#define MMDX32_DISPID_GETSCHEDULE 9
#define MMDX32_DISPID_LASTERROR 11

namespace plat::ui {

// The control's own items, reached by these ids in the dialog that holds it
// (a user's entries, as the modal responder makes them too).
enum ScheduleItem : int {
  kScheduleRepeat = 0xE800,     // combo: Immediately, Once, Every few days, Every few hours, Weekly, Monthly
  kScheduleInterval = 0xE801,   // edit: NN days or HH:MM hours
  kScheduleMonthDays = 0xE802,  // edit: 1,15
  kScheduleWeekDay0 = 0xE803,   // check boxes Sunday (0xE803) to Saturday (0xE809)
  kScheduleStartDate = 0xE80A,  // edit YYYYMMDD
  kScheduleStartTime = 0xE80B,  // edit HH:MM
  kScheduleEnd = 0xE80C,        // check box: the schedule ends
  kScheduleEndDate = 0xE80D,
  kScheduleEndTime = 0xE80E,  // empty: no end time
  kScheduleGmt = 0xE80F,      // check box: times in GMT
  kScheduleOffset = 0xE810,   // label with the local offset
};

}  // namespace plat::ui

class PLAT_API Mmdx32 : public CWnd {
 public:
  Mmdx32();
  ~Mmdx32() override;

  void SetFlagProperty(DISPID id, BOOL value);
  BOOL GetFlagProperty(DISPID id) const;
  void SetTextProperty(DISPID id, LPCTSTR value);
  CString GetTextProperty(DISPID id) const;
  // 7
  BOOL PutSchedule(LPCTSTR schedule);
  // 9: a new automation string the caller frees with SysFreeString (null when FALSE).
  BOOL GetSchedule(BSTR* schedule);
  // 11
  SCODE GetLastErrorCode() const { return lastError_; }

 private:
  struct Items;
  void Build();
  void ShowFields();
  void ReadFields();
  void UpdateEnabling();

  plat::ui::ScheduleFields fields_;
  SCODE lastError_ = 0;
  BOOL readOnly_ = FALSE, offerGmt_ = FALSE;
  CString offset_, language_;
  Items* items_ = nullptr;
};
