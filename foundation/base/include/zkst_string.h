// The text type of the foundation family: UTF-8 over std::string, counted in
// characters unless an operation's name ends in "Bytes". It is also a typed
// value of data type 3, and can keep appended text within margins.
#pragma once

#include "zkfc_api.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "zkva_basetype.h"

class ZKST_Arg;
class ZKST_StringPtr;
class ZKME_BlockCache;

// One character: its code point and its bytes, NUL-terminated.
class ZKFC_API ZKST_Char {
 public:
  ZKST_Char() = default;
  explicit ZKST_Char(const char* text);
  explicit ZKST_Char(const unsigned char* text) : ZKST_Char(reinterpret_cast<const char*>(text)) {}
  ZKST_Char& operator=(char c);
  ZKST_Char& operator=(const char* text);
  ZKST_Char& operator=(const unsigned char* text) { return *this = reinterpret_cast<const char*>(text); }
  ZKST_Char(const ZKST_Char&) = default;
  ZKST_Char& operator=(const ZKST_Char&) = default;

  operator const char*() const { return m_bytes; }
  operator const unsigned char*() const { return reinterpret_cast<const unsigned char*>(m_bytes); }
  uint32_t Code() const { return m_code; }
  unsigned ByteLength() const;

  int IsAlphaNumeric() const;
  int IsAlphabetic() const;
  int IsDigit() const;
  int IsGraphic() const;
  int IsLower() const;
  int IsUpper() const;
  int IsPrintable() const;
  int IsPunctuation() const;
  int IsSpace() const;
  int IsASCII() const { return m_code < 128; }
  int IsCTRL() const;
  int IsHexDigit() const;
  int IsSingleByte() const { return ByteLength() <= 1; }
  int IsDoubleByte() const { return ByteLength() > 1; }
  void ToUpper();
  void ToLower();

 private:
  uint32_t m_code = 0;
  char m_bytes[5] = {0, 0, 0, 0, 0};
};

class ZKFC_API ZKST_BufferSize {
 public:
  explicit ZKST_BufferSize(unsigned long bytes) : m_bytes(bytes) {}
  unsigned long Bytes() const { return m_bytes; }

 private:
  unsigned long m_bytes;
};

class ZKFC_API ZKST_String : public ZKVA_BaseType {
 public:
  enum QuoteAction : short { QUOTE_ORDINARY = 0, QUOTE_LITERAL = 1, QUOTE_STRICT = 2 };
  enum EditOperation : long {
    EDIT_COMPRESS_WHITE = 1,
    EDIT_TRIM_TRAILING = 2,
    EDIT_TRIM_LEADING = 4,
    EDIT_UPCASE = 8,
    EDIT_DOWNCASE = 16,
    EDIT_CAPITALIZE = 32,
    EDIT_REMOVE_WHITE = 64
  };

  // Inline, as the destructor: model nodes make and drop several each.
  ZKST_String() : ZKVA_BaseType(ZKVA_STRING) {}
  ZKST_String(const char* text);
  ZKST_String(const std::string& text);
  ZKST_String(std::string&& text);
  explicit ZKST_String(const char16_t* wide);
  explicit ZKST_String(const ZKST_Char& c);
  ZKST_String(char c, unsigned long n);
  ZKST_String(const char* text, unsigned long n_bytes);
  explicit ZKST_String(const ZKST_BufferSize& size);
  ZKST_String(const char* text, const ZKST_BufferSize& size);
  explicit ZKST_String(const unsigned char* text);
  ZKST_String(const ZKST_String& other);
  ZKST_String(ZKST_String&& other) noexcept;
  ~ZKST_String() override {
    delete m_prefix;
    delete m_postfix;
    delete m_endOfLine;
  }

  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  static void* operator new[](std::size_t size) { return ::operator new[](size); }
  static void operator delete[](void* p) { ::operator delete[](p); }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static long CacheSize();
  static void DumpCache();
  static ZKME_BlockCache& Pool();

