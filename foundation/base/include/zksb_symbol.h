// A hashed symbol table keyed by two numbers and a name. It stores untyped
// data pointers and never deletes what they point to.
#pragma once

#include "zkfc_api.h"

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zkel_element.h"
#include "zkst_string.h"

class ZKSB_Symbol;

class ZKFC_API ZKSB_Element_c : public ZKEL_Element {
 public:
  uint32_t Key1() const { return m_key1; }
  uint32_t Key2() const { return m_key2; }
  void* Data() const { return m_data; }
  void* Data2() const { return m_data2; }
  const ZKST_String& Name() const { return m_name; }
  ZKEL_Element* Clone() const override { return new ZKSB_Element_c(*this); }

 private:
  friend class ZKSB_Symbol;
  ZKSB_Element_c() = default;
  ZKSB_Element_c(const ZKSB_Element_c& o)
      : ZKEL_Element(o), m_key1(o.m_key1), m_key2(o.m_key2), m_hash(o.m_hash), m_valid(o.m_valid), m_data(o.m_data),
        m_data2(o.m_data2), m_name(o.m_name.Text()) {}
  ZKSB_Element_c& operator=(const ZKSB_Element_c& o);
  ~ZKSB_Element_c() override = default;

  void Key1(uint32_t k) { m_key1 = k; }
  void Key2(uint32_t k) { m_key2 = k; }
  void Data(void* d) { m_data = d; }
  void Data2(void* d) { m_data2 = d; }
  void Name(const ZKST_String& n) { m_name.Copy(n.Text()); }
  long Valid() const { return m_valid; }
  void Valid(long v) { m_valid = v != 0; }
  ZKSB_Element_c* Next() const { return m_next; }
  void Next(ZKSB_Element_c* n) { m_next = n; }

  // What a lookup reads comes first: the keys, the hash of keys and name,
  // and the place in its table's element store. An element is 192 bytes and
  // the store's blocks start on a cache line, so a lookup finds the keys and
  // the data in one line and the name's text (a short one is held in the
  // string itself) in the next.
  uint32_t m_key1 = 0;
  uint32_t m_key2 = 0;
  uint32_t m_hash = 0;  // the keys' and name's hash in the lookup index
  uint32_t m_id = 0;    // index in the owning table's element store
  uint32_t m_valid = 0;
  uint32_t m_walk = 0;  // the traversal that last saw or made this entry
  ZKSB_Element_c* m_next = nullptr;  // the chain, or the store's free list
  void* m_data = nullptr;
  void* m_data2 = nullptr;
  ZKST_String m_name;
};

using ZKSB_Callback = void (*)(ZKSB_Element_c*);

class ZKFC_API ZKSB_Symbol {
 public:
  ZKSB_Symbol(const ZKST_String& name, long buckets);
  ~ZKSB_Symbol();
  ZKSB_Symbol(const ZKSB_Symbol&) = delete;
  ZKSB_Symbol& operator=(const ZKSB_Symbol&) = delete;

  const ZKST_String& Insert(uint32_t key1, uint32_t key2, const ZKST_String& name, void* data) {
    return Insert_text(key1, key2, name.View(), data);
  }
  // Insert with the name's bytes (no string made for them).
  const ZKST_String& Insert_text(uint32_t key1, uint32_t key2, std::string_view name, void* data);
  const ZKST_String& Insert(const ZKST_String& name, void* data) { return Insert(0, 0, name, data); }
  const ZKST_String& Insert(uint32_t key1, const ZKST_String& name, void* data) { return Insert(key1, 0, name, data); }
  void* Find(uint32_t key1, uint32_t key2, const ZKST_String& name) const;
  void* Find(const ZKST_String& name) const { return Find(0, 0, name); }
  void* Find(uint32_t key1, const ZKST_String& name) const { return Find(key1, 0, name); }
  void Delete(uint32_t key1, uint32_t key2, const ZKST_String& name, ZKSB_Callback callback = nullptr);
  void Delete(const ZKST_String& name, ZKSB_Callback callback = nullptr) { Delete(0, 0, name, callback); }
  void Delete(uint32_t key1, const ZKST_String& name, ZKSB_Callback callback = nullptr) {
    Delete(key1, 0, name, callback);
  }
  void Traverse(ZKSB_Callback callback, void* datum);
  void Purge(ZKSB_Callback callback = nullptr);
  long Count() const { return m_entries; }
  long Buckets() const { return m_buckets; }
  const ZKST_String& Name() const { return m_name; }
  // Changes with every insert, delete and purge, and differs between any two
  // tables: a lookup remembered with it holds while it is unchanged.
  uint64_t Generation() const { return m_generation; }
  // The same for the entries of one first key (entries of other first keys
  // that share its slot change it too).
  uint64_t Generation(uint32_t key1) const { return m_key_generations[key1 % kKeySlots]; }
  // A value no table's generation has had: a caller that always leaves the
  // entries of a first key in one state may name that state by it.
  static uint64_t Fresh_generation();
  // Whether two first keys share one generation.
  static bool Same_generation_slot(uint32_t a, uint32_t b) { return a % kKeySlots == b % kKeySlots; }
  // Sets the generation of a first key's entries to such a named state.
  void Set_generation(uint32_t key1, uint64_t generation) { m_key_generations[key1 % kKeySlots] = generation; }

