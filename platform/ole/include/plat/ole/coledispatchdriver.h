// Client side of a late-bound call: holds an IDispatch and invokes by dispatch id.
//
// InvokeHelper's parameter list is a string of VTS_ codes, one per argument,
// and the arguments follow as: VTS_I2 int, VTS_I4 LONG, VTS_BOOL BOOL,
// VTS_BSTR const char* (UTF-8, sent as wide text), VTS_VARIANT const VARIANT*,
// VTS_DISPATCH IDispatch*, and the by-reference forms VTS_PI2 SHORT*,
// VTS_PI4 LONG*, VTS_PBOOL VARIANT_BOOL*, VTS_PBSTR BSTR*, VTS_PVARIANT VARIANT*.
// The result goes, by vtRet, into: VT_I2 SHORT*, VT_I4 LONG*, VT_BOOL BOOL*,
// VT_BSTR std::string*, VT_VARIANT VARIANT* (overwritten, the caller clears it),
// VT_DISPATCH IDispatch** (a reference for the caller); VT_EMPTY: none.
// A failure the object raised is thrown as COleDispatchException, any other
// failure of the call as COleException.
#pragma once

#include "plat/api.h"

#include "plat/ole/coledispatchexception.h"
#include "plat/ole/dispatch.h"

#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PBSTR "\x48"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_NONE ""

class PLAT_API COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(IDispatch* lpDispatch, BOOL bAutoRelease = TRUE);
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
  ~COleDispatchDriver();

  // Creates an object of the class through its factory; FALSE (with the
  // status in pError when given) when that fails.
  BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
  BOOL CreateDispatch(const char* lpszProgID, COleException* pError = nullptr);

  void AttachDispatch(IDispatch* lpDispatch, BOOL bAutoRelease = TRUE);
  IDispatch* DetachDispatch();
  void ReleaseDispatch();

  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);

  IDispatch* m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};
