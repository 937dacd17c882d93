#include "plat/sql/cowubstmt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "sessionfixture.h"

namespace {

class StmtTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(rep_.OpenSession("SYSTEM", password_.c_str(), "REPOSITORY", 0), 0);
  }
  void TearDown() override {
    rep_.CloseSession();
    SessionTest::TearDown();
  }
  CoWubSes rep_;
};

TEST_F(StmtTest, LongTextsAreReadByTheProgramsOwnStatements) {
  CoWubStmt put(&rep_);
  put.SetSQLText("INSERT INTO KYB_LONG_TEXT (ID, LEN, DATA) VALUES (:id, :len, :data)");
  ASSERT_EQ(put.Parse(), 0);
  const std::string text = "Recovery tool output\r\nline 2";
  ASSERT_EQ(put.SetStrBind(0, "7"), 0);
  ASSERT_EQ(put.SetStrBind(1, std::to_string(text.size())), 0);
  ASSERT_EQ(put.SetRawBind(2, static_cast<long>(text.size()), reinterpret_cast<const unsigned char*>(text.data())), 0);
  ASSERT_EQ(put.Bind(), 0);
  ASSERT_EQ(put.Execute(), 0);

  plat::srv::ClearStatementLog();
  CoWubStmt st;
  st.SetSession(&rep_);
  st.SetSQLText("SELECT LEN FROM KYB_LONG_TEXT WHERE ID = 7");
  ASSERT_EQ(st.DoSQL(), 0);
  std::unique_ptr<QveDataSet> d(st.GetData());
  ASSERT_TRUE(d);
  EXPECT_EQ(st.GetData(), nullptr);  // handed out once
  const long len = std::atol(d->GetItem(0, 0).c_str());
  EXPECT_EQ(len, static_cast<long>(text.size()));

  st.SetSQLText("SELECT DATA FROM KYB_LONG_TEXT WHERE ID =7");
  unsigned char* buf = nullptr;
  ASSERT_EQ(st.GetLongData(len, &buf), 0);
  ASSERT_NE(buf, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), text);
  std::free(buf);
  ASSERT_EQ(st.GetLongData(5, &buf), 0);  // at most the bytes asked for
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "Recov");
  std::free(buf);
  EXPECT_EQ(plat::srv::LoggedTexts(),
            (std::vector<std::string>{"SELECT LEN FROM KYB_LONG_TEXT WHERE ID = 7",
                                      "SELECT DATA FROM KYB_LONG_TEXT WHERE ID =7",
                                      "SELECT DATA FROM KYB_LONG_TEXT WHERE ID =7"}));

  st.SetSQLText("SELECT DATA FROM KYB_LONG_TEXT WHERE ID =8");
  EXPECT_EQ(st.GetLongData(10, &buf), 1);
  EXPECT_EQ(buf, nullptr);
  short code = 0, number = 0;
  std::string err;
  st.GetError(&code, &number, &err);
  EXPECT_EQ(number, 1403);
}

