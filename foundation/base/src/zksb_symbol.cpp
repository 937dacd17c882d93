#include "zksb_symbol.h"

#include <algorithm>
#include <sys/mman.h>

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {
std::atomic<uint64_t> g_generations{0};

// Arrays of 2 MiB and more are mapped on their own and asked to be backed by
// large pages: a large table's random reads then miss the address cache far
// less, and its first touch takes a fault per 2 MiB instead of per 4 KiB.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::align_val_t kLine{64};

std::size_t Mapped_size(std::size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

void* Zeroed(std::size_t bytes) {
  if (bytes < kLargePage) {
    void* p = std::calloc(1, bytes);
    if (!p) throw std::bad_alloc();
    return p;
  }
  const std::size_t length = Mapped_size(bytes);
  void* m = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  char* raw = static_cast<char*>(m);
  char* p = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kLargePage - 1) & ~(kLargePage - 1));
  if (p > raw) munmap(raw, static_cast<std::size_t>(p - raw));
  if (raw + kLargePage > p) munmap(p + length, static_cast<std::size_t>(raw + kLargePage - p));
  madvise(p, length, MADV_HUGEPAGE);  // only advice: small pages do as well
  return p;
}

void Release(void* p, std::size_t bytes) {
  if (!p) return;
  if (bytes < kLargePage)
    std::free(p);
  else
    munmap(p, Mapped_size(bytes));
}

// Large element blocks a table gives back are kept for the next table, up to
// kSpareBlocks of them: a block's elements are all made again before use, so
// its pages need no zeroing, and the kernel is told it may take them back
// (their contents lost) if memory runs short.
constexpr int kSpareBlocks = 16;
std::mutex g_spare_lock;
void* g_spare[kSpareBlocks];
int g_spares = 0;

void* Block_memory(std::size_t bytes) {
  {
    std::lock_guard<std::mutex> hold(g_spare_lock);
    if (g_spares > 0) return g_spare[--g_spares];
  }
  return Zeroed(bytes);
}

void Block_release(void* p, std::size_t bytes) {
  if (madvise(p, Mapped_size(bytes), MADV_FREE) == 0) {
    std::lock_guard<std::mutex> hold(g_spare_lock);
    if (g_spares < kSpareBlocks) {
      g_spare[g_spares++] = p;
      return;
    }
  }
  Release(p, bytes);
}
}  // namespace

static_assert(sizeof(ZKSB_Element_c) % 64 == 0, "elements of a block each start on a cache line");

uint64_t ZKSB_Symbol::Fresh_generation() { return ++g_generations; }

void ZKSB_Symbol::Changed() {
  m_generation = ++g_generations;
  for (uint64_t& g : m_key_generations) g = m_generation;
}

void ZKSB_Symbol::Changed(uint32_t key1) {
  m_generation = ++g_generations;
  m_key_generations[key1 % kKeySlots] = m_generation;
}

ZKSB_Element_c& ZKSB_Element_c::operator=(const ZKSB_Element_c& o) {
  if (&o == this) return *this;
  m_key1 = o.m_key1;
  m_key2 = o.m_key2;
  m_hash = o.m_hash;
  m_name.Copy(o.m_name.Text());
  m_data = o.m_data;
  m_data2 = o.m_data2;
  m_valid = o.m_valid;
  m_next = o.m_next;
  return *this;
}

ZKSB_Symbol::ZKSB_Symbol(const ZKST_String& name, long buckets) : m_name(name.Text()) {
  m_buckets = buckets > 0 ? buckets : 200;
  // The index starts at twice the bucket count (a table is given about as
  // many buckets as it expects entries), zeroed pages that cost nothing until
  // they are used.
  Index_allocate(std::clamp(static_cast<int>(std::bit_width(static_cast<unsigned long>(m_buckets))) + 1, 4, 24));
  m_initialised = 1;
  Changed();
}

ZKSB_Symbol::~ZKSB_Symbol() {
  if (m_initialised) {
    for (uint32_t id = 0; id < m_made; ++id) Element(id)->~ZKSB_Element_c();
    for (uint32_t b = 0; b < m_blocks.size(); ++b)
      if (b < kFirstLarge)
        ::operator delete(static_cast<void*>(m_blocks[b]), kLine);
      else
        Block_release(m_blocks[b], sizeof(ZKSB_Element_c) << kLargeBits);
    m_blocks.clear();
    Release(m_index, Index_bytes());
    m_index = nullptr;
    Release(m_table, Table_bytes());
    m_table = nullptr;
    m_initialised = 0;
  }
}

