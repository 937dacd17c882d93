/*
 * Implements an IDispatch object whose methods are callables kept in a list, together with the
 * argument reader and writer those callables use. A client turns a name into an id with
 * GetIDsOfNames and passes it to Invoke, which wraps the arguments in DispArgs, runs the callable
 * and turns a thrown C++ exception into DISP_E_EXCEPTION. An id is the position in the list plus
 * one, so both calls depend on the order in which AddMethod ran. The argument accessors record the
 * first argument that failed, and Invoke reports its position after the callable returns.
 */
#include "plat/ole/dispatchobject.h"

#include <exception>
#include <limits>

namespace plat::ole {
namespace {

// Folds A to Z only and compares each byte of a with one UTF-16 unit, so a method name has to be
// ASCII to be found.
bool SameName(std::string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The unsigned char cast keeps a byte above 127 from being sign-extended into a large
    // char16_t.
    char16_t x = char16_t(static_cast<unsigned char>(a[i])), y = b[i];
    if (x >= 'A' && x <= 'Z') x = char16_t(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char16_t(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// An integer or boolean argument's value; false for other types.
bool IntegerOf(const VARIANT* v, int64_t* out) {
  // The by-reference forms store 0 and return false when their pointer is null, so a null
  // reference is reported to the caller like a wrong type.
  switch (v->vt) {
    case VT_I2: *out = v->iVal; return true;
    case VT_I4: *out = v->lVal; return true;
    case VT_UI4: *out = v->ulVal; return true;
    case VT_BOOL: *out = v->boolVal ? 1 : 0; return true;
    case VT_I2 | VT_BYREF: *out = v->piVal ? *v->piVal : 0; return v->piVal != nullptr;
    case VT_I4 | VT_BYREF: *out = v->plVal ? *v->plVal : 0; return v->plVal != nullptr;
    case VT_UI4 | VT_BYREF: *out = v->pulVal ? *v->pulVal : 0; return v->pulVal != nullptr;
    case VT_BOOL | VT_BYREF: *out = v->pboolVal && *v->pboolVal ? 1 : 0; return v->pboolVal != nullptr;
    default: return false;
  }
}

}  // namespace

// Frees the strings, so the structure must have been zeroed or filled with real BSTRs before;
// resetting it afterwards makes a second call harmless.
void ClearExcepInfo(EXCEPINFO* info) {
  if (!info) return;
  SysFreeString(info->bstrSource);
  SysFreeString(info->bstrDescription);
  SysFreeString(info->bstrHelpFile);
  *info = EXCEPINFO{};
}

// Returns DISP_E_EXCEPTION whatever scode is, so a method can end with "return
// RaiseException(...)". The real code travels in excep, and is dropped with the texts when excep
// is null.
HRESULT RaiseException(EXCEPINFO* excep, SCODE scode, std::string_view description, std::string_view source) {
  if (excep) {
    ClearExcepInfo(excep);
    excep->scode = scode;
    excep->bstrDescription = AllocWide(description);
    excep->bstrSource = AllocWide(source);
  }
  return DISP_E_EXCEPTION;
}

void SetBoolResult(VARIANT* result, bool value) {
  if (!result) return;
  // Clearing releases an earlier value, which requires an initialized result; Invoke does that
  // before it runs a method.
  VariantClear(result);
  result->vt = VT_BOOL;
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// ---- DispArgs --------------------------------------------------------------

VARIANT* DispArgs::Raw(UINT i) const {
  if (i >= Count() || !params_->rgvarg) return nullptr;
  // IDispatch passes arguments last first. With three arguments, i = 0 reads rgvarg[2] and i = 2
  // reads rgvarg[0].
  return &params_->rgvarg[params_->cArgs - 1 - i];
}

HRESULT DispArgs::Fail(UINT i, HRESULT hr) {
  // Keeps the first failure; a negative failed_ means that none has happened yet.
  if (failed_ < 0) failed_ = int(i);
  return hr;
}

// Finds the variant a getter reads, following one level of VT_VARIANT | VT_BYREF. Null means
// failure, with the code in hr and the index already recorded.
VARIANT* DispArgs::Target(UINT i, HRESULT* hr) {
  VARIANT* v = Raw(i);
  if (!v) {
    *hr = Fail(i, DISP_E_PARAMNOTFOUND);
    return nullptr;
  }
  if (v->vt == (VT_VARIANT | VT_BYREF)) {
    if (!v->pvarVal) {
      *hr = Fail(i, DISP_E_TYPEMISMATCH);
      return nullptr;
    }
    v = v->pvarVal;
  }
  *hr = S_OK;
  return v;
}

HRESULT DispArgs::GetLong(UINT i, LONG* out) {
  HRESULT hr;
  VARIANT* v = Target(i, &hr);
  if (!v) return hr;
  int64_t n;
  // Accepts the signed and the unsigned 32-bit range, so a VT_UI4 of 4294967295 passes and comes
  // out as -1.
  if (!IntegerOf(v, &n) || n < std::numeric_limits<LONG>::min() || n > int64_t(std::numeric_limits<ULONG>::max()))
    return Fail(i, DISP_E_TYPEMISMATCH);
  *out = LONG(uint32_t(n));
  return S_OK;
}

HRESULT DispArgs::GetShort(UINT i, SHORT* out) {
  HRESULT hr;
  VARIANT* v = Target(i, &hr);
  if (!v) return hr;
  int64_t n;
  if (!IntegerOf(v, &n) || n < std::numeric_limits<SHORT>::min() || n > std::numeric_limits<SHORT>::max())
    return Fail(i, DISP_E_TYPEMISMATCH);
  *out = SHORT(n);
  return S_OK;
}

HRESULT DispArgs::GetBool(UINT i, BOOL* out) {
  HRESULT hr;
  VARIANT* v = Target(i, &hr);
  if (!v) return hr;
  int64_t n;
  if (!IntegerOf(v, &n)) return Fail(i, DISP_E_TYPEMISMATCH);
  *out = n != 0 ? TRUE : FALSE;
  return S_OK;
}

// Accepts a BSTR or a reference to one and hands out a UTF-8 copy, so the text outlives the call.
HRESULT DispArgs::GetString(UINT i, std::string* out) {
  HRESULT hr;
  VARIANT* v = Target(i, &hr);
  if (!v) return hr;
  if (v->vt == VT_BSTR) {
    *out = ToUtf8(v->bstrVal);
  } else if (v->vt == (VT_BSTR | VT_BYREF) && v->pbstrVal) {
    *out = ToUtf8(*v->pbstrVal);
  } else {
    return Fail(i, DISP_E_TYPEMISMATCH);
  }
  return S_OK;
}

// Lends a pointer into the caller's arguments: the method must neither clear it nor keep it beyond
// the call.
HRESULT DispArgs::GetVariant(UINT i, const VARIANT** out) {
  HRESULT hr;
  VARIANT* v = Target(i, &hr);
  if (!v) return hr;
  *out = v;
  return S_OK;
}

HRESULT DispArgs::SetLong(UINT i, LONG value) {
  // Setters take the argument through Raw, not Target, because they need the reference itself to
  // write through it.
  VARIANT* v = Raw(i);
  if (!v) return Fail(i, DISP_E_PARAMNOTFOUND);
  if (v->vt == (VT_I4 | VT_BYREF) && v->plVal) {
    *v->plVal = value;
  } else if (v->vt == (VT_UI4 | VT_BYREF) && v->pulVal) {
    *v->pulVal = ULONG(value);
  } else if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) {
    if (FAILED(VariantClear(v->pvarVal))) return Fail(i, DISP_E_TYPEMISMATCH);
    v->pvarVal->vt = VT_I4;
    v->pvarVal->lVal = value;
  } else {
    return Fail(i, DISP_E_TYPEMISMATCH);
  }
  return S_OK;
}

HRESULT DispArgs::SetString(UINT i, std::string_view utf8) {
  VARIANT* v = Raw(i);
  if (!v) return Fail(i, DISP_E_PARAMNOTFOUND);
  // Allocated before the target is touched, so running out of memory leaves the caller's old
  // string in place.
  BSTR s = AllocWide(utf8);
  if (!s) return E_OUTOFMEMORY;
  if (v->vt == (VT_BSTR | VT_BYREF) && v->pbstrVal) {
    SysFreeString(*v->pbstrVal);
    *v->pbstrVal = s;
  } else if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal && SUCCEEDED(VariantClear(v->pvarVal))) {
    v->pvarVal->vt = VT_BSTR;
    v->pvarVal->bstrVal = s;
  } else {
    // No target took the new string, so it is still owned here and has to be freed.
    SysFreeString(s);
    return Fail(i, DISP_E_TYPEMISMATCH);
  }
  return S_OK;
}

// Moves value into the caller's variant. On success value is left empty; on failure it is
// unchanged and the method still has to clear it.
HRESULT DispArgs::SetVariant(UINT i, VARIANT* value) {
  VARIANT* v = Raw(i);
  if (!v) return Fail(i, DISP_E_PARAMNOTFOUND);
  if (v->vt != (VT_VARIANT | VT_BYREF) || !v->pvarVal || !value) return Fail(i, DISP_E_TYPEMISMATCH);
  HRESULT hr = VariantClear(v->pvarVal);
  if (FAILED(hr)) return hr;
  *v->pvarVal = *value;
  VariantInit(value);
  return S_OK;
}

// ---- DispatchObject --------------------------------------------------------

DISPID DispatchObject::AddMethod(std::string name, Method method) {
  methods_.emplace_back(std::move(name), std::move(method));
  // Taken after the append, so the first method gets id 1. Ids stay valid only while the list is
  // neither reordered nor shortened.
  return DISPID(methods_.size());
}

HRESULT DispatchObject::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch) {
    *ppvObject = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG DispatchObject::AddRef() { return ++refs_; }

ULONG DispatchObject::Release() {
  // The count is copied because refs_ no longer exists after the delete.
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  // Goes on after an unknown name so that each slot of rgDispId is written. If two methods share a
  // name the later one wins, since the inner search does not stop at a match.
  for (UINT n = 0; n < cNames; ++n) {
    rgDispId[n] = DISPID_UNKNOWN;
    if (!rgszNames[n]) {
      hr = DISP_E_UNKNOWNNAME;
      continue;
    }
    std::u16string_view name(rgszNames[n]);
    // Only the first name is a method; further names would be named arguments, which no method has.
    if (n == 0)
      for (size_t m = 0; m < methods_.size(); ++m)
        if (SameName(methods_[m].first, name)) rgDispId[n] = DISPID(m + 1);
    if (rgDispId[n] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchObject::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                               VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (dispIdMember < 1 || size_t(dispIdMember) > methods_.size()) return DISP_E_MEMBERNOTFOUND;
  // A pure property get or put is refused; a call that combines DISPATCH_METHOD with other flags
  // goes through.
  if (!(wFlags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (pDispParams && pDispParams->cNamedArgs) return DISP_E_PARAMNOTFOUND;
  if (pDispParams && pDispParams->cArgs && !pDispParams->rgvarg) return E_INVALIDARG;
  // Initialized rather than cleared, because the caller's storage may hold garbage that must not
  // be released.
  if (pVarResult) VariantInit(pVarResult);
  DispArgs args(pDispParams);
  HRESULT hr;
  // C++ exceptions must not cross the COM call boundary, so both handlers turn them into an
  // HRESULT and a description.
  try {
    hr = methods_[size_t(dispIdMember) - 1].second(args, pVarResult, pExcepInfo);
  } catch (const std::exception& e) {
    hr = RaiseException(pExcepInfo, E_FAIL, e.what());
  } catch (...) {
    hr = RaiseException(pExcepInfo, E_FAIL, "unknown failure");
  }
  // Converts back to the reversed order of rgvarg: with three arguments, a failure in argument 0
  // is reported as 2.
  if (puArgErr && args.FailedArg() >= 0) *puArgErr = args.Count() - 1 - UINT(args.FailedArg());
  return hr;
}

}  // namespace plat::ole
