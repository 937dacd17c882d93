// A progress indicator: a nestable bar with a range and a position. Levels
// count from 0. Implementations call Init from their first Initialize and
// DeInit once when they end.
#pragma once

#include "zkfc_api.h"

#include "zkel_element.h"
#include "zkst_string.h"

class ZKFC_API ZKWZ_Progress : public ZKEL_Element {
 public:
  ~ZKWZ_Progress() override = default;
  ZKEL_Element* Clone() const override = 0;
  virtual void Initialize(long number, int low, int high, int step) = 0;
  virtual void Initialize(const ZKST_String& title, int low, int high, int step) = 0;
  virtual void SetRange(int low, int high, int step) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Step() = 0;

  long Level() const { return m_level; }
  static long CurrentLevel();
  static ZKWZ_Progress* Current();
  static ZKWZ_Progress* Last() { return Current(); }
  static ZKWZ_Progress* First();
  static ZKWZ_Progress* Next();
  static ZKWZ_Progress* ProgressAt(long index);
  static void StepProgress();
  static void StepProgress(long count);
  static void ProgressPosition(int position);

 protected:
  ZKWZ_Progress() = default;
  ZKWZ_Progress(const ZKWZ_Progress&) : ZKEL_Element() {}
  void Init();
  // Once per indicator: a second call changes nothing.
  void DeInit();

 private:
  int32_t m_level = -999;
};