ZKSB_Element_c* ZKSB_Symbol::New_element() {
  ZKSB_Element_c* e = m_free;
  if (e) {
    m_free = e->m_next;
  } else {
    const uint32_t id = m_made;
    if (id == UINT32_MAX) throw std::bad_alloc();
    uint32_t offset;
    const uint32_t b = Block_of(id, &offset);
    if (b == m_blocks.size()) {
      if (b < kFirstLarge) {
        const uint32_t size = b < kBlockBits - 3 ? kFirstBlock << b : 1u << kBlockBits;
        m_blocks.push_back(static_cast<ZKSB_Element_c*>(::operator new(sizeof(ZKSB_Element_c) * size, kLine)));
      } else {
        m_blocks.push_back(static_cast<ZKSB_Element_c*>(Block_memory(sizeof(ZKSB_Element_c) << kLargeBits)));
      }
    }
    e = new (m_blocks[b] + offset) ZKSB_Element_c;
    e->m_id = id;
    ++m_made;
  }
  e->m_next = nullptr;
  return e;
}

// The element keeps its name's storage for the insert that takes it again.
void ZKSB_Symbol::Free_element(ZKSB_Element_c* e) {
  e->m_valid = 0;
  e->m_next = m_free;
  m_free = e;
}

void ZKSB_Symbol::Index_allocate(int bits) {
  m_index = static_cast<Slot*>(Zeroed(sizeof(Slot) << bits));
  m_index_mask = (1u << bits) - 1;
  m_index_shift = 32 - bits;
  m_index_used = 0;
}

void ZKSB_Symbol::Index_grow() {
  Slot* old = m_index;
  const uint32_t size = m_index_mask + 1;
  const uint32_t used = m_index_used;
  const std::size_t bytes = Index_bytes();
  Index_allocate(32 - m_index_shift + 1);
  for (uint32_t i = 0; i < size; ++i) {
    if (!old[i].id) continue;
    uint32_t at = Home(old[i].hash);
    while (m_index[at].id) at = (at + 1) & m_index_mask;
    m_index[at] = old[i];
  }
  m_index_used = used;
  Release(old, bytes);
}

// Adds the new element under its hash, unless an entry of the same keys and
// name is there already: then the new one takes its slot only when it comes
// first in their chain (first < 0: a pending element, whose place is known
// once the chains are made).
void ZKSB_Symbol::Index_add(uint32_t hash, uint32_t id, int first) {
  if ((m_index_used + 1) * 2 > m_index_mask + 1) Index_grow();
  const ZKSB_Element_c* e = Element(id);
  uint32_t at = Home(hash);
  for (; m_index[at].id; at = (at + 1) & m_index_mask) {
    if (m_index[at].hash != hash || !Same(Element(m_index[at].id - 1), e->m_key1, e->m_key2, e->m_name.View())) continue;
    if (first < 0) {
      Link_pending();
      first = m_table[Bucket_of(e)].head == e;
    }
    if (first) m_index[at].id = id + 1;
    return;
  }
  m_index[at] = Slot{hash, id + 1};
  ++m_index_used;
}

// Takes the slot out and moves up the slots after it that belong before it.
void ZKSB_Symbol::Index_remove(Slot* slot) {
  uint32_t i = static_cast<uint32_t>(slot - m_index);
  for (uint32_t j = (i + 1) & m_index_mask; m_index[j].id; j = (j + 1) & m_index_mask) {
    const uint32_t home = Home(m_index[j].hash);
    if (((j - home) & m_index_mask) >= ((j - i) & m_index_mask)) {
      m_index[i] = m_index[j];
      i = j;
    }
  }
  m_index[i] = Slot{0, 0};
  --m_index_used;
}

ZKSB_Symbol::Slot* ZKSB_Symbol::Index_find(uint32_t hash, uint32_t id) const {
  for (uint32_t at = Home(hash); m_index[at].id; at = (at + 1) & m_index_mask)
    if (m_index[at].id == id + 1) return &m_index[at];
  return nullptr;
}

