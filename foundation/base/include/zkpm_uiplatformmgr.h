// The registry of the processing and progress indicator factories that a
// user-interface library installs.
#pragma once

#include "zkfc_api.h"

#include <string>

class ZKWZ_Processing;
class ZKWZ_Progress;

class ZKFC_API ZKPM_UIMgrItem {
 public:
  ZKPM_UIMgrItem() = default;
  ZKPM_UIMgrItem(const ZKPM_UIMgrItem&) {}
  ZKPM_UIMgrItem& operator=(const ZKPM_UIMgrItem&) { return *this; }
  virtual ~ZKPM_UIMgrItem() = default;
  // A new processing or progress object, owned by the caller.
  virtual void* CreateItem() = 0;
};

class ZKFC_API ZKPM_UIPlatformMgr {
 public:
  // Deletes both installed items and uninstalls them.
  virtual ~ZKPM_UIPlatformMgr();
  static ZKWZ_Processing* CreateProcessingObject();
  static ZKWZ_Progress* CreateProgressObject();
  static long Count() { return m_count; }
  // The user-interface library's message box (see zkfc::MessageBox); null
  // while no such library is loaded.
  using MessageBoxFn = int (*)(const std::string& text, const std::string& title, unsigned style);
  static void SetMessageBox(MessageBoxFn box) { m_message_box = box; }
  static MessageBoxFn MessageBoxFunction() { return m_message_box; }

 protected:
  ZKPM_UIPlatformMgr() { ++m_count; }
  static void SetProcessingMgr(ZKPM_UIMgrItem* item) { m_processing = item; }
  static void SetProgressMgr(ZKPM_UIMgrItem* item) { m_progress = item; }

 private:
  static inline ZKPM_UIMgrItem* m_processing = nullptr;
  static inline ZKPM_UIMgrItem* m_progress = nullptr;
  static inline long m_count = 0;
  static inline MessageBoxFn m_message_box = nullptr;
};
