// Small automation objects for the layer's tests.
#pragma once

#include <string>
#include <vector>

#include "plat/ole/dispatchobject.h"

namespace plat::ole::testing {

// Counts the live objects of this kind.
class CountedObject : public DispatchObject {
 public:
  static int& Live() {
    static int n = 0;
    return n;
  }
  CountedObject() { ++Live(); }

 protected:
  ~CountedObject() override { --Live(); }
};

inline ULONG RefCount(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

}  // namespace plat::ole::testing
