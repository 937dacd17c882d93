// Numbered messages and the process-wide pending list.
#pragma once

#include "zkfc_api.h"

#include <cstdio>

#include "zkar_array.h"
#include "zkel_element.h"
#include "zkst_string.h"

class ZKFC_API ZKMM_Message : public ZKEL_Element {
 public:
  static ZKMM_Message* NewMessage(long number);
  explicit ZKMM_Message(long number);
  ZKMM_Message(const ZKMM_Message& other);
  ~ZKMM_Message() override = default;
  ZKEL_Element* Clone() const override { return new ZKMM_Message(*this); }

  long AddArg(long value);
  long AddArg(unsigned long value);
  long AddArg(int value) { return AddArg(static_cast<long>(value)); }
  long AddArg(short value);
  long AddArg(unsigned short value);
  long AddArg(double value);
  long AddArg(const ZKDT_Date& date);
  long AddArg(const ZKST_String& text);
  long AddArg(const char* text) { return AddArg(ZKST_String(text)); }
  void ClearArgs();
  const ZKST_String& Message();
  long Id() const { return m_number; }
  long InsertCount() const { return m_count; }
  const ZKST_String& Insert(int i) const { return m_inserts[i]; }
  long IsSignalled() const { return m_signalled; }
  long IsCompleteText() const { return m_completeText; }

  long Signal(long complete_text = 0, long at_front = 0);
  static long InitSignal(long number, long complete_text = 0);
  void RemoveFromList();

  static long Count();
  static long Save();
  static long Restore();
  static long Merge();
  static void DeleteLast();
  static void Purge();
  static long LogError(long number);
  static void DumpMessages(std::FILE* stream);
  static void DumpMessages();
  // How often DumpMessages() has written pending messages to the error output in this process.
  static long ErrorOutputs();
  static void DumpMessages(ZKST_String& result, unsigned long left_margin, unsigned long right_margin);
  static void ReleaseLists();
  // The pending message at a position, null outside the list (for inspection).
  static const ZKMM_Message* Pending(long i);

 private:
  template <class Sink>
  static void Dump(Sink&& sink, bool stop_on_cancel);
  long AddText(ZKST_String&& text);

  long m_number;
  ZKST_String m_text;
  ZKST_String m_inserts[5];
  long m_count = 0;
  long m_signalled = 0;
  long m_completeText = 0;
};

// The message number of a run-time library error number or a processor
// exception code; 0 means the calling thread's current errno.
ZKFC_API long zkmm_xlate_c_error(unsigned long code);

// The dump line of a message: its text alone, or message 23024 with "ZK",
// the number as "%05d" and the text.
ZKFC_API ZKST_String zkmm_dump_line(ZKMM_Message& message);