// The bucket is this hash modulo the bucket count, as it has always been:
// the order a traversal visits entries in stays the same.
uint32_t ZKSB_Symbol::Calc_hash(uint32_t key1, uint32_t key2, std::string_view name) {
  return key1 + key2 + ZKST_String::ComputeHash(name);
}

namespace {
uint64_t Mix(uint64_t a, uint64_t b) {
  const unsigned __int128 m = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(m) ^ static_cast<uint64_t>(m >> 64);
}
uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
uint64_t Load4(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}
}  // namespace

// Eight bytes at a time, each word multiplied in; the last word overlaps the
// one before it, and a name under eight bytes is read as two overlapping
// halves or by its first, middle and last bytes.
uint32_t ZKSB_Symbol::Index_hash(uint32_t key1, uint32_t key2, std::string_view name) {
  constexpr uint64_t kOdd1 = 0x9E3779B97F4A7C15ull, kOdd2 = 0xD6E8FEB86659FD93ull;
  const char* p = name.data();
  const std::size_t n = name.size();
  uint64_t h = ((uint64_t{key1} << 32) | key2) ^ (n * kOdd1);
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 < n; i += 8) h = Mix(h ^ Load8(p + i), kOdd2);
    h = Mix(h ^ Load8(p + n - 8), kOdd2);
  } else if (n >= 4) {
    h = Mix(h ^ ((Load4(p) << 32) | Load4(p + n - 4)), kOdd2);
  } else if (n > 0) {
    const uint64_t w = (uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                       (uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) | static_cast<unsigned char>(p[n - 1]);
    h = Mix(h ^ w, kOdd2);
  }
  h = Mix(h ^ kOdd1, kOdd2);
  return static_cast<uint32_t>(h) ^ static_cast<uint32_t>(h >> 32);
}

void ZKSB_Symbol::Link_pending() {
  if (!m_table) m_table = static_cast<Bucket*>(Zeroed(Table_bytes()));
  if (m_linked == m_made) return;
  m_changed = 1;
  for (uint32_t id = m_linked; id < m_made; ++id) {
    ZKSB_Element_c* e = Element(id);
    Bucket& bucket = m_table[Bucket_of(e)];
    ZKSB_Element_c* head = bucket.head;
    if (!head) {
      bucket.tail = bucket.head = e;
    } else if (!head->m_valid) {
      // Where an insert would have taken the unused head, the pending
      // element takes its place and the head is freed.
      e->m_next = head->m_next;
      if (bucket.tail == head) bucket.tail = e;
      bucket.head = e;
      head->m_next = nullptr;
      Free_element(head);
    } else {
      bucket.tail->m_next = e;
      bucket.tail = e;
    }
  }
  m_linked = m_made;
}

const ZKST_String& ZKSB_Symbol::Insert_text(uint32_t key1, uint32_t key2, std::string_view name, void* data) {
  const uint32_t hash = Index_hash(key1, key2, name);
  __builtin_prefetch(&m_index[Home(hash)], 1);
  ZKSB_Element_c* e;
  int first;
  if (!m_free) {
    // A new element: pending, out of its chain until the chains are needed.
    e = New_element();
    first = -1;
  } else {
    // A freed element is taken again: the chains are in use.
    Chains();
    Bucket& bucket = m_table[Bucket_of(Calc_hash(key1, key2, name))];
    if (!bucket.head) bucket.tail = bucket.head = New_element();
    e = bucket.head;
    first = !e->m_valid;
    if (!first) {
      e = New_element();
      bucket.tail->m_next = e;
      bucket.tail = e;
    }
    m_linked = m_made;
  }
  m_changed = 1;
  Changed(key1);
  e->m_valid = 1;
  e->m_key1 = key1;
  e->m_key2 = key2;
  e->m_hash = hash;
  // A free element often held the same name last (a frame's argument bound
  // again): the text it has is the one a copy would give.
  if (e->m_name.View() != name || e->m_name.IsLocked() || e->m_name.IsFormatting())
    e->m_name.Copy(std::string(name));
  e->m_data = data;
  e->m_walk = m_walk;  // not visited by a traversal in progress
  ++m_entries;
  Index_add(hash, e->m_id, first);
  return e->m_name;
}

namespace {
// Whether two texts are the same: one of 8 to 16 bytes (a name held in its
// string) by two words that may overlap.
bool Same_text(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 8 && n <= 16)
    return Load8(a.data()) == Load8(b.data()) && Load8(a.data() + n - 8) == Load8(b.data() + n - 8);
  return std::memcmp(a.data(), b.data(), n) == 0;
}
}  // namespace