  // ---- typed value ----
  ZKEL_Element* Clone() const override { return new ZKST_String(*this); }
  long IsMissing() const override;
  long SetMissing() override;
  unsigned long BufferSize() const override { return m_text.capacity(); }
  unsigned long DataSize() const override { return m_text.size(); }
  void Display(ZKST_String& text) override;
  void Validate(const ZKST_String& text) override { Copy(text); }
  unsigned long ExtendBuffer(unsigned long n, long relative) override;
  void* Data() override;
  void Lock() override;
  void Unlock() override;
  long IsLocked() const override { return m_locked; }
  long Int() const override;
  unsigned long UInt() const override;
  short Short() const override;
  unsigned short UShort() const override;
  char Char() const override;
  unsigned char UChar() const override;
  double Float() const override;
  void String(ZKST_String& text) const override { text.Copy(*this); }
  void Date(ZKDT_Date& date) const override;
  using ZKVA_BaseType::Set;
  void Set(const zk_hashid_t* id, const char* format = nullptr) override;
  void Set(const zk_rowid_t* id, const char* format = nullptr) override;
  void Set(const ZKDT_Date& date, const char* format = nullptr) override;
  void Set(const ZKST_String& text, const char* format = nullptr) override;
  void Set(double value, const char* format = nullptr) override;
  void Set(unsigned char value, const char* format = nullptr) override;
  void Set(char value, const char* format = nullptr) override;
  void Set(unsigned short value, const char* format = nullptr) override;
  void Set(short value, const char* format = nullptr) override;
  void Set(unsigned long value, const char* format = nullptr) override;
  void Set(long value, const char* format = nullptr) override;
  long Compare(const ZKVA_BaseType& other) const override;
  virtual unsigned long ExtendString(unsigned long n, long relative);

  // ---- assignment and concatenation ----
  ZKST_String& Copy(const ZKST_String& other);
  ZKST_String& Copy(const std::string& text);
  ZKST_String& Copy(const char* text);
  ZKST_String& Copy(const char* text, unsigned long n);
  ZKST_String& Copy(const char16_t* wide);
  ZKST_String& Copy(char c);
  ZKST_String& Copy(const unsigned char* text) { return Copy(reinterpret_cast<const char*>(text)); }
  // Replaces the text by n_bytes bytes, reusing the buffer (readers' hot path):
  // up to kShortCopy bytes from elsewhere, no longer than the present text, are
  // copied over it here, inline; the rest take CopyBytesSlow.
  [[gnu::always_inline]] ZKST_String& CopyBytes(const char* text, unsigned long n_bytes) {
    char* own = m_text.data();
    const std::size_t size = m_text.size();
    if (m_formatting == 0 && n_bytes <= kShortCopy && n_bytes <= size &&
        (text + n_bytes <= own || text >= own + size)) [[likely]] {
      m_text.erase(n_bytes);  // a cut: n_bytes <= size
      m_locked = 0;
      CopyShort(own, text, n_bytes);
      return *this;
    }
    return CopyBytesSlow(text, n_bytes);
  }
  // Replaces the text by n bytes followed by a zero byte (text[n] == 0), as
  // Copy(text) does: the text ends at its first zero byte. A short text of
  // plain ASCII without a line end is copied without measuring it again.
  ZKST_String& CopyTerminated(const char* text, unsigned long n);
  ZKST_String& operator=(const ZKST_String& other) { return Copy(other); }
  ZKST_String& operator=(ZKST_String&& other) noexcept;
  ZKST_String& operator=(const std::string& text) { return Copy(text); }
  ZKST_String& operator=(const char* text) { return Copy(text); }
  ZKST_String& operator=(const char16_t* wide) { return Copy(wide); }
  ZKST_String& operator=(char c) { return Copy(c); }
  ZKST_String& operator=(const unsigned char* text) { return Copy(text); }
  ZKST_String& operator=(const ZKST_Char& c) { return Copy(static_cast<const char*>(c)); }
  void CopyMarginInfo(const ZKST_String& other);

  ZKST_String& Concatenate(const ZKST_String& other);
  ZKST_String& Concatenate(const char* text);
  ZKST_String& Concatenate(const char* text, unsigned long n);
  ZKST_String& Concatenate(const char16_t* wide);
  ZKST_String& Concatenate(char c);
  ZKST_String& Concatenate(const unsigned char* text) { return Concatenate(reinterpret_cast<const char*>(text)); }
  ZKST_String& operator+=(const ZKST_String& other) { return Concatenate(other); }
  ZKST_String& operator+=(const char* text) { return Concatenate(text); }
  ZKST_String& operator+=(const char16_t* wide) { return Concatenate(wide); }
  ZKST_String& operator+=(char c) { return Concatenate(c); }
  ZKST_String& operator+=(const unsigned char* text) { return Concatenate(text); }
  ZKST_String& operator+=(const std::string& text);

