// Line-oriented text input with its line preprocessor, and the library's
// single route for text output. Every live channel of the process is kept
// in one list in order of construction; output goes to the first that
// accepts it (and to the redirect file when one is set). An included file is
// read by a file channel hung below the file that names it.
//
// Lock order: the process lock is always taken before the channel lock,
// never the other way round.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "zkel_element.h"
#include "zkfl_fileservices.h"
#include "zkst_arg.h"
#include "zkut_workbench.h"

using zkfl_ifdef_fn = long (*)(const ZKST_String& name);
using zkfl_define_fn = void (*)(const ZKST_String& name, const ZKST_String& value);
using zkfl_read_fn = void (*)(const ZKST_String& prompt, ZKST_String& line);
using zkfl_write_fn = void (*)(const ZKST_String& text);

enum zkfl_directive_t {
  ZKFL_ORDINARY = 0,
  ZKFL_IFDEF = 1,
  ZKFL_IFNDEF = 2,
  ZKFL_DEFINE = 3,
  ZKFL_IF_DEFINED = 4,
  ZKFL_IF_NOT_DEFINED = 5,
  ZKFL_ENDIF = 6,
  ZKFL_INCLUDE = 7,
  ZKFL_AT_INCLUDE = 9
};

struct ZKFC_API zkfl_stats_t {
  std::time_t start_time;
  std::clock_t start_clock;
};

class ZKFC_API ZKFL_Channel : public ZKEL_Element, public ZKFL_FileServices {
 public:
  enum : long { VERIFY = 1, NESTING = 2 };
  // Deepest chain of included files; a deeper include is refused.
  static constexpr long kMaxIncludeDepth = 32;

  ~ZKFL_Channel() override;
  ZKFL_Channel(const ZKFL_Channel&) = delete;
  ZKFL_Channel& operator=(const ZKFL_Channel&) = delete;
  // Channels are never cloned.
  ZKEL_Element* Clone() const override { return nullptr; }

  virtual long Allow_output() const { return 0; }
  virtual long Is_tty() const { return 0; }
  virtual long Is_file() const { return 0; }
  virtual long Is_buffer() const { return 0; }
  virtual long Is_gui() const { return 0; }
  virtual void Buffer(const ZKST_String&) {}
  virtual void Set_read(zkfl_read_fn) {}
  virtual void Set_write(zkfl_write_fn) {}
  virtual void Set_error(zkfl_write_fn) {}
  virtual void Input_file(const ZKST_String&) {}
  virtual void Default_file(const ZKST_String&) {}

  // The next line after preprocessing, without trailing white space: 1 with
  // the line, 0 at end of input. An ordinary line already classed in a file
  // channel's buffer is taken here, inline; everything else in ReadOut.
  [[gnu::always_inline]] long Read(const ZKST_String& prompt, ZKST_String& line) {
    std::string_view text;
    if (TakeQuick(text)) [[likely]] {
      line.CopyBytes(text.data(), text.size());
      return 1;
    }
    return ReadOut(prompt, line);
  }
  // Read without the copy: the line as a view that holds until the next
  // read or close of this channel (into the file's buffer, or into a line
  // the channel keeps where the read took the general way).
  [[gnu::always_inline]] long ReadView(const ZKST_String& prompt, std::string_view& text) {
    if (TakeQuick(text)) [[likely]]
      return 1;
    const long got = ReadOut(prompt, m_viewLine);
    text = got ? m_viewLine.View() : std::string_view();
    return got;
  }
  ZKFL_Channel* Current();
  long Line();
  unsigned long Hash();
  ZKST_String& Open_file() { return m_file; }

  void Set_verify() { Set_flag(VERIFY); }
  void Set_noverify() { Clear_flag(VERIFY); }
  long Verify() const { return Flag_is_set(VERIFY); }
  void Set_nesting() { Set_flag(NESTING); }
  void Set_nonesting() { Clear_flag(NESTING); }
  long Allow_nesting() const { return Flag_is_set(NESTING); }
  void Set_ifdef(zkfl_ifdef_fn f) { m_ifdef = f; }
  void Set_define(zkfl_define_fn f) { m_define = f; }
  // The depth of conditional skipping of reads on this channel.
  long SkipDepth() const { return m_def_skip; }

  static void Write(const ZKST_String& text);
  static void Error(const ZKST_String& text);
  static void Printf(const ZKST_String& format, const ZKST_Arg& a1 = ZKST_Arg(), const ZKST_Arg& a2 = ZKST_Arg(),
                     const ZKST_Arg& a3 = ZKST_Arg(), const ZKST_Arg& a4 = ZKST_Arg(), const ZKST_Arg& a5 = ZKST_Arg());
  static void Printf(long number, const ZKST_Arg& a1 = ZKST_Arg(), const ZKST_Arg& a2 = ZKST_Arg(),
                     const ZKST_Arg& a3 = ZKST_Arg(), const ZKST_Arg& a4 = ZKST_Arg(), const ZKST_Arg& a5 = ZKST_Arg());
  static void PrintError(const ZKST_String& format, const ZKST_Arg& a1 = ZKST_Arg(), const ZKST_Arg& a2 = ZKST_Arg(),
                         const ZKST_Arg& a3 = ZKST_Arg(), const ZKST_Arg& a4 = ZKST_Arg(),
                         const ZKST_Arg& a5 = ZKST_Arg());
  static std::FILE* SetDump(std::FILE* stream);
  // Mode: "w" or "a", optionally with "+" and "b".
  static void Redirect(const ZKST_String& name, const char* mode);
  static void Cancel_redirection();
  static long IsChannel();
  static long GetLine(const ZKST_String& prompt, ZKST_String& line);
  static void Lock();
  static void Unlock();
  static long WipInterval();
  static void Spawn(const ZKST_String& command);
  static void StartStats(const ZKST_String& title);
  static void ShowStats(const ZKST_String& title);

