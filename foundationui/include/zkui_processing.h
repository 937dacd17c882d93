// The window side of the foundation's processing and progress indicators:
// a processing shows its text in the work-in-progress window and indents
// later messages one level deeper while it lives; a progress owns one of the
// window's four bars while it lives.
#pragma once

#include "zkgui_api.h"

#include "zkst_string.h"
#include "zkwz_processing.h"
#include "zkwz_progress.h"

class ZKGUI_API ZKUI_Processing : public ZKWZ_Processing {
 public:
  // Flags: 0x1 hide the window at the end, 0x4 do not show it at the start,
  // 0x8 report a failure even when nested, 0x10 no processing indicator,
  // 0x10000 not successful, 0x20000 not initialised, 0x40000 the window was
  // visible at the start.
  ZKUI_Processing();
  ZKUI_Processing(const ZKST_String& text, long flags);
  ZKUI_Processing(long number, long flags);
  ~ZKUI_Processing() override;

  ZKEL_Element* Clone() const override;
  void SetTitle(const ZKST_String& text) override;
  void Initialize(long number, long flags) override;
  void Initialize(const ZKST_String& text, long flags) override;
  void DeInitialize() override;
  void Successful() override;
  void ProcessingWhat(const ZKST_String& text) override;
  void WipMessage(const ZKST_String& text, long indent, long flags) override;
  void WipMessageNumber(long number, long indent, long flags) override;

  const ZKST_String& What() const { return m_what; }
  long Flags() const { return m_flags; }
  // The foundation's count of messages shown since the outermost processing began.
  static long WipMessageCount() { return ZKWZ_Processing::WipMessageCount(); }
  static void IncrWipMessageCount() { ZKWZ_Processing::IncrWipMessageCount(); }

 private:
  ZKUI_Processing(const ZKUI_Processing& other);
  ZKUI_Processing& operator=(const ZKUI_Processing&) = delete;
  long m_flags = 0x30000;
  ZKST_String m_what;
};

class ZKGUI_API ZKUI_Progress : public ZKWZ_Progress {
 public:
  ZKUI_Progress();
  ZKUI_Progress(const ZKST_String& text, int low, int high, int step);
  ZKUI_Progress(long number, int low, int high, int step);
  ~ZKUI_Progress() override;

  ZKEL_Element* Clone() const override;
  void Initialize(long number, int low, int high, int step) override;
  void Initialize(const ZKST_String& text, int low, int high, int step) override;
  void SetRange(int low, int high, int step) override;
  void SetPosition(int position) override;
  void Step() override;
  virtual void SetTitle(const ZKST_String& text);
  long Flags() const { return m_flags; }

 private:
  ZKUI_Progress(const ZKUI_Progress& other);
  ZKUI_Progress& operator=(const ZKUI_Progress&) = delete;
  long m_flags = 0x20000;
};
