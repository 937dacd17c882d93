/*
 * Allocates length-prefixed automation strings and converts them to and from UTF-8. Every string
 * comes from Allocate, which writes the hidden header that the length, form, copy and free
 * functions later reach by stepping back from the pointer. Those functions therefore accept only
 * null or pointers made here. Conversions replace malformed text with U+FFFD instead of failing,
 * while allocation trouble is reported as null.
 */
#include "plat/ole/bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

// Block layout: [u32 form][u32 byte count][bytes][two zero bytes]; a BSTR
// points at the bytes, so the byte count sits just before them. The form
// says whether the bytes were given as bytes (packed) or as code units.
constexpr size_t kHeader = 2 * sizeof(uint32_t);
constexpr uint32_t kWideForm = 0, kPackedForm = 1;

// Leaves the content bytes uninitialised, so each caller fills them. For 3 bytes the block is 8 +
// 3 + 2 = 13 long, with the zeros at offsets 11 and 12; they are not part of the stored count.
BSTR Allocate(UINT bytes, uint32_t form = kWideForm) {
  if (bytes > plat::ole::kMaxStringBytes) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size_t(bytes) + 2));
  if (!block) return nullptr;
  uint32_t n = bytes;
  std::memcpy(block, &form, sizeof form);
  std::memcpy(block + sizeof form, &n, sizeof n);
  block[kHeader + bytes] = 0;
  block[kHeader + bytes + 1] = 0;
  return reinterpret_cast<BSTR>(block + kHeader);
}

unsigned char* BlockOf(BSTR bstr) { return reinterpret_cast<unsigned char*>(bstr) - kHeader; }

uint32_t FormOf(BSTR bstr) {
  uint32_t form;
  std::memcpy(&form, BlockOf(bstr), sizeof form);
  return form;
}

// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input gives U+FFFD
// and consumes one byte.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  // The smallest code point that needs this length; a lower result is an overlong form, such as C0
  // 80 for zero.
  char32_t c = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is skipped, so the offending byte is read again as a start: C3 41 gives
    // U+FFFD, then 'A'.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Surrogates are refused here as well, so AllocWide writes them only as proper pairs.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return c;
}

}  // namespace

// Null stays null, whereas an empty string gets a block of its own with length 0.
BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  size_t n = 0;
  while (psz[n]) ++n;
  if (n > plat::ole::kMaxStringBytes / 2) return nullptr;
  return SysAllocStringLen(psz, UINT(n));
}

// Copies exactly len units, embedded zeros included; a null psz gives a zero-filled string to be
// written later.
BSTR SysAllocStringLen(const OLECHAR* psz, UINT len) {
  if (len > plat::ole::kMaxStringBytes / 2) return nullptr;
  BSTR b = Allocate(len * 2);
  if (!b) return nullptr;
  if (psz)
    std::memcpy(b, psz, size_t(len) * 2);
  else
    std::memset(b, 0, size_t(len) * 2);
  return b;
}

BSTR SysAllocStringByteLen(const char* psz, UINT len) {
  BSTR b = Allocate(len, kPackedForm);
  if (!b) return nullptr;
  if (psz)
    std::memcpy(b, psz, len);
  else
    std::memset(b, 0, len);
  return b;
}

void SysFreeString(BSTR bstr) {
  if (bstr) std::free(BlockOf(bstr));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  uint32_t n;
  std::memcpy(&n, BlockOf(bstr) + sizeof(uint32_t), sizeof n);
  return n;
}

// An odd byte count rounds down: 5 bytes count as 2 units.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / 2; }

namespace plat::ole {

BSTR AllocWide(std::string_view utf8) {
  // Two passes, so the string is allocated once at its final length.
  size_t units = 0;
  // Both passes must decode alike, or the second would write past the units counted here.
  for (size_t i = 0; i < utf8.size();) units += DecodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
  if (units > kMaxStringBytes / 2) return nullptr;
  BSTR b = Allocate(UINT(units * 2));
  if (!b) return nullptr;
  OLECHAR* p = b;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = DecodeUtf8(utf8, i);
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      *p++ = char16_t(0xD800 + (c >> 10));
      *p++ = char16_t(0xDC00 + (c & 0x3FF));
    } else {
      *p++ = char16_t(c);
    }
  }
  return b;
}

bool IsPacked(BSTR bstr) { return bstr && FormOf(bstr) == kPackedForm; }

// Keeps the form, odd lengths and embedded zeros. Null for a non-null input means the allocation
// failed.
BSTR Copy(BSTR bstr) {
  if (!bstr) return nullptr;
  const UINT n = SysStringByteLen(bstr);
  BSTR b = Allocate(n, FormOf(bstr));
  if (b) std::memcpy(b, bstr, n);
  return b;
}

// Packed bytes are returned unconverted up to their first zero; wide strings, and null, go through
// ToUtf8.
std::string Text(BSTR bstr) {
  if (!IsPacked(bstr)) return ToUtf8(bstr);
  std::string_view bytes = Bytes(bstr);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

// Borrows the string's memory, so the view must not outlive the BSTR.
std::u16string_view View(BSTR bstr) { return bstr ? std::u16string_view(bstr, SysStringLen(bstr)) : std::u16string_view(); }

std::string_view Bytes(BSTR bstr) {
  return bstr ? std::string_view(reinterpret_cast<const char*>(bstr), SysStringByteLen(bstr)) : std::string_view();
}

std::string ToUtf8(BSTR bstr) {
  std::u16string_view w = View(bstr);
  w = w.substr(0, w.find(u'\0'));
  std::string out;
  out.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    char32_t c = w[i];
    // Joins a valid pair, D83D DE00 giving 0x1F600, and skips its second half; a lone surrogate
    // falls through to U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace plat::ole