 protected:
  explicit ZKFL_Channel(ZKFL_Channel* parent = nullptr);

  virtual long Read_next(const ZKST_String&, ZKST_String&) { return 0; }
  virtual void Write_text(const ZKST_String&) {}
  virtual void Write_error(const ZKST_String&) {}

  void Set_flag(long bits);
  void Clear_flag(long bits);
  long Flag_is_set(long bits) const { return m_flags & bits; }
  zkfl_directive_t ScanDirective(const ZKST_String& line, ZKST_String& name, ZKST_String& value) const;
  // A file error of a run-time error number, signalled with the name.
  [[noreturn]] static void FileError(int error_number, const ZKST_String* name);

  uint32_t m_hash = 0;
  int32_t m_flags = 0;
  int32_t m_line = 0;
  ZKFL_Channel* m_nested = nullptr;
  ZKFL_Channel* m_parent = nullptr;
  zkfl_ifdef_fn m_ifdef = nullptr;
  zkfl_define_fn m_define = nullptr;
  ZKST_String m_file;
  // Set by the file channel (and only by it): Read takes its lines from its
  // buffer through ZKFL_File_Channel::Next, without trailing white space.
  bool m_fileLines = false;
  // A file channel's lines classed and not yet read, m_lineList[m_lineNext,
  // m_lineCount), each its start in m_lineText, its length without trailing
  // white space and whether it may be a directive (kLineMarked).
  static constexpr std::uint32_t kLineStart = (1u << 18) - 1;
  static constexpr unsigned kLineKeptShift = 18;
  static constexpr std::uint32_t kLineKept = 0x3FF;
  static constexpr std::uint32_t kLineMarked = 1u << 28;
  const char* m_lineText = nullptr;
  const std::uint32_t* m_lineList = nullptr;
  std::uint32_t m_lineNext = 0;
  std::uint32_t m_lineCount = 0;

 private:
  // Whether Read may take an ordinary classed line inline: a file channel
  // with no include open, no verify, no skipped block and its progress
  // interval known. Set after each ReadOut, cleared by changes of the flags.
  bool m_quick = false;
  // The quick case of Read: the next ordinary line classed in the buffer,
  // as a view; false, with nothing changed, for the rest.
  [[gnu::always_inline]] bool TakeQuick(std::string_view& text) {
    const std::uint32_t next = m_lineNext;
    if (next != m_lineCount && m_quick && m_line + 1 != m_nextWip && !ZKUT_Workbench::Exists()) [[likely]] {
      const std::uint32_t entry = m_lineList[next];
      if ((entry & kLineMarked) == 0) [[likely]] {
        m_lineNext = next + 1;
        ++m_line;
        text = std::string_view(m_lineText + (entry & kLineStart), (entry >> kLineKeptShift) & kLineKept);
        return true;
      }
    }
    return false;
  }
  long ReadOut(const ZKST_String& prompt, ZKST_String& line);
  void DestroyNested();
  long IncludeDepth() const;
  // The rare parts of Read.
  [[noreturn]] void CancelRead(ZKST_String& line);
  void EchoLine(const ZKST_String& prompt, const ZKST_String& line);
  ZKFL_Channel* OpenInclude(ZKFL_Channel* c, int kind, const ZKST_String& name, ZKST_String& line);
  // Read past its quick case: any channel, an include or a workbench.
  long ReadGeneral(const ZKST_String& prompt, ZKST_String& line);
  // The loop of Read past its quick case.
  long ReadLines(ZKFL_Channel* c, const ZKST_String& prompt, ZKST_String& line, long interval);
  // A line read from c (text its bytes): progress, echo and directives.
  // True when it goes to the caller; false to read on (c may then be an
  // included file).
  bool Take(ZKFL_Channel*& c, const ZKST_String& prompt, ZKST_String& line, std::string_view text, long interval);
  int32_t m_def_skip = 0;
  int32_t m_wipInterval = 0;
  int32_t m_nextWip = 0;
  bool m_wipEnabled = true;  // setting "file_wip_enabled", read when the channel is made
  ZKST_String m_scanName;
  ZKST_String m_scanValue;
  // The line of a ReadView that took the general way.
  ZKST_String m_viewLine;
};

// The print interface of the statement model's dumps.
class ZKFC_API ZKFL_Print {
 public:
  ZKFL_Print() = default;
  ZKFL_Print(const ZKFL_Print&) {}
  ZKFL_Print& operator=(const ZKFL_Print&) { return *this; }
  virtual ~ZKFL_Print() = default;
  virtual void Print(const ZKST_String& text);
};
