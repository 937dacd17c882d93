// Named, alias and temporary variables; elements of arrays and structures,
// members by name, names in messages, pointers and dates.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zkdt_date.h"
#include "zkkb_rule.h"
#include "zkkb_test_support.h"

using kbtest::Pending;
using kbtest::RuntimeError;
using kbtest::Text;

namespace {

// Declares variables through the engine and follows them through lookup, storage, subscripts,
// members, aliases, pointers and deletion. Global makes most of them, RuntimeError runs a failing
// call and hands back its pending message, and Text reads the current element. The tests share the
// engine's static state (symbol table, frame index, id counter and caches), which World rebuilds
// around each test. Its teardown asserts that the symbol table is empty, so a test must delete
// what it declares. Deleting a structure also deletes its members, so those are not deleted
// separately.
class Variables : public kbtest::World {};

// A null parent declares a variable of its own, and a structure as parent appends the new variable
// to its members. The final 0 asks for a variable; a 1 in that place declares a typedef.
ZKKB_Var_c* Global(int32_t kind, const char* name, int32_t count = 1, ZKKB_Var_c* parent = nullptr) {
  return ZKKB_Engine::Alloc_var(parent, ZKST_String(name), ZKKB_SCOPE_GLOBAL, kind, count, 0);
}

TEST_F(Variables, NamedDeclarationAndItsFailures) {
  ZKKB_Var_c* x = Global(ZKKB_INT_DT, "x");
  EXPECT_EQ(x->Fp(), -1);
  EXPECT_EQ(x->Scope(), ZKKB_SCOPE_GLOBAL);
  EXPECT_EQ(x->Id(), 3);  // true and false came first
  EXPECT_EQ(x->Name().Text(), "x");
  // Answers 1 for a global and 0 for the built-in b further down, so it is no test for
  // ZKKB_SCOPE_LOCAL.
  EXPECT_EQ(x->Is_local(), 1);
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("x"), nullptr), x);
  // Taken before the failing declarations, so that the comparison after them shows whether one
  // left a half-made entry behind.
  const long entries = ZKKB_Engine::m_variables->Count();

  EXPECT_EQ(RuntimeError([] { Global(ZKKB_INT_DT, "x"); }, 8014), (Pending{8014, {"x", "interactive"}}));
  // One element above the limit. The insert is the limit itself, not the variable's name.
  EXPECT_EQ(RuntimeError([] { Global(ZKKB_STRING_DT, "big", 65001); }, 8042), (Pending{8042, {"65000"}}));
  EXPECT_EQ(ZKKB_Engine::m_variables->Count(), entries) << "a failed declaration left an entry";

  ZKKB_Var_c* t = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("t"), ZKKB_SCOPE_GLOBAL, ZKKB_INT_DT, 1, 1);
  EXPECT_EQ(t->Is_typedef(), 1);
  // A typedef describes a kind and gets no data block. Declaring its name again raises 8013, where
  // a variable raises 8014.
  EXPECT_EQ(t->Permanent(), nullptr);
  EXPECT_EQ(RuntimeError(
                [] { ZKKB_Engine::Alloc_var(nullptr, ZKST_String("t"), ZKKB_SCOPE_GLOBAL, ZKKB_INT_DT, 1, 1); }, 8013),
            (Pending{8013, {"t", "interactive"}}));

  // A count of 0 is accepted and taken as one element.
  ZKKB_Var_c* zero = Global(ZKKB_FLOAT_DT, "zero", 0);
  EXPECT_EQ(zero->Array_elements(), 1);
  ZKKB_Var_c* most = Global(ZKKB_INT_DT, "most", 65000);
  EXPECT_EQ(most->Data_size(), 65000 * 4);

  ZKKB_Var_c* b = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("b"), ZKKB_SCOPE_BUILTIN, ZKKB_INT_DT, 1, 0);
  EXPECT_EQ(b->Is_permanent(), 1);
  // The built-in scope is not stored: the variable reports the global scope, and the permanent
  // flag is what still tells it apart.
  EXPECT_EQ(b->Scope(), ZKKB_SCOPE_GLOBAL);
  EXPECT_EQ(b->Is_local(), 0);
  for (ZKKB_Var_c* v : {x, t, zero, most, b}) delete v;
}

