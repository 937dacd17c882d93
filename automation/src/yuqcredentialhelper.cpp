#include "yuq/yuqcredentialhelper.h"

#include <algorithm>

#include "plat/ole/bstr.h"
#include "yuq/yuqconsoleobject.h"

YuqCredentialHelper::~YuqCredentialHelper() { std::fill(m_password.str().begin(), m_password.str().end(), '\0'); }

BOOL YuqCredentialHelper::Init(const CString& objectName, short objectType) {
  m_objectName = objectName;
  m_objectType = objectType;
  BOOL result = FALSE;
  auto driver = yuq::FindRunningConsoleObject("TamberKybRepositoryCtrl");
  if (!driver) return FALSE;
  BSTR user = nullptr, password = nullptr;
  static const BYTE parms[] = VTS_I2 VTS_BSTR VTS_PBSTR VTS_PBSTR;
  driver->InvokeHelper(yuq::MethodId(*driver, u"GetPreferredCredentials"), DISPATCH_METHOD, VT_BOOL, &result, parms,
                       int(m_objectType), m_objectName.GetString(), &user, &password);
  if (result) {
    std::fill(m_password.str().begin(), m_password.str().end(), '\0');
    m_username = plat::ole::ToUtf8(user);
    m_password = plat::ole::ToUtf8(password);
  } else {
    yuq::ReportAutomationError(*driver);
  }
  if (password) {
    // The wide copy of the password is wiped before it is freed.
    std::fill_n(password, SysStringLen(password), u'\0');
  }
  SysFreeString(user);
  SysFreeString(password);
  return result;
}
