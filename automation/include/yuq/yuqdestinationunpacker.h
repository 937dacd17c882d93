// A list of job destinations: a variant carrying a one-dimensional array of
// two variants: the destination type (16-bit) and a variant carrying a
// one-dimensional array of wide destination names.
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/variant.h"
#include "plat/ui/collections.h"
#include "plat/ui/cstring.h"

class YUQ_API YuqDestinationUnpacker {
 public:
  // A name array of more elements than this is not read.
  static constexpr ULONG kMaxDestinations = 65536;

  YuqDestinationUnpacker() = default;
  explicit YuqDestinationUnpacker(const VARIANT& list);

  // Takes the list over: its array is destroyed after reading, and the
  // caller lets the variant go without clearing it. Type and names are read
  // on their own: a type that cannot be read stays 0, a name array that
  // cannot be read gives no names, a name that cannot be read is skipped.
  void Init(const VARIANT& list);

  short GetType() const { return m_type; }
  unsigned int GetNumDestinations() const { return unsigned(m_names.GetSize()); }
  // Empty text for an index at or beyond GetNumDestinations.
  CString GetDestinationAt(unsigned int index) const;

 private:
  short m_type = 0;
  CStringArray m_names;
};
