#include "zkut_hash.h"

#include <cstdio>
#include <cstring>

#include "zkst_string.h"

namespace {

constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
constexpr uint32_t Md5F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
constexpr uint32_t Md5G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
constexpr uint32_t Md5H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
constexpr uint32_t Md5I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

#define MD5_STEP(f, a, b, c, d, x, s, ac) \
  a += f(b, c, d) + (x) + (ac);           \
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
    Md5Transform(m_buffer);
    for (i = part; i + 63 < length; i += 64) Md5Transform(&input[i]);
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

void ZKUT_Hash::Md5Transform(const unsigned char block[64]) {
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], x[16];
  Md5Decode(x, block, 64);

  MD5_STEP(Md5F, a, b, c, d, x[0], 7, 0xd76aa478);
  MD5_STEP(Md5F, d, a, b, c, x[1], 12, 0xe8c7b756);
  MD5_STEP(Md5F, c, d, a, b, x[2], 17, 0x242070db);
  MD5_STEP(Md5F, b, c, d, a, x[3], 22, 0xc1bdceee);
  MD5_STEP(Md5F, a, b, c, d, x[4], 7, 0xf57c0faf);
  MD5_STEP(Md5F, d, a, b, c, x[5], 12, 0x4787c62a);
  MD5_STEP(Md5F, c, d, a, b, x[6], 17, 0xa8304613);
  MD5_STEP(Md5F, b, c, d, a, x[7], 22, 0xfd469501);
  MD5_STEP(Md5F, a, b, c, d, x[8], 7, 0x698098d8);
  MD5_STEP(Md5F, d, a, b, c, x[9], 12, 0x8b44f7af);
  MD5_STEP(Md5F, c, d, a, b, x[10], 17, 0xffff5bb1);
  MD5_STEP(Md5F, b, c, d, a, x[11], 22, 0x895cd7be);
  MD5_STEP(Md5F, a, b, c, d, x[12], 7, 0x6b901122);
  MD5_STEP(Md5F, d, a, b, c, x[13], 12, 0xfd987193);
  MD5_STEP(Md5F, c, d, a, b, x[14], 17, 0xa679438e);
  MD5_STEP(Md5F, b, c, d, a, x[15], 22, 0x49b40821);

  MD5_STEP(Md5G, a, b, c, d, x[1], 5, 0xf61e2562);
  MD5_STEP(Md5G, d, a, b, c, x[6], 9, 0xc040b340);
  MD5_STEP(Md5G, c, d, a, b, x[11], 14, 0x265e5a51);
  MD5_STEP(Md5G, b, c, d, a, x[0], 20, 0xe9b6c7aa);
  MD5_STEP(Md5G, a, b, c, d, x[5], 5, 0xd62f105d);
  MD5_STEP(Md5G, d, a, b, c, x[10], 9, 0x02441453);
  MD5_STEP(Md5G, c, d, a, b, x[15], 14, 0xd8a1e681);
  MD5_STEP(Md5G, b, c, d, a, x[4], 20, 0xe7d3fbc8);
  MD5_STEP(Md5G, a, b, c, d, x[9], 5, 0x21e1cde6);
  MD5_STEP(Md5G, d, a, b, c, x[14], 9, 0xc33707d6);
  MD5_STEP(Md5G, c, d, a, b, x[3], 14, 0xf4d50d87);
  MD5_STEP(Md5G, b, c, d, a, x[8], 20, 0x455a14ed);
  MD5_STEP(Md5G, a, b, c, d, x[13], 5, 0xa9e3e905);
  MD5_STEP(Md5G, d, a, b, c, x[2], 9, 0xfcefa3f8);
  MD5_STEP(Md5G, c, d, a, b, x[7], 14, 0x676f02d9);
  MD5_STEP(Md5G, b, c, d, a, x[12], 20, 0x8d2a4c8a);