  // ---- access and search ----
  ZKST_Char operator[](long i) const { return GetAt(i); }
  ZKST_Char GetAt(long i) const;
  ZKST_Char GetAt(unsigned long i) const { return GetAt(static_cast<long>(i)); }
  ZKST_Char GetAt(int i) const { return GetAt(static_cast<long>(i)); }
  char GetAtByte(unsigned long offset) const { return offset < m_text.size() ? m_text[offset] : '\0'; }
  long IsNotEmpty() const { return m_text.empty() ? 0 : 1; }
  unsigned long CharCount() const;
  unsigned long ByteCount() const { return m_text.size(); }
  unsigned long CharOffset(unsigned long n_bytes) const;
  unsigned long ByteOffset(unsigned long n_chars) const;
  long Find(char c) const;
  long Find(const char* text) const;
  long FindAtByte(char c) const;
  long FindAtByte(const char* text) const;
  long Compare(const char* text, unsigned long n) const;
  const char* c_str() const { return m_text.c_str(); }
  operator const char*() const { return m_text.c_str(); }
  const std::string& Text() const { return m_text; }
  std::string_view View() const { return m_text; }

  ZKST_String Left(unsigned long n) const;
  ZKST_String Mid(unsigned long start) const;
  ZKST_String Mid(unsigned long start, unsigned long n) const;
  ZKST_String Right(unsigned long n) const;
  ZKST_String LeftBytes(unsigned long n) const;
  ZKST_String MidBytes(unsigned long start) const;
  ZKST_String MidBytes(unsigned long start, unsigned long n) const;
  ZKST_String RightBytes(unsigned long n) const;

  // ---- editing ----
  ZKST_String& UpCase();
  ZKST_String& DownCase();
  ZKST_String& Capitalize() { return ChangeCase(EDIT_CAPITALIZE); }
  ZKST_String& ChangeCase(long how);
  void ToUpper(unsigned long i);
  void ToLower(unsigned long i);
  ZKST_String& TrimLeading();
  ZKST_String& TrimTrailing();
  ZKST_String& Edit(long operations);
  ZKST_String& Replace(char from, char to);
  ZKST_String& ReplaceNonPrintable(char with);
  ZKST_String& ReplaceWhite(char with);
  ZKST_String& CompressWhite();
  ZKST_String& RemoveWhite();
  ZKST_String& Quote(char quote);
  ZKST_String& InsertCR();
  ZKST_String& NewLine(long crlf = 0);

  // ---- message texts ----
  long LoadMessage(unsigned long number);
  long LoadStringA(unsigned long number) { return LoadMessage(number); }
  ZKST_String& Format(unsigned long number);
  ZKST_String& Format(unsigned long number, const ZKST_Arg& a1);
  ZKST_String& Format(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2);
  ZKST_String& Format(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3);
  ZKST_String& Format(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                      const ZKST_Arg& a4);
  ZKST_String& Format(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                      const ZKST_Arg& a4, const ZKST_Arg& a5);
  ZKST_String& Format(const ZKST_String& format);
  ZKST_String& Format(const ZKST_String& format, const ZKST_Arg& a1);
  ZKST_String& Format(const ZKST_String& format, const ZKST_Arg& a1, const ZKST_Arg& a2);
  ZKST_String& Format(const ZKST_String& format, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3);
  ZKST_String& Format(const ZKST_String& format, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                      const ZKST_Arg& a4);
  ZKST_String& Format(const ZKST_String& format, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                      const ZKST_Arg& a4, const ZKST_Arg& a5);
  // Replaces "%1" to "%5" of format by the inserts; "%%" and every other
  // "%" stay as written. A reference to an insert beyond count stays as
  // written and signals 7088.
  ZKST_String& FormatInserts(std::string_view format, const std::string_view* inserts, int count);

  // ---- string cipher ----
  // DES-CBC keyed by a name, as upper-case hexadecimal of "%d!" (the text's
  // byte length), "%d!" (that length rounded up to 8) and the cipher bytes of
  // the text padded with blanks. This string receives the result.
  ZKST_String& Encrypt(const ZKST_String& key_name, const ZKST_String& text);
  // The text back: its bytes up to the first zero byte. A damaged text
  // raises ZKEX_Exception 7045; one made with another key 7046 when its
  // padding does not decipher to blanks (a text whose length is a multiple
  // of 8 has no padding, so the key cannot be checked). The message is signalled and
  // this string is then left unchanged.
  ZKST_String& Decrypt(const ZKST_String& key_name, const ZKST_String& encrypted);

