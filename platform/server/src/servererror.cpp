#include "plat/server/servererror.h"

#include <cstdio>

namespace plat::srv {

ServerError::~ServerError() = default;
ClientFault::~ClientFault() = default;

std::string ErrorText(int number, std::string_view detail) {
  char head[32];
  std::snprintf(head, sizeof head, "QMR-%05d: ", number);
  std::string out(head);
  out.append(detail);
  return out;
}

void Raise(int number, std::string_view detail) { throw ServerError(number, ErrorText(number, detail)); }

}  // namespace plat::srv
