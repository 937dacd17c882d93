// A package library for the engine's tests. Its entry "test" registers
// "test::add" (two numbers), "test::span" (one to three arguments, answers
// their count), "test::none" (no result) and "test::bump" (adds one to its
// argument), and an exit hook; "other" registers a second "test::add".
// Each load of the library counts in the environment variable
// "ZKKBTESTPKG_LOADS".
#include <cstdlib>
#include <string>

#include "zkkb_engine.h"
#include "zkkb_link.h"
#include "zkkb_package.h"
#include "zkst_string.h"

namespace {

int g_exits = 0;

void Add(ZKKB_Link& link) {
  link.Check_args(2, 2);
  ZKKB_Var_c* a = link.Argument(0);
  ZKKB_Var_c* b = link.Argument(1);
  if (!a->Is_numeric()) a->Invalid();
  if (!b->Is_numeric()) b->Invalid();
  link.Set_return(ZKKB_Engine::Alloc_tmp_int(a->Int() + b->Int()));
}

void Span(ZKKB_Link& link) {
  link.Check_args(1, 3);
  link.Set_return(ZKKB_Engine::Alloc_tmp_int(static_cast<int32_t>(link.Arg_count())));
}

void None(ZKKB_Link& link) { link.Set_return(nullptr); }

void Bump(ZKKB_Link& link) {
  link.Check_args(1, 1);
  link.Argument(0)->Inc();
  link.Set_return(ZKKB_Engine::Success());
}

void Other_add(ZKKB_Link& link) { link.Set_return(ZKKB_Engine::Alloc_tmp_int(-1)); }

void Exit_hook() { ++g_exits; }

__attribute__((constructor)) void Count_load() {
  const char* now = std::getenv("ZKKBTESTPKG_LOADS");
  ::setenv("ZKKBTESTPKG_LOADS", std::to_string((now ? std::atoi(now) : 0) + 1).c_str(), 1);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void test() {
  ZKKB_Engine::Define_linkage(ZKST_String("test::add"), &Add);
  ZKKB_Engine::Define_linkage(ZKST_String("test::span"), &Span);
  ZKKB_Engine::Define_linkage(ZKST_String("test::none"), &None);
  ZKKB_Engine::Define_linkage(ZKST_String("test::bump"), &Bump);
  ZKKB_Engine::Register_at_exit(&Exit_hook);
}

__attribute__((visibility("default"))) void other() {
  ZKKB_Engine::Define_linkage(ZKST_String("test::add"), &Other_add);
}

// How many times the exit hook ran since the library was loaded.
__attribute__((visibility("default"))) int test_exits() { return g_exits; }

// The library's packages: "test" and "other".
__attribute__((visibility("default"))) const zkkb_package_decl* zkkb_package_entries() {
  static const zkkb_package_decl table[] = {{"test", &test}, {"other", &other}, {nullptr, nullptr}};
  return table;
}

}  // extern "C"
