// A channel on a text file, opened by its first read. Lines arrive in pieces
// of at most 1023 bytes (never splitting a character).
#pragma once

#include "zkfc_api.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zkfl_channel.h"

namespace zkfl_file_detail {
// The white space bytes, looked up rather than compared one by one (each
// library keeps its own copy, reached without indirection).
inline constexpr auto kBlanks = [] {
  std::array<bool, 256> blank{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) blank[c] = true;
  return blank;
}();
}  // namespace zkfl_file_detail

class ZKFC_API ZKFL_File_Channel final : public ZKFL_Channel {
 public:
  static constexpr unsigned long kPiece = 1023;
  // The file is read in blocks of this many bytes.
  static constexpr std::size_t kBufferSize = 128 * 1024;

  ZKFL_File_Channel() { m_fileLines = true; }
  explicit ZKFL_File_Channel(ZKFL_Channel* parent) : ZKFL_Channel(parent) { m_fileLines = true; }
  ~ZKFL_File_Channel() override;
  long Is_file() const override { return 1; }
  void Input_file(const ZKST_String& name) override { m_input = name; }
  void Default_file(const ZKST_String& name) override { m_default = name; }
  void Close();

  // The next line (or piece) without trailing white space, as a view into
  // the read buffer that holds until the next read or Close: false at the
  // end.
  bool Next(std::string_view& text) { return NextBuffered(text) || NextSlow(text); }
  // Next for a line whose end is already buffered, found 64 bytes at a time
  // (the line ends of a block are kept as bits for the lines after): false,
  // with nothing changed, where NextSlow is needed (opening, refilling, long
  // lines, the last bytes of the buffer).
  [[gnu::always_inline]] bool NextBuffered(std::string_view& text) {
    std::uint64_t ends = m_ends;
    std::size_t scanned = m_scanned;
    while (ends == 0) {
      if (m_end - scanned < kBlock) [[unlikely]]
        return false;
      ends = LineEnds(m_buf.get() + scanned);
      scanned += kBlock;
    }
    const std::size_t nl = scanned - kBlock + static_cast<std::size_t>(__builtin_ctzll(ends));
    const std::size_t len = nl - m_begin;
    if (len > kPiece) [[unlikely]]
      return false;
    m_ends = ends & (ends - 1);
    m_scanned = scanned;
    const char* start = m_buf.get() + m_begin;
    m_begin = nl + 1;
    text = std::string_view(start, TrimmedLength(start, len));
    return true;
  }

 protected:
  long Read_next(const ZKST_String& prompt, ZKST_String& line) override;

 private:
  static constexpr std::size_t kBlock = 64;
  // Bit i set where p[i] ends a line.
  static std::uint64_t LineEnds(const char* p) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const auto bits16 = [&](int i) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf))));
    };
    return bits16(0) | bits16(1) << 16 | bits16(2) << 32 | bits16(3) << 48;
#else
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kBlock; ++i) bits |= static_cast<std::uint64_t>(p[i] == '\n') << i;
    return bits;
#endif
  }
  // The length without trailing white space (ASCII and the ideographic
  // space). The last 16 bytes are classed at once (a line's end has a few
  // blanks or none, and a loop over them mispredicts its way out), with
  // whether the last byte kept may end an ideographic space; the rest of a
  // shorter line goes byte by byte.
  static std::size_t TrimmedLength(const char* p, std::size_t n) {
#if defined(__SSE2__)
    while (n >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
      // ' ', or '\t' to '\r' (9 to 13: x - 9 at most 4, unsigned).
      const __m128i low = _mm_sub_epi8(x, _mm_set1_epi8(9));
      const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')),
                                         _mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(4)), low));
      const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
      if (other == 0) {
        n -= 16;
        continue;
      }
      const int last = 31 - __builtin_clz(other);
      const unsigned tails = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\x80'))));
      n = n - 16 + static_cast<std::size_t>(last) + 1;
      if (!((tails >> last) & 1u)) [[likely]]
        return n;
      if (n < 3 || p[n - 2] != '\x80' || p[n - 3] != '\xE3') return n;
      n -= 3;
    }
#endif
    for (;;) {
      while (n > 0 && zkfl_file_detail::kBlanks[static_cast<unsigned char>(p[n - 1])]) --n;
      if (n < 3 || p[n - 1] != '\x80' || p[n - 2] != '\x80' || p[n - 3] != '\xE3') [[likely]]
        return n;
      n -= 3;
    }
  }
  bool NextSlow(std::string_view& text);
  bool Fill();

  ZKST_String m_input;
  ZKST_String m_default;
  int m_fd = -1;
  bool m_closed = false;
  bool m_eof = false;
  std::unique_ptr<char[]> m_buf;
  // The buffered text is [m_begin, m_end); the line ends are searched up to
  // m_scanned, and m_ends holds those of the last block searched, bit i for
  // m_scanned - 64 + i, that are not yet taken.
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  std::size_t m_scanned = 0;
  std::uint64_t m_ends = 0;
};