TEST_F(StmtTest, CatalogLogonRowsUseBindsInPlaceholderOrder) {
  const unsigned char secret[] = {0x00, 0xff, 0x10, 'A'};
  CoWubStmt ins(&rep_);
  ins.SetSQLText("INSERT INTO kyb_hxk_rc_connect_string \t\t\tVALUES  (:dbname, :username, :password, :service) ");
  ASSERT_EQ(ins.Parse(), 0);
  ins.SetStrBind(0, "SYSTEM@DEMO");
  ins.SetStrBind(1, "rcat");
  ins.SetRawBind(2, sizeof secret, secret);
  ins.SetStrBind(3, "CATSVC");
  ASSERT_EQ(ins.Bind(), 0);
  ASSERT_EQ(ins.Execute(), 0);

  QveParamSet p;
  p.AddItem("SYSTEM@DEMO");
  QveDataSet* rows = nullptr;
  rep_.DoDataSQLAction("GetRCConnectString", &rows, &p, nullptr);
  std::unique_ptr<QveDataSet> r(rows);
  ASSERT_EQ(r->NumRows(), 1);
  EXPECT_EQ(r->GetItem(0, 0), "rcat");
  EXPECT_EQ(r->GetItem(0, 1), "00FF1041");
  EXPECT_EQ(r->GetItem(0, 2), "CATSVC");

  // The update names its placeholders in another order than the insert.
  CoWubStmt upd(&rep_);
  upd.SetSQLText(
      "UPDATE kyb_hxk_rc_connect_string \t\t\tSET username = :username, password = :password, service = :service "
      "\t\t\tWHERE dbname = :dbname ");
  ASSERT_EQ(upd.Parse(), 0);
  upd.SetStrBind(0, "rcat2");
  upd.SetRawBind(1, 1, secret + 1);
  upd.SetStrBind(2, "CAT2");
  upd.SetStrBind(3, "SYSTEM@DEMO");
  EXPECT_EQ(upd.SetStrBind(4, "none"), 1);  // no fifth placeholder
  ASSERT_EQ(upd.Bind(), 0);
  ASSERT_EQ(upd.Execute(), 0);
  rep_.DoDataSQLAction("GetRCConnectString", &rows, &p, nullptr);
  r.reset(rows);
  EXPECT_EQ(r->GetItem(0, 0), "rcat2");
  EXPECT_EQ(r->GetItem(0, 1), "FF");
  EXPECT_EQ(r->GetItem(0, 2), "CAT2");
  // The log holds the text, never the bound password.
  for (const std::string& t : plat::srv::LoggedTexts()) EXPECT_EQ(t.find("\xff"), std::string::npos);

  CoWubStmt half(&rep_);
  half.SetSQLText("UPDATE kyb_hxk_rc_connect_string SET username = :u WHERE dbname = :d");
  ASSERT_EQ(half.Parse(), 0);
  half.SetStrBind(0, "x");
  EXPECT_EQ(half.Bind(), 1);  // :d unbound
}

TEST_F(StmtTest, FailedStatementsReportTheServersError) {
  struct Case {
    const char* sql;
    short number;
  } cases[] = {
      {"SELECT * FROM KYB_NOTHING", 942},
      {"CREATE TABLE KYB_BLOBS (x)", 955},
      {"DELETE FROM KYB_BLOBS; DROP TABLE KYB_BLOBS", 900},
      {"COMMIT", 0},
      {"Rollback", 0},
  };
  for (const Case& c : cases) {
    CoWubStmt st(&rep_);
    st.SetSQLText(c.sql);
    EXPECT_EQ(st.DoSQL(), c.number ? 1 : 0) << c.sql;
    short code = -1, number = -1;
    std::string text;
    st.GetError(&code, &number, &text);
    EXPECT_EQ(number, c.number) << c.sql;
    if (c.number) {
      EXPECT_EQ(text.rfind("QMR-00", 0), 0u) << text;
    }
  }
  CoWubStmt nobody;
  nobody.SetSQLText("SELECT 1");
  EXPECT_EQ(nobody.DoSQL(), 1);
}

TEST_F(StmtTest, PasswordsInStatementTextsAreMaskedInTheLog) {
  plat::srv::ClearStatementLog();
  CoWubStmt st(&rep_);
  st.SetSQLText("CREATE TABLE t_identified (x) -- IDENTIFIED BY s3cret");
  st.DoSQL();
  auto texts = plat::srv::LoggedTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "CREATE TABLE t_identified (x) -- IDENTIFIED BY ******");
}

