// Exceptions of automation calls.
//
// COleDispatchException: the called object raised an error; the description
// is its text. For database servers the status code is facility 3 with the
// server's error number in the low 16 bits. COleException: the call itself
// failed (no such method, wrong arguments, no object). Both are thrown by
// value and are distinct from the window framework's exceptions.
#pragma once

#include "plat/api.h"

#include <stdexcept>
#include <string>

#include "plat/ole/types.h"

class PLAT_API COleException : public std::runtime_error {
 public:
  explicit COleException(SCODE sc);
  SCODE m_sc;
};

class PLAT_API COleDispatchException : public std::runtime_error {
 public:
  COleDispatchException(const std::string& description, SCODE scError, WORD wCode = 0);

  WORD m_wCode;
  SCODE m_scError;
  std::string m_strDescription;
  std::string m_strSource;
  std::string m_strHelpFile;
  DWORD m_dwHelpContext = 0;
};

namespace plat::ole {

inline constexpr uint32_t kServerErrorFacility = 3;

// The status code of a server error: severity bit, facility 3, the number's low 16 bits.
inline constexpr SCODE ServerErrorStatus(uint32_t number) { return MakeHresult(1, kServerErrorFacility, number); }
// The server error number of a status code of facility 3; 0 for any other.
inline constexpr uint32_t ServerErrorNumber(SCODE sc) {
  return ((uint32_t(sc) >> 16) & 0x1FFF) == kServerErrorFacility ? uint32_t(sc) & 0xFFFF : 0;
}

}  // namespace plat::ole
