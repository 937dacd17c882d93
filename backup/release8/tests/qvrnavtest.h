// Fixtures of the navigator-object tests: a document of a chosen backup
// method on DEMO, the simulated dictionary read and changed directly, and
// the statements the objects sent.
#pragma once

#include <string>
#include <vector>

#include "plat/server/serversession.h"
#include "qvrobjecttest.h"

namespace qvrtest {

using Strings = std::vector<std::string>;

class QvrNavTest : public QvrObjectTest {
 protected:
  void SetUp() override {
    QvrObjectTest::SetUp();
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    plat::srv::ClearInjections();
    QvrObjectTest::TearDown();
  }
  // A new document whose backup method is method (2 on a release-7 server).
  void UseMethod(int method) {
    if (method == 2) {
      plat::srv::sim::SetReleaseCode("DEMO", 5);
      plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer7", 0);
      plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer7Value", 0);
    } else {
      plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8Value",
                          method == 1 ? 0 : 1);
    }
    doc_.reset();
    app_->m_bCmdLineLogon = TRUE;
    app_->SetStartPassword(password_.c_str());
    doc_ = std::make_unique<QvrDoc>();
    if (method == 1) responder().ExpectDialog(63).Press(7375).Press(IDOK);
    ASSERT_TRUE(doc_->OnNewDocument());
    ASSERT_EQ(doc_->GetBackupMethod(), method);
    plat::srv::ClearStatementLog();
  }
  CoWubSes* Session() { return doc_->GetSession(); }
  plat::srv::Rows Dict(const std::string& sql) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r;
  }
  std::string One(const std::string& sql) {
    plat::srv::Rows r = Dict(sql);
    return r.count() ? r.at(0, 0) : std::string("<none>");
  }
  std::string FileOf(int id) { return One("SELECT name FROM sim_datafile WHERE file_id = " + std::to_string(id)); }
  // The statements run (not queries) as action(params...).
  Strings Sent() {
    Strings out;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog()) {
      if (e.query || e.action.empty() || e.action == "CommitSQL") continue;
      std::string s = e.action + "(";
      for (size_t i = 0; i < e.params.size(); ++i) s += (i ? "|" : "") + e.params[i];
      out.push_back(s + ")");
    }
    return out;
  }
  // The queries run, by action name.
  Strings Queried() {
    Strings out;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
      if (e.query && !e.action.empty()) out.push_back(e.action);
    return out;
  }
  void Inject(const char* action, int number, const char* text, bool clientFault = false) {
    plat::srv::Injection i;
    i.action = action;
    i.number = number;
    i.text = text;
    i.clientFault = clientFault;
    plat::srv::InjectError(i);
  }
};

}  // namespace qvrtest
