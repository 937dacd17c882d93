/*
 * Keeps a program-wide stack of progress indicators, separate from the one for processing
 * indicators, and passes steps and positions to the newest. Init and DeInit put an indicator on
 * the stack and take it off. Steps and positions are dropped when Top finds no window, batch mode
 * or an empty stack.
 */
#include "zkwz_progress.h"

#include "zkut_runtimehooks.h"
#include "zkwz_indicatorstack.h"
#include "zkwz_wip.h"

namespace {
ZKWZ_IndicatorStack& Stack() {
  static auto* s = new ZKWZ_IndicatorStack(-1);
  return *s;
}

ZKWZ_Progress* Top() {
  if (!ZKWZ_Wip::TheWip() || (zkut::WipFlags() & 1)) return nullptr;
  return static_cast<ZKWZ_Progress*>(Stack().Last());
}
}  // namespace

void ZKWZ_Progress::Init() { m_level = static_cast<int32_t>(Stack().Push(this)); }

void ZKWZ_Progress::DeInit() {
  // Popping twice would lower the level twice for one push, so -999 records that it is done.
  if (m_level == -999) return;
  Stack().Pop(this);
  m_level = -999;
}

long ZKWZ_Progress::CurrentLevel() { return Stack().CurrentLevel(); }
ZKWZ_Progress* ZKWZ_Progress::Current() { return static_cast<ZKWZ_Progress*>(Stack().Last()); }
ZKWZ_Progress* ZKWZ_Progress::First() { return static_cast<ZKWZ_Progress*>(Stack().First()); }
ZKWZ_Progress* ZKWZ_Progress::Next() { return static_cast<ZKWZ_Progress*>(Stack().Next()); }
ZKWZ_Progress* ZKWZ_Progress::ProgressAt(long index) { return static_cast<ZKWZ_Progress*>(Stack().At(index)); }

void ZKWZ_Progress::StepProgress() {
  if (ZKWZ_Progress* p = Top()) p->Step();
}

void ZKWZ_Progress::StepProgress(long count) {
  // The top indicator is looked up again for each step. A count of zero or less does nothing.
  for (long i = 0; i < count; ++i) StepProgress();
}

void ZKWZ_Progress::ProgressPosition(int position) {
  if (ZKWZ_Progress* p = Top()) p->SetPosition(position);
}
