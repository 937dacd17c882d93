#include "zkwz_wip.h"

ZKWZ_Wip* ZKWZ_Wip::m_theWip = nullptr;
ZKWZ_WipFactory* ZKWZ_WipFactory::m_theFactory = nullptr;

// Only the installed object uninstalls itself, so an older object's end
// leaves a newer one in place.
ZKWZ_Wip::~ZKWZ_Wip() {
  if (m_theWip == this) m_theWip = nullptr;
}

ZKWZ_WipFactory::~ZKWZ_WipFactory() {
  if (m_theFactory == this) m_theFactory = nullptr;
}
