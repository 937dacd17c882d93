// Fixture of the SQL model tests: a workbench with the message texts the
// model signals, and helpers that parse SQL text the way script files are parsed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../../base/tests/zkut_test_support.h"
#include "plat/server/simulator.h"
#include "plat/testing/pgserver.h"
#include "zkmm_message.h"
#include "zkpr_parser_mwro.h"

namespace zksm_test {

inline const char* kSqlTexts =
    "7031\tSQL error: %1\n"
    "7064\tSyntax error at \"%1\", line %2, column %3; expected one of:\\n%4\n"
    "7083\tOK\n"
    "7153\t in file \n"
    "7190\tend of statement\n"
    "7194\tLine %1 is longer than %2 bytes.\n"
    "7198\tLine %1, column %2: the byte %3 is not valid text (a NUL byte or invalid UTF-8).\n"
    "7818\t_> \n"
    "7836\tSQL: %1 (line %2)\n"
    "7837\tThe SQL script %1 failed.\n";

class SqlEnv : public zkut_test::WorkbenchEnv {
 protected:
  void SetUp() override {
    WorkbenchEnv::SetUp();
    WriteFile("res/ZKFCUS/strings.msg", std::string(zkut_test::kTexts) + kSqlTexts);
    plat::res::ClearResourceCaches();
  }
  // The logon of the backend the case names ("postgresql" or the DEMO
  // simulator), with the manager's Sql client registered; skips the test
  // when the machine runs no PostgreSQL (the caller then returns).
  void BackendLogon(const std::string& backend, ZKST_String& connect) {
    pg_ = backend == "postgresql";
    if (pg_) {
      auto* server = plat::testing::PgServer::Get();
      if (!server) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
      WriteFile("services", "DEMO = sqlite:data/demo.db\nREPOSITORY = sqlite:data/repository.db\nPG = postgresql:" +
                                server->ConnInfo() + "\n");
      connect = ZKST_String(server->user() + "/" + server->password() + "@PG");
    } else {
      connect = ZKST_String("SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO");
    }
    ZKUT_Workbench::Register(MakeClient("Sql"));
  }
  // Numbers and texts of the pending messages, taken off the list.
  static std::vector<std::pair<long, std::string>> Messages() {
    std::vector<std::pair<long, std::string>> out;
    for (long i = 0; i < ZKMM_Message::Count(); ++i) {
      auto* m = const_cast<ZKMM_Message*>(ZKMM_Message::Pending(i));
      out.emplace_back(m->Id(), m->Message().Text());
    }
    ZKMM_Message::Purge();
    return out;
  }
  bool pg_ = false;
};

// One statement as the parser handed it over: root node type and saved text.
struct Parsed {
  int type;
  std::string text;
  bool operator==(const Parsed&) const = default;
};

class Collect : public ZKPR_AstCallback {
 public:
  Collect(std::vector<Parsed>* out, ZKPR_Parser* parser) : out_(out), parser_(parser) {}
  ZKPR_AstCallback* Clone() const override { return new Collect(*this); }
  void ProcessAst(zkpr_tree* tree) override { out_->push_back({tree->type, parser_->Saved_source()}); }

 private:
  std::vector<Parsed>* out_;
  ZKPR_Parser* parser_;
};

// Sets a parser up as the script runner does.
inline void Script_settings(ZKPR_Parser& p) {
  p.Start_comment("/*");
  p.End_comment("*/");
  p.Start_comment2("--");
  p.Set_save_source();
  p.Set_quoted_idents();
  p.Set_upcase_data();
  p.Set_hints();
  p.Set_remarks();
  p.Set_split_statements();
  p.Terminators("(),[]{}\\`;?@.");
  p.Operators("!%&*+-/<=>~^|:");
  p.Goal("sql_statement");
}

// Parses a text statement by statement; syntax errors end the parse.
inline std::vector<Parsed> Split(const std::string& text) {
  std::vector<Parsed> out;
  ZKPR_Parser_mwro p(ZKPR_SRC_BUFFER);
  Script_settings(p);
  p.Ast_cb(Collect(&out, &p));
  p.Input_buffer(text);
  p.Parse();
  return out;
}

}  // namespace zksm_test
