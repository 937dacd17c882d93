// Fetches the preferred credentials that the console's repository control
// holds for an object. The password lives only in this object's memory.
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/types.h"
#include "plat/ui/cstring.h"

class YUQ_API YuqCredentialHelper {
 public:
  YuqCredentialHelper() = default;
  YuqCredentialHelper(const YuqCredentialHelper&) = delete;
  YuqCredentialHelper& operator=(const YuqCredentialHelper&) = delete;
  ~YuqCredentialHelper();

  // Asks the running "TamberKybRepositoryCtrl"; FALSE (after a message box)
  // when it is not running or answers FALSE, leaving the fields as they were.
  BOOL Init(const CString& objectName, short objectType);
  const CString& GetUsername() const { return m_username; }
  const CString& GetPassword() const { return m_password; }

 private:
  CString m_username;
  CString m_password;
  CString m_objectName;
  short m_objectType = 0;
};
