/*
 * Notes registration requests as lines of text in one process-wide journal and registers nothing,
 * so a caller can check what was asked and in what order.
 */
#include "plat/ui/oletemplateserver.h"

std::vector<std::string>& COleTemplateServer::Journal() {
  static std::vector<std::string> j;
  return j;
}

void COleTemplateServer::ConnectTemplate(const std::string& clsid, void*, bool multiInstance) {
  Journal().push_back("ConnectTemplate " + clsid + (multiInstance ? " multi" : " single"));
}

void COleTemplateServer::UpdateRegistry(int serverType) {
  // A type other than OAT_INPLACE_SERVER is noted as a plain server.
  Journal().push_back(serverType == OAT_INPLACE_SERVER ? "UpdateRegistry inplace" : "UpdateRegistry server");
}

void COleTemplateServer::RegisterAll() { Journal().push_back("RegisterAll"); }

void COleTemplateServer::UpdateRegistryAll() { Journal().push_back("UpdateRegistryAll"); }
