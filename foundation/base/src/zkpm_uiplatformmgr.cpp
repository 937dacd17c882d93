/*
 * Passes requests for processing and progress objects on to two creator objects, answers null
 * where a creator is not set, and deletes both creators on destruction.
 */
#include "zkpm_uiplatformmgr.h"

#include "zkwz_processing.h"
#include "zkwz_progress.h"

ZKPM_UIPlatformMgr::~ZKPM_UIPlatformMgr() {
  delete m_processing;
  delete m_progress;
  m_processing = nullptr;
  m_progress = nullptr;
}

ZKWZ_Processing* ZKPM_UIPlatformMgr::CreateProcessingObject() {
  return m_processing ? static_cast<ZKWZ_Processing*>(m_processing->CreateItem()) : nullptr;
}

ZKWZ_Progress* ZKPM_UIPlatformMgr::CreateProgressObject() {
  return m_progress ? static_cast<ZKWZ_Progress*>(m_progress->CreateItem()) : nullptr;
}
