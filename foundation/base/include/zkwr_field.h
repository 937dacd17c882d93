// The fields of a report style: where a value goes on a line (column,
// width, justification), on which line it starts, and how it becomes text.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkdt_date.h"
#include "zkst_string.h"

// Describes the fields of a report line: position, width and justification are kept in a common
// base, the value in a class for each kind. A value goes in through an overload of Set and comes
// out as text through String, and the formatted text is then stored back in the field. The base
// declares the virtual overloads of both, so callers can work through a ZKWR_Field reference while
// a kind overrides those that suit it. Date fields read the clock when they are constructed, so a
// replacement clock has to be set before they are made.
enum zkwr_field_type_t : long {
  ZKWR_INT = 1,
  ZKWR_UNS = 2,
  ZKWR_FLOAT = 3,
  ZKWR_STRING = 4,
  ZKWR_EXTERNAL_STRING = 5,
  ZKWR_DATE = 6,
  ZKWR_CURDATE = 7,
  ZKWR_PAGENUMBER = 8,
  ZKWR_REPEATING = 9,
  ZKWR_VERSION = 10,
  ZKWR_SECTION = 11
};

enum zkwr_field_just_t : long { ZKWR_JUST_NONE = 0, ZKWR_LEFT = 1, ZKWR_CENTRE = 2, ZKWR_RIGHT = 3 };

// Separate bits that can be combined in one long: 17 is ZKWR_UNDERSCORE with ZKWR_SILENT.
enum zkwr_field_attr_t : long { ZKWR_UNDERSCORE = 1, ZKWR_STICKY_SPACE = 8, ZKWR_SILENT = 16 };

using zkwr_field_name_t = long;

// The clock of the date fields (the current time by default); tests fix it.
using zkwr_clock_fn = ZKDT_Date (*)();
// Fields that already exist keep the date they were constructed with.
ZKFC_API void zkwr_set_clock(zkwr_clock_fn clock);
ZKFC_API ZKDT_Date zkwr_now();

class ZKFC_API ZKWR_Field {
 public:
  // Virtual because a style deletes its fields through pointers to this base.
  virtual ~ZKWR_Field() = default;

  // The page number field's text for a page.
  virtual ZKST_String String(long page, long contents) const;
  virtual ZKST_String String() const;
  virtual void Set(long level, const ZKST_String& title);
  virtual void Set(const ZKDT_Date& date);
  virtual void Set(const ZKST_String& text);
  virtual void Set(double value);
  virtual void Set(unsigned long value);
  virtual void Set(long value);
  virtual ZKST_String Title() const;
  virtual long Level() const;
  // Settles an ambiguity: an int converts equally well to long, unsigned long and double, so
  // Set(5) would not compile without it.
  void Set(int value) { Set(static_cast<long>(value)); }
  // Forwards to a virtual overload, so the text reaches the override of the actual kind. A kind
  // that declares its own Set needs the using line for ZKWR_Field::Set, or this overload and the
  // one for int would be hidden in it.
  void Set(const char* text) { Set(ZKST_String(text)); }

  zkwr_field_name_t Name() const { return m_name; }
  long Flags() const { return m_attributes; }
  // Replaces all the bits; to add one, pass Flags() combined with it.
  long Flags(long value) { return m_attributes = value; }
  // This and the next two answer the bit itself, not 1: a set Sticky_space gives 8 and Silent 16,
  // so test for nonzero.
  long Underscore() const { return m_attributes & ZKWR_UNDERSCORE; }
  long Sticky_space() const { return m_attributes & ZKWR_STICKY_SPACE; }
  long Silent() const { return m_attributes & ZKWR_SILENT; }
  zkwr_field_type_t Type() const { return m_type; }
  // Changes the tag alone; the class of the object, and with it the behaviour of Set and String,
  // stays as constructed.
  zkwr_field_type_t Type(zkwr_field_type_t value) { return m_type = value; }
  long Formatted_lines() const { return m_formatted_lines; }
  long Formatted_lines(long value) { return m_formatted_lines = static_cast<int32_t>(value); }
  long Inc_formatted_lines() { return ++m_formatted_lines; }
  long Column() const { return m_column; }
  // Like the setters for width, line and indent, this narrows to 32 bits, makes no check against
  // the page and answers the stored value.
  long Column(long value) { return m_column = static_cast<int32_t>(value); }
  long Width() const { return m_width; }
  long Width(long value) { return m_width = static_cast<int32_t>(value); }
  long Line() const { return m_line; }
  long Line(long value) { return m_line = static_cast<int32_t>(value); }
  long Indent() const { return m_indent; }
  long Indent(long value) { return m_indent = static_cast<int32_t>(value); }
  long Fillchar() const { return m_fillchar; }
  long Fillchar(long value) { return m_fillchar = static_cast<int32_t>(value); }
  zkwr_field_just_t Data_just() const { return m_data_just; }
  zkwr_field_just_t Column_just() const { return m_column_just; }
  const ZKST_String& Formatted() const { return m_formatted; }
  const ZKST_String& Formatted(const ZKST_String& text) {
    m_formatted = text;
    return text;
  }
  // The formatted text, moved in (the writer's formatting step).
  void Formatted(std::string&& text) { m_formatted = std::move(text); }
  // Has no effect: the text stays readable through Formatted() until it is replaced or the field
  // is destroyed.
  void Free_formatted() {}

