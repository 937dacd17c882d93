// A list of job destinations: a variant carrying a one-dimensional array of
// two variants: the destination type (16-bit) and a variant carrying a
// one-dimensional array of wide destination names.
#pragma once

#include "yuq/yuq_api.h"

#include <string>
#include <vector>

#include "plat/ole/variant.h"

class YUQ_API YuqDestinationUnpacker {
 public:
  // More names than this make the list unreadable.
  static constexpr ULONG kMaxDestinations = 65536;

  YuqDestinationUnpacker() = default;
  explicit YuqDestinationUnpacker(const VARIANT& list);

  // Takes the list over: its arrays are destroyed after reading, and the
  // caller lets the variant go without clearing it. A list of another shape
  // leaves type 0 and no names.
  void Init(const VARIANT& list);

  short GetType() const { return m_type; }
  unsigned int GetNumDestinations() const { return unsigned(m_names.size()); }
  // Empty text for an index at or beyond GetNumDestinations.
  std::string GetDestinationAt(unsigned int index) const;

 private:
  short m_type = 0;
  std::vector<std::string> m_names;
};
