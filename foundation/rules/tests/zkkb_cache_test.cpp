// The register cache, the data cache and the temporaries caches: their
// sizes from the settings, the heap behind them, release to where each
// block came from, hiding.
#include <vector>

#include "zkkb_test_support.h"

namespace {

class Caches : public kbtest::World {};

TEST_F(Caches, SizesFromTheSettings) {
  struct Row {
    const char* registers;
    const char* data;
    int32_t expect_registers, expect_data;
  };
  const Row rows[] = {{"0", "0", 16, 16}, {"-5", "-1", 16, 16}, {"3", "40", 3, 40}, {"1", "1", 1, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.registers);
    settings_["KB_MAXIMUM_REGISTERS"] = r.registers;
    settings_["KB_MAXIMUM_DATA_CACHE"] = r.data;
    Rebuild();
    EXPECT_EQ(ZKKB_Var_c::Register_blocks(), r.expect_registers);
    EXPECT_EQ(ZKKB_Var_c::Data_blocks(), r.expect_data);
    EXPECT_EQ(ZKKB_Var_c::Register_free(), r.expect_registers);
    EXPECT_EQ(ZKKB_Var_c::Data_free(), r.expect_data);
  }
}

TEST_F(Caches, SixteenRegisterBlocksThenTheHeap) {
  ASSERT_EQ(ZKKB_Var_c::Register_blocks(), 16);
  std::vector<ZKKB_Var_c*> live;
  for (int i = 0; i < 16; ++i) {
    live.push_back(ZKKB_Engine::Alloc_tmp_handle());
    EXPECT_TRUE(ZKKB_Var_c::In_register_cache(live.back())) << i;
  }
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 0);
  ZKKB_Var_c* heap = ZKKB_Engine::Alloc_tmp_handle();
  EXPECT_FALSE(ZKKB_Var_c::In_register_cache(heap));
  heap->Deallocate_tmp();
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 0) << "a heap object went back to the heap";
  // Releasing a block moves the search start back: the next object reuses it.
  ZKKB_Var_c* fifth = live[4];
  fifth->Deallocate_tmp();
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 1);
  ZKKB_Var_c* again = ZKKB_Engine::Alloc_tmp_handle();
  EXPECT_EQ(again, fifth);
  live[4] = again;
  live[1]->Deallocate_tmp();
  live[9]->Deallocate_tmp();
  ZKKB_Var_c* lowest = ZKKB_Engine::Alloc_tmp_handle();
  EXPECT_EQ(lowest, live[1]) << "the lowest free block is taken first";
  live[1] = lowest;
  live.erase(live.begin() + 9);
  for (ZKKB_Var_c* v : live) v->Deallocate_tmp();
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 16);
  EXPECT_EQ(ZKKB_Var_c::Data_free(), 16);
}

TEST_F(Caches, DataBlocksUpTo64Bytes) {
  struct Row {
    int32_t kind, count;
    bool cached;
  };
  const Row rows[] = {
      {ZKKB_FLOAT_DT, 8, true},   // 64 bytes
      {ZKKB_FLOAT_DT, 9, false},  // 72 bytes
      {ZKKB_ROWID_DT, 4, true},   // 64 bytes
      {ZKKB_ROWID_DT, 5, false},  // 80 bytes
      {ZKKB_INT_DT, 16, true},    // 64 bytes
      {ZKKB_INT_DT, 17, false},   // 68 bytes
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    const int32_t free_before = ZKKB_Var_c::Data_free();
    ZKKB_Var_c* v = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("v"), ZKKB_SCOPE_GLOBAL, r.kind, r.count, 0);
    EXPECT_EQ(v->Is_dcached(), r.cached ? 1 : 0);
    EXPECT_EQ(ZKKB_Var_c::In_data_cache(v->Permanent()), r.cached);
    EXPECT_EQ(ZKKB_Var_c::Data_free(), free_before - (r.cached ? 1 : 0));
    for (int32_t i = 0; i < v->Data_size(); ++i) ASSERT_EQ(v->Permanent()[i], 0) << "not zero-filled";
    delete v;
    EXPECT_EQ(ZKKB_Var_c::Data_free(), free_before);
  }
  // With every data block in use a small block comes from the heap.
  std::vector<ZKKB_Var_c*> live;
  for (int i = 0; i < 16; ++i) live.push_back(new ZKKB_Float_c(1.0));
  EXPECT_EQ(ZKKB_Var_c::Data_free(), 0);
  ZKKB_Var_c* extra = new ZKKB_Float_c(2.0);
  EXPECT_EQ(extra->Is_dcached(), 0);
  delete extra;
  for (ZKKB_Var_c* v : live) delete v;
  EXPECT_EQ(ZKKB_Var_c::Data_free(), 16);
}

