#include "zkut_hash.h"

#include <cstdio>
#include <cstring>

#include "zkst_string.h"

namespace {

constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// A little-endian word of the block, read whole where the machine is little-endian.
inline uint32_t Word(const unsigned char* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
#else
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
#endif
}

// The four rounds' steps. F and I in their shortest forms; G as a sum of two
// disjoint parts, so that the part without b starts before b is known.
#define MD5_F(a, b, c, d, x, s, ac)  \
  a += (x) + (ac) + ((d) ^ ((b) & ((c) ^ (d)))); \
  a = RotateLeft(a, s) + (b)
#define MD5_G(a, b, c, d, x, s, ac)               \
  a += (x) + (ac) + ((c) & ~(d));                  \
  a += (b) & (d);                                  \
  a = RotateLeft(a, s) + (b)
#define MD5_H(a, b, c, d, x, s, ac)  \
  a += (x) + (ac) + ((b) ^ (c) ^ (d)); \
  a = RotateLeft(a, s) + (b)
#define MD5_I(a, b, c, d, x, s, ac)   \
  a += (x) + (ac) + ((c) ^ ((b) | ~(d))); \
  a = RotateLeft(a, s) + (b)

const unsigned char kPadding[64] = {0x80};

}  // namespace

ZKUT_Hash::ZKUT_Hash() {
  Md5Memset(m_buffer, 0, sizeof m_buffer);
  m_state[0] = m_state[1] = m_state[2] = m_state[3] = 0;
  m_count[0] = m_count[1] = 0;
}

void ZKUT_Hash::GenerateHash(const ZKST_String& text) {
  m_input = reinterpret_cast<const unsigned char*>(text.c_str());
  m_inputLength = static_cast<long>(text.DataSize());
  GenerateHash();
}

void ZKUT_Hash::GenerateHash() {
  Md5Init();
  if (m_input && m_inputLength > 0) Md5Update(m_input, static_cast<unsigned long>(m_inputLength));
  Md5Final();
}

void ZKUT_Hash::Md5Init() {
  m_count[0] = m_count[1] = 0;
  m_state[0] = 0x67452301;
  m_state[1] = 0xefcdab89;
  m_state[2] = 0x98badcfe;
  m_state[3] = 0x10325476;
}

void ZKUT_Hash::Md5Update(const unsigned char* input, unsigned long length) {
  unsigned long index = (m_count[0] >> 3) & 0x3F;
  const uint64_t bits = (static_cast<uint64_t>(m_count[1]) << 32 | m_count[0]) + (static_cast<uint64_t>(length) << 3);
  m_count[0] = static_cast<uint32_t>(bits);
  m_count[1] = static_cast<uint32_t>(bits >> 32);
  const unsigned long part = 64 - index;
  unsigned long i = 0;
  if (length >= part) {
    Md5Memcpy(&m_buffer[index], input, part);
    Md5Transform(m_buffer, 1);
    i = part;
    const unsigned long blocks = (length - i) / 64;
    if (blocks) Md5Transform(&input[i], blocks);
    i += blocks * 64;
    index = 0;
  }
  Md5Memcpy(&m_buffer[index], &input[i], length - i);
}

void ZKUT_Hash::Md5Final() {
  unsigned char bits[8];
  Md5Encode(bits, m_count, 8);
  const unsigned long index = (m_count[0] >> 3) & 0x3f;
  const unsigned long pad = index < 56 ? 56 - index : 120 - index;
  Md5Update(kPadding, pad);
  Md5Update(bits, 8);
  unsigned char digest[16];
  Md5Encode(digest, m_state, 16);
  std::memcpy(&m_digest, digest, sizeof digest);
  Md5Memset(m_buffer, 0, sizeof m_buffer);
}

void ZKUT_Hash::Md5Print() const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&m_digest);
  for (int i = 0; i < 16; ++i) std::printf("%02x", bytes[i]);
}

