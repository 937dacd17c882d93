#include "yuq/yuqexternalservice.h"

#include "plat/ole/safearray.h"

BOOL YuqExternalService::BuildServiceList(const CStringArray& first, const CStringArray& second, VARIANT* out) {
  if (!out || second.GetSize() < first.GetSize()) return FALSE;
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {ULONG(first.GetSize()), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 2, bounds);
  if (!array) return FALSE;
  for (LONG row = 0; row < LONG(first.GetSize()); ++row) {
    for (LONG col = 0; col < 2; ++col) {
      LONG index[2] = {col, row};
      BSTR text = plat::ole::AllocWide((col == 0 ? first[row] : second[row]).str());
      HRESULT hr = SafeArrayPutElement(array, index, text);
      SysFreeString(text);
      if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return FALSE;
      }
    }
  }
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = array;
  return TRUE;
}
