#include "yuq/yuqobjectlisthelper.h"

#include "plat/ole/safearray.h"
#include "yuq/yuqconsoleobject.h"

BOOL YuqObjectListHelper::Init(short objectType) {
  m_objectType = objectType;
  auto driver = yuq::FindRunningConsoleObject("TamberKybDiscoveryCache");
  if (!driver) return FALSE;
  VARIANT list;
  VariantInit(&list);
  BOOL result = FALSE;
  static const BYTE parms[] = VTS_I2 VTS_BSTR VTS_BOOL VTS_BOOL VTS_PVARIANT;
  driver->InvokeHelper(yuq::MethodId(*driver, u"GetObjectList"), DISPATCH_METHOD, VT_BOOL, &result, parms,
                       int(m_objectType), "", FALSE, FALSE, &list);
  if (!result) {
    yuq::ReportAutomationError(*driver);
  } else if (list.vt != VT_EMPTY && (list.vt & VT_ARRAY) && list.parray && SafeArrayGetDim(list.parray) == 2) {
    const ULONG rows = plat::ole::ElementCount(list.parray, 2);
    for (LONG row = 0; row < LONG(rows); ++row) {
      LONG index[2] = {0, row};
      VARIANT cell;
      VariantInit(&cell);
      if (SUCCEEDED(SafeArrayGetElement(list.parray, index, &cell)) && cell.vt == VT_BSTR)
        m_objectNames.Add(CString(plat::ole::ToUtf8(cell.bstrVal)));
      VariantClear(&cell);
    }
  }
  VariantClear(&list);
  return result;
}
