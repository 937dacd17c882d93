// Automation strings (BSTR).
//
// A BSTR points at UTF-16 code units that follow a 32-bit byte count and are
// followed by a zero code unit. A null BSTR is the empty string. A string
// made by SysAllocStringByteLen may hold any bytes, including an odd number
// of them ("packed" strings carry single-byte text this way).
#pragma once

#include "plat/api.h"

#include <string>
#include <string_view>

#include "plat/ole/types.h"

typedef OLECHAR* BSTR;

// Copies a zero-terminated wide string; null gives null.
PLAT_API BSTR SysAllocString(const OLECHAR* psz);
// len code units from psz (zeros when psz is null).
PLAT_API BSTR SysAllocStringLen(const OLECHAR* psz, UINT len);
// len bytes from psz (zeros when psz is null), not widened.
PLAT_API BSTR SysAllocStringByteLen(const char* psz, UINT len);
PLAT_API void SysFreeString(BSTR bstr);
// Length in code units (the byte count halved, rounded down); 0 for null.
PLAT_API UINT SysStringLen(BSTR bstr);
// Length in bytes; 0 for null.
PLAT_API UINT SysStringByteLen(BSTR bstr);

namespace plat::ole {

// The longest string the layer allocates, in bytes.
inline constexpr UINT kMaxStringBytes = 0x7FFFFFF0u;

// UTF-8 to a new wide BSTR (the conversion a framework string's AllocSysString
// makes). Invalid UTF-8 bytes become U+FFFD. Empty text gives an empty,
// non-null BSTR.
PLAT_API BSTR AllocWide(std::string_view utf8);
// A wide BSTR to UTF-8, up to its first zero code unit and within its
// length; unpaired surrogates become U+FFFD. Null gives "".
PLAT_API std::string ToUtf8(BSTR bstr);
// The UTF-16 text of a wide BSTR as a view (no copy).
PLAT_API std::u16string_view View(BSTR bstr);
// The raw bytes of a BSTR, within its byte count.
PLAT_API std::string_view Bytes(BSTR bstr);
// Whether the string was made from bytes (SysAllocStringByteLen, or a copy of
// such a string) rather than from code units. Null is not packed.
PLAT_API bool IsPacked(BSTR bstr);
// A copy of the same bytes in the same form; null gives null.
PLAT_API BSTR Copy(BSTR bstr);
// The text as the sender gave it: a packed string's bytes up to its first
// zero byte, a wide string converted to UTF-8 (as ToUtf8).
PLAT_API std::string Text(BSTR bstr);

}  // namespace plat::ole
