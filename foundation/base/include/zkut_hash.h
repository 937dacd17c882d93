// The MD5 message digest (RFC 1321) of a byte string, as a 16-byte hash
// identifier: statements are keyed by the digest of their text.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkva_basetype.h"

class ZKST_String;

class ZKFC_API ZKUT_Hash {
 public:
  ZKUT_Hash();
  ZKUT_Hash(const ZKUT_Hash&) = default;
  ZKUT_Hash& operator=(const ZKUT_Hash&) = default;

  // Digests the string's bytes.
  void GenerateHash(const ZKST_String& text);
  // Digests the input buffer set with InputBuffer and InputLength.
  void GenerateHash();
  const zk_hashid_t& HashValue() const { return m_digest; }
  void InputBuffer(const unsigned char* input) { m_input = input; }
  long InputLength() const { return m_inputLength; }
  long InputLength(long length) { return m_inputLength = length; }
  // The 16 digest bytes to standard output, each "%02x", with no line end.
  void Md5Print() const;

  // The steps of a digest over data given in pieces.
  void Md5Init();
  void Md5Update(const unsigned char* input, unsigned long length);
  void Md5Final();

 private:
  // Digests count whole 64-byte blocks.
  void Md5Transform(const unsigned char* blocks, unsigned long count);
  static void Md5Encode(unsigned char* out, const uint32_t* in, unsigned long length);
  static void Md5Memcpy(unsigned char* out, const unsigned char* in, unsigned long length);
  static void Md5Memset(unsigned char* out, int value, unsigned long length);

  uint32_t m_state[4];
  uint32_t m_count[2];  // bits, low word first
  unsigned char m_buffer[64];
  const unsigned char* m_input = nullptr;
  long m_inputLength = 0;
  zk_hashid_t m_digest{};
};