 protected:
  // Protected, so a field is always created as one of the kinds, which passes its own type as the
  // last argument.
  ZKWR_Field(zkwr_field_name_t name, long line, long column, long width, long indent, long fillchar,
             zkwr_field_just_t data_just, zkwr_field_just_t column_just, long attributes, zkwr_field_type_t type);
  // Copying through the base is closed to callers, since it would carry over the layout but not
  // the value held by the derived class. The kinds make their own copying public.
  ZKWR_Field(const ZKWR_Field&) = default;
  ZKWR_Field& operator=(const ZKWR_Field&) = default;

  zkwr_field_name_t m_name;
  long m_attributes;
  zkwr_field_type_t m_type;
  int32_t m_formatted_lines = 0;
  int32_t m_column;
  int32_t m_width;
  int32_t m_line;
  int32_t m_indent;
  int32_t m_fillchar;
  zkwr_field_just_t m_data_just;
  zkwr_field_just_t m_column_just;
  ZKST_String m_formatted;
  ZKST_String m_value;  // the base value: always empty
};

// The public constructor of every kind: the base's arguments less the kind.
#define ZKWR_FIELD_CTOR(Class, kind)                                                                         \
  Class(zkwr_field_name_t name, long line, long column, long width, long indent, long fillchar,              \
        zkwr_field_just_t data_just, zkwr_field_just_t column_just, long attributes)                         \
      : ZKWR_Field(name, line, column, width, indent, fillchar, data_just, column_just, attributes, kind) {} \
  Class(const Class&) = default;                                                                             \
  Class& operator=(const Class&) = default;

class ZKFC_API ZKWR_Int : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_Int, ZKWR_INT)
  using ZKWR_Field::Set;
  ZKST_String String() const override;
  // Drops the fraction: 2.9 gives 2 and -2.9 gives -2. The result must fit in 32 bits, because the
  // conversion is undefined beyond that.
  void Set(double value) override { m_int = static_cast<int32_t>(value); }
  // Keeps the low 32 bits, so 4294967295 is stored as -1.
  void Set(unsigned long value) override { m_int = static_cast<int32_t>(value); }
  void Set(long value) override { m_int = static_cast<int32_t>(value); }
  using ZKWR_Field::String;

 private:
  int32_t m_int = 0;
};

class ZKFC_API ZKWR_Uns : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_Uns, ZKWR_UNS)
  using ZKWR_Field::Set;
  using ZKWR_Field::String;
  ZKST_String String() const override;
  // The step through int64_t is needed for negative values, whose direct conversion to an unsigned
  // type is undefined: -1.0 becomes -1 and then 4294967295.
  void Set(double value) override { m_uns = static_cast<uint32_t>(static_cast<int64_t>(value)); }
  void Set(unsigned long value) override { m_uns = static_cast<uint32_t>(value); }
  void Set(long value) override { m_uns = static_cast<uint32_t>(value); }

 private:
  uint32_t m_uns = 0;
};

class ZKFC_API ZKWR_Float : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_Float, ZKWR_FLOAT)
  using ZKWR_Field::Set;
  using ZKWR_Field::String;
  ZKST_String String() const override;
  void Set(double value) override { m_float = value; }
  // Exact up to 2 to the power 53; above it, integers may be rounded, as 9007199254740993 is to
  // 9007199254740992.
  void Set(unsigned long value) override { m_float = static_cast<double>(value); }
  void Set(long value) override { m_float = static_cast<double>(value); }

 private:
  double m_float = 0;
};

class ZKFC_API ZKWR_String : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_String, ZKWR_STRING)
  using ZKWR_Field::Set;
  using ZKWR_Field::String;
  ZKST_String String() const override { return m_string; }
  void Set(const ZKST_String& text) override { m_string = text; }
  // The only state is a string, so a number becomes text here and String() merely returns it.
  void Set(double value) override;
  void Set(unsigned long value) override;
  void Set(long value) override;

 private:
  ZKST_String m_string;
};

