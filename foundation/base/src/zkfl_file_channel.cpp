#include "zkfl_file_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#include <x86intrin.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "zkex_exception.h"

namespace {

// The white space bytes, looked up rather than compared one by one.
constexpr auto kBlanks = [] {
  std::array<bool, 256> blank{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) blank[c] = true;
  return blank;
}();

// The index of the highest bit set in x (x not 0): a single bsr, where
// 31 - __builtin_clz(x) leaves three more instructions around it.
[[gnu::always_inline]] inline unsigned HighBit(std::uint32_t x) {
#if defined(__x86_64__)
  return static_cast<unsigned>(_bit_scan_reverse(static_cast<int>(x)));
#else
  return 31u - static_cast<unsigned>(__builtin_clz(x));
#endif
}

// The length without trailing white space (ASCII and the ideographic
// space). The last 16 bytes are classed at once (a line's end has a few
// blanks or none, and a loop over them mispredicts its way out), with
// whether the last byte kept may end an ideographic space; the rest of a
// shorter line goes byte by byte.
std::size_t TrimmedLength(const char* p, std::size_t n) {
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
    while (n > 0 && kBlanks[static_cast<unsigned char>(p[n - 1])]) --n;
    if (n < 3 || p[n - 1] != '\x80' || p[n - 2] != '\x80' || p[n - 3] != '\xE3') [[likely]]
      return n;
    n -= 3;
  }
}

#if defined(__SSE2__)
// Bit i set where p[i] is not white space, for 16 bytes.
[[gnu::always_inline]] inline unsigned Solid16(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // ' ', or '\t' to '\r' (9 to 13: x - 9 at most 4, unsigned).
  const __m128i low = _mm_sub_epi8(x, _mm_set1_epi8(9));
  const __m128i blank =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(4)), low));
  return ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
}
#endif

// How the buffer is classed: LineEnds sets bit i where p[i] ends a line,
// for 64 bytes; Solid32 sets bit i where p[i] is not white space, for 32.
// Wide does the same 32 bytes at a time where the processor can.
struct Narrow {
  [[gnu::always_inline]] static std::uint32_t Solid32(const char* p) {
#if defined(__SSE2__)
    return Solid16(p) | Solid16(p + 16) << 16;
#else
    std::uint32_t bits = 0;
    for (int i = 0; i < 32; ++i) bits |= static_cast<std::uint32_t>(!kBlanks[static_cast<unsigned char>(p[i])]) << i;
    return bits;
#endif
  }
  [[gnu::always_inline]] static std::uint64_t LineEnds(const char* p) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const auto bits16 = [&](int i) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf))));
    };
    return bits16(0) | bits16(1) << 16 | bits16(2) << 32 | bits16(3) << 48;
#else
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i) bits |= static_cast<std::uint64_t>(p[i] == '\n') << i;
    return bits;
#endif
  }
};

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define ZKFL_WIDE_CLASSES 1
struct Wide {
  [[gnu::target("avx2")]] static inline std::uint32_t Solid32(const char* p) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i low = _mm256_sub_epi8(x, _mm256_set1_epi8(9));
    const __m256i blank = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')),
                                          _mm256_cmpeq_epi8(_mm256_min_epu8(low, _mm256_set1_epi8(4)), low));
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(blank));
  }
  [[gnu::target("avx2")]] static inline std::uint64_t LineEnds(const char* p) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, lf)))) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, lf))))
               << 32;
  }
};

const bool g_wideable = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}();
// Read on every classing, set only by WideClasses.
std::atomic<bool> g_wide{g_wideable};
#endif

// Whether the line at p may be a directive: its first byte not white space
// is '#' or '@', or is more than 16 bytes in. The 64 bytes after p may be
// read (and those after the line end only make a line that is white space
// be taken as one that may be a directive).
[[gnu::always_inline]] inline bool MayBeMarked(const char* p) {
  const unsigned char c = static_cast<unsigned char>(*p);
  if (!kBlanks[c]) return c == '#' || c == '@';
#if defined(__SSE2__)
  const unsigned solid = Solid16(p);
  if (solid == 0) return true;
  const char first = p[__builtin_ctz(solid)];
  return first == '#' || first == '@';
#else
  return true;
#endif
}

}  // namespace