// Kinds whose elements are held through a pointer, strings and dates included, take sizeof(void*)
// per element. A structure takes 0, since its values sit in the blocks of its members.
TEST_F(Variables, KindsAndTheirElementLengths) {
  struct Row {
    int32_t kind;
    uint32_t len;
    int32_t (ZKKB_Var_c::*is)() const;
  };
  const Row rows[] = {
      {ZKKB_INT_DT, 4, &ZKKB_Var_c::Is_int},
      {ZKKB_UINT_DT, 4, &ZKKB_Var_c::Is_uint},
      {ZKKB_FLOAT_DT, 8, &ZKKB_Var_c::Is_float},
      {ZKKB_DATE_DT, sizeof(void*), &ZKKB_Var_c::Is_date},
      {ZKKB_PTR_DT, sizeof(void*), &ZKKB_Var_c::Is_ptr},
      {ZKKB_HANDLE_DT, sizeof(void*), &ZKKB_Var_c::Is_handle},
      {ZKKB_ARRAY_DT, sizeof(void*), &ZKKB_Var_c::Is_arrayptr},
      {ZKKB_STRING_DT, sizeof(void*), &ZKKB_Var_c::Is_string},
      {ZKKB_ROWID_DT, 16, &ZKKB_Var_c::Is_rowid},
      {ZKKB_HASHID_DT, 16, &ZKKB_Var_c::Is_hashid},
      {ZKKB_STRUCT_DT, 0, &ZKKB_Var_c::Is_struct},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    ZKKB_Var_c* v = Global(r.kind, "v", 3);
    EXPECT_EQ(v->Datatype(), r.kind);
    EXPECT_EQ(v->Len(), r.len);
    EXPECT_EQ(v->Data_size(), static_cast<int32_t>(3 * r.len));
    EXPECT_EQ((v->*r.is)(), 1);
    EXPECT_EQ(v->Is_array(), 1);
    // Relies on the int, uint and float kinds having the lowest kind numbers. A new kind numbered
    // below ZKKB_FLOAT_DT would be expected to be numeric here.
    EXPECT_EQ(v->Is_numeric(), r.kind <= ZKKB_FLOAT_DT ? 1 : 0);
    // Has to happen within the loop: the next turn declares "v" again, which would raise 8014
    // while this one is still in the table.
    delete v;
  }
}

TEST_F(Variables, ErrorRaisersReleaseATemporary) {
  ZKKB_Var_c* named = Global(ZKKB_INT_DT, "arr");
  EXPECT_EQ(RuntimeError([&] { named->Not_array(); }, 8005), (Pending{8005, {"arr"}}));
  EXPECT_EQ(RuntimeError([&] { named->NullPointer(); }, 8032), (Pending{8032, {"arr"}}));
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("arr"), nullptr), named) << "a declared variable stays";
  // The cache has four slots, from KB_INT_CACHE in the fixture's settings. Taking one leaves 3,
  // and the raiser gives it back, making 4 again, so t must not be used or released after the
  // error.
  ZKKB_Cache* c = ZKKB_Engine::m_int_cache;
  ZKKB_Var_c* t = ZKKB_Engine::Alloc_tmp_var(ZKKB_INT_DT);
  EXPECT_EQ(c->Available(), 3);
  EXPECT_EQ(RuntimeError([&] { t->Not_array(); }, 8005), (Pending{8005, {"<expression>"}}));
  EXPECT_EQ(c->Available(), 4) << "the temporary went back to its cache";
  delete named;
}

// The locals a frame holds, in order.
std::vector<ZKKB_Var_c*> LocalsOf(const zkkb_frame_s& f) { return {f.locals, f.locals + f.local_count}; }

