#include "zkfl_file_channel.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "zkex_exception.h"

namespace {

// The white space bytes, looked up rather than compared one by one.
constexpr auto kBlanks = [] {
  std::array<bool, 256> blank{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) blank[c] = true;
  return blank;
}();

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

// A pause in a wait that spins.
inline void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}

}  // namespace

// The reading threads and their buffers. A buffer is Empty (its thread may
// fill it), Full (filled, for the channel to take) or Taken (read by the
// channel); they go round in turn, the file's blocks in order, thread i
// reading the blocks i, i + kThreads, ... at their places in the file.
struct ZKFL_File_Channel::ReadAhead {
  static constexpr int kBuffers = 8;
  static constexpr int kThreads = 2;
  static_assert(kBuffers % kThreads == 0);
  enum class State { Empty, Full, Taken };
  struct Buffer {
    std::unique_ptr<char[]> store{new char[kStoreSize]()};
    // Changed under the lock; the channel also looks at it without, while
    // it waits a moment for the thread before sleeping.
    std::atomic<State> state{State::Empty};
    std::size_t size = 0;
    int error = 0;     // of the read that ended this buffer's text
    bool last = false;  // the file ends after this text
    // The lines the thread classed: from first (past the text's first line
    // end; 0 without one) up to after.
    std::unique_ptr<std::uint32_t[]> lines{new std::uint32_t[kBatch]};
    std::uint32_t count = 0;
    std::size_t first = 0, after = 0;
  };
  Buffer buffers[kBuffers];
  int fd;
  std::atomic<int> waiting{0};  // threads that wait for an empty buffer
  std::mutex m;
  std::condition_variable cv;
  bool stop = false;
  int taken = -1;  // the buffer the channel reads, -1 before the first
  bool ended = false;
  int error = 0;
  std::thread threads[kThreads];

  explicit ReadAhead(int file) : fd(file) {}
  ~ReadAhead() {
    {
      std::lock_guard lock(m);
      stop = true;
    }
    cv.notify_all();
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
  }

  void Run(int first_block) {
    for (std::size_t block = static_cast<std::size_t>(first_block);; block += kThreads) {
      Buffer& b = buffers[block % kBuffers];
      {
        std::unique_lock lock(m);
        ++waiting;
        cv.wait(lock, [&] { return stop || b.state == State::Empty; });
        --waiting;
        if (stop) return;
      }
      char* to = b.store.get() + kSpareBefore + kCarry;
      const off_t at = static_cast<off_t>(block * kBufferSize);
      std::size_t got = 0;
      int err = 0;
      while (got < kBufferSize) {
        const ssize_t n = ::pread(fd, to + got, kBufferSize - got, at + static_cast<off_t>(got));
        if (n > 0) {
          got += static_cast<std::size_t>(n);
        } else if (n == 0) {
          break;
        } else if (errno != EINTR) {
          err = errno;
          break;
        }
      }
      const bool last = got < kBufferSize || err != 0;
      // The whole lines after the first line end are classed here, while
      // the text is at hand; the channel reads the line before them.
      const char* const base = b.store.get() + kSpareBefore;
      const void* nl = got ? std::memchr(to, '\n', got) : nullptr;
      std::size_t first = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) + 1 : 0;
      std::size_t after = first;
      const std::uint32_t count = nl ? ClassLinesAny(base, after, kCarry + got, b.lines.get()) : 0;
      {
        std::lock_guard lock(m);
        b.size = got;
        b.error = err;
        b.last = last;
        b.count = count;
        b.first = first;
        b.after = after;
        b.state = State::Full;
      }
      cv.notify_all();
      if (last) return;
    }
  }
};

ZKFL_File_Channel::ZKFL_File_Channel() { m_fileLines = true; }
ZKFL_File_Channel::ZKFL_File_Channel(ZKFL_Channel* parent) : ZKFL_Channel(parent) { m_fileLines = true; }
ZKFL_File_Channel::~ZKFL_File_Channel() { Close(); }

