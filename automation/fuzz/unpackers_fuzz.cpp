// Feeds arbitrary variant trees to every reader of the library: the four
// notification readers, the safe-array accessors, the data set and the tree
// context. A reader reads what it can of what it is given; it must not read
// outside a buffer, leak or crash. The tree context's text form must also
// reach a fixed point after one read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plat/ole/safearray.h"
#include "yuq/yuq.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
  std::string Bytes(size_t max) {
    size_t n = Byte() % (max + 1);
    std::string s;
    while (n-- && p_ < end_) s += char(*p_++);
    return s;
  }
  bool Done() const { return p_ >= end_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

constexpr VARTYPE kElementTypes[] = {VT_VARIANT, VT_BSTR, VT_I4, VT_I2, VT_BOOL, VT_UI4};
constexpr VARTYPE kLabels[] = {VT_ARRAY | VT_VARIANT, VT_ARRAY,         VT_ARRAY | VT_BSTR, VT_ARRAY | VT_I4,
                               VT_ARRAY | VT_I2,      VT_ARRAY | VT_BOOL, VT_ARRAY | VT_UI4, VT_EMPTY};

VARIANT Build(Input& in, int depth);

void Fill(Input& in, SAFEARRAY* psa, int depth) {
  const size_t total = plat::ole::TotalElements(psa);
  // Sets the elements the input reaches, the rest stay empty.
  for (size_t i = 0; i < total && !in.Done() && i < 64; ++i) {
    LONG idx[SAFEARRAY::kMaxDims];
    size_t rest = i;
    for (UINT d = 0; d < psa->cDims; ++d) {
      idx[d] = LONG(psa->rgsabound[d].lLbound + LONG(rest % psa->rgsabound[d].cElements));
      rest /= psa->rgsabound[d].cElements;
    }
    switch (psa->vt) {
      case VT_VARIANT: {
        VARIANT v = Build(in, depth + 1);
        SafeArrayPutElement(psa, idx, &v);
        VariantClear(&v);
        break;
      }
      case VT_BSTR: {
        std::string s = in.Bytes(24);
        BSTR b = (in.Byte() & 1) ? plat::ole::AllocWide(s) : SysAllocStringByteLen(s.data(), UINT(s.size()));
        SafeArrayPutElement(psa, idx, b);
        SysFreeString(b);
        break;
      }
      default: {
        uint32_t n = in.U32();
        SafeArrayPutElement(psa, idx, &n);
        break;
      }
    }
  }
}

VARIANT Build(Input& in, int depth) {
  VARIANT v;
  VariantInit(&v);
  const uint8_t kind = in.Byte() % (depth < 4 ? 9 : 7);
  switch (kind) {
    case 0:
      break;
    case 1:
      v.vt = VT_I2, v.iVal = SHORT(in.U32());
      break;
    case 2:
      v.vt = VT_I4, v.lVal = LONG(in.U32());
      break;
    case 3:
      v.vt = VT_UI4, v.ulVal = in.U32();
      break;
    case 4:
      v.vt = VT_BOOL, v.boolVal = (in.Byte() & 1) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case 5:
      v.vt = VT_BSTR, v.bstrVal = plat::ole::AllocWide(in.Bytes(40));
      break;
    case 6: {
      std::string s = in.Bytes(40);
      v.vt = VT_BSTR;
      v.bstrVal = (in.Byte() & 1) ? nullptr : SysAllocStringByteLen(s.data(), UINT(s.size()));
      break;
    }
    default: {
      // An array whose label need not match its element type.
      const uint8_t shape = in.Byte();
      const UINT dims = 1 + (shape & 1) + ((shape & 0x30) == 0x30 ? 1 : 0);
      SAFEARRAYBOUND b[3];
      for (UINT d = 0; d < dims; ++d) {
        uint32_t n = in.Byte() % 13;
        if ((shape & 0x40) && dims == 1) n *= 1000;  // now and then a long one
        b[d] = {n, (shape & 0x80) && d == 0 ? 1 : 0};
      }
      const VARTYPE et = kElementTypes[in.Byte() % (sizeof kElementTypes / sizeof *kElementTypes)];
      const VARTYPE label = kLabels[(shape >> 1) % (sizeof kLabels / sizeof *kLabels)];
      SAFEARRAY* psa = SafeArrayCreate(et, dims, b);
      if (!psa) break;
      Fill(in, psa, depth);
      if (label == VT_EMPTY) {
        // Not labelled as an array at all: the holder owns nothing.
        SafeArrayDestroy(psa);
        v.vt = VT_I4;
        v.lVal = LONG(in.U32());
      } else {
        v.vt = label;
        v.parray = psa;
      }
      break;
    }
  }
  return v;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Whether a reader that takes a variant over has destroyed its array.
bool TakenOver(const VARIANT& v) {
  return (v.vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY && plat::ole::IsValidVartype(v.vt) && v.parray;
}

void ReadEverything(VARIANT& v) {
  {
    ULONG id, e1, status, count, error;
    CString date, node, output, e9;
    CStringArray list;
    // Any notification is read; the list holds at most its count of items.
    Check(JobNotificationVariantToParms(&v, id, e1, date, node, status, count, list, output, error, e9) == 0);
    Check(ULONG(list.GetSize()) <= count);
    YuqJobNotifyUnpacker job(v);
  }
  YuqEventNotifyUnpacker event(&v);
  {
    YuqSafeArray a(&v, FALSE);
    for (int i = -1; i <= a.NumRows() && i < 12; ++i) {
      int n;
      short s;
      CString t;
      CStringArray items;
      a.Get(i, n);
      a.Get(i, s);
      a.Get(i, t);
      a.Get(i, items, 1000000);
    }
  }
  {
    YuqDataSetOLE ds;
    if (ds.SetVariant(v)) {
      CStringArray row;
      for (unsigned r = 0; r < ds.NumRows() && r < 64; ++r) ds.GetRow(r, &row);
      ds.GetItem(ds.NumRows(), 0);
    }
  }
  {
    YuqTreeContext c;
    c.InitFromVariant(v, 1);
    c.InitFromVariant(v);
    const CString text = c.GetContextString();
    YuqTreeContext back;
    back.InitFromString(text);
    Check(back.GetContextString() == text);
    c.GetRelationship(back);
  }
  for (int reader = 0; reader < 2; ++reader) {
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantCopy(&copy, &v))) continue;
    if (reader == 0) {
      YuqErrorUnpacker err(copy);
    } else {
      YuqDestinationUnpacker dest(copy);
      for (unsigned i = 0; i <= dest.GetNumDestinations(); ++i) dest.GetDestinationAt(i);
    }
    if (!TakenOver(copy)) VariantClear(&copy);
  }
}

VARIANT Wide(const std::string& s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = plat::ole::AllocWide(s);
  return v;
}

VARIANT Number(VARTYPE vt, uint32_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  v.ulVal = vt == VT_I2 ? uint16_t(n) : n;
  return v;
}

// A well-formed notification of one of the four kinds, with some elements
// replaced by arbitrary ones, so that the readers' deeper paths are reached.
VARIANT Template(Input& in) {
  std::vector<VARIANT> e;
  VARTYPE label = VT_ARRAY | VT_VARIANT;
  switch (in.Byte() % 4) {
    case 0: {
      YuqSafeArray a(10, FALSE);
      a.Put(0, int(in.U32()));
      a.Put(1, 7);
      a.Put(2, CString(in.Bytes(12)));
      a.Put(3, CString("node"));
      a.Put(4, int(in.Byte() % 9));
      a.Put(5, int(in.Byte() % 4));
      a.Put(6, CString(in.Bytes(20)));
      a.Put(7, CString(in.Bytes(20)));
      a.Put(8, 0);
      a.Put(9, CString("x"));
      for (LONG i = 0; i < 10; ++i) {
        VARIANT v;
        VariantInit(&v);
        SafeArrayGetElement(a.GetSafeArray(), &i, &v);
        e.push_back(v);
      }
      SafeArrayDestroy(a.GetSafeArray());
      break;
    }
    case 1:
      label = VT_ARRAY;
      for (int i = 0; i < 6; ++i) e.push_back(i == 4 ? Number(VT_I4, in.U32()) : Wide(in.Bytes(12)));
      break;
    case 2:
      e.push_back(Wide(in.Bytes(20)));
      e.push_back(Number(VT_I4, in.U32()));
      e.push_back(Build(in, 2));
      break;
    default: {
      e.push_back(Number(VT_I2, in.U32()));
      VARIANT names;
      VariantInit(&names);
      names.vt = VT_ARRAY | VT_BSTR;
      names.parray = SafeArrayCreateVector(VT_BSTR, 0, in.Byte() % 5);
      Fill(in, names.parray, 3);
      e.push_back(names);
      break;
    }
  }
  for (int n = in.Byte() % 3; n > 0 && !e.empty(); --n) {
    VARIANT& slot = e[in.Byte() % e.size()];
    VariantClear(&slot);
    slot = Build(in, 2);
  }
  VARIANT out;
  VariantInit(&out);
  out.vt = label;
  out.parray = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(e.size()));
  for (LONG i = 0; i < LONG(e.size()); ++i) {
    SafeArrayPutElement(out.parray, &i, &e[size_t(i)]);
    VariantClear(&e[size_t(i)]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t mode = in.Byte() % 3;
  if (mode == 0) {
    // Raw text for the tree context: one read reaches the fixed point.
    std::string text(reinterpret_cast<const char*>(data), size);
    YuqTreeContext c;
    c.InitFromString(text);
    const CString once = c.GetContextString();
    YuqTreeContext again;
    again.InitFromString(once);
    Check(again.GetContextString() == once);
    return 0;
  }
  VARIANT v = mode == 1 ? Build(in, 0) : Template(in);
  ReadEverything(v);
  VariantClear(&v);
  return 0;
}