TEST_F(Variables, LocalsOfTwoFramesDoNotCollide) {
  zkkb_frame_s frames[2]{};
  // The engine indexes this array with m_fp, so both have to be set before a local is declared.
  ZKKB_Engine::m_call_frames = frames;
  ZKKB_Engine::m_fp = 0;
  ZKKB_Var_c* y0 = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("y"), ZKKB_SCOPE_LOCAL, ZKKB_INT_DT, 1, 0);
  EXPECT_EQ(
      RuntimeError([] { ZKKB_Engine::Alloc_var(nullptr, ZKST_String("y"), ZKKB_SCOPE_LOCAL, ZKKB_INT_DT, 1, 0); }, 8014)
          .number,
      8014);
  // Moving to the second frame makes "y" free again: a name has to be unique within its frame, and
  // lookup answers the one of the current frame.
  ZKKB_Engine::m_fp = 1;
  ZKKB_Var_c* y1 = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("y"), ZKKB_SCOPE_LOCAL, ZKKB_INT_DT, 1, 0);
  EXPECT_EQ(y0->Fp(), 0);
  EXPECT_EQ(y1->Fp(), 1);
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("y"), nullptr), y1);
  // Whatever is declared without a parent inside a frame joins its locals, but for a built-in.
  ZKKB_Var_c* g = Global(ZKKB_INT_DT, "g");
  ZKKB_Var_c* b = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("bi"), ZKKB_SCOPE_BUILTIN, ZKKB_INT_DT, 1, 0);
  EXPECT_EQ(LocalsOf(frames[0]), (std::vector<ZKKB_Var_c*>{y0}));
  EXPECT_EQ(LocalsOf(frames[1]), (std::vector<ZKKB_Var_c*>{y1, g}));
  // The frames live on this test's stack, so the engine must let go of them before they disappear.
  // The locals arrays hold pointers and do not own the variables, which are deleted separately.
  ZKKB_Engine::m_call_frames = nullptr;
  for (zkkb_frame_s& f : frames) delete[] f.locals;
  for (ZKKB_Var_c* v : {y0, y1, g, b}) delete v;
}

// An array of 3 structures whose member has 4 elements: the member's block
// holds 12 elements, element j of structure i at j + 4 i.
TEST_F(Variables, TwelveElementMemberBlock) {
  ZKKB_Var_c* a = Global(ZKKB_STRUCT_DT, "a", 3);
  ZKKB_Var_c* m = Global(ZKKB_INT_DT, "m", 4, a);
  // Once a member is declared the structure still has no block of its own; the member holds the
  // values for all three structures.
  EXPECT_EQ(a->Permanent(), nullptr);
  EXPECT_EQ(m->Data_elements(), 12);
  EXPECT_EQ(m->Data_size(), 48);
  EXPECT_EQ(m->Fp(), -1);
  a->Element(2);
  m->Element(1);
  // Element 1 of structure 2 is at 1 + 4 * 2 = 9, so 36 bytes from the start of the block.
  EXPECT_EQ(m->Data(), m->Permanent() + 9 * 4);
  for (int32_t i = 0; i < 3; ++i) {
    a->Element(i);
    for (int32_t j = 0; j < 4; ++j) {
      // Must follow a->Element(i): selecting the member's element places its data pointer by the
      // structure's current element.
      m->Element(j);
      m->Set(int32_t{100 * i + j});
    }
  }
  std::vector<int32_t> block(12);
  // Permanent() is the start of the block whatever elements are selected, so all 48 bytes can be
  // copied from there.
  std::memcpy(block.data(), m->Permanent(), 48);
  EXPECT_EQ(block, (std::vector<int32_t>{0, 1, 2, 3, 100, 101, 102, 103, 200, 201, 202, 203}));
  // Selecting the structure's element and asking for the member by name
  // follows the structure's element.
  a->Element(1);
  EXPECT_EQ(a->FieldInt(ZKST_String("m")), 103);  // the member's element is still 3
  // A subscript is checked against the member's own count of 4, not against the 12 elements of the
  // block, so 4 is refused although data lies there. The inserts are the lowest and highest
  // subscript, the full name and the rule.
  EXPECT_EQ(RuntimeError([&] { m->Element(4); }, 8006), (Pending{8006, {"0", "3", "a[1].m", "interactive"}}));
  EXPECT_EQ(RuntimeError([&] { a->Element(-1); }, 8006), (Pending{8006, {"0", "2", "a", "interactive"}}));
  EXPECT_EQ(m->Element(), 3) << "a refused subscript changed the element";
  EXPECT_EQ(RuntimeError([&] { a->Find_field(ZKST_String("zz")); }, 8007), (Pending{8007, {"a[1].zz", "interactive"}}));
  delete a;  // and its member
}