// Far more live temporaries than the caches and pools hold: each keeps its
// own value, any order of release returns every block, and one still live
// when the pools are rebuilt can be deleted afterwards.
TEST_F(Caches, ThousandsLiveBeyondThePools) {
  std::vector<ZKKB_Var_c*> live;
  auto check = [&] {
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (!live[i]) continue;
      switch (i % 3) {
        case 0: ASSERT_EQ(live[i]->Int(), static_cast<int32_t>(i)) << i; break;
        case 1: ASSERT_EQ(live[i]->Float(), i * 0.5) << i; break;
        default: ASSERT_EQ(kbtest::Text(live[i]), "t" + std::to_string(i)) << i; break;
      }
    }
  };
  auto take = [&](std::size_t i) {
    ZKKB_Var_c* v;
    switch (i % 3) {
      case 0: (v = ZKKB_Engine::Alloc_tmp_var(ZKKB_INT_DT))->Set(static_cast<int32_t>(i)); break;
      case 1: (v = ZKKB_Engine::Alloc_tmp_var(ZKKB_FLOAT_DT))->Set(i * 0.5); break;
      default: (v = ZKKB_Engine::Alloc_tmp_var(ZKKB_STRING_DT))->Set(ZKST_String("t" + std::to_string(i))); break;
    }
    return v;
  };
  for (std::size_t i = 0; i < 3000; ++i) live.push_back(take(i));
  check();
  for (std::size_t i = 0; i < live.size(); i += 2) {  // every other one, first to last
    live[i]->Deallocate_tmp();
    live[i] = nullptr;
  }
  check();
  for (std::size_t i = 0; i < live.size(); i += 2) live[i] = take(i);
  check();
  for (ZKKB_Var_c* v : live) v->Deallocate_tmp();
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 16);
  EXPECT_EQ(ZKKB_Var_c::Data_free(), 16);
  for (ZKKB_Cache* c :
       {ZKKB_Engine::m_int_cache, ZKKB_Engine::m_uint_cache, ZKKB_Engine::m_float_cache, ZKKB_Engine::m_string_cache})
    EXPECT_EQ(c->Available(), c->Capacity());
  // Beyond the register pool, alive across a rebuild of the pools.
  std::vector<ZKKB_Var_c*> registers;
  for (int i = 0; i < 16; ++i) registers.push_back(new ZKKB_Int_c(i));
  ZKKB_Var_c* beyond = new ZKKB_Int_c(42);
  EXPECT_FALSE(ZKKB_Var_c::In_register_cache(beyond));
  for (ZKKB_Var_c* v : registers) delete v;
  Rebuild();
  EXPECT_EQ(beyond->Int(), 42);
  delete beyond;
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 16);
}