ZKSB_Element_c* ZKSB_Symbol::Match(uint32_t key1, uint32_t key2, const ZKST_String& name) const {
  const std::string_view text = name.View();
  const uint32_t hash = Index_hash(key1, key2, text);
  for (uint32_t at = Home(hash); m_index[at].id; at = (at + 1) & m_index_mask) {
    if (m_index[at].hash != hash) continue;
    ZKSB_Element_c* e = Element(m_index[at].id - 1);
    if (e->m_key1 == key1 && e->m_key2 == key2 && (&e->m_name == &name || Same_text(e->m_name.View(), text)))
      return e;
  }
  return nullptr;
}

void* ZKSB_Symbol::Find(uint32_t key1, uint32_t key2, const ZKST_String& name) const {
  const ZKSB_Element_c* e = Match(key1, key2, name);
  return e ? e->m_data : nullptr;
}

void ZKSB_Symbol::Delete(uint32_t key1, uint32_t key2, const ZKST_String& name, ZKSB_Callback callback) {
  // (The name an insert answered is found without comparing its text.)
  ZKSB_Element_c* e = Match(key1, key2, name);
  if (!e) return;
  Chains();
  m_changed = 1;
  Changed(key1);
  if (callback) callback(e);
  // The entry of the same keys and name behind it in the chain, if any, is
  // the one found from now on.
  if (Slot* slot = Index_find(e->m_hash, e->m_id)) {
    ZKSB_Element_c* next = e->m_next;
    while (next && !(next->m_valid && Same(next, key1, key2, e->m_name.View()))) next = next->m_next;
    if (next)
      slot->id = next->m_id + 1;
    else
      Index_remove(slot);
  }
  Bucket& bucket = m_table[Bucket_of(e)];
  if (bucket.head == e) {
    e->m_valid = 0;  // a head stays in its bucket
  } else {
    ZKSB_Element_c* prev = bucket.head;
    while (prev->m_next != e) prev = prev->m_next;
    prev->m_next = e->m_next;
    if (!prev->m_next) bucket.tail = prev;
    Free_element(e);
  }
  --m_entries;
}

void ZKSB_Symbol::Traverse(ZKSB_Callback callback, void* datum) {
  if (!callback || m_entries == 0) return;
  Chains();
  // Each entry is visited once: a change made by the callback restarts the
  // walk of the bucket, which then skips the entries this walk has seen and
  // those inserted during it.
  uint32_t walk = ++m_walk;
  if (walk == 0) {
    // The count of traversals wrapped: no entry may keep a mark the new
    // ones will reach again.
    for (uint32_t id = 0; id < m_made; ++id) Element(id)->m_walk = 0;
    walk = m_walk = 1;
  }
  for (long b = 0; b <= m_buckets; ++b) {
    ZKSB_Element_c* e = m_table[b].head;
    while (e) {
      if (!e->m_valid || e->m_walk == walk) {
        e = e->m_next;
        continue;
      }
      ZKSB_Element_c* next = e->m_next;
      e->m_walk = walk;
      e->m_data2 = datum;
      m_changed = 0;
      callback(e);
      e = m_changed ? m_table[b].head : next;
    }
  }
}

void ZKSB_Symbol::Purge(ZKSB_Callback callback) {
  Chains();
  if (callback) {
    for (long b = 0; b <= m_buckets; ++b)
      for (ZKSB_Element_c* e = m_table[b].head; e; e = e->m_next)
        if (e->m_valid) {
          e->m_data2 = nullptr;
          callback(e);
        }
  }
  m_changed = 1;
  Changed();
  for (long b = 0; b <= m_buckets; ++b) {
    ZKSB_Element_c* head = m_table[b].head;
    if (!head) continue;
    head->m_valid = 0;
    for (ZKSB_Element_c* e = head->m_next; e;) {
      ZKSB_Element_c* n = e->m_next;
      Free_element(e);
      e = n;
    }
    head->m_next = nullptr;
    m_table[b].tail = head;
  }
  std::memset(m_index, 0, sizeof(Slot) * (std::size_t{m_index_mask} + 1));
  m_index_used = 0;
  m_entries = 0;
}