 private:
  static constexpr uint32_t kKeySlots = 64;
  void Changed();
  void Changed(uint32_t key1);
  // The hash that gives an entry its bucket (and the order of a traversal),
  // and the one of the lookup index (eight bytes of the name at a time).
  static uint32_t Calc_hash(uint32_t key1, uint32_t key2, std::string_view name);
  static uint32_t Index_hash(uint32_t key1, uint32_t key2, std::string_view name);
  uint32_t Bucket_of(uint32_t hash) const { return hash % static_cast<uint32_t>(m_buckets); }
  uint32_t Bucket_of(const ZKSB_Element_c* e) const {
    return Bucket_of(Calc_hash(e->m_key1, e->m_key2, e->m_name.View()));
  }
  // The entry a walk of the chain would find first, or null.
  ZKSB_Element_c* Match(uint32_t key1, uint32_t key2, const ZKST_String& name) const;

  // One bucket: its first entry, made when the bucket first gets an entry,
  // and its last (null before the first is made). Only a head is ever left
  // unused, so an insert takes the head or goes after the last entry without
  // walking the chain.
  //
  // Lookups never read the chains: an insert that takes a new element leaves
  // it out of them (it is pending), and the pending elements are put in
  // their chains, in the order they were made, when a traversal, a delete, a
  // purge or an insert that reuses an element needs the chains. A table that
  // is filled and then only searched never writes its buckets, nor makes
  // their array.
  struct Bucket {
    ZKSB_Element_c* head = nullptr;
    ZKSB_Element_c* tail = nullptr;
  };

  // The elements live in blocks of 16, 32 and 64, then of 64 (small enough
  // to come from the heap and go back to it), and past 16,496 elements in
  // blocks of 32,768 on large pages (a table that goes keeps a few of those
  // for the next one); a deleted chain element goes to a free list and is
  // taken again by the next insert. An element keeps its address until the
  // table goes.
  static constexpr uint32_t kFirstBlock = 16;
  static constexpr uint32_t kBlockBits = 6;
  static constexpr uint32_t kGrowing = kFirstBlock * ((1u << (kBlockBits - 3)) - 1);  // ids in the growing blocks
  static constexpr uint32_t kSmallBlocks = 256;
  static constexpr uint32_t kSmallEnd = kGrowing + (kSmallBlocks << kBlockBits);
  static constexpr uint32_t kFirstLarge = kBlockBits - 3 + kSmallBlocks;  // the first large block
  static constexpr uint32_t kLargeBits = 15;
  static uint32_t Block_of(uint32_t id, uint32_t* offset) {
    if (id < kGrowing) {
      const uint32_t n = id + kFirstBlock;
      const uint32_t b = static_cast<uint32_t>(std::bit_width(n) - std::bit_width(kFirstBlock));
      *offset = n - (kFirstBlock << b);
      return b;
    }
    if (id < kSmallEnd) {
      *offset = (id - kGrowing) & ((1u << kBlockBits) - 1);
      return kBlockBits - 3 + ((id - kGrowing) >> kBlockBits);
    }
    *offset = (id - kSmallEnd) & ((1u << kLargeBits) - 1);
    return kFirstLarge + ((id - kSmallEnd) >> kLargeBits);
  }
  ZKSB_Element_c* Element(uint32_t id) const {
    uint32_t offset;
    const uint32_t b = Block_of(id, &offset);
    return m_blocks[b] + offset;
  }
  ZKSB_Element_c* New_element();
  void Free_element(ZKSB_Element_c* e);

  // Lookups go through an open-addressed index beside the chains: one slot
  // per distinct keys and name, holding the hash and the element that a walk
  // of its chain would find first. Slots are 8 bytes, linear probing, at most
  // half full; the slot count doubles as the table grows.
  struct Slot {
    uint32_t hash;
    uint32_t id;  // element id + 1; 0 for an empty slot
  };
  uint32_t Home(uint32_t hash) const { return (hash * 0x9E3779B1u) >> m_index_shift; }
  static bool Same(const ZKSB_Element_c* e, uint32_t key1, uint32_t key2, std::string_view name) {
    return e->m_key1 == key1 && e->m_key2 == key2 && e->m_name.View() == name;
  }
  std::size_t Index_bytes() const { return sizeof(Slot) * (std::size_t{m_index_mask} + 1); }
  std::size_t Table_bytes() const { return sizeof(Bucket) * (static_cast<std::size_t>(m_buckets) + 1); }
  void Index_allocate(int bits);
  void Index_grow();
  void Index_add(uint32_t hash, uint32_t id, int first);
  void Index_remove(Slot* slot);
  Slot* Index_find(uint32_t hash, uint32_t id) const;
  // Puts the pending elements in their chains (and makes the buckets).
  void Chains() {
    if (m_linked != m_made || !m_table) Link_pending();
  }
  void Link_pending();

  long m_changed = 0;
  long m_initialised = 0;
  long m_buckets = 0;
  long m_entries = 0;
  ZKST_String m_name;
  // The buckets, made when a chain is first needed.
  Bucket* m_table = nullptr;
  std::vector<ZKSB_Element_c*> m_blocks;
  uint32_t m_made = 0;  // elements constructed in the blocks
  uint32_t m_linked = 0;  // elements before it are in their chains or free; those after it are pending
  ZKSB_Element_c* m_free = nullptr;
  Slot* m_index = nullptr;
  uint32_t m_index_mask = 0;
  int m_index_shift = 32;
  uint32_t m_index_used = 0;
  uint32_t m_walk = 0;  // the last traversal begun
  uint64_t m_generation = 0;
  uint64_t m_key_generations[kKeySlots] = {};
};