TEST_F(Variables, FullNamesOfNestedMembers) {
  ZKKB_Var_c* a = Global(ZKKB_STRUCT_DT, "a", 3);
  ZKKB_Var_c* b = Global(ZKKB_INT_DT, "b", 1, a);
  a->Element(2);
  ZKST_String out;
  // Appends to the string it is given, so out has to start empty. A structure with several
  // elements shows its current subscript, as in "a[2]", while those with one element, as in the
  // chain below, show none.
  ZKKB_Var_c::Full_name(a, b->Name(), out);
  EXPECT_EQ(out.Text(), "a[2].b");
  ZKST_String appended("x");
  ZKKB_Var_c::Full_name(nullptr, ZKST_String("y"), appended);
  EXPECT_EQ(appended.Text(), "x.y");
  // Deeper than twenty structures: every level is named.
  std::vector<ZKKB_Var_c*> chain{Global(ZKKB_STRUCT_DT, "s0")};
  std::string expect = "s0";
  for (int i = 1; i < 25; ++i) {
    const std::string n = "s" + std::to_string(i);
    chain.push_back(Global(ZKKB_STRUCT_DT, n.c_str(), 1, chain.back()));
    expect += "." + n;
  }
  ZKST_String deep;
  ZKKB_Var_c::Full_name(chain.back(), ZKST_String("leaf"), deep);
  EXPECT_EQ(deep.Text(), expect + ".leaf");
  // Deletes the whole chain, since each structure deletes its members. Deleting the inner ones as
  // well would release them twice.
  delete chain.front();
  delete a;
}

TEST_F(Variables, AtMost128Members) {
  ZKKB_Var_c* s = Global(ZKKB_STRUCT_DT, "s");
  for (int i = 0; i < 128; ++i) Global(ZKKB_INT_DT, ("f" + std::to_string(i)).c_str(), 1, s);
  EXPECT_EQ(s->Field_count(), 128);
  EXPECT_EQ(s->Fields(127)->Position(), 127);
  // Positions run from 0 to 127, so this is the 129th member. The refusal must leave the count at
  // 128.
  EXPECT_EQ(RuntimeError([&] { Global(ZKKB_INT_DT, "f128", 1, s); }, 8018), (Pending{8018, {"128"}}));
  EXPECT_EQ(s->Field_count(), 128);
  delete s;
}

TEST_F(Variables, MembersByName) {
  ZKKB_Var_c* r = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("r"), ZKKB_SCOPE_BUILTIN, ZKKB_STRUCT_DT, 1, 0);
  Global(ZKKB_INT_DT, "i", 1, r);
  Global(ZKKB_FLOAT_DT, "f", 1, r);
  Global(ZKKB_STRING_DT, "s", 1, r);
  Global(ZKKB_HANDLE_DT, "h", 1, r);
  Global(ZKKB_UINT_DT, "u", 1, r);
  EXPECT_EQ(r->Fields(0)->Is_permanent(), 1) << "members of a built-in are permanent";
  int target = 0;
  r->SetField(ZKST_String("i"), int32_t{-4});
  r->SetField(ZKST_String("f"), 2.25);
  r->SetField(ZKST_String("s"), ZKST_String("text"));
  r->SetField(ZKST_String("h"), static_cast<void*>(&target));
  r->SetField(ZKST_String("u"), 7u);
  EXPECT_EQ(r->FieldInt(ZKST_String("i")), -4);
  // An exact comparison works because 2.25 has an exact binary form.
  EXPECT_EQ(r->FieldFloat(ZKST_String("f")), 2.25);
  EXPECT_EQ(r->FieldString(ZKST_String("s")).Text(), "text");
  ZKST_String filled;
  // An int has no text of its own to hand out, so the caller supplies the string that receives
  // "-4". The form without a string is used for string members.
  EXPECT_EQ(r->FieldString(ZKST_String("i"), filled).Text(), "-4");
  EXPECT_EQ(r->FieldHandle(ZKST_String("h")), &target);
  EXPECT_EQ(r->FieldUint(ZKST_String("u")), 7u);
  // Clearing the structure clears its members by kind: 0 for the int, empty text for the string
  // and null for the handle.
  r->Clear();
  EXPECT_EQ(r->FieldInt(ZKST_String("i")), 0);
  EXPECT_EQ(r->FieldString(ZKST_String("s")).Text(), "");
  EXPECT_EQ(r->FieldHandle(ZKST_String("h")), nullptr);
  delete r;
}

