#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "../src/zkut_des.h"
#include "plat/registry.h"
#include "zkex_exception.h"
#include "zkfc_test_support.h"
#include "zkst_string.h"
#include "zkut_hash.h"

namespace {

class DigestTest : public zkfc_test::Test {};

std::string Hex(const zk_hashid_t& id) {
  const auto* b = reinterpret_cast<const unsigned char*>(&id);
  std::string s;
  char buf[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", b[i]);
    s += buf;
  }
  return s;
}

std::string Digest(const std::string& text) {
  ZKUT_Hash h;
  h.GenerateHash(ZKST_String(text));
  return Hex(h.HashValue());
}

TEST_F(DigestTest, Rfc1321TestSuite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Digest(c.text), c.digest) << '"' << c.text << '"';
}

// Lengths on both sides of the padding edge (55/56) and of one and two
// blocks: "abc...z" repeated to the length.
TEST_F(DigestTest, LengthsAroundTheBlockEdges) {
  const struct {
    size_t length;
    const char* digest;
  } cases[] = {
      {55, "0d7ae056b2f015cd7dc67494efd658f1"},  {56, "31fcfb5165169eb55898e7e4cf34d19a"},
      {57, "fd62afaf3aa1e2a52882cb464f5ccc4d"},  {63, "1b30c0670c15e7da3c2ba7bce77ebe99"},
      {64, "a2eaf6295c32adc403865fd96a2f182b"},  {65, "eba2cce0ca8df47e62414a736b3105a2"},
      {119, "b05187e08da41fa3ef16bd56afaafd99"}, {120, "62af9b597a9f55e16ab2b897387fc052"},
      {128, "3e8c1ccbd71838ef3df4b72e57fb9bf6"}, {1000, "303fb697b589019cb3edba04b794e575"},
  };
  for (const auto& c : cases) {
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_EQ(Digest(text), c.digest) << c.length;
    // Fed a byte at a time, and from an address that is not word-aligned.
    ZKUT_Hash h;
    h.Md5Init();
    for (char ch : text) h.Md5Update(reinterpret_cast<const unsigned char*>(&ch), 1);
    h.Md5Final();
    EXPECT_EQ(Hex(h.HashValue()), c.digest) << c.length << " byte by byte";
    const std::string shifted = "x" + text;
    ZKUT_Hash u;
    u.Md5Init();
    u.Md5Update(reinterpret_cast<const unsigned char*>(shifted.data()) + 1, text.size());
    u.Md5Final();
    EXPECT_EQ(Hex(u.HashValue()), c.digest) << c.length << " unaligned";
  }
}

TEST_F(DigestTest, PiecesGiveTheWholeDigest) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('!' + i % 90);
  const std::string whole = Digest(text);
  for (size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 500u, 999u}) {
    ZKUT_Hash h;
    h.Md5Init();
    h.Md5Update(reinterpret_cast<const unsigned char*>(text.data()), cut);
    h.Md5Update(reinterpret_cast<const unsigned char*>(text.data()) + cut, text.size() - cut);
    h.Md5Final();
    EXPECT_EQ(Hex(h.HashValue()), whole) << cut;
  }
  // The buffer form and the copy.
  ZKUT_Hash b;
  b.InputBuffer(reinterpret_cast<const unsigned char*>(text.data()));
  EXPECT_EQ(b.InputLength(static_cast<long>(text.size())), 1000);
  b.GenerateHash();
  ZKUT_Hash copy;
  copy = b;
  EXPECT_EQ(Hex(copy.HashValue()), whole);
}

TEST_F(DigestTest, PrintWritesLowerCaseHex) {
  ZKUT_Hash h;
  h.GenerateHash(ZKST_String("abc"));
  testing::internal::CaptureStdout();
  h.Md5Print();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "900150983cd24fb0d6963f7d28e17f72");
}

// ---- the cipher module ----
std::string RawHex(const unsigned char* p, size_t n) {
  std::string s;
  char buf[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", p[i]);
    s += buf;
  }
  return s;
}

