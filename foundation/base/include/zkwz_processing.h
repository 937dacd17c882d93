// A processing indicator: a titled, nestable step of work. Implementations
// call Init from their first Initialize and DeInit once when they end.
#pragma once

#include "zkfc_api.h"

#include "zkel_element.h"
#include "zkst_string.h"

class ZKFC_API ZKWZ_Processing : public ZKEL_Element {
 public:
  ~ZKWZ_Processing() override;
  ZKEL_Element* Clone() const override = 0;
  virtual void SetTitle(const ZKST_String& title) = 0;
  virtual void Initialize(long number, long flags) = 0;
  virtual void Initialize(const ZKST_String& text, long flags) = 0;
  virtual void DeInitialize() = 0;
  virtual void Successful() = 0;
  virtual void ProcessingWhat(const ZKST_String& what) = 0;
  virtual void WipMessage(const ZKST_String& text, long option1, long option2) = 0;
  virtual void WipMessageNumber(long number, long option1, long option2) = 0;

  long Level() const { return m_level; }
  static long CurrentLevel();
  static ZKWZ_Processing* Current();
  static ZKWZ_Processing* Last() { return Current(); }
  static ZKWZ_Processing* First();
  static ZKWZ_Processing* Next();
  static ZKWZ_Processing* ProcessingAt(long index);
  static void ProcessingSuccessful();
  static void Title(const ZKST_String& title);
  static void Title(long number);

 protected:
  ZKWZ_Processing() = default;
  ZKWZ_Processing(const ZKWZ_Processing&) : ZKEL_Element() {}
  void Init();
  // Once per indicator: a second call changes nothing.
  void DeInit();
  static long WipMessageCount();
  static void IncrWipMessageCount();
  static void ClearWipMessageCount();

 private:
  int32_t m_level = -999;
};
