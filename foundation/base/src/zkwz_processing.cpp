/*
 * Keeps one program-wide stack of processing indicators and sends static display calls to the
 * newest. Init pushes an indicator and stores its level; DeInit takes it off again. The display
 * calls go through Top and do nothing when it returns null. A message counter is shared by all
 * indicators.
 */
#include "zkwz_processing.h"

#include "zkut_runtimehooks.h"
#include "zkwz_indicatorstack.h"
#include "zkwz_wip.h"

namespace {
// Allocated on first use and never deleted, so it still exists for indicators that end during
// program shutdown.
ZKWZ_IndicatorStack& Stack() {
  static auto* s = new ZKWZ_IndicatorStack(0);
  return *s;
}
int32_t g_wipMessageCount = 0;

// The display operations reach the top indicator only while a window is
// installed and the current client is not in batch mode.
ZKWZ_Processing* Top() {
  if (!ZKWZ_Wip::TheWip() || (zkut::WipFlags() & 1)) return nullptr;
  return static_cast<ZKWZ_Processing*>(Stack().Last());
}
}  // namespace

ZKWZ_Processing::~ZKWZ_Processing() {
  // The destructor does not pop, so DeInit must have run before; the counter restarts once no
  // level is left.
  if (Stack().CurrentLevel() == 0) g_wipMessageCount = 0;
}

void ZKWZ_Processing::Init() { m_level = static_cast<int32_t>(Stack().Push(this)); }

void ZKWZ_Processing::DeInit() {
  // The level -999 marks an indicator already taken off, which makes a second call harmless to the
  // stack's counter.
  if (m_level == -999) return;
  Stack().Pop(this);
  m_level = -999;
}

long ZKWZ_Processing::CurrentLevel() { return Stack().CurrentLevel(); }
ZKWZ_Processing* ZKWZ_Processing::Current() { return static_cast<ZKWZ_Processing*>(Stack().Last()); }
ZKWZ_Processing* ZKWZ_Processing::First() { return static_cast<ZKWZ_Processing*>(Stack().First()); }
ZKWZ_Processing* ZKWZ_Processing::Next() { return static_cast<ZKWZ_Processing*>(Stack().Next()); }
ZKWZ_Processing* ZKWZ_Processing::ProcessingAt(long index) { return static_cast<ZKWZ_Processing*>(Stack().At(index)); }

void ZKWZ_Processing::ProcessingSuccessful() {
  if (ZKWZ_Processing* p = Top()) p->Successful();
}

void ZKWZ_Processing::Title(const ZKST_String& title) {
  if (ZKWZ_Processing* p = Top()) p->SetTitle(title);
}

void ZKWZ_Processing::Title(long number) {
  // The message text is loaded only when an indicator is there to show it.
  if (ZKWZ_Processing* p = Top()) {
    ZKST_String text;
    text.LoadMessage(static_cast<unsigned long>(number));
    p->SetTitle(text);
  }
}

long ZKWZ_Processing::WipMessageCount() { return g_wipMessageCount; }
void ZKWZ_Processing::IncrWipMessageCount() { ++g_wipMessageCount; }
void ZKWZ_Processing::ClearWipMessageCount() { g_wipMessageCount = 0; }
