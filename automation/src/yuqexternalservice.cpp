#include "yuq/yuqexternalservice.h"

#include "plat/ole/safearray.h"

BOOL YuqExternalService::BuildServiceList(const std::vector<std::string>& first, const std::vector<std::string>& second,
                                          VARIANT* out) {
  if (!out || second.size() < first.size()) return FALSE;
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {ULONG(first.size()), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 2, bounds);
  if (!array) return FALSE;
  for (LONG row = 0; row < LONG(first.size()); ++row) {
    for (LONG col = 0; col < 2; ++col) {
      LONG index[2] = {col, row};
      BSTR text = plat::ole::AllocWide(col == 0 ? first[size_t(row)] : second[size_t(row)]);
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