ZKFL_File_Channel::ZKFL_File_Channel() { m_fileLines = true; }
ZKFL_File_Channel::ZKFL_File_Channel(ZKFL_Channel* parent) : ZKFL_Channel(parent) { m_fileLines = true; }
ZKFL_File_Channel::~ZKFL_File_Channel() { Close(); }

void ZKFL_File_Channel::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_closed = true;
  m_begin = m_end = 0;
  m_lineNext = m_lineCount = 0;
}

// The lines are classed a block of 64 bytes at a time: its line ends
// first, then for each end the 32 bytes around it, which give the line's
// trailing white space (the 16 before) and what the next line may be (its
// first byte not white space among the 15 after; past those it may be a
// directive). The buffer has spare bytes before and behind it for those
// reads.
template <class Isa>
[[gnu::always_inline]] inline std::uint32_t ZKFL_File_Channel::ClassLines(const char* const buf, std::size_t& from,
                                                                         const std::size_t end, std::uint32_t* lines) {
  constexpr std::size_t kBlock = 64;
  // kLineMarked for the bytes that may start a directive, by byte.
  static constexpr auto kMarks = [] {
    std::array<std::uint32_t, 256> marks{};
    marks['#'] = marks['@'] = kLineMarked;
    return marks;
  }();
  std::size_t begin = from;  // the line being classed
  std::size_t pos = begin;   // the block being classed
  if (end - pos < kBlock) return 0;
  std::uint32_t marked = MayBeMarked(buf + begin) ? kLineMarked : 0;
  std::uint32_t n = 0;
  // Blocks while a whole one is buffered and the list has room for its lines.
  while (end - pos >= kBlock && n <= kBatch - kBlock) {
    std::uint64_t ends = Isa::LineEnds(buf + pos);
    while (ends != 0) {
      const std::size_t nl = pos + static_cast<std::size_t>(__builtin_ctzll(ends));
      const std::size_t len = nl - begin;
      // A line longer than a piece is left to NextSlow.
      if (len > kPiece) [[unlikely]]
        goto done;
      const std::uint32_t solid = Isa::Solid32(buf + nl - 16);
      std::uint32_t tail = solid & 0xFFFFu;
      if (len < 16) tail &= 0xFFFFu << (16 - len);
      std::size_t keep;
      if (tail != 0) [[likely]] {
        keep = len - 15 + HighBit(tail);
        // A last byte 0x80 may end an ideographic space.
        if (buf[begin + keep - 1] == '\x80') [[unlikely]]
          keep = TrimmedLength(buf + begin, keep);
      } else {
        keep = len <= 16 ? 0 : TrimmedLength(buf + begin, len - 16);
      }
      lines[n++] = static_cast<std::uint32_t>(begin) | static_cast<std::uint32_t>(keep) << kLineKeptShift | marked;
      const std::uint32_t next = solid >> 17;
      if (next != 0) [[likely]] {
        marked = kMarks[static_cast<unsigned char>(buf[nl + 1 + static_cast<std::size_t>(__builtin_ctz(next))])];
      } else {
        marked = kLineMarked;
      }
      begin = nl + 1;
      ends &= ends - 1;
    }
    pos += kBlock;
    if (pos - begin > kPiece) break;
  }
done:
  from = begin;
  return n;
}

#if ZKFL_WIDE_CLASSES
[[gnu::target("avx2,bmi,bmi2"), gnu::flatten]] std::uint32_t ZKFL_File_Channel::ClassLinesWide(
    const char* buf, std::size_t& begin, std::size_t end, std::uint32_t* lines) {
  return ClassLines<Wide>(buf, begin, end, lines);
}
#else
std::uint32_t ZKFL_File_Channel::ClassLinesWide(const char* buf, std::size_t& begin, std::size_t end,
                                                std::uint32_t* lines) {
  return ClassLines<Narrow>(buf, begin, end, lines);
}
#endif

std::uint32_t ZKFL_File_Channel::ClassLinesAny(const char* buf, std::size_t& begin, std::size_t end,
                                               std::uint32_t* lines) {
#if ZKFL_WIDE_CLASSES
  if (g_wide.load(std::memory_order_relaxed)) return ClassLinesWide(buf, begin, end, lines);
#endif
  return ClassLines<Narrow>(buf, begin, end, lines);
}