// Keeps a text, but reads an integer as a message number, not as a value to print. As Set(int)
// forwards to the long overload, a plain literal such as Set(12) also asks for message 12.
class ZKFC_API ZKWR_External_string : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_External_string, ZKWR_EXTERNAL_STRING)
  using ZKWR_Field::Set;
  using ZKWR_Field::String;
  ZKST_String String() const override { return m_string; }
  void Set(const ZKST_String& text) override { m_string = text; }
  // A message number: its text.
  void Set(long number) override;

 private:
  ZKST_String m_string;
};

class ZKFC_API ZKWR_Date : public ZKWR_Field {
 public:
  // Written out because the macro for the other kinds initialises the base alone, while m_date has
  // to start from the clock.
  ZKWR_Date(zkwr_field_name_t name, long line, long column, long width, long indent, long fillchar,
            zkwr_field_just_t data_just, zkwr_field_just_t column_just, long attributes)
      : ZKWR_Field(name, line, column, width, indent, fillchar, data_just, column_just, attributes, ZKWR_DATE),
        m_date(zkwr_now()) {}
  ZKWR_Date(const ZKWR_Date&) = default;
  ZKWR_Date& operator=(const ZKWR_Date&) = default;
  using ZKWR_Field::Set;
  using ZKWR_Field::String;
  ZKST_String String() const override;
  void Set(const ZKDT_Date& date) override {
    if (&date != &m_date) m_date = date;
  }

 private:
  ZKDT_Date m_date;
};

class ZKFC_API ZKWR_Curdate : public ZKWR_Field {
 public:
  // The date is taken once, here. The class overrides no Set, so the field keeps the time of its
  // construction, not that of printing.
  ZKWR_Curdate(zkwr_field_name_t name, long line, long column, long width, long indent, long fillchar,
               zkwr_field_just_t data_just, zkwr_field_just_t column_just, long attributes)
      : ZKWR_Field(name, line, column, width, indent, fillchar, data_just, column_just, attributes, ZKWR_CURDATE),
        m_date(zkwr_now()) {}
  ZKWR_Curdate(const ZKWR_Curdate&) = default;
  ZKWR_Curdate& operator=(const ZKWR_Curdate&) = default;
  using ZKWR_Field::String;
  ZKST_String String() const override;

 private:
  ZKDT_Date m_date;
};

// Stores no page number: the page is passed to String on each call, so one field serves the whole
// report.
class ZKFC_API ZKWR_Pagenumber : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_Pagenumber, ZKWR_PAGENUMBER)
  // Message 7820 with the page number, in roman numerals on contents pages 1 to 20.
  ZKST_String String(long page, long contents) const override;
  using ZKWR_Field::String;
};

class ZKFC_API ZKWR_Repeating : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_Repeating, ZKWR_REPEATING)
  using ZKWR_Field::Set;
  using ZKWR_Field::String;
  // The text is built when the pattern is set, so give the field its width first; changing the
  // width later does not alter the text.
  ZKST_String String() const override { return m_string; }
  // The pattern repeated over the width, appended to the value.
  void Set(const ZKST_String& pattern) override;

 private:
  ZKST_String m_string;
};

// Stores text as ZKWR_String does, but without overloads for numbers: those calls go to the base.
class ZKFC_API ZKWR_Version : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_Version, ZKWR_VERSION)
  using ZKWR_Field::Set;
  using ZKWR_Field::String;
  ZKST_String String() const override { return m_string; }
  void Set(const ZKST_String& text) override { m_string = text; }

 private:
  ZKST_String m_string;
};

class ZKFC_API ZKWR_Section : public ZKWR_Field {
 public:
  ZKWR_FIELD_CTOR(ZKWR_Section, ZKWR_SECTION)
  using ZKWR_Field::Set;
  // Sets both parts, while each overload with one argument changes one and keeps the other: a
  // number is the level, a text the title. After Set(2, "Scope"), Set(3) leaves the title "Scope"
  // at level 3.
  void Set(long level, const ZKST_String& title) override {
    m_level = static_cast<int32_t>(level);
    m_title = title;
  }
  void Set(const ZKST_String& title) override { m_title = title; }
  void Set(double value) override { m_level = static_cast<int32_t>(value); }
  void Set(unsigned long value) override { m_level = static_cast<int32_t>(value); }
  void Set(long value) override { m_level = static_cast<int32_t>(value); }
  ZKST_String Title() const override { return m_title; }
  long Level() const override { return m_level; }

 private:
  int32_t m_level = 0;
  ZKST_String m_title;
};

#undef ZKWR_FIELD_CTOR
