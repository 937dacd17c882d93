// A cluster's or an index's sheet in the console's schema-manager host on a
// fresh DEMO server (the schema tests' sheet host, schematest.h).
#pragma once

#include <memory>
#include <string>

#include "qvos/qvoscluster.h"
#include "qvos/qvosindex.h"
#include "sheethost.h"

class PageHostTest : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    host_->RegisterKind(37, [this] {
      auto c = std::make_unique<QvosCluster>();
      c->SetAdvMode(advanced_);
      return std::unique_ptr<QvoSessObject>(c.release());
    });
    host_->RegisterKind(41, [this] {
      auto x = std::make_unique<QvosIndex>();
      x->SetAdvMode(advanced_);
      return std::unique_ptr<QvoSessObject>(x.release());
    });
  }
  template <class T>
  T* Open(QvoType kind, const std::string& name) {
    return dynamic_cast<T*>(host_->Open(kind, name));
  }
  template <class T>
  T* New(QvoType kind, const std::string& schema = "SYSTEM") {
    return dynamic_cast<T*>(host_->New(kind, schema));
  }
  BOOL advanced_ = FALSE;
};