bool ZKFL_File_Channel::WideClasses(bool on) {
#if ZKFL_WIDE_CLASSES
  return g_wide.exchange(on && g_wideable);
#else
  (void)on;
  return false;
#endif
}

bool ZKFL_File_Channel::Classify() {
  if (!m_lineStore) return false;
  m_lineNext = 0;
  m_lineCount = ClassLinesAny(m_buf, m_begin, m_end, m_lineStore.get());
  return m_lineCount != 0;
}

// The unread rest (less than a piece) moves into the room before the text
// and the file fills the text behind it with one read: false at the end of
// the file.
bool ZKFL_File_Channel::Fill() {
  m_lineNext = m_lineCount = 0;
  const std::size_t rest = m_end - m_begin;
  std::memmove(m_buf + kCarry - rest, m_buf + m_begin, rest);
  m_begin = kCarry - rest;
  m_end = kCarry;
  ssize_t n;
  do {
    n = ::read(m_fd, m_buf + m_end, m_room);
  } while (n < 0 && errno == EINTR);
  if (n < 0) FileError(errno, &m_input);
  if (n == 0) {
    m_eof = true;
    return false;
  }
  m_end += static_cast<std::size_t>(n);
  std::memset(m_buf + m_end, 0, kSpareBehind);
  return true;
}

// Opens the file with its buffer.
void ZKFL_File_Channel::Open() {
  ConstructFilename(m_file, m_input, m_default, 0);
  m_hash = m_file.ComputeHash();
  AddFilename(m_file);
  m_fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) FileError(errno, &m_file);
  m_lineStore.reset(new std::uint32_t[kBatch]);
  m_lineList = m_lineStore.get();
  struct stat st;
  const bool regular = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
  // A small file (an include, a short script) takes a buffer of its size in
  // whole pages: making and clearing a full one cost it more than reading
  // it. Should it grow, it is read on a buffer at a time.
  m_room = kBufferSize;
  if (regular && st.st_size < static_cast<off_t>(kBufferSize)) {
    constexpr std::size_t kPage = 4096;
    m_room = (static_cast<std::size_t>(st.st_size) / kPage + 1) * kPage;
  }
  // With spare bytes before and behind the buffer for the classing (zeroed:
  // they are read, never used). Only the bytes before the text are cleared
  // here, and the spare bytes behind the text each fill.
  m_store.reset(new char[kSpareBefore + kCarry + m_room + kSpareBehind]);
  std::memset(m_store.get(), 0, kSpareBefore + kCarry);
  m_buf = m_store.get() + kSpareBefore;
  m_lineText = m_buf;
  m_begin = m_end = kCarry;
}

long ZKFL_File_Channel::Read_next(const ZKST_String&, ZKST_String& line) {
  std::string_view text;
  if (!Next(text)) return 0;
  line.CopyBytes(text.data(), text.size());
  return 1;
}

bool ZKFL_File_Channel::NextSlow(std::string_view& text) {
  if (m_closed) return false;
  if (m_fd < 0) Open();
  for (;;) {
    const char* start = m_buf + m_begin;
    const std::size_t avail = m_end - m_begin;
    // A line end within the first piece (or right after a full piece).
    const std::size_t look = avail < kPiece + 1 ? avail : kPiece + 1;
    if (const void* nl = avail ? std::memchr(start, '\n', look) : nullptr) {
      const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      m_begin += len + 1;
      text = std::string_view(start, TrimmedLength(start, len));
      break;
    }
    if (avail > kPiece) {
      // A longer line arrives in pieces, each ending on a whole character.
      std::size_t cut = kPiece;
      while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80) --cut;
      if (cut == 0) cut = kPiece;
      text = std::string_view(start, TrimmedLength(start, cut));
      m_begin += cut;
      break;
    }
    if (m_eof) {
      if (avail == 0) return false;
      text = std::string_view(start, TrimmedLength(start, avail));
      m_begin = m_end;
      break;
    }
    Fill();
  }
  // The lines after this one are classed again.
  m_lineNext = m_lineCount = 0;
  return true;
}
