// DES (FIPS 46) in cipher-block-chaining mode: the run-time functions of the
// string cipher, private to the library.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

struct nmid56s {
  int32_t enc_stale;
  int32_t dec_stale;
  int32_t iv_flag;
  unsigned char key[8];
  unsigned char chain[8];    // the previous cipher block of the running operation
  unsigned char iv[8];       // all zero
  unsigned char fold_mode;   // 1: off
  unsigned char chain_mode;  // 2: CBC
  uint32_t enc_schedule[16][2];
  uint32_t dec_schedule[16][2];
  uint32_t saved_enc[16][2];
  uint32_t saved_dec[16][2];
};

namespace zkdes {

// 0, or -1 when memory is short.
ZKFC_API int Create(nmid56s** ctx);
// From 8 key bytes; with none, from the setting "cipher_default_key" (16
// hexadecimal digits): -1 when it is not set or not a key.
ZKFC_API int SetKey(nmid56s* ctx, const unsigned char* key);
ZKFC_API int CreateKeyed(nmid56s** ctx, const unsigned char* key);
ZKFC_API void Reset(nmid56s* ctx);
// In place; length rounded up to a multiple of 8 (the buffer must hold it).
ZKFC_API int Encrypt(nmid56s* ctx, unsigned char* buffer, long length);
// In place; -1 when the length is not a multiple of 8.
ZKFC_API int Decrypt(nmid56s* ctx, unsigned char* buffer, long length);
ZKFC_API int ResetEncrypt(nmid56s* ctx, unsigned char* buffer, long length);
ZKFC_API int ResetDecrypt(nmid56s* ctx, unsigned char* buffer, long length);
// Zeroes the context, then frees it.
ZKFC_API void Free(nmid56s* ctx);

}  // namespace zkdes
