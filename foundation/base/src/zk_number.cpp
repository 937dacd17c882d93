/*
 * Holds a number as encoded bytes in a heap buffer of fixed size, with the length in use kept
 * beside it. Conversions, comparison and arithmetic are handed to the zknu and plat::mantle40
 * routines, which write their result and its length straight into a buffer and LengthSlot(). A
 * result starts as a valid zero made by the default constructor and is then overwritten.
 */
#include "zk_number.h"

#include <cstring>

#include "zknu_ops.h"

namespace {
// Each buffer has this size whatever the length in use. Copying can therefore take the whole block
// and never has to reallocate.
constexpr size_t kStorage = 22;
}

zk_number_t::zk_number_t() : m_buffer(new unsigned char[kStorage]) { SetZero(); }

// The delegated constructor has already stored zero, so zero needs no conversion. Delegation also
// means that the destructor frees the buffer if the conversion throws.
zk_number_t::zk_number_t(long value) : zk_number_t() {
  if (value != 0) zknu::FromLong(value, m_buffer, LengthSlot());
}

zk_number_t::zk_number_t(double value) : zk_number_t() { zknu::FromDouble(value, m_buffer, LengthSlot()); }

zk_number_t::zk_number_t(const std::string& text) : zk_number_t() {
  zknu::FromText(text.c_str(), m_buffer, LengthSlot());
}

// A null pointer is read as empty text, since building a std::string from null is undefined.
zk_number_t::zk_number_t(const char* text) : zk_number_t(std::string(text ? text : "")) {}

zk_number_t::zk_number_t(const zk_number_t& other) : m_buffer(new unsigned char[kStorage]), m_length(other.m_length) {
  std::memcpy(m_buffer, other.m_buffer, kStorage);
}

zk_number_t::~zk_number_t() { delete[] m_buffer; }

// Zero is the single byte 0x80 with length 1. The remaining bytes are cleared so that whole-buffer
// copies never read uninitialised memory.
void zk_number_t::SetZero() {
  std::memset(m_buffer, 0, kStorage);
  m_buffer[0] = 0x80;
  m_length = 1;
}

// Both buffers have the same size, so nothing is allocated and assignment cannot fail halfway. The
// self test keeps memcpy from getting overlapping ranges.
zk_number_t& zk_number_t::operator=(const zk_number_t& other) {
  if (this != &other) {
    std::memcpy(m_buffer, other.m_buffer, kStorage);
    m_length = other.m_length;
  }
  return *this;
}

// The conversion happens in a temporary, so if it throws, this number keeps its old value.
zk_number_t& zk_number_t::operator=(long value) { return *this = zk_number_t(value); }

zk_number_t& zk_number_t::operator=(unsigned long value) {
  zk_number_t n;
  if (value != 0) zknu::FromULong(value, n.m_buffer, n.LengthSlot());
  return *this = n;
}

zk_number_t& zk_number_t::operator=(double value) { return *this = zk_number_t(value); }
zk_number_t& zk_number_t::operator=(const std::string& text) { return *this = zk_number_t(text); }

zk_number_t::operator long() const { return zknu::ToLong(m_buffer, Length()); }
zk_number_t::operator unsigned long() const { return zknu::ToULong(m_buffer, Length()); }
zk_number_t::operator double() const { return zknu::ToDouble(m_buffer, Length()); }
zk_number_t::operator std::string() const { return zknu::ToText(m_buffer, Length()); }

int zk_number_t::Cmp(const zk_number_t& o) const { return zknu::Compare(m_buffer, Length(), o.m_buffer, o.Length()); }

// The first form writes into a fresh number and leaves both operands alone. The assigning form
// copies the left operand first, because the result goes into the very buffer that holds it.
#define ZK_NUMBER_OP(Name, Assign, op)                                                                       \
  zk_number_t zk_number_t::Name(const zk_number_t& o) const {                                                \
    zk_number_t r;                                                                                           \
    zknu::Apply(zknu::Op::op, m_buffer, Length(), o.m_buffer, o.Length(), r.m_buffer, r.LengthSlot());       \
    return r;                                                                                                \
  }                                                                                                          \
  zk_number_t& zk_number_t::Assign(const zk_number_t& o) {                                                   \
    const zk_number_t copy(*this);                                                                           \
    zknu::Apply(zknu::Op::op, copy.m_buffer, copy.Length(), o.m_buffer, o.Length(), m_buffer, LengthSlot()); \
    return *this;                                                                                            \
  }
ZK_NUMBER_OP(Add, AddAssign, Add)
ZK_NUMBER_OP(Sub, SubAssign, Sub)
ZK_NUMBER_OP(Mul, MulAssign, Mul)
ZK_NUMBER_OP(Div, DivAssign, Div)
ZK_NUMBER_OP(Mod, ModAssign, Mod)
#undef ZK_NUMBER_OP

zk_number_t& zk_number_t::operator++() {
  // Increments in place: the buffer is both input and output, and the length is updated through
  // the slot.
  zknu::CheckToNumber(plat::mantle40::Inc(m_buffer, LengthSlot()));
  return *this;
}

zk_number_t zk_number_t::operator-() const {
  zk_number_t r;
  zknu::CheckToNumber(plat::mantle40::Neg(m_buffer, Length(), r.m_buffer, r.LengthSlot()));
  return r;
}

zk_number_t zk_number_t::Exp() const {
  zk_number_t r;
  zknu::CheckArithmetic(plat::mantle40::Exp(m_buffer, Length(), r.m_buffer, r.LengthSlot(), 6), false);
  return r;
}

zk_number_t zk_number_t::Ln() const {
  zk_number_t r;
  zknu::CheckArithmetic(plat::mantle40::Ln(m_buffer, Length(), r.m_buffer, r.LengthSlot()), false);
  return r;
}

// This number is passed as the first operand and the base as the second; swapping them would
// change the result.
zk_number_t zk_number_t::Log(const zk_number_t& base) const {
  zk_number_t r;
  zknu::Apply(zknu::Op::Log, m_buffer, Length(), base.m_buffer, base.Length(), r.m_buffer, r.LengthSlot());
  return r;
}