// Two structures can be assigned when their subtypes are equal; members are then paired by
// position and their names are ignored. All elements of a member are copied, not just the selected
// one, so both 5 and 6 arrive.
TEST_F(Variables, StructureAssignmentByPosition) {
  ZKKB_Var_c* src = Global(ZKKB_STRUCT_DT, "src");
  ZKKB_Var_c* dst = Global(ZKKB_STRUCT_DT, "dst");
  src->Subtype(7);
  dst->Subtype(7);
  ZKKB_Var_c* sa = Global(ZKKB_INT_DT, "a", 2, src);
  ZKKB_Var_c* sb = Global(ZKKB_STRING_DT, "b", 1, src);
  Global(ZKKB_INT_DT, "x", 2, dst);  // names differ: matched by position
  Global(ZKKB_STRING_DT, "y", 1, dst);
  sa->Element(0);
  sa->Set(int32_t{5});
  sa->Element(1);
  sa->Set(int32_t{6});
  sb->Set(ZKST_String("bee"));
  dst->Set(src);
  ZKKB_Var_c* dx = dst->Fields(0);
  dx->Element(0);
  EXPECT_EQ(dx->Int(), 5);
  dx->Element(1);
  EXPECT_EQ(dx->Int(), 6);
  EXPECT_EQ(Text(dst->Fields(1)), "bee");
  EXPECT_EQ(sa->Element(), 1) << "the elements are put back";

  ZKKB_Var_c* other = Global(ZKKB_STRUCT_DT, "other");
  other->Subtype(8);
  Global(ZKKB_INT_DT, "x", 2, other);
  Global(ZKKB_STRING_DT, "y", 1, other);
  // The members match those of dst, but subtype 8 against 7 is enough for a refusal. The inserts
  // name the source first and then the target.
  EXPECT_EQ(RuntimeError([&] { dst->Set(other); }, 8020), (Pending{8020, {"other", "dst"}}));

  ZKKB_Var_c* small = Global(ZKKB_STRUCT_DT, "small");
  small->Subtype(7);
  Global(ZKKB_INT_DT, "x", 1, small);
  Global(ZKKB_STRING_DT, "y", 1, small);
  // The source's first member has two elements and the target's has one, so the copy fails on
  // subscript 1, outside the range 0 to 0, and the message names the target's member.
  EXPECT_EQ(RuntimeError([&] { small->Set(src); }, 8006), (Pending{8006, {"0", "0", "small.x", "interactive"}}));
  for (ZKKB_Var_c* v : {src, dst, other, small}) delete v;
}

TEST_F(Variables, DuplicateCopiesDeclarationAndValues) {
  ZKKB_Var_c* model = Global(ZKKB_STRUCT_DT, "model");
  model->Subtype(3);
  ZKKB_Var_c* n = Global(ZKKB_INT_DT, "n", 2, model);
  Global(ZKKB_STRING_DT, "s", 1, model);
  n->Element(1);
  n->Set(int32_t{42});
  model->SetField(ZKST_String("s"), ZKST_String("kept"));
  ZKKB_Var_c* copy = ZKKB_Engine::Duplicate_variable(model, nullptr, ZKST_String("copy"), ZKKB_SCOPE_GLOBAL, 1, 1, 0);
  ASSERT_EQ(copy->Field_count(), 2);
  EXPECT_EQ(copy->Subtype(), 3);
  // The selected element is copied along with the values, which is why FieldInt("n") below reads
  // element 1 and gives 42.
  EXPECT_EQ(copy->Fields(0)->Element(), 1);
  EXPECT_EQ(copy->FieldInt(ZKST_String("n")), 42);
  EXPECT_EQ(copy->FieldString(ZKST_String("s")).Text(), "kept");
  // The copy must have its own text: a change to it may not show in the model.
  copy->SetField(ZKST_String("s"), ZKST_String("changed"));
  EXPECT_EQ(model->FieldString(ZKST_String("s")).Text(), "kept");
  delete copy;
  delete model;
}

