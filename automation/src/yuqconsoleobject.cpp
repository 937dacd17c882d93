#include "yuq/yuqconsoleobject.h"

#include <cstdio>
#include <string>

#include "plat/ole/objectregistry.h"
#include "plat/ui/messagebox.h"
#include "yuq/yuqerrorunpacker.h"

namespace yuq {

namespace {
void Box(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); }
}  // namespace

std::unique_ptr<COleDispatchDriver> FindRunningConsoleObject(const char* progId) {
  std::u16string wide;
  for (const char* p = progId; *p; ++p) wide.push_back(char16_t(static_cast<unsigned char>(*p)));
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(wide.c_str(), &clsid))) {
    Box("CLSIDFromProgID failed");
    return nullptr;
  }
  IUnknown* unk = nullptr;
  if (FAILED(GetActiveObject(clsid, nullptr, &unk)) || !unk) {
    Box("GetActiveObject failed");
    return nullptr;
  }
  IDispatch* disp = nullptr;
  HRESULT hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
  unk->Release();
  if (FAILED(hr) || !disp) {
    Box("QueryInterface failed for IDispatch");
    return nullptr;
  }
  return std::make_unique<COleDispatchDriver>(disp, TRUE);
}

DISPID MethodId(COleDispatchDriver& driver, const char16_t* name) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  driver.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  return id;
}

void ReportAutomationError(COleDispatchDriver& driver) {
  VARIANT info;
  VariantInit(&info);
  driver.InvokeHelper(MethodId(driver, u"GetErrorInfo"), DISPATCH_METHOD, VT_VARIANT, &info, nullptr);
  YuqErrorUnpacker error(info);  // takes the array over
  const CString& text = error.GetErrorText();
  int n = std::snprintf(nullptr, 0, "Automation call returned error!\n\nCode:\t%0ld\n%s", long(error.GetErrorCause()),
                        text.GetString());
  std::string message(size_t(n > 0 ? n : 0), '\0');
  std::snprintf(message.data(), message.size() + 1, "Automation call returned error!\n\nCode:\t%0ld\n%s",
                long(error.GetErrorCause()), text.GetString());
  Box(message);
}

}  // namespace yuq
