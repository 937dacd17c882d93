/*
 * Builds the two exception types: COleException formats its status code in hexadecimal as the
 * message, while COleDispatchException uses the description it is given.
 */
#include "plat/ole/coledispatchexception.h"

#include <cstdio>

namespace {

std::string CodeText(SCODE sc) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "automation call failed: 0x%08X", unsigned(sc));
  return buf;
}

}  // namespace

COleException::COleException(SCODE sc) : std::runtime_error(CodeText(sc)), m_sc(sc) {}

COleDispatchException::COleDispatchException(const std::string& description, SCODE scError, WORD wCode)
    : std::runtime_error(description), m_wCode(wCode), m_scError(scError), m_strDescription(description) {}