  // ---- margins ----
  long EnableFormatting(long reformat = 0);
  long DisableFormatting();
  long IsFormatting() const { return m_formatting; }
  long EnableAddCR();
  long DisableAddCR();
  long IsAddingCR() const { return m_addCR; }
  unsigned long LeftMargin(long value);
  unsigned long IncrLeftMargin(unsigned long n) { return LeftMargin(static_cast<long>(m_leftMargin + n)); }
  unsigned long DecrLeftMargin(unsigned long n);
  unsigned long RightMargin(long value);
  unsigned long IncrRightMargin(unsigned long n);
  unsigned long DecrRightMargin(unsigned long n);
  unsigned long MinimumWidth(unsigned long value);
  unsigned long RightMarginIncrement(unsigned long value);
  void Prefix(const ZKST_String& prefix);
  void Postfix(const ZKST_String& postfix);
  unsigned long RestoreOriginalRightMargin();
  unsigned long LeftMargin() const { return m_leftMargin; }
  unsigned long RightMargin() const { return m_rightMargin; }
  unsigned long SpecifiedRightMargin() const { return m_specifiedRightMargin; }
  unsigned long MinimumWidth() const { return m_minimumWidth; }
  unsigned long RightMarginIncrement() const { return m_increment; }
  unsigned long LineLength() const { return m_lineLength; }
  const ZKST_String* Prefix() const { return m_prefix; }
  const ZKST_String* Postfix() const { return m_postfix; }
  short SingleQuoteAction() const { return m_singleQuote; }
  short DoubleQuoteAction() const { return m_doubleQuote; }
  short SingleQuoteAction(short action) { return m_singleQuote = action; }
  short DoubleQuoteAction(short action) { return m_doubleQuote = action; }

  // ---- other ----
  void CheckCharCount(unsigned long limit) const;
  uint32_t ComputeHash() const { return ComputeHash(m_text); }
  static uint32_t ComputeHash(std::string_view text);
  long NextToken(const char* delimiters, ZKST_StringPtr& at, ZKST_String& out) const;

  // The line formatter: text formatted from start_column with this string's
  // margins; answers the number of line ends written.
  unsigned long FormatWithinMargins(std::string_view text, unsigned long start_column, std::string& out);

 private:
  friend class ZKST_StringPtr;
  void InitDefaults();
  void AssignRaw(std::string&& text);
  ZKST_String& CopyBytesSlow(const char* text, unsigned long n_bytes);
  static constexpr std::size_t kShortCopy = 128;
  // W bytes in moves of at most 16 (a wider fixed-size memcpy may be expanded
  // to a string instruction, slow to start).
  template <std::size_t W>
  [[gnu::always_inline]] static void Move(char* to, const char* from) {
    if constexpr (W <= 16) {
      std::memcpy(to, from, W);
    } else {
      Move<16>(to, from);
      Move<W - 16>(to + 16, from + 16);
    }
  }
  // Copies n <= kShortCopy bytes between buffers that do not overlap, by two
  // fixed-size moves that overlap in the middle: no loop, no library call.
  [[gnu::always_inline]] static void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
      if (n <= 32) {
        Move<16>(to, from);
        Move<16>(to + n - 16, from + n - 16);
      } else if (n <= 64) {
        Move<32>(to, from);
        Move<32>(to + n - 32, from + n - 32);
      } else {
        Move<64>(to, from);
        Move<64>(to + n - 64, from + n - 64);
      }
    } else if (n >= 8) {
      Move<8>(to, from);
      Move<8>(to + n - 8, from + n - 8);
    } else if (n >= 4) {
      Move<4>(to, from);
      Move<4>(to + n - 4, from + n - 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  void AppendRaw(std::string_view text);
  void SetLineLength() { m_lineLength = CurrentLineLength(); }
  unsigned long CurrentLineLength() const;
  const std::string& EndOfLine();
  void DiscardEndOfLine();
  template <class F>
  void EditWhite(F&& keep_or_replace);
  template <class T>
  void SetPrintf(const char* format, T value);

  std::string m_text;
  int32_t m_addCR = 0;
  int32_t m_formatting = 0;
  int32_t m_locked = 0;
  uint32_t m_leftMargin = 0;
  uint32_t m_rightMargin = 76;
  uint32_t m_specifiedRightMargin = 76;
  uint32_t m_minimumWidth = 10;
  uint32_t m_increment = 20;
  uint32_t m_lineLength = 0;
  ZKST_String* m_prefix = nullptr;
  ZKST_String* m_postfix = nullptr;
  std::string* m_endOfLine = nullptr;
  short m_singleQuote = QUOTE_LITERAL;
  short m_doubleQuote = QUOTE_STRICT;
};

ZKFC_API ZKST_String operator+(const ZKST_String& a, const ZKST_String& b);
ZKFC_API ZKST_String operator+(const ZKST_String& a, const char* b);
ZKFC_API ZKST_String operator+(const ZKST_String& a, char b);
