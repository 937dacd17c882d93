// A hashed symbol table keyed by two numbers and a name. It stores untyped
// data pointers and never deletes what they point to.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <string_view>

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
  void Valid(long v) { m_valid = v; }
  ZKSB_Element_c* Next() const { return m_next; }
  void Next(ZKSB_Element_c* n) { m_next = n; }

  // What a chain walk reads comes first, so that passing an entry costs one
  // cache line: the keys, the hash of keys and name, and the link.
  uint32_t m_key1 = 0;
  uint32_t m_key2 = 0;
  uint32_t m_hash = 0;  // the keys' and name's hash before it is reduced to a bucket
  long m_valid = 0;
  ZKSB_Element_c* m_next = nullptr;
  void* m_data = nullptr;
  void* m_data2 = nullptr;
  uint64_t m_walk = 0;  // the traversal that last saw or made this entry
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
  static uint32_t Calc_hash(uint32_t key1, uint32_t key2, std::string_view name);
  uint32_t Bucket_of(uint32_t hash) const { return hash % static_cast<uint32_t>(m_buckets); }
  ZKSB_Element_c* Match(uint32_t key1, uint32_t key2, const ZKST_String& name, ZKSB_Element_c** previous) const;

  // One bucket: its first entry, made when the bucket first gets an entry,
  // and its last (null before the first is made). Only a head is ever left
  // unused, so an insert takes the head or goes after the last entry without
  // walking the chain. Head and tail sit side by side: an insert reads one
  // cache line of the bucket array.
  struct Bucket {
    ZKSB_Element_c* head = nullptr;
    ZKSB_Element_c* tail = nullptr;
  };

  long m_changed = 0;
  long m_initialised = 0;
  long m_buckets = 0;
  long m_entries = 0;
  ZKST_String m_name;
  // A table of many buckets costs two pointers per bucket until it is used.
  Bucket* m_table = nullptr;
  uint64_t m_walk = 0;
  uint64_t m_generation = 0;
  uint64_t m_key_generations[kKeySlots] = {};
};
