// Automation strings (BSTR).
//
// A BSTR points at UTF-16 code units that follow a 32-bit byte count and are
// followed by a zero code unit. A null BSTR is the empty string. A string
// made by SysAllocStringByteLen may hold any bytes, including an odd number
// of them ("packed" strings carry single-byte text this way).
#pragma once

#include <string>
#include <string_view>

#include "plat/ole/types.h"

typedef OLECHAR* BSTR;

// Copies a zero-terminated wide string; null gives null.
BSTR SysAllocString(const OLECHAR* psz);
// len code units from psz (zeros when psz is null).
BSTR SysAllocStringLen(const OLECHAR* psz, UINT len);
// len bytes from psz (zeros when psz is null), not widened.
BSTR SysAllocStringByteLen(const char* psz, UINT len);
void SysFreeString(BSTR bstr);
// Length in code units (the byte count halved, rounded down); 0 for null.
UINT SysStringLen(BSTR bstr);
// Length in bytes; 0 for null.
UINT SysStringByteLen(BSTR bstr);

namespace plat::ole {

// The longest string the layer allocates, in bytes.
inline constexpr UINT kMaxStringBytes = 0x7FFFFFF0u;

// UTF-8 to a new wide BSTR (the conversion a framework string's AllocSysString
// makes). Invalid UTF-8 bytes become U+FFFD. Empty text gives an empty,
// non-null BSTR.
BSTR AllocWide(std::string_view utf8);
// A wide BSTR to UTF-8, up to its first zero code unit and within its
// length; unpaired surrogates become U+FFFD. Null gives "".
std::string ToUtf8(BSTR bstr);
// The UTF-16 text of a wide BSTR as a view (no copy).
std::u16string_view View(BSTR bstr);
// The raw bytes of a BSTR, within its byte count.
std::string_view Bytes(BSTR bstr);

}  // namespace plat::ole
