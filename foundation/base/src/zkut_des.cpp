#include "zkut_des.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "zkut_runtimehooks.h"

namespace zkdes {
namespace {

// Permutation tables: 1-based bit numbers, bit 1 the most significant.
constexpr uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
                             14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
                             27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
constexpr uint8_t kFP[64] = {40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
                             62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
                             51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
constexpr uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                            12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                            22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                              35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                              46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2, 8, 4, 6,  15, 11, 1, 10, 9,  3,  14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7,  4,  12, 5, 6, 11, 0, 14, 9, 2, 7,
     11, 4, 1, 9, 12, 14, 2,  0, 6,  10, 13, 15, 3, 5, 8,  2, 1, 14, 7,  4, 10, 8, 13, 15, 12, 9, 0, 3,  5, 6,  11}};

// Picks bits of in (width in_bits) by a table into a value of n bits.
uint64_t Permute(uint64_t in, int in_bits, const uint8_t* table, int n) {
  uint64_t out = 0;
  for (int i = 0; i < n; ++i) out = (out << 1) | ((in >> (in_bits - table[i])) & 1);
  return out;
}

uint64_t Load(const unsigned char* b) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | b[i];
  return v;
}

void Store(uint64_t v, unsigned char* b) {
  for (int i = 7; i >= 0; --i) {
    b[i] = static_cast<unsigned char>(v & 0xff);
    v >>= 8;
  }
}

uint32_t Feistel(uint32_t r, const uint32_t sub[2]) {
  const uint64_t k = (static_cast<uint64_t>(sub[0]) << 24) | sub[1];
  const uint64_t x = Permute(r, 32, kE, 48) ^ k;
  uint32_t s = 0;
  for (int i = 0; i < 8; ++i) {
    const unsigned six = static_cast<unsigned>((x >> (42 - 6 * i)) & 0x3f);
    const unsigned row = ((six & 0x20) >> 4) | (six & 1);
    const unsigned col = (six >> 1) & 0xf;
    s = (s << 4) | kS[i][row * 16 + col];
  }
  return static_cast<uint32_t>(Permute(s, 32, kP, 32));
}

uint64_t Block(uint64_t in, const uint32_t schedule[16][2]) {
  const uint64_t ip = Permute(in, 64, kIP, 64);
  uint32_t l = static_cast<uint32_t>(ip >> 32), r = static_cast<uint32_t>(ip);
  for (int round = 0; round < 16; ++round) {
    const uint32_t next = l ^ Feistel(r, schedule[round]);
    l = r;
    r = next;
  }
  return Permute((static_cast<uint64_t>(r) << 32) | l, 64, kFP, 64);
}

void Schedule(nmid56s* ctx) {
  const uint64_t cd = Permute(Load(ctx->key), 64, kPC1, 56);
  uint32_t c = static_cast<uint32_t>(cd >> 28) & 0xfffffff, d = static_cast<uint32_t>(cd) & 0xfffffff;
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < kShifts[round]; ++s) {
      c = ((c << 1) | (c >> 27)) & 0xfffffff;
      d = ((d << 1) | (d >> 27)) & 0xfffffff;
    }
    const uint64_t k = Permute((static_cast<uint64_t>(c) << 28) | d, 56, kPC2, 48);
    ctx->enc_schedule[round][0] = static_cast<uint32_t>(k >> 24);
    ctx->enc_schedule[round][1] = static_cast<uint32_t>(k & 0xffffff);
  }
  for (int round = 0; round < 16; ++round) {
    ctx->dec_schedule[round][0] = ctx->enc_schedule[15 - round][0];
    ctx->dec_schedule[round][1] = ctx->enc_schedule[15 - round][1];
  }
}

bool DefaultKey(unsigned char key[8]) {
  std::string hex;
  if (!zkut::Getenv("cipher_default_key", "", hex) || hex.size() != 16) return false;
  for (int i = 0; i < 8; ++i) {
    char* end = nullptr;
    const std::string pair = hex.substr(static_cast<size_t>(2 * i), 2);
    const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return false;
    key[i] = static_cast<unsigned char>(v);
  }
  return true;
}

}  // namespace

int Create(nmid56s** ctx) {
  *ctx = new (std::nothrow) nmid56s;
  if (!*ctx) return -1;
  std::memset(*ctx, 0, sizeof(nmid56s));
  (*ctx)->fold_mode = 1;
  (*ctx)->chain_mode = 2;
  return 0;
}

int SetKey(nmid56s* ctx, const unsigned char* key) {
  unsigned char k[8];
  if (key) {
    std::memcpy(k, key, 8);
  } else if (!DefaultKey(k)) {
    return -1;
  }
  std::memcpy(ctx->key, k, 8);
  std::memset(k, 0, sizeof k);
  Schedule(ctx);
  ctx->enc_stale = ctx->dec_stale = 0;
  std::memcpy(ctx->chain, ctx->iv, 8);
  std::memcpy(ctx->saved_enc, ctx->enc_schedule, sizeof ctx->saved_enc);
  std::memcpy(ctx->saved_dec, ctx->dec_schedule, sizeof ctx->saved_dec);
  return 0;
}

int CreateKeyed(nmid56s** ctx, const unsigned char* key) {
  if (Create(ctx) != 0) return -1;
  if (SetKey(*ctx, key) != 0) {
    Free(*ctx);
    *ctx = nullptr;
    return -1;
  }
  return 0;
}

void Reset(nmid56s* ctx) {
  std::memcpy(ctx->chain, ctx->iv, 8);
  std::memcpy(ctx->enc_schedule, ctx->saved_enc, sizeof ctx->saved_enc);
  std::memcpy(ctx->dec_schedule, ctx->saved_dec, sizeof ctx->saved_dec);
}

int Encrypt(nmid56s* ctx, unsigned char* buffer, long length) {
  if (length <= 0) return 0;
  const long padded = (length + 7) / 8 * 8;
  for (long at = 0; at < padded; at += 8) {
    const uint64_t c = Block(Load(buffer + at) ^ Load(ctx->chain), ctx->enc_schedule);
    Store(c, buffer + at);
    std::memcpy(ctx->chain, buffer + at, 8);
  }
  return 0;
}

int Decrypt(nmid56s* ctx, unsigned char* buffer, long length) {
  if (length == 0) return 0;
  if (length < 0 || length % 8 != 0) return -1;
  for (long at = 0; at < length; at += 8) {
    const uint64_t c = Load(buffer + at);
    Store(Block(c, ctx->dec_schedule) ^ Load(ctx->chain), buffer + at);
    Store(c, ctx->chain);
  }
  return 0;
}

int ResetEncrypt(nmid56s* ctx, unsigned char* buffer, long length) {
  Reset(ctx);
  return Encrypt(ctx, buffer, length);
}

int ResetDecrypt(nmid56s* ctx, unsigned char* buffer, long length) {
  Reset(ctx);
  return Decrypt(ctx, buffer, length);
}

void Free(nmid56s* ctx) {
  if (!ctx) return;
  volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(ctx);
  for (size_t i = 0; i < sizeof(nmid56s); ++i) p[i] = 0;
  delete ctx;
}

}  // namespace zkdes
