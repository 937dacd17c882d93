#include "zkut_wiprouter.h"

#include <string_view>

#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkfl_channel.h"
#include "zkut_runtimehooks.h"
#include "zkut_threadregistry.h"
#include "zkwz_wip.h"

void ZKUT_WipRouter::WipMessage(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                const ZKST_Arg& a4, const ZKST_Arg& a5) {
  const ZKST_Arg* const inserts[5] = {&a1, &a2, &a3, &a4, &a5};
  Route(number, ZKST_String(), inserts);
}

void ZKUT_WipRouter::WipMessage(const ZKST_String& text, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                const ZKST_Arg& a4, const ZKST_Arg& a5) {
  const ZKST_Arg* const inserts[5] = {&a1, &a2, &a3, &a4, &a5};
  Route(0, text, inserts);
}

void ZKUT_WipRouter::Route(unsigned long number, const ZKST_String& text, const ZKST_Arg* const inserts[5]) {
  zkut::Refresh();
  if (zkut::WipFlags() == 0) return;

  ZKST_String line;
  std::string_view views[5];
  for (int i = 0; i < 5; ++i) views[i] = inserts[i]->View();
  if (number != 0) {
    std::string format;
    bool loaded = false;
    try {
      loaded = zkfc::LoadString(number, format);
      if (loaded) line.FormatInserts(format, views, 5);
    } catch (...) {
      loaded = false;
    }
    if (!loaded) {
      const std::string n = std::to_string(static_cast<long>(number));
      const std::string_view arg[1] = {n};
      line.FormatInserts("Can't load message id: %1", arg, 1);
    }
  } else {
    line.FormatInserts(text.View(), views, 5);
  }

  if (zkut::WipFlags() & 2) {
    if (ZKWZ_WipFactory* factory = ZKWZ_WipFactory::TheWipFactory())
      if (ZKWZ_Wip* wip = factory->CreateWip()) wip->SendWipMessage(line, 0, 0);
  }
  if ((zkut::WipFlags() & 1) && ZKFL_Channel::IsChannel())
    ZKFL_Channel::Printf(ZKST_String("%1\n"), ZKST_Arg(line), ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg());
  if (zkut::WipFlags() & (4 | 8)) {
    zkut::PrintToLog(line);
  }
  if (ZKUT_ThreadRegistry::IsCancelEnabled(0) && ZKUT_ThreadRegistry::CancelPressed(0)) throw ZKEX_Warning(7011);
}
