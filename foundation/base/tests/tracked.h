// An element that records how often each instance is destroyed.
#pragma once

#include <map>

#include "zkel_element.h"

struct Tracked : ZKEL_Element {
  // A function-local static in a header gives all test sources one map, created on first use.
  static std::map<int, int>& Deaths() {
    static std::map<int, int> d;
    return d;
  }
  static int& NextId() {
    static int n = 0;
    return n;
  }
  explicit Tracked(int v) : value(v), id(++NextId()) {}
  // A copy gets its own id, so a clone's death is counted apart from its model's.
  Tracked(const Tracked& o) : ZKEL_Element(o), value(o.value), id(++NextId()) {}
  ~Tracked() override { ++Deaths()[id]; }
  ZKEL_Element* Clone() const override { return new Tracked(*this); }
  int DeathsOf() const { return Deaths()[id]; }
  // The check with count keeps a mere query from adding an entry.
  static int DeathsOf(int id) { return Deaths().count(id) ? Deaths()[id] : 0; }
  int value;
  int id;
};
