#include "zksb_symbol.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<uint64_t> g_generations{0};
}  // namespace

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
  m_table = new Bucket[static_cast<std::size_t>(m_buckets) + 1]();
  m_initialised = 1;
  Changed();
}

ZKSB_Symbol::~ZKSB_Symbol() {
  if (m_initialised) {
    // One walk over the buckets frees each chain, its head with it.
    for (long b = 0; b <= m_buckets; ++b)
      for (ZKSB_Element_c* e = m_table[b].head; e;) {
        ZKSB_Element_c* n = e->m_next;
        delete e;
        e = n;
      }
    delete[] m_table;
    m_table = nullptr;
    m_initialised = 0;
  }
}

// The bucket is this hash modulo the bucket count, as it has always been:
// the order a traversal visits entries in stays the same.
uint32_t ZKSB_Symbol::Calc_hash(uint32_t key1, uint32_t key2, std::string_view name) {
  return key1 + key2 + ZKST_String::ComputeHash(name);
}

const ZKST_String& ZKSB_Symbol::Insert_text(uint32_t key1, uint32_t key2, std::string_view name, void* data) {
  const uint32_t hash = Calc_hash(key1, key2, name);
  Bucket& bucket = m_table[Bucket_of(hash)];
  if (!bucket.head) bucket.tail = bucket.head = new ZKSB_Element_c;
  ZKSB_Element_c* e = bucket.head;
  if (e->m_valid) {
    e = new ZKSB_Element_c;
    bucket.tail->m_next = e;
    bucket.tail = e;
  }
  m_changed = 1;
  Changed(key1);
  e->m_valid = 1;
  e->m_key1 = key1;
  e->m_key2 = key2;
  e->m_hash = hash;
  // A free head often held the same name last (a frame's argument bound
  // again): the text it has is the one a copy would give.
  if (e->m_name.View() != name || e->m_name.IsLocked() || e->m_name.IsFormatting())
    e->m_name.Copy(std::string(name));
  e->m_data = data;
  e->m_walk = m_walk;  // not visited by a traversal in progress
  ++m_entries;
  return e->m_name;
}

ZKSB_Element_c* ZKSB_Symbol::Match(uint32_t key1, uint32_t key2, const ZKST_String& name,
                                   ZKSB_Element_c** previous) const {
  ZKSB_Element_c* prev = nullptr;
  const uint32_t hash = Calc_hash(key1, key2, name.View());
  for (ZKSB_Element_c* e = m_table[Bucket_of(hash)].head; e; prev = e, e = e->m_next) {
    if (e->m_hash == hash && e->m_valid && e->m_key1 == key1 && e->m_key2 == key2 &&
        (&e->m_name == &name || e->m_name.Text() == name.Text())) {
      if (previous) *previous = prev;
      return e;
    }
  }
  return nullptr;
}

void* ZKSB_Symbol::Find(uint32_t key1, uint32_t key2, const ZKST_String& name) const {
  ZKSB_Element_c* e = Match(key1, key2, name, nullptr);
  return e ? e->m_data : nullptr;
}

void ZKSB_Symbol::Delete(uint32_t key1, uint32_t key2, const ZKST_String& name, ZKSB_Callback callback) {
  ZKSB_Element_c* prev = nullptr;
  // (The name an insert answered is found without comparing its text.)
  ZKSB_Element_c* e = Match(key1, key2, name, &prev);
  if (!e) return;
  m_changed = 1;
  Changed(key1);
  if (callback) callback(e);
  if (!prev) {
    e->m_valid = 0;  // a head stays in the bucket array
  } else {
    prev->m_next = e->m_next;
    if (!prev->m_next) m_table[Bucket_of(e->m_hash)].tail = prev;
    delete e;
  }
  --m_entries;
}

void ZKSB_Symbol::Traverse(ZKSB_Callback callback, void* datum) {
  if (!callback || m_entries == 0) return;
  // Each entry is visited once: a change made by the callback restarts the
  // walk of the bucket, which then skips the entries this walk has seen and
  // those inserted during it.
  const uint64_t walk = ++m_walk;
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
      delete e;
      e = n;
    }
    head->m_next = nullptr;
    m_table[b].tail = head;
  }
  m_entries = 0;
}