// The blocks one after another, the state kept in registers between them.
void ZKUT_Hash::Md5Transform(const unsigned char* blocks, unsigned long count) {
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  for (const unsigned char* p = blocks; count > 0; --count, p += 64) {
    const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
    MD5_F(a, b, c, d, Word(p + 0), 7, 0xd76aa478);
    MD5_F(d, a, b, c, Word(p + 4), 12, 0xe8c7b756);
    MD5_F(c, d, a, b, Word(p + 8), 17, 0x242070db);
    MD5_F(b, c, d, a, Word(p + 12), 22, 0xc1bdceee);
    MD5_F(a, b, c, d, Word(p + 16), 7, 0xf57c0faf);
    MD5_F(d, a, b, c, Word(p + 20), 12, 0x4787c62a);
    MD5_F(c, d, a, b, Word(p + 24), 17, 0xa8304613);
    MD5_F(b, c, d, a, Word(p + 28), 22, 0xfd469501);
    MD5_F(a, b, c, d, Word(p + 32), 7, 0x698098d8);
    MD5_F(d, a, b, c, Word(p + 36), 12, 0x8b44f7af);
    MD5_F(c, d, a, b, Word(p + 40), 17, 0xffff5bb1);
    MD5_F(b, c, d, a, Word(p + 44), 22, 0x895cd7be);
    MD5_F(a, b, c, d, Word(p + 48), 7, 0x6b901122);
    MD5_F(d, a, b, c, Word(p + 52), 12, 0xfd987193);
    MD5_F(c, d, a, b, Word(p + 56), 17, 0xa679438e);
    MD5_F(b, c, d, a, Word(p + 60), 22, 0x49b40821);

    MD5_G(a, b, c, d, Word(p + 4), 5, 0xf61e2562);
    MD5_G(d, a, b, c, Word(p + 24), 9, 0xc040b340);
    MD5_G(c, d, a, b, Word(p + 44), 14, 0x265e5a51);
    MD5_G(b, c, d, a, Word(p + 0), 20, 0xe9b6c7aa);
    MD5_G(a, b, c, d, Word(p + 20), 5, 0xd62f105d);
    MD5_G(d, a, b, c, Word(p + 40), 9, 0x02441453);
    MD5_G(c, d, a, b, Word(p + 60), 14, 0xd8a1e681);
    MD5_G(b, c, d, a, Word(p + 16), 20, 0xe7d3fbc8);
    MD5_G(a, b, c, d, Word(p + 36), 5, 0x21e1cde6);
    MD5_G(d, a, b, c, Word(p + 56), 9, 0xc33707d6);
    MD5_G(c, d, a, b, Word(p + 12), 14, 0xf4d50d87);
    MD5_G(b, c, d, a, Word(p + 32), 20, 0x455a14ed);
    MD5_G(a, b, c, d, Word(p + 52), 5, 0xa9e3e905);
    MD5_G(d, a, b, c, Word(p + 8), 9, 0xfcefa3f8);
    MD5_G(c, d, a, b, Word(p + 28), 14, 0x676f02d9);
    MD5_G(b, c, d, a, Word(p + 48), 20, 0x8d2a4c8a);

    MD5_H(a, b, c, d, Word(p + 20), 4, 0xfffa3942);
    MD5_H(d, a, b, c, Word(p + 32), 11, 0x8771f681);
    MD5_H(c, d, a, b, Word(p + 44), 16, 0x6d9d6122);
    MD5_H(b, c, d, a, Word(p + 56), 23, 0xfde5380c);
    MD5_H(a, b, c, d, Word(p + 4), 4, 0xa4beea44);
    MD5_H(d, a, b, c, Word(p + 16), 11, 0x4bdecfa9);
    MD5_H(c, d, a, b, Word(p + 28), 16, 0xf6bb4b60);
    MD5_H(b, c, d, a, Word(p + 40), 23, 0xbebfbc70);
    MD5_H(a, b, c, d, Word(p + 52), 4, 0x289b7ec6);
    MD5_H(d, a, b, c, Word(p + 0), 11, 0xeaa127fa);
    MD5_H(c, d, a, b, Word(p + 12), 16, 0xd4ef3085);
    MD5_H(b, c, d, a, Word(p + 24), 23, 0x04881d05);
    MD5_H(a, b, c, d, Word(p + 36), 4, 0xd9d4d039);
    MD5_H(d, a, b, c, Word(p + 48), 11, 0xe6db99e5);
    MD5_H(c, d, a, b, Word(p + 60), 16, 0x1fa27cf8);
    MD5_H(b, c, d, a, Word(p + 8), 23, 0xc4ac5665);

    MD5_I(a, b, c, d, Word(p + 0), 6, 0xf4292244);
    MD5_I(d, a, b, c, Word(p + 28), 10, 0x432aff97);
    MD5_I(c, d, a, b, Word(p + 56), 15, 0xab9423a7);
    MD5_I(b, c, d, a, Word(p + 20), 21, 0xfc93a039);
    MD5_I(a, b, c, d, Word(p + 48), 6, 0x655b59c3);
    MD5_I(d, a, b, c, Word(p + 12), 10, 0x8f0ccc92);
    MD5_I(c, d, a, b, Word(p + 40), 15, 0xffeff47d);
    MD5_I(b, c, d, a, Word(p + 4), 21, 0x85845dd1);
    MD5_I(a, b, c, d, Word(p + 32), 6, 0x6fa87e4f);
    MD5_I(d, a, b, c, Word(p + 60), 10, 0xfe2ce6e0);
    MD5_I(c, d, a, b, Word(p + 24), 15, 0xa3014314);
    MD5_I(b, c, d, a, Word(p + 52), 21, 0x4e0811a1);
    MD5_I(a, b, c, d, Word(p + 16), 6, 0xf7537e82);
    MD5_I(d, a, b, c, Word(p + 44), 10, 0xbd3af235);
    MD5_I(c, d, a, b, Word(p + 8), 15, 0x2ad7d2bb);
    MD5_I(b, c, d, a, Word(p + 36), 21, 0xeb86d391);

    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  m_state[0] = a;
  m_state[1] = b;
  m_state[2] = c;
  m_state[3] = d;
}

void ZKUT_Hash::Md5Encode(unsigned char* out, const uint32_t* in, unsigned long length) {
  for (unsigned long i = 0, j = 0; j < length; ++i, j += 4) {
    out[j] = static_cast<unsigned char>(in[i] & 0xff);
    out[j + 1] = static_cast<unsigned char>((in[i] >> 8) & 0xff);
    out[j + 2] = static_cast<unsigned char>((in[i] >> 16) & 0xff);
    out[j + 3] = static_cast<unsigned char>((in[i] >> 24) & 0xff);
  }
}

void ZKUT_Hash::Md5Memcpy(unsigned char* out, const unsigned char* in, unsigned long length) {
  if (length) std::memcpy(out, in, length);
}

void ZKUT_Hash::Md5Memset(unsigned char* out, int value, unsigned long length) { std::memset(out, value, length); }
