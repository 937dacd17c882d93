// Fetches the preferred credentials that the console's repository control
// holds for an object. The password lives only in this object's memory.
#pragma once

#include "yuq/yuq_api.h"

#include <string>

#include "plat/ole/types.h"

class YUQ_API YuqCredentialHelper {
 public:
  YuqCredentialHelper() = default;
  YuqCredentialHelper(const YuqCredentialHelper&) = delete;
  YuqCredentialHelper& operator=(const YuqCredentialHelper&) = delete;
  ~YuqCredentialHelper();

  // Asks the running "TamberKybRepositoryCtrl"; FALSE (after a message box)
  // when it is not running or answers FALSE, leaving the fields as they were.
  BOOL Init(const std::string& objectName, short objectType);
  const std::string& GetUsername() const { return m_username; }
  const std::string& GetPassword() const { return m_password; }

 private:
  std::string m_username;
  std::string m_password;
  std::string m_objectName;
  short m_objectType = 0;
};