// With the slots full, a temporary living beyond the fixed pools waits
// among its cache's spares and comes back, cleared, to a take that finds the
// slots empty; one in a fixed pool is deleted, so that the pools are whole
// again once every temporary is given back.
TEST_F(Caches, TemporariesBeyondThePoolsWaitAsSpares) {
  struct Row {
    zkkb_dt_e kind;
    ZKKB_Cache* cache;
  };
  const Row rows[] = {{ZKKB_INT_DT, ZKKB_Engine::m_int_cache},
                      {ZKKB_FLOAT_DT, ZKKB_Engine::m_float_cache},
                      {ZKKB_STRING_DT, ZKKB_Engine::m_string_cache}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    ZKKB_Cache* c = r.cache;
    ASSERT_GT(c->Capacity(), 0);
    const int32_t registers = ZKKB_Var_c::Register_free(), data = ZKKB_Var_c::Data_free();
    auto set = [&](ZKKB_Var_c* v, int i) {
      if (r.kind == ZKKB_INT_DT) v->Set(static_cast<int32_t>(i + 1));
      else if (r.kind == ZKKB_FLOAT_DT) v->Set(i + 0.5);
      else v->Set(ZKST_String("t" + std::to_string(i)));
    };
    auto cleared = [&](ZKKB_Var_c* v) {
      if (r.kind == ZKKB_INT_DT) return v->Int() == 0;
      if (r.kind == ZKKB_FLOAT_DT) return v->Float() == 0.0;
      return kbtest::Text(v).empty();
    };
    std::vector<ZKKB_Var_c*> live;
    for (int i = 0; i < 60; ++i) {
      live.push_back(ZKKB_Engine::Alloc_tmp_var(r.kind));
      set(live.back(), i);
    }
    EXPECT_EQ(c->Available(), 0);
    std::vector<ZKKB_Var_c*> kept;
    for (ZKKB_Var_c* v : live) {
      if (c->Available() == c->Capacity() && ZKKB_Var_c::In_spill_pool(v) && !v->Is_dcached()) kept.push_back(v);
      v->Deallocate_tmp();
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(c->Available(), c->Capacity());
    EXPECT_EQ(c->Spares(), static_cast<int32_t>(kept.size()));
    EXPECT_EQ(ZKKB_Var_c::Register_free(), registers) << "the fixed pools are whole again";
    EXPECT_EQ(ZKKB_Var_c::Data_free(), data);
    // Taken again: the slots first, then the spares, last given back first.
    live.clear();
    for (int32_t i = 0; i < c->Capacity(); ++i) live.push_back(ZKKB_Engine::Alloc_tmp_var(r.kind));
    EXPECT_EQ(c->Spares(), static_cast<int32_t>(kept.size()));
    ZKKB_Var_c* spare = ZKKB_Engine::Alloc_tmp_var(r.kind);
    EXPECT_EQ(spare, kept.back());
    EXPECT_TRUE(cleared(spare));
    EXPECT_EQ(c->Spares(), static_cast<int32_t>(kept.size()) - 1);
    set(spare, 7);
    for (ZKKB_Var_c* v : live) v->Deallocate_tmp();
    spare->Deallocate_tmp();  // the slots are full again: among the spares
    EXPECT_EQ(c->Spares(), static_cast<int32_t>(kept.size()));
    EXPECT_EQ(c->Available(), c->Capacity());
  }
  // A rebuild of the caches deletes the spares (the sanitizer build sees any leak).
  ZKKB_Cache::Build_engine_caches();
  EXPECT_EQ(ZKKB_Engine::m_int_cache->Spares(), 0);
}

TEST_F(Caches, ObjectsBuiltWhileHiddenNeverUseAPool) {
  EXPECT_FALSE(ZKKB_Var_c::In_register_cache(true_)) << "built while the pools were hidden";
  ZKKB_Var_c* pooled = new ZKKB_Int_c(1);
  ASSERT_TRUE(ZKKB_Var_c::In_register_cache(pooled));
  ZKKB_Var_c::Hide_cache();
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 0);
  ZKKB_Var_c* hidden = ZKKB_Engine::Alloc_tmp_rowid();
  EXPECT_FALSE(ZKKB_Var_c::In_register_cache(hidden));
  EXPECT_EQ(hidden->Is_dcached(), 0);
  delete pooled;  // given back while hidden
  ZKKB_Var_c::Restore_cache();
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 16) << "a block given back while hidden is free again";
  delete hidden;
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 16);
  EXPECT_EQ(ZKKB_Var_c::Data_free(), 16);
}

TEST_F(Caches, IntegerCacheTakeAndGiveBack) {
  ZKKB_Cache* c = ZKKB_Engine::m_int_cache;
  ASSERT_EQ(c->Capacity(), 4);
  ASSERT_EQ(c->Available(), 4);
  std::vector<ZKKB_Var_c*> taken;
  for (int i = 0; i < 4; ++i) {
    taken.push_back(ZKKB_Engine::Alloc_tmp_var(ZKKB_INT_DT));
    EXPECT_EQ(c->Slot_of(taken.back()), -1);
  }
  EXPECT_EQ(c->Available(), 0);
  ZKKB_Var_c* made = ZKKB_Engine::Alloc_tmp_var(ZKKB_INT_DT);  // an empty cache makes one
  EXPECT_EQ(made->Int(), 0);
  // Given back after a take, a temporary fills the emptied slot.
  taken[2]->Set(int32_t{77});
  taken[2]->Deallocate_tmp();
  EXPECT_EQ(c->Slot_of(taken[2]), 0);
  EXPECT_EQ(c->Available(), 1);
  ZKKB_Var_c* back = ZKKB_Engine::Alloc_tmp_var(ZKKB_INT_DT);
  EXPECT_EQ(back, taken[2]);
  EXPECT_EQ(back->Int(), 0) << "a taken temporary is cleared";
  for (ZKKB_Var_c* v : taken) v->Deallocate_tmp();
  EXPECT_EQ(c->Available(), 4);
  made->Deallocate_tmp();  // the cache is full: deleted
  EXPECT_EQ(c->Available(), 4);
  // An alias is deleted even when the cache has room.
  ZKKB_Var_c* t = ZKKB_Engine::Alloc_tmp_var(ZKKB_INT_DT);
  ZKKB_Var_c* alias = t->Alias();
  alias->Deallocate_tmp();
  EXPECT_EQ(c->Available(), 3);
  t->Deallocate_tmp();
  EXPECT_EQ(c->Available(), 4);
  // A declared variable is left alone.
  ZKKB_Var_c* named = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("n"), ZKKB_SCOPE_GLOBAL, ZKKB_INT_DT, 1, 0);
  named->Deallocate_tmp();
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("n"), nullptr), named);
  delete named;
}