TEST_F(Variables, AliasesShareAndOwnNothing) {
  ZKKB_Var_c* x = Global(ZKKB_STRING_DT, "x", 2);
  x->Element(1);
  x->Set(ZKST_String("one"));
  ZKKB_Var_c* a = x->Alias();
  EXPECT_EQ(a->Is_alias(), 1);
  EXPECT_EQ(a->Is_temp(), 1);
  // The alias points at the same data, so a value set through it is seen in x. The name is shared
  // too, as the same string object, which is why the addresses are compared.
  EXPECT_EQ(a->Data(), x->Data());
  EXPECT_EQ(a->Element(), 1);
  EXPECT_EQ(&a->Name(), &x->Name());
  a->Set(ZKST_String("through the alias"));
  a->Deallocate_tmp();  // an alias is deleted, never kept in a cache
  // The alias is already deleted, so just its pointer value is of use here and it must not be
  // dereferenced.
  EXPECT_EQ(ZKKB_Engine::m_string_cache->Slot_of(a), -1);
  EXPECT_EQ(Text(x), "through the alias");
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("x"), nullptr), x);

  ZKKB_Var_c* s = Global(ZKKB_STRUCT_DT, "s", 2);
  ZKKB_Var_c* m = Global(ZKKB_INT_DT, "m", 1, s);
  s->Element(1);
  // Selecting the structure's element does not by itself move a member that was fetched earlier;
  // this call brings its data pointer to s[1] before the value is set.
  m->Set_data_pointer();
  m->Set(int32_t{9});
  ZKKB_Var_c* sa = s->Alias();
  ASSERT_EQ(sa->Field_count(), 1);
  ZKKB_Var_c* ma = sa->Fields(0);
  EXPECT_NE(ma, m);
  // The members of a structure's alias are aliases as well. They are hidden rather than temporary
  // because they belong to sa and go when it is released.
  EXPECT_EQ(ma->Is_hidden(), 1);
  EXPECT_EQ(ma->Is_temp(), 0);
  EXPECT_EQ(ma->Parent(), sa);
  EXPECT_EQ(sa->Find_field(ZKST_String("m")), ma);
  EXPECT_EQ(sa->FieldInt(ZKST_String("m")), 9);
  sa->Deallocate_tmp();
  EXPECT_EQ(s->FieldInt(ZKST_String("m")), 9);
  delete s;
  delete x;
}

TEST_F(Variables, HidingTurnsTheTemporaryFlag) {
  ZKKB_Var_c* t = new ZKKB_Int_c(1);
  // Compares the whole flag word, so an unexpected extra flag fails too. The data-cache flag is
  // allowed either way.
  EXPECT_EQ(t->Flags(), ZKKB_F_TEMP | (t->Is_dcached() ? ZKKB_F_DCACHED : 0));
  t->Hide_tmp();
  EXPECT_EQ(t->Is_temp(), 0);
  EXPECT_EQ(t->Is_hidden(), 1);
  EXPECT_EQ(t->Is_hidden_or_temp(), 1);
  // Must do nothing, since t is used again below. Hiding a temporary protects it from being
  // released while something else holds it.
  t->Deallocate_tmp();  // a hidden temporary is nobody's to release
  EXPECT_EQ(ZKKB_Engine::m_int_cache->Slot_of(t), -1);
  t->Restore_tmp();
  EXPECT_EQ(t->Is_temp(), 1);
  EXPECT_EQ(t->Is_hidden(), 0);
  EXPECT_EQ(t->Scope(), ZKKB_SCOPE_TEMP);
  EXPECT_EQ(t->Name().Text(), "<expression>");
  delete t;
}