TEST_F(DigestTest, DesKnownAnswers) {
  // One block: chaining with the zero vector is the plain block cipher.
  const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  unsigned char block[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  nmid56s* ctx = nullptr;
  ASSERT_EQ(zkdes::CreateKeyed(&ctx, key), 0);
  EXPECT_EQ(ctx->fold_mode, 1);
  EXPECT_EQ(ctx->chain_mode, 2);
  ASSERT_EQ(zkdes::ResetEncrypt(ctx, block, 8), 0);
  EXPECT_EQ(RawHex(block, 8), "85E813540F0AB405");
  ASSERT_EQ(zkdes::ResetDecrypt(ctx, block, 8), 0);
  EXPECT_EQ(RawHex(block, 8), "0123456789ABCDEF");
  EXPECT_EQ(zkdes::Decrypt(ctx, block, 7), -1);
  EXPECT_EQ(RawHex(block, 8), "0123456789ABCDEF");
  zkdes::Free(ctx);

  // Three chained blocks under a vector of their own.
  const unsigned char key2[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char iv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
  ASSERT_EQ(zkdes::CreateKeyed(&ctx, key2), 0);
  std::memcpy(ctx->iv, iv, 8);
  char text[] = "Now is the time for all ";
  auto* p = reinterpret_cast<unsigned char*>(text);
  ASSERT_EQ(zkdes::ResetEncrypt(ctx, p, 24), 0);
  EXPECT_EQ(RawHex(p, 24), "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6");
  ASSERT_EQ(zkdes::ResetDecrypt(ctx, p, 24), 0);
  EXPECT_EQ(std::string(text, 24), "Now is the time for all ");
  zkdes::Free(ctx);
}

TEST_F(DigestTest, DesDefaultKeyComesFromTheSetting) {
  nmid56s* ctx = nullptr;
  EXPECT_EQ(zkdes::CreateKeyed(&ctx, nullptr), -1);
  EXPECT_EQ(ctx, nullptr);
  ASSERT_TRUE(plat::reg::SetString(plat::reg::Root::LocalMachine, zkut::kRootKey, "CIPHER_DEFAULT_KEY",
                                   "133457799BBCDFF1"));
  ASSERT_EQ(zkdes::CreateKeyed(&ctx, nullptr), 0);
  unsigned char block[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  zkdes::ResetEncrypt(ctx, block, 8);
  EXPECT_EQ(RawHex(block, 8), "85E813540F0AB405");
  zkdes::Free(ctx);
  ASSERT_TRUE(
      plat::reg::SetString(plat::reg::Root::LocalMachine, zkut::kRootKey, "CIPHER_DEFAULT_KEY", "not a key"));
  EXPECT_EQ(zkdes::CreateKeyed(&ctx, nullptr), -1);
}

// ---- the string cipher ----
std::string Enc(const char* key, const std::string& text) {
  ZKST_String out;
  out.Encrypt(ZKST_String(key), ZKST_String(text));
  return out.Text();
}

// The text, or the status raised.
std::string Dec(const char* key, const std::string& hex) {
  ZKST_String out("unchanged");
  try {
    out.Decrypt(ZKST_String(key), ZKST_String(hex));
  } catch (const ZKEX_Exception& e) {
    EXPECT_EQ(out.Text(), "unchanged");
    return "status " + std::to_string(e.Status());
  }
  return out.Text();
}

TEST_F(DigestTest, CipherFormat) {
  for (const char* key : {"", "bkuser", "SYSTEM.DB1"}) {
    EXPECT_EQ(Enc(key, ""), "30213021");
    EXPECT_EQ(Dec(key, "30213021"), "");
  }
  const std::string eight = Enc("bkuser", "12345678");
  EXPECT_EQ(eight.size(), 24u);
  EXPECT_EQ(eight.substr(0, 8), "38213821");
  // "hush7" under the key "BKUSER" and two blanks, padded with three blanks.
  EXPECT_EQ(Enc("bkuser", "hush7"), "35213821FAAFD0610F1D65DC");
  EXPECT_EQ(Dec("BKUSER", "35213821faafd0610f1d65dc"), "hush7");
}

TEST_F(DigestTest, CipherKeyNames) {
  const std::string base = Enc("bkuser", "hush7");
  EXPECT_EQ(Enc("BKUSER", "hush7"), base);
  EXPECT_EQ(Enc("Bkuser.orders", "hush7"), base);
  EXPECT_EQ(Enc("bkuser.", "hush7"), base);
  EXPECT_EQ(Enc("bkuser   xyz", "hush7"), base);  // only the first 8 bytes
  EXPECT_NE(Enc("bkuse", "hush7"), base);
  // A name starting with "." is not cut.
  EXPECT_NE(Enc(".bkuser", "hush7"), Enc("", "hush7"));
  EXPECT_EQ(Dec(".BKUSER", Enc(".bkuser", "hush7")), "hush7");

  // The setting names the key for every caller.
  ASSERT_TRUE(plat::reg::SetString(plat::reg::Root::LocalMachine, zkut::kRootKey, "CIPHER_KEY_NAME", "bkuser"));
  EXPECT_EQ(Enc("anybody", "hush7"), base);
  EXPECT_EQ(Dec("someone", base), "hush7");
}

TEST_F(DigestTest, CipherRoundTripsEveryLength) {
  std::string text;
  for (int n = 0; n <= 64; ++n) {
    const std::string hex = Enc("repo_owner.x", text);
    const long p = (n + 7) / 8 * 8;
    const std::string head = std::to_string(n) + "!" + std::to_string(p) + "!";
    EXPECT_EQ(hex.size(), 2 * (head.size() + static_cast<size_t>(p))) << n;
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << n;
    EXPECT_EQ(Dec("REPO_OWNER", hex), text) << n;
    // Another key shows in the padding; a text of whole blocks has none.
    if (n % 8 != 0) {
      EXPECT_EQ(Dec("other", hex), "status 7046") << n;
    } else if (n > 0) {
      EXPECT_NE(Dec("other", hex), text) << n;
    }
    text += static_cast<char>(n % 3 == 0 ? ' ' : 'a' + n % 26);
  }
  // Multibyte text and a text that ends in blanks.
  for (const std::string& t : {std::string("pässwörd"), std::string("ab  "), std::string("日本語のパスワード")})
    EXPECT_EQ(Dec("k", Enc("k", t)), t);
}

TEST_F(DigestTest, CipherTakesAnyBytes) {
  // Control characters, a single-byte code page's letters and bytes that
  // are no UTF-8 come back as they went in; a zero byte ends the text.
  const struct {
    const char* what;
    std::string text;
    std::string back;
  } cases[] = {
      {"control character", std::string("pa\x01ss"), std::string("pa\x01ss")},
      {"code-page letter", std::string("caf\xE9"), std::string("caf\xE9")},
      {"delete", std::string("\x7F"), std::string("\x7F")},
      {"high bytes", std::string("\xFF\xFE\x80\xC0"), std::string("\xFF\xFE\x80\xC0")},
      {"zero byte", std::string("ab\0cd", 5), std::string("ab")},
      {"leading zero byte", std::string("\0abc", 4), std::string()},
  };
  for (const auto& c : cases) {
    const std::string hex = Enc("bkuser", c.text);
    EXPECT_EQ(Dec("BKUSER", hex), c.back) << c.what;
    EXPECT_EQ(Dec("other", hex), "status 7046") << c.what;
  }
}

TEST_F(DigestTest, DamagedCipherTextsGiveAStatus) {
  const std::string good = Enc("bkuser", "hush7");  // 352138215DD5EB01F7CF574A
  std::string flipped = good;
  flipped[good.size() - 1] = flipped.back() == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string hex;
    const char* outcome;
  } cases[] = {
      {"empty", "", "status 7045"},
      {"one field", "3021", "status 7045"},
      {"odd length", good.substr(1), "status 7045"},
      {"not hexadecimal", "3021302G", "status 7045"},
      {"no exclamation mark", "3030", "status 7045"},
      {"padded length not a multiple of 8", "3521352141424344", "status 7045"},
      {"bytes missing", good.substr(0, good.size() - 2), "status 7045"},
      {"bytes added", good + "00", "status 7045"},
      {"a non-digit length", "3521382A5DD5EB01F7CF574A", "status 7045"},
      {"twenty digits", std::string(40, '3') + "21", "status 7045"},
      {"a cipher byte changed", flipped, "status 7046"},
  };
  for (const auto& c : cases) EXPECT_EQ(Dec("bkuser", c.hex), c.outcome) << c.what;
}

}  // namespace
