// A late-bound object of our own: named methods called through IDispatch.
//
// Methods get dispatch ids 1, 2, ... in the order they are added and are
// looked up by name without regard to ASCII case. A method reads its
// arguments in call order through DispArgs, which checks their types and
// follows references; it writes out-arguments through the same object.
#pragma once

#include "plat/api.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/ole/dispatch.h"

namespace plat::ole {

class PLAT_API DispArgs {
 public:
  explicit DispArgs(DISPPARAMS* params) : params_(params) {}

  UINT Count() const { return params_ ? params_->cArgs : 0; }
  // The argument's variant in call order (references not followed); null outside.
  VARIANT* Raw(UINT i) const;
  // The value, by value or by reference. DISP_E_PARAMNOTFOUND outside,
  // DISP_E_TYPEMISMATCH for another type (16- and 32-bit integers and
  // booleans convert into each other when the value fits).
  HRESULT GetShort(UINT i, SHORT* out);
  HRESULT GetLong(UINT i, LONG* out);
  HRESULT GetBool(UINT i, BOOL* out);
  HRESULT GetString(UINT i, std::string* out);  // wide text as UTF-8, up to its first zero
  // The variant itself (a VARIANT by reference is followed once).
  HRESULT GetVariant(UINT i, const VARIANT** out);
  // Out-arguments (by reference only).
  HRESULT SetLong(UINT i, LONG value);
  HRESULT SetString(UINT i, std::string_view utf8);
  // Moves the value into a VARIANT by reference, clearing what it held.
  HRESULT SetVariant(UINT i, VARIANT* value);

  // Call-order index of the first argument that failed a check; -1 if none.
  int FailedArg() const { return failed_; }

 private:
  VARIANT* Target(UINT i, HRESULT* hr);
  HRESULT Fail(UINT i, HRESULT hr);
  DISPPARAMS* params_;
  int failed_ = -1;
};

class PLAT_API DispatchObject : public IDispatch {
 public:
  // A method's result goes into result (may be null: the caller wants none).
  using Method = std::function<HRESULT(DispArgs& args, VARIANT* result, EXCEPINFO* excep)>;

  DispatchObject() = default;
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  DISPID AddMethod(std::string name, Method method);

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 protected:
  ~DispatchObject() override = default;

 private:
  std::atomic<ULONG> refs_{1};
  std::vector<std::pair<std::string, Method>> methods_;
};

// Fills the exception information of a failing method and answers
// DISP_E_EXCEPTION, which the caller's driver turns into a COleDispatchException.
PLAT_API HRESULT RaiseException(EXCEPINFO* excep, SCODE scode, std::string_view description, std::string_view source = {});
// VT_BOOL results.
PLAT_API void SetBoolResult(VARIANT* result, bool value);

}  // namespace plat::ole