TEST_F(Caches, TakenFromTheMiddleComesBackFirst) {
  ZKKB_Cache* c = ZKKB_Engine::m_string_cache;
  std::vector<ZKKB_Var_c*> t;
  for (int i = 0; i < 3; ++i) t.push_back(ZKKB_Engine::Alloc_tmp_var(ZKKB_STRING_DT));
  t[0]->Deallocate_tmp();  // slot 0
  t[2]->Deallocate_tmp();  // slot 1
  EXPECT_EQ(c->Slot_of(t[0]), 0);
  EXPECT_EQ(c->Slot_of(t[2]), 1);
  t[2]->Set(ZKST_String("left over"));
  ZKKB_Var_c* first = ZKKB_Engine::Alloc_tmp_var(ZKKB_STRING_DT);
  EXPECT_EQ(first, t[0]);
  ZKKB_Var_c* second = ZKKB_Engine::Alloc_tmp_var(ZKKB_STRING_DT);
  EXPECT_EQ(second, t[2]);
  EXPECT_EQ(kbtest::Text(second), "") << "cleared to the empty text";
  for (ZKKB_Var_c* v : {first, second, t[1]}) v->Deallocate_tmp();
  EXPECT_EQ(c->Available(), 4);
}

TEST_F(Caches, CacheSettingZeroOrNegative) {
  settings_["KB_INT_CACHE"] = "0";
  settings_["KB_FLOAT_CACHE"] = "-3";
  Rebuild();
  for (zkkb_dt_e kind : {ZKKB_INT_DT, ZKKB_FLOAT_DT}) {
    ZKKB_Cache* c = kind == ZKKB_INT_DT ? ZKKB_Engine::m_int_cache : ZKKB_Engine::m_float_cache;
    EXPECT_EQ(c->Capacity(), 0);
    const int32_t free_before = ZKKB_Var_c::Register_free();
    ZKKB_Var_c* v = ZKKB_Engine::Alloc_tmp_var(kind);
    EXPECT_EQ(ZKKB_Var_c::Register_free(), free_before - 1) << "constructed when taken";
    v->Deallocate_tmp();
    EXPECT_EQ(ZKKB_Var_c::Register_free(), free_before) << "deleted when given back";
    EXPECT_EQ(c->Available(), 0);
  }
}

TEST_F(Caches, EveryKindOfTemporary) {
  for (int32_t code = 1; code <= 10; ++code) {
    SCOPED_TRACE(code);
    const auto kind = static_cast<zkkb_dt_e>(code);
    ZKKB_Var_c* v = ZKKB_Engine::Alloc_tmp_var(kind);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Datatype(), kind);
    EXPECT_EQ(v->Is_temp(), 1);
    EXPECT_EQ(v->Scope(), ZKKB_SCOPE_TEMP);
    v->Deallocate_tmp();
  }
  EXPECT_EQ(ZKKB_Engine::Alloc_tmp_var(static_cast<zkkb_dt_e>(11)), nullptr);
  EXPECT_EQ(ZKKB_Engine::Alloc_tmp_var(static_cast<zkkb_dt_e>(0)), nullptr);
  EXPECT_EQ(ZKKB_Var_c::Register_free(), 16);
  EXPECT_EQ(ZKKB_Var_c::Data_free(), 16);
}

// A million takes and releases through every pool end where they began;
// under the sanitizer build nothing leaks.
TEST_F(Caches, AMillionTemporaries) {
  const int32_t registers = ZKKB_Var_c::Register_free();
  const int32_t data = ZKKB_Var_c::Data_free();
  std::vector<ZKKB_Var_c*> stack;
  for (int i = 0; i < 1000000; ++i) {
    const auto kind = static_cast<zkkb_dt_e>(1 + i % 10);
    stack.push_back(ZKKB_Engine::Alloc_tmp_var(kind));
    if (stack.size() == 40 || i % 7 == 0) {
      while (!stack.empty()) {
        stack.back()->Deallocate_tmp();
        stack.pop_back();
      }
    }
  }
  for (ZKKB_Var_c* v : stack) v->Deallocate_tmp();
  EXPECT_EQ(ZKKB_Var_c::Register_free(), registers);
  EXPECT_EQ(ZKKB_Var_c::Data_free(), data);
  for (ZKKB_Cache* c :
       {ZKKB_Engine::m_int_cache, ZKKB_Engine::m_uint_cache, ZKKB_Engine::m_float_cache, ZKKB_Engine::m_string_cache})
    EXPECT_EQ(c->Available(), c->Capacity());
}

}  // namespace
