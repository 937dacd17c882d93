// One server for every program: what the schema actions make, alter and drop
// is a table, index, view or sequence a user's SQL reaches, and what a
// user's SQL makes, alters and drops is in the dictionary the schema actions
// read.
#include "pathsfixture.h"

namespace {

using paths::PathsTest;
using V = std::vector<std::string>;

class OneDictionaryTest : public PathsTest {};

// Made by the schema statements, then queried, changed and dropped through a user's SQL.
TEST_F(OneDictionaryTest, WhatTheSchemaActionsMakeIsReachedByAUsersSql) {
  ASSERT_EQ(Act(sys_, "TableCreate", {"KYBOPER", "PARTS", " (\"ID\" NUMBER(10) NOT NULL, \"NAME\" VARCHAR2(30) NULL)"}),
            0);
  EXPECT_EQ(Worksheet("insert into parts (id, name) values (1, 'bolt')"), 0);
  EXPECT_EQ(Worksheet("commit"), 0);
  EXPECT_EQ(Rows("SELECT id, name FROM parts"), V{"1|bolt"});
  EXPECT_EQ(ClientValue("SELECT name FROM parts WHERE id = 1"), "bolt");
  // NOT NULL holds as on the server.
  EXPECT_EQ(Worksheet("insert into parts (name) values ('nut')"), 1400);
  EXPECT_EQ(Worksheet("rollback"), 0);
  // A column added and one changed: the rows stay, the engine's columns follow.
  ASSERT_EQ(Act(sys_, "TableAlter", {"KYBOPER", "PARTS", " ADD(\"QTY\" NUMBER(5) NULL)"}), 0) << LastError();
  ASSERT_EQ(Act(sys_, "TableAlter", {"KYBOPER", "PARTS", " MODIFY(\"NAME\" VARCHAR2(40))"}), 0);
  EXPECT_EQ(Worksheet("insert into parts (id, name, qty) values (2, 'nut', 5)"), 0);
  EXPECT_EQ(Worksheet("commit"), 0);
  EXPECT_EQ(Rows("SELECT id, name, qty FROM parts ORDER BY id"), (V{"1|bolt|", "2|nut|5"}));
  EXPECT_EQ(Rows("SELECT COLUMN_NAME, DATA_TYPE FROM sim_v_user_tab_columns WHERE TABLE_NAME = 'PARTS'"),
            (V{"ID|NUMBER(10)", "NAME|VARCHAR2(40)", "QTY|NUMBER(5)"}));
  // An index, a view and a sequence of the schema statements.
  ASSERT_EQ(Act(sys_, "CreateIndex", {"UNIQUE ", "KYBOPER", "PARTS_NAME", "", "KYBOPER", "PARTS", " (\"NAME\")", ""}),
            0);
  EXPECT_EQ(Worksheet("insert into parts (id, name) values (3, 'nut')"), 1);  // the unique index holds
  EXPECT_EQ(Worksheet("rollback"), 0);
  ASSERT_EQ(Act(sys_, "CreateView", {"", "", "KYBOPER", "PART_NAMES", "", "", "SELECT name FROM parts", "", ""}), 0);
  EXPECT_EQ(Rows("SELECT name FROM part_names ORDER BY name"), (V{"bolt", "nut"}));
  // A table rebuilt under a view keeps the view.
  ASSERT_EQ(Act(sys_, "TableAlter", {"KYBOPER", "PARTS", " ADD(\"NOTE\" VARCHAR2(20) NULL)"}), 0) << LastError();
  EXPECT_EQ(Rows("SELECT name FROM part_names ORDER BY name"), (V{"bolt", "nut"}));
  ASSERT_EQ(Act(sys_, "SequenceCreate", {"KYBOPER", "PART_SEQ", " INCREMENT BY 5", " START WITH 10", "", "", "", "", ""}),
            0);
  EXPECT_EQ(ClientValue("SELECT part_seq.NEXTVAL FROM DUAL"), "10");
  EXPECT_NE(Sheet("select part_seq.nextval from dual;\n").find("15"), std::string::npos) << sheet_.output;
  EXPECT_EQ(Listed(explicit_, "Get1SequenceDetails", {"KYBOPER", "PART_SEQ"}, 3), V{"20"});
  // Dropped by the schema statements: gone for the user's SQL.
  ASSERT_EQ(Act(sys_, "DropIndex", {"KYBOPER", "PARTS_NAME"}), 0);
  EXPECT_EQ(Worksheet("insert into parts (id, name) values (3, 'nut')"), 0);
  EXPECT_EQ(Worksheet("rollback"), 0);
  ASSERT_EQ(Act(sys_, "DropView", {"KYBOPER", "PART_NAMES"}), 0);
  EXPECT_EQ(Worksheet("select * from part_names"), 942);
  ASSERT_EQ(Act(sys_, "TableDrop", {"KYBOPER", "PARTS"}), 0);
  EXPECT_EQ(Worksheet("select * from parts"), 942);
  EXPECT_EQ(ClientValue("SELECT count(*) FROM parts"), "<error 942>");
  ASSERT_EQ(Act(sys_, "SequenceDrop", {"KYBOPER", "PART_SEQ"}), 0);
  EXPECT_EQ(ClientValue("SELECT part_seq.NEXTVAL FROM DUAL"), "<error 2289>");
}

// The seeded tables of SALES are tables: an administrator queries them.
TEST_F(OneDictionaryTest, TheSeededSchemaIsQueried) {
  CoWubStmt st(&sys_);
  st.SetSQLText("SELECT count(*) FROM SALES.ORDER_HISTORY");
  ASSERT_EQ(st.DoSQL(), 0);
  std::unique_ptr<QveDataSet> rows(st.GetData());
  EXPECT_EQ(rows->GetItem(0, 0), "0");
  st.SetSQLText("INSERT INTO SALES.CUSTOMERS (CUSTOMER_ID, NAME) VALUES (1, 'Ada')");
  EXPECT_EQ(st.DoSQL(), 0);
  st.SetSQLText("ROLLBACK");
  EXPECT_EQ(st.DoSQL(), 0);
}

// Made by a user's SQL, on every path: listed by the dictionary the schema actions read.
TEST_F(OneDictionaryTest, WhatAUsersSqlMakesIsInTheDictionary) {
  EXPECT_EQ(Worksheet("create table stock (id number(10) not null, label varchar2(20))"), 0);
  EXPECT_EQ(Worksheet("commit"), 0);
  EXPECT_EQ(Client("CREATE TABLE zc (a NUMBER)"), 0);
  EXPECT_EQ(Client("COMMIT"), 0);
  EXPECT_EQ(Explicit(explicit_, "CREATE TABLE ze (b DATE, c CHAR(2), d VARCHAR2(5) NOT NULL, e NUMBER(6,2))"), 0);
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "ZE"}), (V{"B", "C", "D", "E"}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "ZE"}, 1), (V{"DATE", "CHAR", "VARCHAR2", "NUMBER"}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "ZE"}, 4), (V{"", "", "", "2"}));
  EXPECT_EQ(Listed(explicit_, "TableList", {"KYBOPER", "%", "TABLE"}), (V{"STOCK", "ZC", "ZE"}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "STOCK"}, 0), (V{"ID", "LABEL"}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "STOCK"}, 1), (V{"NUMBER", "VARCHAR2"}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "STOCK"}, 2), (V{"22", "20"}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "STOCK"}, 3), (V{"10", ""}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "STOCK"}, 6), (V{"N", "Y"}));
  // ALTER: a column added and one dropped.
  EXPECT_EQ(Worksheet("alter table stock add column qty number(5)"), 0);
  EXPECT_EQ(Worksheet("commit"), 0);
  EXPECT_EQ(Client("ALTER TABLE stock DROP COLUMN label"), 0);
  EXPECT_EQ(Client("COMMIT"), 0);
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "STOCK"}), (V{"ID", "QTY"}));
  // An index, a view and a sequence.
  EXPECT_EQ(Worksheet("create unique index stock_id on stock (id)"), 0);
  EXPECT_EQ(Worksheet("create view stock_view as select id, qty from stock"), 0);
  EXPECT_EQ(Worksheet("create sequence stock_seq start with 3 increment by 2"), 0);
  EXPECT_EQ(Worksheet("commit"), 0);
  EXPECT_EQ(Listed(explicit_, "Get1IndexDetails", {"KYBOPER", "STOCK_ID"}).size(), 1u);
  EXPECT_EQ(Listed(explicit_, "GetIndColumns", {"KYBOPER", "STOCK_ID", "KYBOPER", "STOCK"}), V{"ID"});
  EXPECT_EQ(Listed(explicit_, "ViewList", {"KYBOPER", "%", "VIEW"}), V{"STOCK_VIEW"});
  EXPECT_EQ(Listed(explicit_, "GetGenViewDetails", {"KYBOPER", "STOCK_VIEW"}, 2).at(0), "select id, qty from stock");
  EXPECT_EQ(Listed(explicit_, "Get1SequenceDetails", {"KYBOPER", "STOCK_SEQ"}, 3), V{"3"});
  V objects;
  for (size_t i = 0, n = Listed(sys_, "SchemaObjectList", {}).size(); i < n; ++i) {
    const V types = Listed(sys_, "SchemaObjectList", {}, 0), owners = Listed(sys_, "SchemaObjectList", {}, 1),
            names = Listed(sys_, "SchemaObjectList", {}, 2);
    if (owners[i] == "KYBOPER" && names[i].rfind("STOCK", 0) == 0) objects.push_back(types[i] + " " + names[i]);
  }
  EXPECT_EQ(objects, (V{"INDEX STOCK_ID", "SEQUENCE STOCK_SEQ", "TABLE STOCK", "VIEW STOCK_VIEW"}));
  // DROP: gone from the dictionary.
  EXPECT_EQ(Worksheet("drop view stock_view"), 0);
  EXPECT_EQ(Worksheet("drop index stock_id"), 0);
  EXPECT_EQ(Worksheet("commit"), 0);
  EXPECT_EQ(Client("ALTER TABLE zc RENAME TO zc2"), 0) << LastError();
  EXPECT_EQ(Client("COMMIT"), 0);
  EXPECT_EQ(Listed(explicit_, "TableList", {"KYBOPER", "%", "TABLE"}), (V{"STOCK", "ZC2", "ZE"}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "ZC2"}), V{"A"});
  EXPECT_EQ(Client("DROP TABLE zc2"), 0);
  EXPECT_EQ(Client("COMMIT"), 0);
  EXPECT_EQ(Worksheet("drop table stock"), 0);
  EXPECT_EQ(Worksheet("drop sequence stock_seq"), 0);
  EXPECT_EQ(Worksheet("commit"), 0);
  EXPECT_EQ(Listed(explicit_, "TableList", {"KYBOPER", "%", "TABLE"}), V{"ZE"});
  EXPECT_TRUE(Listed(explicit_, "ViewList", {"KYBOPER", "%", "VIEW"}).empty());
  EXPECT_TRUE(Listed(explicit_, "GetIndColumns", {"KYBOPER", "STOCK_ID", "KYBOPER", "STOCK"}).empty());
  EXPECT_TRUE(Listed(explicit_, "Get1SequenceDetails", {"KYBOPER", "STOCK_SEQ"}).empty());
}

