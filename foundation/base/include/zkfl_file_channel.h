// A channel on a text file, opened by its first read. Lines arrive in pieces
// of at most 1023 bytes (never splitting a character).
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "zkfl_channel.h"

class ZKFC_API ZKFL_File_Channel final : public ZKFL_Channel {
 public:
  static constexpr unsigned long kPiece = 1023;
  // The file is read in blocks of this many bytes.
  static constexpr std::size_t kBufferSize = 128 * 1024;

  ZKFL_File_Channel();
  explicit ZKFL_File_Channel(ZKFL_Channel* parent);
  ~ZKFL_File_Channel() override;
  long Is_file() const override { return 1; }
  void Input_file(const ZKST_String& name) override { m_input = name; }
  void Default_file(const ZKST_String& name) override { m_default = name; }
  void Close();
  // Whether the buffer is classed with 32-byte vectors (only where the
  // processor has them): set to false, the 16-byte form every processor
  // runs; answers the setting before.
  static bool WideClasses(bool on);

  // The next line (or piece) without trailing white space, as a view into
  // the read buffer that holds until the next read or Close: false at the
  // end.
  bool Next(std::string_view& text) {
    bool plain;
    return NextBuffered(text, plain) || NextSlow(text);
  }
  // Next for the lines already buffered: those are classed a buffer at a
  // time (Classify: their ends, trailing white space and first bytes) and
  // each read takes the next of them. plain tells that the line cannot be a
  // directive (its first byte after white space is neither '#' nor '@');
  // false says only that it may be one. False, with nothing changed, where
  // NextSlow is needed (opening, refilling, long lines, the last bytes of
  // the buffer).
  [[gnu::always_inline]] bool NextBuffered(std::string_view& text, bool& plain) {
    std::uint32_t next = m_lineNext;
    if (next == m_lineCount) [[unlikely]] {
      if (!Classify()) return false;
      next = 0;
    }
    const std::uint32_t line = m_lineList[next];
    m_lineNext = next + 1;
    text = std::string_view(m_buf + (line & kLineStart), (line >> kLineKeptShift) & kLineKept);
    plain = (line & kLineMarked) == 0;
    return true;
  }

 protected:
  long Read_next(const ZKST_String& prompt, ZKST_String& line) override;

 private:
  // The unread rest of a buffer (less than a piece) is carried into the
  // room before the next one's text.
  static constexpr std::size_t kCarry = kPiece + 1;
  static_assert(kCarry + kBufferSize <= kLineStart + 1 && kPiece <= kLineKept);
  // Lines classed at most at a time.
  static constexpr std::uint32_t kBatch = 4096;
  bool NextSlow(std::string_view& text);
  bool Fill();
  // Classes the whole lines buffered from m_begin (up to kBatch, stopping
  // before a line longer than a piece), or takes those a reading thread
  // classed: false when there is none.
  bool Classify();
  // The whole lines of buf from begin (moved past them) up to end into
  // lines, at most kBatch: their number. Any picks the vectors.
  template <class Isa>
  static std::uint32_t ClassLines(const char* buf, std::size_t& begin, std::size_t end, std::uint32_t* lines);
  static std::uint32_t ClassLinesWide(const char* buf, std::size_t& begin, std::size_t end, std::uint32_t* lines);
  static std::uint32_t ClassLinesAny(const char* buf, std::size_t& begin, std::size_t end, std::uint32_t* lines);

  ZKST_String m_input;
  ZKST_String m_default;
  int m_fd = -1;
  bool m_closed = false;
  bool m_eof = false;
  // A buffer: spare bytes, the room for a carried rest, the text, spare
  // bytes; m_buf is its start past the first spare bytes.
  static constexpr std::size_t kSpareBefore = 16, kSpareBehind = 64;
  static constexpr std::size_t kStoreSize = kSpareBefore + kCarry + kBufferSize + kSpareBehind;
  std::unique_ptr<char[]> m_store;
  char* m_buf = nullptr;
  // The room for text in m_store (kBufferSize, or less for a small file).
  std::size_t m_room = kBufferSize;
  void Open();
  // The buffered text is [m_begin, m_end) past the classed lines
  // m_lineList[m_lineNext, m_lineCount).
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  std::unique_ptr<std::uint32_t[]> m_lineStore;
};