TEST_F(StmtTest, BlobsStoreLoadAndDeleteByTypeAndName) {
  const std::string name = "Nightly0001@SYSTEM@DEMO";
  std::string bytes("\x01\x00\x00\x00job\0tail", 12);
  for (short type : {11, 12, 13}) {
    std::string mine = bytes + static_cast<char>(type);
    ASSERT_TRUE(CoWubStmt::StoreBlob(type, static_cast<long>(mine.size()),
                                     reinterpret_cast<const unsigned char*>(mine.data()), &rep_, name.c_str()));
  }
  for (short type : {11, 12, 13}) {
    long size = 0;
    unsigned char* got = nullptr;
    ASSERT_TRUE(CoWubStmt::LoadBlob(type, &size, &got, &rep_, name.c_str()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), size), bytes + static_cast<char>(type));
    std::free(got);
  }
  // Storing again replaces.
  ASSERT_TRUE(CoWubStmt::StoreBlob(11, 3, reinterpret_cast<const unsigned char*>("abc"), &rep_, name.c_str()));
  long size = 0;
  unsigned char* got = nullptr;
  ASSERT_TRUE(CoWubStmt::LoadBlob(11, &size, &got, &rep_, name.c_str()));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), size), "abc");
  std::free(got);
  // An empty blob is a blob.
  ASSERT_TRUE(CoWubStmt::StoreBlob(12, 0, nullptr, &rep_, "empty"));
  ASSERT_TRUE(CoWubStmt::LoadBlob(12, &size, &got, &rep_, "empty"));
  EXPECT_EQ(size, 0);
  std::free(got);

  EXPECT_TRUE(CoWubStmt::DeleteBlob(11, &rep_, name.c_str()));
  EXPECT_FALSE(CoWubStmt::LoadBlob(11, &size, &got, &rep_, name.c_str()));
  EXPECT_EQ(got, nullptr);
  EXPECT_TRUE(CoWubStmt::LoadBlob(12, &size, &got, &rep_, name.c_str()));  // other types stay
  std::free(got);

  for (short bad : {0, 10, 14}) {
    EXPECT_FALSE(CoWubStmt::StoreBlob(bad, 1, reinterpret_cast<const unsigned char*>("x"), &rep_, "n"));
    EXPECT_FALSE(CoWubStmt::LoadBlob(bad, &size, &got, &rep_, "n"));
    EXPECT_FALSE(CoWubStmt::DeleteBlob(bad, &rep_, "n"));
  }
  EXPECT_FALSE(CoWubStmt::StoreBlob(11, 5, nullptr, &rep_, "n"));
  EXPECT_FALSE(CoWubStmt::StoreBlob(11, 1, reinterpret_cast<const unsigned char*>("x"), nullptr, "n"));
}

TEST_F(StmtTest, ADamagedBlobIsReportedNotReturned) {
  ASSERT_TRUE(CoWubStmt::StoreBlob(13, 6, reinterpret_cast<const unsigned char*>("abcdef"), &rep_, "job@X"));
  struct Case {
    const char* damage;
  } cases[] = {
      {"UPDATE KYB_BLOBS SET data = X'616263646566' || X'00' WHERE name = 'job@X'"},  // bytes added
      {"UPDATE KYB_BLOBS SET data = X'616263646567' WHERE name = 'job@X'"},           // one byte changed
      {"UPDATE KYB_BLOBS SET size = 5 WHERE name = 'job@X'"},                         // size changed
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CoWubStmt::StoreBlob(13, 6, reinterpret_cast<const unsigned char*>("abcdef"), &rep_, "job@X"));
    CoWubStmt st(&rep_);
    st.SetSQLText(c.damage);
    ASSERT_EQ(st.DoSQL(), 0);
    long size = -1;
    unsigned char* got = nullptr;
    EXPECT_FALSE(CoWubStmt::LoadBlob(13, &size, &got, &rep_, "job@X")) << c.damage;
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(size, 0);
    short code = 0;
    std::string text;
    rep_.GetError(&code, nullptr, &text);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text, "the blob \"job@X\" of type 13 is damaged: its size or checksum does not match its bytes");
  }
}

}  // namespace