// A CREATE with partitions records them; one made from a query records its columns.
TEST_F(OneDictionaryTest, PartitionsAndTheColumnsOfAQueryAreRecorded) {
  ASSERT_EQ(Act(sys_, "TableCreate",
                {"KYBOPER", "REGION_SALES",
                 " (\"AREA\" VARCHAR2(10) NULL, \"CODE\" VARCHAR2(10) NULL)  PARTITION BY RANGE ( \"AREA\" )  ( PARTITION"
                 " \"P_EAST\" VALUES LESS THAN ( 'it''s')   , PARTITION \"P_REST\" VALUES LESS THAN ( MAXVALUE)  ) "}),
            0);
  EXPECT_EQ(Listed(explicit_, "GetPartitionColumns", {"KYBOPER", "REGION_SALES"}), V{"AREA"});
  EXPECT_EQ(Listed(explicit_, "GetTPartitionDetails0", {"KYBOPER", "REGION_SALES"}, 0), (V{"P_EAST", "P_REST"}));
  EXPECT_EQ(Listed(explicit_, "GetTPartitionDetails0", {"KYBOPER", "REGION_SALES"}, 1), (V{"'it''s'", "MAXVALUE"}));
  EXPECT_EQ(Worksheet("insert into region_sales (area, code) values ('EAST', 'E1')"), 0);
  EXPECT_EQ(Worksheet("commit"), 0);
  ASSERT_EQ(Act(sys_, "TableCreate", {"KYBOPER", "EAST_SALES", " AS SELECT area, code FROM region_sales"}), 0);
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "EAST_SALES"}), (V{"AREA", "CODE"}));
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "EAST_SALES"}, 1), (V{"VARCHAR2", "VARCHAR2"}));
  EXPECT_EQ(Rows("SELECT code FROM east_sales"), V{"E1"});
}

// MODIFY of a column the table does not have is refused and changes nothing.
TEST_F(OneDictionaryTest, ModifyOfAMissingColumnIsRefused) {
  ASSERT_EQ(Act(sys_, "TableCreate", {"KYBOPER", "NOTES", " (\"NOTE_X\" VARCHAR2(10) NULL)"}), 0);
  EXPECT_EQ(Act(sys_, "TableAlter", {"KYBOPER", "NOTES", " MODIFY(\"note_x\" DEFAULT 'v')"}), 904);
  EXPECT_EQ(Act(sys_, "TableAlter", {"KYBOPER", "NOTES", " ADD(\"B\" NUMBER NULL) MODIFY(\"note_x\" DEFAULT 'v')"}),
            904);
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "NOTES"}), V{"NOTE_X"});
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "NOTES"}, 5), V{""});
  EXPECT_EQ(Act(sys_, "TableAlter", {"KYBOPER", "NOTES", " MODIFY(\"NOTE_X\" DEFAULT 'v')"}), 0);
  EXPECT_EQ(Listed(explicit_, "GetColumnDetails", {"KYBOPER", "NOTES"}, 5), V{"'v'"});
}

}  // namespace