  MD5_STEP(Md5H, a, b, c, d, x[5], 4, 0xfffa3942);
  MD5_STEP(Md5H, d, a, b, c, x[8], 11, 0x8771f681);
  MD5_STEP(Md5H, c, d, a, b, x[11], 16, 0x6d9d6122);
  MD5_STEP(Md5H, b, c, d, a, x[14], 23, 0xfde5380c);
  MD5_STEP(Md5H, a, b, c, d, x[1], 4, 0xa4beea44);
  MD5_STEP(Md5H, d, a, b, c, x[4], 11, 0x4bdecfa9);
  MD5_STEP(Md5H, c, d, a, b, x[7], 16, 0xf6bb4b60);
  MD5_STEP(Md5H, b, c, d, a, x[10], 23, 0xbebfbc70);
  MD5_STEP(Md5H, a, b, c, d, x[13], 4, 0x289b7ec6);
  MD5_STEP(Md5H, d, a, b, c, x[0], 11, 0xeaa127fa);
  MD5_STEP(Md5H, c, d, a, b, x[3], 16, 0xd4ef3085);
  MD5_STEP(Md5H, b, c, d, a, x[6], 23, 0x04881d05);
  MD5_STEP(Md5H, a, b, c, d, x[9], 4, 0xd9d4d039);
  MD5_STEP(Md5H, d, a, b, c, x[12], 11, 0xe6db99e5);
  MD5_STEP(Md5H, c, d, a, b, x[15], 16, 0x1fa27cf8);
  MD5_STEP(Md5H, b, c, d, a, x[2], 23, 0xc4ac5665);

  MD5_STEP(Md5I, a, b, c, d, x[0], 6, 0xf4292244);
  MD5_STEP(Md5I, d, a, b, c, x[7], 10, 0x432aff97);
  MD5_STEP(Md5I, c, d, a, b, x[14], 15, 0xab9423a7);
  MD5_STEP(Md5I, b, c, d, a, x[5], 21, 0xfc93a039);
  MD5_STEP(Md5I, a, b, c, d, x[12], 6, 0x655b59c3);
  MD5_STEP(Md5I, d, a, b, c, x[3], 10, 0x8f0ccc92);
  MD5_STEP(Md5I, c, d, a, b, x[10], 15, 0xffeff47d);
  MD5_STEP(Md5I, b, c, d, a, x[1], 21, 0x85845dd1);
  MD5_STEP(Md5I, a, b, c, d, x[8], 6, 0x6fa87e4f);
  MD5_STEP(Md5I, d, a, b, c, x[15], 10, 0xfe2ce6e0);
  MD5_STEP(Md5I, c, d, a, b, x[6], 15, 0xa3014314);
  MD5_STEP(Md5I, b, c, d, a, x[13], 21, 0x4e0811a1);
  MD5_STEP(Md5I, a, b, c, d, x[4], 6, 0xf7537e82);
  MD5_STEP(Md5I, d, a, b, c, x[11], 10, 0xbd3af235);
  MD5_STEP(Md5I, c, d, a, b, x[2], 15, 0x2ad7d2bb);
  MD5_STEP(Md5I, b, c, d, a, x[9], 21, 0xeb86d391);

  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void ZKUT_Hash::Md5Encode(unsigned char* out, const uint32_t* in, unsigned long length) {
  for (unsigned long i = 0, j = 0; j < length; ++i, j += 4) {
    out[j] = static_cast<unsigned char>(in[i] & 0xff);
    out[j + 1] = static_cast<unsigned char>((in[i] >> 8) & 0xff);
    out[j + 2] = static_cast<unsigned char>((in[i] >> 16) & 0xff);
    out[j + 3] = static_cast<unsigned char>((in[i] >> 24) & 0xff);
  }
}

void ZKUT_Hash::Md5Decode(uint32_t* out, const unsigned char* in, unsigned long length) {
  for (unsigned long i = 0, j = 0; j < length; ++i, j += 4)
    out[i] = static_cast<uint32_t>(in[j]) | (static_cast<uint32_t>(in[j + 1]) << 8) |
             (static_cast<uint32_t>(in[j + 2]) << 16) | (static_cast<uint32_t>(in[j + 3]) << 24);
}

void ZKUT_Hash::Md5Memcpy(unsigned char* out, const unsigned char* in, unsigned long length) {
  if (length) std::memcpy(out, in, length);
}

void ZKUT_Hash::Md5Memset(unsigned char* out, int value, unsigned long length) { std::memset(out, value, length); }
