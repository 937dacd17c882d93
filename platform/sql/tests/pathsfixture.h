// KYBOPER on one DEMO server through every path a user's SQL takes: the
// worksheet, an explicit statement of the worksheet's session, and the
// foundation's client library; and SYSTEM's session for the named actions
// and what an administrator reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plat/qmr804.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/testing/fixture.h"

namespace paths {

namespace sim = plat::srv::sim;

// The worksheet's callbacks: its output, and the logon answered from the fields.
struct Sheet {
  std::string output, user, password;
};
inline int32_t Output(void*, const char* text, uint32_t n, void* ctx, int32_t) {
  static_cast<Sheet*>(ctx)->output.append(text, n);
  return 0;
}
inline int32_t OutputEnd(void*, void*) { return 0; }
inline int32_t Spool(void*, int32_t, void*) { return 0; }
inline int32_t Prompt(void*, const char*, const char*, int32_t, char*, uint32_t*, void*) { return 0; }
inline int32_t Logon(void*, char** bufs, uint32_t* lens, int32_t* role, void* ctx) {
  const Sheet& s = *static_cast<Sheet*>(ctx);
  std::snprintf(bufs[0], kWubUserBufferSize, "%s", s.user.c_str());
  std::snprintf(bufs[1], kWubPasswordBufferSize, "%s", s.password.c_str());
  std::snprintf(bufs[2], kWubServiceBufferSize, "%s", "DEMO");
  lens[0] = static_cast<uint32_t>(s.user.size());
  lens[1] = static_cast<uint32_t>(s.password.size());
  lens[2] = 4;
  *role = 0;
  return 0;
}
inline int32_t Complete(void*, void*, void*) { return 0; }

class PathsTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    pw_ = sim::DemoPassword();
    sheet_.user = "KYBOPER";
    sheet_.password = pw_;
    ASSERT_EQ(ws_.InitializeWorkSheet(nullptr, &sheet_, Output, OutputEnd, Spool, Prompt, Logon), 0);
    ASSERT_NE(Sheet("connect KYBOPER@DEMO\n").find("Connected"), std::string::npos) << sheet_.output;
    ASSERT_EQ(explicit_.OpenSession("KYBOPER", pw_.c_str(), "DEMO", 0), 0);
    ASSERT_EQ(twlog(&lda_, hda_, "KYBOPER", -1, pw_.c_str(), -1, "DEMO", -1, 0), 0);
    ASSERT_EQ(sys_.OpenSession("SYSTEM", pw_.c_str(), "DEMO", 0), 0);
  }
  void TearDown() override {
    twlogof(&lda_);
    ws_.CloseSession();
    explicit_.CloseSession();
    sys_.CloseSession();
    TempEnv::TearDown();
  }

  std::string Sheet(const std::string& text) {
    sheet_.output.clear();
    ws_.ExecuteBuffer(text, Complete, nullptr);
    return sheet_.output;
  }
  // The error number each path gives (0: it ran).
  int Worksheet(const std::string& sql) {
    const std::string out = Sheet(sql + ";\n");
    const size_t at = out.find("QMR-");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 4);
  }
  int Explicit(CoWubSes& s, const std::string& sql) {
    CoWubStmt st(&s);
    st.SetSQLText(sql);
    if (st.DoSQL() == 0) return 0;
    short number = 0;
    st.GetError(nullptr, &number, nullptr);
    return number;
  }
  int Client(const std::string& sql) {
    tw_cda c;
    int rc = twopen(&c, &lda_, nullptr, -1, -1, nullptr, -1);
    if (!rc) rc = twparse(&c, sql.c_str(), -1, 1, 2);
    if (!rc) rc = twexec(&c);
    if (rc) {
      char text[512] = {};
      twerhms(&lda_, rc, text, sizeof text);
      LastError() = text;
    }
    twclose(&c);
    return rc;
  }
  // One value the administrator reads.
  std::string AdminValue(const std::string& sql) {
    CoWubStmt st(&sys_);
    st.SetSQLText(sql);
    EXPECT_EQ(st.DoSQL(), 0) << sql;
    std::unique_ptr<QveDataSet> rows(st.GetData());
    return rows && rows->NumRows() == 1 ? rows->GetItem(0, 0) : "<none>";
  }

  // The text of the last failed action.
  static std::string& LastError() {
    static std::string text;
    return text;
  }
  // A named action on a session: the server error it fails with (0 = it ran).
  static int Act(CoWubSes& s, const char* name, std::vector<std::string> params) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    try {
      s.DoVoidSQLAction(name, &p, nullptr);
      return 0;
    } catch (const COleDispatchException& e) {
      LastError() = e.m_strDescription;
      return static_cast<int>(plat::ole::ServerErrorNumber(e.m_scError));
    }
  }
  // Column col of every row of a named query.
  static std::vector<std::string> Listed(CoWubSes& s, const char* name, std::vector<std::string> params, int col = 0) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    QveDataSet* rows = nullptr;
    s.DoDataSQLAction(name, &rows, &p, nullptr);
    std::unique_ptr<QveDataSet> owned(rows);
    std::vector<std::string> out;
    for (int r = 0; owned && r < owned->NumRows(); ++r) out.push_back(owned->GetItem(r, col));
    return out;
  }
  // Every row of a user's query as "a|b|c", through the explicit statement.
  std::vector<std::string> Rows(const std::string& sql) {
    CoWubStmt st(&explicit_);
    st.SetSQLText(sql);
    EXPECT_EQ(st.DoSQL(), 0) << sql;
    std::unique_ptr<QveDataSet> rows(st.GetData());
    std::vector<std::string> out;
    for (int r = 0; rows && r < rows->NumRows(); ++r) {
      std::string line;
      for (int c = 0; c < rows->NumColumns(); ++c) line += (c ? "|" : "") + rows->GetItem(r, c);
      out.push_back(line);
    }
    return out;
  }
  // The first value of a query through the client library ("<error n>" when it fails).
  std::string ClientValue(const std::string& sql) {
    tw_cda c;
    char buf[256] = {};
    int rc = twopen(&c, &lda_, nullptr, -1, -1, nullptr, -1);
    if (!rc) rc = twparse(&c, sql.c_str(), -1, 1, 2);
    if (!rc) rc = twdefin(&c, 1, buf, sizeof buf, TW_STRING, -1, nullptr, nullptr, -1, -1, nullptr, nullptr);
    if (!rc) rc = twexfet(&c, 1, 0, 0);
    twclose(&c);
    return rc ? "<error " + std::to_string(rc) + ">" : std::string(buf);
  }

  std::string pw_;
  struct Sheet sheet_;
  CoWubSes ws_, explicit_, sys_;
  tw_lda lda_{};
  unsigned char hda_[256]{};
};

}  // namespace paths
