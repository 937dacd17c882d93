// Small concrete schema objects for the tests, on a fresh DEMO server.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/testing/fixture.h"
#include "qvos/qvosextentobj.h"
#include "qvos/qvosident.h"

// A table-like extent object: loads its storage as a table and counts the
// re-evaluations of its modified state.
class TestExtent : public QvosExtentObj {
 public:
  explicit TestExtent(QvoType type = 39, unsigned mask = kAllItems) : QvosExtentObj(type), mask_(mask) {}
  TestExtent(const TestExtent& o) : QvosExtentObj(o), mask_(o.mask_) {}

  using QvosExtentObj::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override {
    QvoResult r = QvoSchemaObject::Init(name, session, flags);
    if (r.Failed()) return r;
    r = LoadStorageInfo();
    if (r.Failed()) return r;
    SaveExtentState();
    return QvoResult::SUCCESS;
  }
  void UpdateModified() override { ++updates; }
  unsigned GetStorageItemMask() override { return mask_; }
  void AddStorageInfoParams(QveParamSet& p) override {
    CString schema, name;
    qvos::NormaliseTypedName(GetSchemaName(), schema);
    qvos::NormaliseTypedName(GetObjectName(), name);
    p.AddItem(GetType() == 41 ? "" : ", pct_used");
    const bool dba = GetSession()->GetDBA();
    p.AddItem(GetType() == 41 ? (dba ? "sys.dba_indexes" : "all_indexes") : (dba ? "sys.dba_tables" : "all_tables"));
    p.AddItem(schema.str());
    p.AddItem(GetType() == 41 ? "index_name" : "table_name");
    p.AddItem(name.str());
  }
  void GetLobColumns(CStringList& out) override {
    for (const auto& p : lobPaths) out.AddTail(CString(p));
  }
  int IsLobStorageEditable(QvxnString) override { return editable; }
  void LobStorageChanged(int changed) override {
    lobChanges.push_back(changed);
    QvosExtentObj::LobStorageChanged(changed);
  }
  using QvosExtentObj::StorageClause;

  int updates = 0;
  int editable = 1;
  std::vector<std::string> lobPaths;
  std::vector<int> lobChanges;

 private:
  unsigned mask_;
};

// A fresh DEMO server with an administrator's session.
class DemoTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    const std::string pw = plat::srv::sim::DemoPassword();
    ASSERT_EQ(ses_.OpenSession("SYSTEM", pw.c_str(), "DEMO", 0), 0);
  }
  void TearDown() override {
    ses_.CloseSession();
    TempEnv::TearDown();
  }
  CoWubSes ses_;
};