TEST_F(Variables, PointersStepThroughTheirTarget) {
  ZKKB_Var_c* arr = Global(ZKKB_INT_DT, "arr", 3);
  for (int32_t i = 0; i < 3; ++i) {
    arr->Element(i);
    arr->Set(int32_t{10 * (i + 1)});
  }
  // The pointer starts at the element selected when it is made, so the loop's last selection has
  // to be undone first.
  arr->Element(0);
  ZKKB_Var_c* p = ZKKB_Engine::Alloc_tmp_ptr(arr);
  ASSERT_NE(p->Ptr(), nullptr);
  EXPECT_EQ(p->Ptr()->Is_hidden(), 1);
  EXPECT_EQ(p->Ptr()->Int(), 10);
  p->Inc();
  p->Inc();
  EXPECT_EQ(p->Ptr()->Int(), 30);
  EXPECT_EQ(arr->Element(), 0) << "the pointer moves its own alias, not the variable";
  // The step is checked against the target's bounds, and the message names the target "arr", not
  // the pointer.
  EXPECT_EQ(RuntimeError([&] { p->Inc(); }, 8006), (Pending{8006, {"0", "2", "arr", "interactive"}}));
  EXPECT_EQ(p->Ptr()->Int(), 30) << "a refused step leaves the pointer where it was";
  p->Dec();
  EXPECT_EQ(p->Ptr()->Int(), 20);

  ZKKB_Var_c* q = Global(ZKKB_PTR_DT, "q");
  EXPECT_EQ(q->Is_missing(), 1);
  q->Set(p);
  EXPECT_EQ(q->Ptr()->Int(), 20);
  EXPECT_EQ(q->Equ(p), true_) << "two pointers at one element are equal";
  // If the old target were released before the source was read, the pointer would lose it here.
  q->Set(q);  // from itself: keeps its target
  ASSERT_NE(q->Ptr(), nullptr);
  EXPECT_EQ(q->Ptr()->Int(), 20);
  q->Inc();
  EXPECT_EQ(q->Neq(p), true_);
  q->Clear();
  EXPECT_EQ(q->Ptr(), nullptr);
  // Stepping a pointer without a target raises 8032 with the pointer's own name, as there is no
  // target to name.
  EXPECT_EQ(RuntimeError([&] { q->Dec(); }, 8032), (Pending{8032, {"q"}}));
  q->Set(p);
  p->Deallocate_tmp();
  EXPECT_EQ(q->Ptr()->Int(), 20) << "the named pointer keeps its own alias";
  ZKKB_Var_c* nowhere = ZKKB_Engine::Alloc_tmp_ptr();
  // The raiser releases this temporary, so there is no Deallocate_tmp for it.
  EXPECT_EQ(RuntimeError([&] { nowhere->Inc(); }, 8032), (Pending{8032, {"<expression>"}}));
  delete q;
  delete arr;
}

// The day and time of a date variable's current element.
std::string Stamp(ZKKB_Var_c* v) {
  const COleDateTime& d = v->Date().OleDate();
  char out[40];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(),
                d.GetMinute(), d.GetSecond());
  return out;
}

TEST_F(Variables, Dates) {
  ZKKB_Var_c* d = Global(ZKKB_DATE_DT, "d", 2);
  EXPECT_EQ(d->Is_missing(), 1);
  EXPECT_EQ(d->Is_true(), 0);
  d->Element(1);
  EXPECT_EQ(d->Is_missing(), 1) << "every element starts missing";
  // The text gives the month first: 12/25/2026 is 25 December.
  d->Set(ZKST_String("12/25/2026 10:30:00"));
  EXPECT_EQ(Stamp(d), "2026-12-25 10:30:00");
  EXPECT_EQ(d->Is_true(), 1);
  ZKST_String own;
  d->Date().String(own);
  EXPECT_EQ(Text(d), own.Text()) << "the date's own text conversion";
  ZKKB_Var_c* t = ZKKB_Engine::Alloc_tmp_date(d->Date());
  EXPECT_EQ(d->Equ(t), true_);
  t->Set(ZKST_String("12/26/2026 00:00:00"));
  EXPECT_EQ(d->Lss(t), true_);
  EXPECT_EQ(t->Gtr(d), true_);
  EXPECT_EQ(t->Neq(d), true_);
  d->Element(0);
  // Writes the date of t to element 0. Element 1 is read again below to show that the elements
  // hold separate dates.
  d->Set(t);
  EXPECT_EQ(Stamp(d), "2026-12-26 00:00:00");
  d->Element(1);
  EXPECT_EQ(Stamp(d), "2026-12-25 10:30:00") << "the other element kept its date";
  // A string reads into a date; a number is no date.
  ZKKB_Var_c* s = new ZKKB_Str_c(ZKST_String("01/02/2027 03:04:05"));
  ZKDT_Date parsed;
  s->Date(parsed);
  // The cast reaches the overload of the date kind that takes a parsed date.
  static_cast<ZKKB_Date_c*>(t)->Set(parsed);
  EXPECT_EQ(Stamp(t), "2027-01-02 03:04:05");
  s->Deallocate_tmp();
  ZKKB_Var_c* i = new ZKKB_Int_c(1);
  // The insert names the operand i, not d. The temporary i is released by the raiser, while d
  // stays usable and is cleared next.
  EXPECT_EQ(RuntimeError([&] { d->Set(i); }, 8015), (Pending{8015, {"<expression>"}}));
  d->Clear();
  EXPECT_EQ(d->Is_missing(), 1);
  t->Deallocate_tmp();
  ZKKB_Var_c* m = ZKKB_Engine::Alloc_tmp_date();
  EXPECT_EQ(m->Is_missing(), 1);
  m->Deallocate_tmp();
  delete d;
}

}  // namespace