void ZKFL_File_Channel::Close() {
  m_ahead.reset();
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
        keep = len - 16 + static_cast<std::size_t>(32 - __builtin_clz(tail));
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
  if (m_ahead && m_ahead->taken >= 0) {
    // The lines a reading thread classed, from the buffer's first line
    // end on, once the line before them is read.
    ReadAhead::Buffer& b = m_ahead->buffers[m_ahead->taken];
    if (b.count != 0 && m_begin == b.first) {
      m_lineList = b.lines.get();
      m_lineCount = b.count;
      m_begin = b.after;
      b.count = 0;
      return true;
    }
  }
  m_lineList = m_lineStore.get();
  m_lineCount = ClassLinesAny(m_buf, m_begin, m_end, m_lineStore.get());
  return m_lineCount != 0;
}

// The unread rest (less than a piece) moves into the room before the text
// and the file fills the text behind it with one read: false at the end of
// the file.
bool ZKFL_File_Channel::Fill() {
  m_lineNext = m_lineCount = 0;
  if (m_ahead) return FillAhead();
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

// Fill from the reading threads: the next buffer once it is full, with the
// rest carried into its room; the buffer read until now goes back to the
// threads.
bool ZKFL_File_Channel::FillAhead() {
  ReadAhead& a = *m_ahead;
  if (a.error) FileError(a.error, &m_input);
  if (a.ended) {
    m_eof = true;
    return false;
  }
  const int k = a.taken < 0 ? 0 : (a.taken + 1) % ReadAhead::kBuffers;
  ReadAhead::Buffer& b = a.buffers[k];
  // A buffer about to be filled is waited for a moment before sleeping:
  // waking from the condition costs more than the wait.
  for (int spin = 0; spin < 4000 && b.state.load(std::memory_order_acquire) != ReadAhead::State::Full; ++spin)
    Pause();
  {
    std::unique_lock lock(a.m);
    // The threads may wait for buffers this one gave back without waking them.
    if (b.state != ReadAhead::State::Full && a.waiting > 0) a.cv.notify_all();
    a.cv.wait(lock, [&] { return b.state == ReadAhead::State::Full; });
    b.state = ReadAhead::State::Taken;
  }
  // Text read before an error is still read; the error follows it.
  a.error = b.error;
  a.ended = b.last;
  if (b.size == 0) {
    if (a.error) FileError(a.error, &m_input);
    m_eof = true;
    return false;
  }
  char* const to = b.store.get() + kSpareBefore;
  const std::size_t rest = m_end - m_begin;
  std::memcpy(to + kCarry - rest, m_buf + m_begin, rest);
  if (a.taken >= 0) {
    // Waiting threads are woken once half the buffers are empty, so that
    // they fill several at a time.
    bool wake = false;
    {
      std::lock_guard lock(a.m);
      a.buffers[a.taken].state = ReadAhead::State::Empty;
      if (a.waiting > 0) {
        int empty = 0;
        for (const ReadAhead::Buffer& e : a.buffers) empty += e.state == ReadAhead::State::Empty;
        wake = empty >= ReadAhead::kBuffers / 2;
      }
    }
    if (wake) a.cv.notify_all();
  }
  a.taken = k;
  m_buf = to;
  m_lineText = to;
  m_begin = kCarry - rest;
  m_end = kCarry + b.size;
  return true;
}

// Opens the file, with its buffer, or with reading threads for a regular
// file of several buffers.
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
  if (regular && st.st_size > static_cast<off_t>(4 * kBufferSize)) {
    auto ahead = std::make_unique<ReadAhead>(m_fd);
    // The threads take no signals: they stay with the threads that expect them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    bool started = true;
    try {
      for (int i = 0; i < ReadAhead::kThreads; ++i) ahead->threads[i] = std::thread(&ReadAhead::Run, ahead.get(), i);
    } catch (const std::system_error&) {
      // Not all the threads to be had: those started stop, and the file is
      // read here (they read at their places, the file's offset is untouched).
      started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!started) ahead.reset();
    if (ahead) {
      m_ahead = std::move(ahead);
      m_buf = m_ahead->buffers[ReadAhead::kBuffers - 1].store.get() + kSpareBefore;  // empty until the first fill
      m_lineText = m_buf;
      m_begin = m_end = kCarry;
      return;
    }
  }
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
