/*
 * Represents a running operation or a progress bar as an object on a stack, and passes its changes
 * on to the shared work-in-progress window. Initialize enters the stack and opens a level in the
 * window; the destructor leaves both again. A Level() of -999 means the item is not on the stack.
 */
#include "zkui_processing.h"

#include "zkui_module.h"
#include "zkui_wipdialog.h"

// ---- processing ----
ZKUI_Processing::ZKUI_Processing() = default;

// Bit 0x20000 marks an item not yet initialised, bit 0x10000 one not yet reported successful;
// Initialize and Successful clear them.
ZKUI_Processing::ZKUI_Processing(const ZKST_String& text, long flags) : m_flags(flags | 0x30000) {
  Initialize(text, flags);
}

ZKUI_Processing::ZKUI_Processing(long number, long flags) : m_flags(flags | 0x30000) { Initialize(number, flags); }

// Copies nothing from the source: the copy is a new item outside the stack, so it does not close
// the source's level.
ZKUI_Processing::ZKUI_Processing(const ZKUI_Processing&) : ZKWZ_Processing() {}

ZKUI_Processing::~ZKUI_Processing() {
  // Asked before DeInitialize, which takes the item off the stack. The window is told afterwards,
  // so its status bar falls back to the enclosing item.
  const bool initialised = Level() != -999;
  DeInitialize();
  // Only an item that was on the stack took a level of the window.
  if (initialised) {
    try {
      ZKUI_WipDialog::ProcessingComplete(m_flags);
    } catch (...) {
      // A destructor reports nothing further: the window call failed.
    }
  }
}

ZKEL_Element* ZKUI_Processing::Clone() const { return new ZKUI_Processing(*this); }

void ZKUI_Processing::SetTitle(const ZKST_String& text) { ZKUI_WipDialog::SetTitle(text); }

void ZKUI_Processing::Initialize(long number, long flags) {
  ZKST_String text;
  if (number > 0) text = zkui::TextOrPlaceholder(static_cast<unsigned long>(number));
  Initialize(text, flags);
}

void ZKUI_Processing::Initialize(const ZKST_String& text, long flags) {
  const bool onStack = Level() != -999;
  // Reuse closes the old level first and counts as unsuccessful again until Successful is called.
  if (onStack) {
    ZKUI_WipDialog::ProcessingComplete(m_flags);
    m_flags |= 0x10000;
  }
  m_flags &= ~0x20000L;
  // Tested before ProcessingWhat, which may show the window. The bit later keeps a window that was
  // already open from being dismissed.
  if (ZKUI_WipDialog::IsVisible()) m_flags |= 0x40000;
  m_what = text;
  ZKUI_WipDialog::ProcessingWhat(text, flags);
  if (!onStack) Init();
}

void ZKUI_Processing::DeInitialize() { DeInit(); }
void ZKUI_Processing::Successful() { m_flags &= ~0x10000L; }
void ZKUI_Processing::ProcessingWhat(const ZKST_String& text) { ZKUI_WipDialog::ProcessingWhat(text, 0); }
void ZKUI_Processing::WipMessage(const ZKST_String& text, long indent, long flags) {
  ZKUI_WipDialog::WipMessage(text, indent, flags);
}
void ZKUI_Processing::WipMessageNumber(long number, long indent, long flags) {
  ZKUI_WipDialog::WipMessageNumber(number, indent, flags);
}

// ---- progress ----
ZKUI_Progress::ZKUI_Progress() = default;

ZKUI_Progress::ZKUI_Progress(const ZKST_String& text, int low, int high, int step) { Initialize(text, low, high, step); }

ZKUI_Progress::ZKUI_Progress(long number, int low, int high, int step) { Initialize(number, low, high, step); }

ZKUI_Progress::ZKUI_Progress(const ZKUI_Progress&) : ZKWZ_Progress() {}

// The bar is cleared before DeInit because its level is still needed. Levels above 3 have no bar.
ZKUI_Progress::~ZKUI_Progress() {
  if (m_flags & 0x20000) return;
  try {
    if (Level() >= 0 && Level() <= 3) ZKUI_WipDialog::ClearProgress(Level());
  } catch (...) {
    // A destructor reports nothing further: the window call failed.
  }
  DeInit();
}

ZKEL_Element* ZKUI_Progress::Clone() const { return new ZKUI_Progress(*this); }

void ZKUI_Progress::Initialize(long number, int low, int high, int step) {
  Initialize(zkui::TextOrPlaceholder(static_cast<unsigned long>(number)), low, high, step);
}

void ZKUI_Progress::Initialize(const ZKST_String& text, int low, int high, int step) {
  const bool onStack = Level() != -999;
  if (onStack) ZKUI_WipDialog::ClearProgress(Level());
  m_flags &= ~0x20000L;
  // Init comes before InitProgress, since it assigns the level that selects the bar.
  if (!onStack) Init();
  if (Level() >= 0 && Level() <= 3) ZKUI_WipDialog::InitProgress(Level(), text, low, high, step);
}

void ZKUI_Progress::SetRange(int low, int high, int step) { ZKUI_WipDialog::ProgressRange(Level(), low, high, step); }
void ZKUI_Progress::SetPosition(int position) { ZKUI_WipDialog::ProgressPosition(Level(), position); }
void ZKUI_Progress::Step() { ZKUI_WipDialog::StepProgress(Level()); }
void ZKUI_Progress::SetTitle(const ZKST_String& text) { ZKUI_WipDialog::SetTitle(text); }
