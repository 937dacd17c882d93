// Parsing DML into entity trees, and formatting the trees back into text.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zkfl_channel.h"
#include "zksm_sql.h"
#include "zksm_test_support.h"

namespace {

using zksm_test::SqlEnv;

// The tests compare two texts made from a statement: the dump of its entity tree from Tree, and
// the SQL that Format writes from that tree. The helpers are static and take the ZKSM_Sql by
// reference, so a test can hold several statements side by side and compare their trees.
class ParseTest : public SqlEnv {
 protected:
  // The dump lines of the entity tree, positions and ids left out.
  static std::string Tree(ZKSM_Sql& sql) {
    std::string out;
    Walk(*sql.QueryTree(), 0, out);
    return out;
  }
  // Pre-order walk: a node's line comes before those of its children, which keep their order and
  // stand two blanks further in. The expected trees in JoinsCaseAndLinksMakeTheirTrees are written
  // in this form, so a change to the indentation or to Text breaks them all. The recursion goes as
  // deep as the tree.
  static void Walk(ZKSM_Entity& e, int level, std::string& out) {
    out += std::string(static_cast<size_t>(2 * level), ' ') + e.TypeName().Text() + " " + Text(e) + "\n";
    for (long i = 0; i < e.ChildCount(); ++i) Walk(*e.Child(i), level + 1, out);
  }
  // Builds the part of a dump line that tells nodes of one type apart. It starts from the entity's
  // name, which references extend and literals replace, and then appends the integer slots that
  // are not zero.
  static std::string Text(ZKSM_Entity& e) {
    std::string t = e.Name().Text();
    if (e.IsColumnRef() || e.IsTableRef()) {
      // A column gives String(0), String(2) and its name, so W.B reads "|W|B". A table gives
      // String(0), String(1) and its name, so "V W" reads "|W|V" before the link is added. Empty
      // parts keep their bar, which leaves the position to tell which part is set.
      t = e.String(0).Text() + "|" + e.String(e.IsColumnRef() ? 2 : 1).Text() + "|" + t;
      // String(4) holds the link with its leading "@", as in "||T|@L.D@C". For a derived table
      // slot 1 shows twice, as "derived" here and as "i1=1" from the loop below.
      if (e.IsTableRef()) t += "|" + e.String(4).Text() + (e.Int(1) ? " derived" : "");
    }
    // A literal's text replaces its name, and slot 0 gives its type: 'x' reads "x type 1" and 1
    // reads "1 type 2". That is why the loop below passes over literals.
    if (e.IsLiteral()) t = e.String(0).Text() + " type " + std::to_string(e.Int(0));
    // Slots that are zero are left out to keep the lines short, so a dump doesn't tell a slot set
    // to zero from one that was not set. Slots from 13 on are not shown, and a difference there
    // would go unnoticed.
    for (long i = 0; i < 13; ++i)
      if (e.Int(i) && !e.IsLiteral()) t += " i" + std::to_string(i) + "=" + std::to_string(e.Int(i));
    return t;
  }
  // Parsing alone, as ParseSql does before it validates: 0 parsed, 1 not.
  static long ParseOnly(ZKSM_Sql& sql, const ZKST_String& text) {
    // Only ZKEX_Exception becomes the result 1; anything else thrown leaves the helper. Messages
    // the parser queued stay in ZKMM_Message, so a caller that expects errors has to purge them
    // itself.
    try {
      sql.Statement(text);
      // The second argument has the parser add the closing ";", which is why the texts passed here
      // go without one.
      sql.Parse(ZKST_String("sql_statement"), 1);
    } catch (const ZKEX_Exception&) {
      return 1;
    }
    return 0;
  }
  // Format writes its result over the statement's own text, so the original text is gone from the
  // object afterwards. The flags have to be set first. Going by the cases in Layout, 0x40 gives
  // one line, 0x02 keywords in lower case, and 0x01 leaves names in the lower case they were
  // written in.
  static std::string Format(ZKSM_Sql& sql, long flags = 0) {
    sql.Flags(flags);
    sql.Format();
    return sql.Statement().Text();
  }
};

// The formatted text need not equal the source: JOIN comes back as INNER JOIN, and 3.0 as 3. What
// must hold is that it parses to the same tree and that formatting it again changes nothing, in
// the multi-line layout; the one-line layout is checked for the same tree.
TEST_F(ParseTest, RoundTrips) {
  const char* cases[] = {
      "SELECT A, B FROM T WHERE A = 1",
      "SELECT /*+ FULL(E) BOGUS */ SNAME FROM STAFF E",
      "SELECT X FROM (SELECT X FROM T) V",
      "SELECT A FROM T WHERE A NOT BETWEEN 1 AND 2 AND B IS NOT NULL",
      "SELECT COUNT(DISTINCT A), COUNT(*) FROM T",
      "SELECT A FROM T@L.D",
      "UPDATE T SET A = 1",
      "SELECT A FROM T FOR UPDATE OF A NOWAIT",
      "SELECT A FROM T FOR UPDATE",
      "INSERT INTO T (A) SELECT B FROM U",
      "INSERT INTO T VALUES (1, 'O''Brien', 2.5, -0.5, 0.0625, 3.0, -35.04)",
      "DELETE FROM T WHERE A = :D AND B = :D OR C = :E",
      "SELECT E.SNAME, D.UNAME FROM STAFF E, UNIT D WHERE E.UNITNO = D.UNITNO (+) AND E.PAY > 100",
      "SELECT A FROM T WHERE B IN (SELECT B FROM U WHERE U.C = T.C) OR EXISTS (SELECT 1 FROM V)",
      "SELECT A FROM T UNION ALL SELECT A FROM U ORDER BY 1 DESC",
      "SELECT A FROM T INTERSECT SELECT A FROM U MINUS SELECT A FROM V",
      "SELECT NVL(SUBSTR(A, 1, 2), 'x') || B FROM T",
      "SELECT \"my col\", \"a\"\"b\" FROM \"My Table\" WHERE \"my col\" LIKE 'a%' ESCAPE '\\'",
      "SELECT A * B * C, A / B * C, A - (B - C), -A, -(A + B), A ** 2 FROM T",
      "SELECT UNITNO, MAX(PAY) MX FROM STAFF GROUP BY UNITNO HAVING MAX(PAY) > 10 ORDER BY MX",
      "SELECT SNAME, LEVEL FROM STAFF START WITH BOSS IS NULL CONNECT BY PRIOR STAFFNO = BOSS",
      "SELECT ROWID, ROWNUM, SYSDATE, USER, S.NEXTVAL FROM T WHERE A IN (1, 2, 3) AND NOT (B = 1 OR C = 2)",
      "SELECT DISTINCT A FROM T WHERE A >= 1 AND A <= 2 AND A <> 3 AND A != 4 AND A < 5 AND A > 0",
      "SELECT A FROM T WHERE A = ANY (SELECT B FROM U) AND A > ALL (1, 2)",
      "SELECT /*+ PARALLEL(T, 4, DEFAULT) INDEX(T I1) */ A FROM S.T",
      "SELECT T.* FROM T",
      "SELECT E.SNAME, D.UNAME FROM STAFF E JOIN UNIT D ON E.UNITNO = D.UNITNO AND D.SITE = 'X'",
      "SELECT A FROM T LEFT OUTER JOIN U USING (A, B) RIGHT JOIN V ON V.A = T.A FULL JOIN W ON W.A = V.A "
      "CROSS JOIN X, Y NATURAL JOIN Z NATURAL LEFT JOIN Q",
      "SELECT A FROM T INNER JOIN (SELECT A FROM U WHERE B = 1 OR C = 2) V ON V.A = T.A OR V.A IS NULL WHERE T.B = 1",
      "SELECT CASE A WHEN 1 THEN 'one' WHEN 2 THEN 'two' ELSE 'many' END, CASE WHEN A > 1 OR B IS NULL THEN A * 2 END "
      "FROM T",
      "SELECT CASE WHEN CASE A WHEN 1 THEN 0 END = 0 THEN -1.5 ELSE NVL(B, 2) END + 1 X FROM T ORDER BY "
      "CASE WHEN A IN (1, 2) THEN 0 ELSE 1 END",
      "SELECT A FROM (SELECT A FROM T WITH READ ONLY) V",
      "SELECT CAST(A AS INT), CAST(B + 1 AS NUMBER(10, 2)) X FROM T WHERE CAST(C AS VARCHAR2(5)) = 'x'",
      "SELECT * FROM (SELECT A FROM T ORDER BY A DESC) WHERE ROWNUM <= 2",
      "SELECT * FROM (SELECT A FROM T UNION SELECT B FROM U ORDER BY 1 WITH READ ONLY) V",
      "SELECT A FROM T@L.D@C, S.U@L2 X, V@\"my link\".\"d\"",
      "INSERT INTO T@L.D (A) VALUES (1)",
      "UPDATE S.T@L SET A = 2 WHERE B = 3",
      "DELETE FROM T@L WHERE A = 1",
      "SELECT \"left\", \"ON\" FROM \"JOIN\"",
      "SELECT CASE WHEN AAAAAAAAAA = 1 THEN 'first value' WHEN BBBBBBBBBB = 2 THEN 'second value' WHEN "
      "CCCCCCCCCC = 3 THEN 'third value' ELSE 'other value' END LONG_NAME, X FROM T JOIN UUUUUUUUUUUUUUUUUUUU ON "
      "T.AAAAAAAAAA = UUUUUUUUUUUUUUUUUUUU.AAAAAAAAAA AND T.BBBBBBBBBB = UUUUUUUUUUUUUUUUUUUU.BBBBBBBBBB OR T.C = 1 "
      "LEFT JOIN (SELECT A FROM VVVVVVVVVVVVVVVVVVVVVVVVV WHERE A > 1 UNION SELECT B FROM W) Q ON Q.A = T.A",
      // A bind named in quotes keeps its quotes.
      "SELECT :'a\", b', :'it''s' FROM T WHERE C = :X1",
      // Tokens longer than a line go on whole, never broken in two.
      "SELECT 77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
      " AWNER, COUNT(*) FROM SIM_V_TABR",
      "SELECT A, \"a quoted name longer than any line of the formatted text, with its blanks and its words kept\" "
      "FROM T WHERE B = 'a literal longer than any line of the formatted text, with its blanks and its words kept'",
  };
  // The ASSERT checks end the whole test at the first text that doesn't parse, while a differing
  // tree or text is reported and the loop goes on.
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    ZKSM_Sql sql;
    ASSERT_EQ(ParseOnly(sql, ZKST_String(text)), 0);
    // Taken before Format runs, so this dump shows the tree as the parser left it and serves as
    // the reference for both layouts.
    const std::string tree = Tree(sql);
    const std::string once = Format(sql);
    ZKSM_Sql again;
    ASSERT_EQ(ParseOnly(again, ZKST_String(once)), 0) << once;
    EXPECT_EQ(Tree(again), tree) << once;
    // Formatting is stable: a second pass over its own output must give that output back
    // unchanged.
    EXPECT_EQ(Format(again), once);
    // The source is parsed anew for the one-line layout, because the first object has already been
    // formatted and now holds the multi-line text.
    ZKSM_Sql line;
    ASSERT_EQ(ParseOnly(line, ZKST_String(text)), 0);
    const std::string single = Format(line, 0x40);
    ZKSM_Sql line2;
    ASSERT_EQ(ParseOnly(line2, ZKST_String(single)), 0) << single;
    EXPECT_EQ(Tree(line2), tree) << single;
  }
}

// Statements the model keeps as their words only give no entities, so the
// formatter writes nothing of them rather than their words as literals.
TEST_F(ParseTest, StatementsKeptAsWordsGiveNoEntities) {
  for (const char* text : {"GRANT CONNECT TO KYBOPER", "ALTER SESSION SET X = :1", "LOCK TABLE T IN SHARE MODE", ":2",
                           "SET A.B = C"}) {
    SCOPED_TRACE(text);
    ZKSM_Sql sql;
    ASSERT_EQ(ParseOnly(sql, ZKST_String(text)), 0);
    // The parse still makes a root; it just has no children. Code that reads the tree of such a
    // statement has to check ChildCount before it takes Child(0).
    ASSERT_NE(sql.QueryTree(), nullptr);
    EXPECT_EQ(sql.QueryTree()->ChildCount(), 0) << Tree(sql);
    EXPECT_EQ(Format(sql), "");
  }
}

// Expected texts are exact to the blank. AND ends where its WHERE or ON ends: WHERE fills columns
// 4 to 8, so AND gets 6 blanks and fills 6 to 8. OR takes two blanks after it to be as wide as AND
// with one, and UNION keeps a blank before the line break, hence "OR  Y" and "UNION  SELECT" on
// one line.
TEST_F(ParseTest, Layout) {
  struct Case {
    const char* text;
    // Bits as passed to Flags: 0 for the multi-line layout, 0x40 for one line, and 0x42 for one
    // line with keywords in lower case while names are still raised to upper case.
    long flags;
    // Shows what is normalised as well as the layout: 007 becomes 7, .50 becomes 0.5 and 0.000
    // becomes 0, while 12e45 stays as written. Parentheses stay where the meaning needs them, as
    // in A / (B * C), and go where it doesn't, as around the query of an INSERT.
    const char* formatted;
  } cases[] = {
      {"select a, b from t where x = 1 and y = 2", 0, "SELECT A, B\n    FROM T\n    WHERE X = 1\n      AND Y = 2"},
      {"select a, b from t where x = 1 or y = 2", 0x40, "SELECT A, B FROM T WHERE X = 1 OR  Y = 2"},
      {"select a from t where x = 1 and y = 2", 0x42, "select A from T where X = 1 and Y = 2"},
      {"select 'O''Brien', 2.5, 3.0, -0.5, 0.0625, -35.04 from t", 0x40,
       "SELECT 'O''Brien', 2.5, 3, -0.5, 0.0625, -35.04 FROM T"},
      // Numeric literals keep the digits they were written with.
      {"select 123456789012345678901234567890, 12e45, 1.5E-3, 007, .50, - 4, -2147483649, 0.000 from t", 0x40,
       "SELECT 123456789012345678901234567890, 12e45, 1.5E-3, 7, 0.5, -4, -2147483649, 0 FROM T"},
      {"select a\n  from t where b = 0.1234567890123456789012", 0x40,
       "SELECT A FROM T WHERE B = 0.1234567890123456789012"},
      {"select a from t union select a from u order by 1", 0, "SELECT A\n    FROM T\nUNION \nSELECT A\n    FROM U\nORDER BY 1"},
      {"select a from t for update of a nowait", 0x40, "SELECT A FROM T FOR UPDATE OF A NOWAIT"},
      {"select cast(a as int), cast(b as number(10,2)) from t", 0x42,
       "select cast(A as int), cast(B as number(10, 2)) from T"},
      {"select * from (select a from t order by a) where rownum <= 2", 0x40,
       "SELECT * FROM (SELECT A FROM T ORDER BY A) WHERE ROWNUM <= 2"},
      {"insert into t (a) (select a from u)", 0x40, "INSERT INTO T (A) SELECT A FROM U"},
      {"insert into t (a) (select a from u union select b from v)", 0x40,
       "INSERT INTO T (A) SELECT A FROM U UNION  SELECT B FROM V"},
      {"select a * b * c, a / (b * c) from t", 0x40, "SELECT A * B * C, A / (B * C) FROM T"},
      {"select /*+ parallel(t, 4) */ a from t", 0x40, "SELECT /*+ PARALLEL (T, 4) */ A FROM T"},
      {"select a from t join u on t.a = u.a and t.b = u.b left join v using (c) where t.d = 1", 0,
       "SELECT A\n    FROM T\n    INNER JOIN U ON T.A = U.A\n                AND T.B = U.B\n"
       "    LEFT OUTER JOIN V USING (C)\n    WHERE T.D = 1"},
      {"select a from t natural join u, w cross join x", 0x42,
       "select A from T natural inner join U, W cross join X"},
      {"select case a when 1 then 'x' else 'y' end, case when b is null then 0 end from t", 0x42,
       "select case A when 1 then 'x' else 'y' end, case when B is null then 0 end from T"},
      {"select a from (select a from t with read only) v", 0x40, "SELECT A FROM (SELECT A FROM T  WITH READ ONLY) V"},
      {"select a from t@l.d@c", 0x41, "SELECT a FROM t@l.d@c"},
      {"delete from s.t@l where a = 1", 0, "DELETE FROM S.T@L\n    WHERE A = 1"},
      {"select /*+ full(e) */ a from staff e", 0x40, "SELECT /*+ FULL (E) */ A FROM STAFF E"},
      {"select a from t left join (select a from vv where a > 1 union select b from w) q on q.a = t.a and q.b = 2 "
       "where t.x = 1",
       0,
       "SELECT A\n    FROM T\n    LEFT OUTER JOIN (SELECT A\n                        FROM VV\n"
       "                        WHERE A > 1\n                    UNION \n                    SELECT B\n"
       "                        FROM W) Q ON Q.A = T.A\n                                 AND Q.B = 2\n"
       "    WHERE T.X = 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZKSM_Sql sql;
    ASSERT_EQ(ParseOnly(sql, ZKST_String(c.text)), 0);
    EXPECT_EQ(Format(sql, c.flags), c.formatted);
  }
}

TEST_F(ParseTest, TreesMadeAgainAndDroppedOnOtherThreadsFormatAlike) {
  // Nodes are kept for reuse by the thread that drops them: a tree dropped
  // by another thread than the one that made it, and trees made again from
  // reused nodes, give the same texts.
  const char* texts[] = {"select a, b from t where x = 1 and y = 2",
                         "select a from t join u on t.a = u.a left join v using (c) where t.d = 1",
                         "insert into t (a, b) values (1, 'x')", "update t set a = a + 1 where b in (1, 2)"};
  // The reference texts, made and dropped on this thread; first[i] belongs to texts[i] throughout.
  std::vector<std::string> first;
  for (const char* t : texts) {
    ZKSM_Sql sql;
    ASSERT_EQ(ParseOnly(sql, ZKST_String(t)), 0);
    first.push_back(Format(sql, 0));
  }
  // From the second round on, trees can be built from nodes dropped in the round before, so state
  // left behind in a reused node would show as a different text.
  for (int round = 0; round < 3; ++round) {
    // Declared outside the thread, so the statements outlive the thread that made them and are
    // destroyed on this one.
    std::vector<std::unique_ptr<ZKSM_Sql>> made;
    std::thread maker([&] {
      for (const char* t : texts) {
        // The slot is added before the parse, so a failure leaves a gap in place and made[i] still
        // matches texts[i].
        made.push_back(std::make_unique<ZKSM_Sql>());
        // A failed parse is handed over as a null pointer, and the test's own thread asserts on it
        // after the join. A fatal assertion in here would only leave the lambda, not the test.
        if (ParseOnly(*made.back(), ZKST_String(t)) != 0) made.back().reset();
      }
    });
    // The join must come before made is read, as nothing else orders the two threads' use of it.
    // It also comes before the first ASSERT, because returning with a joinable std::thread would
    // end the program.
    maker.join();
    ASSERT_EQ(made.size(), std::size(texts));
    for (size_t i = 0; i < made.size(); ++i) {
      ASSERT_TRUE(made[i]) << texts[i];
      EXPECT_EQ(Format(*made[i], 0), first[i]) << texts[i];
    }
    made.clear();  // dropped here, made there
    // Parses once more on the thread that has just dropped the other thread's trees, when their
    // nodes are up for reuse here.
    for (size_t i = 0; i < std::size(texts); ++i) {
      ZKSM_Sql sql;
      ASSERT_EQ(ParseOnly(sql, ZKST_String(texts[i])), 0);
      EXPECT_EQ(Format(sql, 0), first[i]) << texts[i];
    }
  }
}

// Joins nest to the left: in T LEFT JOIN U JOIN V W the last join is the outer node (i7=1), its
// first child is the left join of T and U (i7=2), and the USING list or ON condition follows the
// two sides as third child. NATURAL adds i6=1 and has no third child.
TEST_F(ParseTest, JoinsCaseAndLinksMakeTheirTrees) {
  struct Case {
    const char* text;
    // The full dump as Tree writes it. For a CASE the children run in source order, operand,
    // conditions and results, then ELSE. The CASE with an operand and an ELSE shows i6=1 and i7=1
    // besides i5=1; the one with neither shows i5=1 alone.
    const char* tree;
  } cases[] = {
      {"SELECT A FROM T LEFT JOIN U USING (A) JOIN V W ON W.B = U.B",
       "TopEntity TopEntity\n  Expression Select i0=1\n    QuerySpec QuerySpec\n      Hint List Hint List\n"
       "      Select List Select List\n        Column Reference ||A\n      Table List Table List\n"
       "        Table Reference ||| i7=1\n          Table Reference ||| i7=2\n            Table Reference ||T|\n"
       "            Table Reference ||U|\n            Value List USING i0=1\n              Column Reference ||A\n"
       "          Table Reference |W|V|\n          Where ON i0=1\n            Relational Operator = i0=1\n"
       "              Column Reference |W|B\n              Column Reference |U|B\n"},
      {"SELECT CASE A WHEN 1 THEN 'x' ELSE B END, CASE WHEN A IS NULL THEN 0 END FROM T@L.D@C",
       "TopEntity TopEntity\n  Expression Select i0=1\n    QuerySpec QuerySpec\n      Hint List Hint List\n"
       "      Select List Select List\n        Function CASE i5=1 i6=1 i7=1\n          Column Reference ||A\n"
       "          Literal 1 type 2\n          Literal x type 1\n          Column Reference ||B\n"
       "        Function CASE i5=1\n          Relational Operator IS NULL i0=7\n            Column Reference ||A\n"
       "          Literal 0 type 2\n      Table List Table List\n        Table Reference ||T|@L.D@C\n"},
      {"SELECT A FROM (SELECT A FROM T WITH READ ONLY) V NATURAL LEFT JOIN U",
       "TopEntity TopEntity\n  Expression Select i0=1\n    QuerySpec QuerySpec\n      Hint List Hint List\n"
       "      Select List Select List\n        Column Reference ||A\n      Table List Table List\n"
       "        Table Reference ||| i6=1 i7=2\n          Table Reference |V|ZK$$0| derived i1=1\n"
       "            Expression Query i0=5 i1=1\n              QuerySpec QuerySpec\n                Hint List Hint List\n"
       "                Select List Select List\n                  Column Reference ||A\n"
       "                Table List Table List\n                  Table Reference ||T|\n"
       "          Table Reference ||U|\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZKSM_Sql sql;
    ASSERT_EQ(ParseOnly(sql, ZKST_String(c.text)), 0);
    EXPECT_EQ(Tree(sql), c.tree);
  }
}

// Two kinds of input must be refused with an exception and a message: texts that nest or chain far
// beyond the parser's depth, and short texts that are incomplete or malformed.
TEST_F(ParseTest, BadInputIsAnErrorNotACrash) {
  const std::string deep = "SELECT " + std::string(10000, '(') + "1" + std::string(10000, ')') + " FROM T";
  std::string cases_deep = "SELECT ";
  // Opens 10000 CASE expressions, each inside the THEN of the one before; the loop below writes
  // the matching ENDs. The text is well formed, so its depth alone is what gets it refused.
  for (int i = 0; i < 10000; ++i) cases_deep += "CASE WHEN A = 1 THEN ";
  cases_deep += "1";
  for (int i = 0; i < 10000; ++i) cases_deep += " END";
  cases_deep += " FROM T";
  std::string joins = "SELECT A FROM T0";
  // Each join names a new table, T1 to T10000, and as joins nest to the left, the chain would make
  // a tree as deep as it is long.
  for (int i = 1; i <= 10000; ++i) joins += " JOIN T" + std::to_string(i) + " USING (A)";
  std::string chain = "SELECT 1";
  // No parentheses here: 100000 additions in a row have to be refused as well, even though the
  // text looks flat.
  for (int i = 0; i < 100000; ++i) chain += "+1";
  chain += " FROM T";
  const std::string cases[] = {deep,
                               chain,
                               cases_deep,
                               joins,
                               "SELECT 'abc FROM T",
                               "SELECT " + std::string(100000, 'A') + " FROM T + ",
                               "SELECT CASE WHEN A = 1 THEN 1 FROM T",
                               "SELECT CASE END FROM T",
                               "SELECT A FROM T JOIN",
                               "SELECT A FROM T LEFT U ON T.A = U.A",
                               "SELECT A FROM T JOIN U USING ()",
                               "SELECT A FROM (SELECT A FROM T WITH READ) V",
                               "SELECT A FROM T@"};
  for (const std::string& text : cases) {
    ZKSM_Sql sql;
    // The trace shows just the first 40 characters, as some of these texts are hundreds of
    // thousands long.
    EXPECT_EQ(ParseOnly(sql, ZKST_String(text)), 1) << text.substr(0, 40);
    EXPECT_GT(ZKMM_Message::Count(), 0);
    // Without the purge, messages of this case would satisfy the count check of the next one.
    ZKMM_Message::Purge();
  }
}

// The counterpart of the refusals above: long but reasonable statements have to stay within the
// parser's limit. Lowering that limit, or making lists nest where they don't now, would show here.
TEST_F(ParseTest, LongListsAndChainsWithinTheParsersDepthParse) {
  std::string in = "SELECT A FROM T WHERE A IN (0";
  // The text already holds 0, so the list ends up with 5000 values, 0 to 4999.
  for (int i = 1; i < 5000; ++i) in += ", " + std::to_string(i);
  in += ")";
  std::string ors = "SELECT A FROM T WHERE A = 0";
  // 900 conditions in all, from A = 0 to A = 899. Chains get far less room here than lists do.
  for (int i = 1; i < 900; ++i) ors += " OR A = " + std::to_string(i);
  std::string columns = "SELECT A0";
  for (int i = 1; i < 3000; ++i) columns += ", A" + std::to_string(i);
  columns += " FROM T";
  for (const std::string& text : {in, ors, columns}) {
    ZKSM_Sql sql;
    EXPECT_EQ(ParseOnly(sql, ZKST_String(text)), 0) << text.substr(0, 40);
    ZKMM_Message::Purge();
  }
}

// A name read from a quoted text ("P.'...'", which the validation takes for
// a stored function's call when P is no table of the statement) is written
// so that the text reads back.
TEST_F(ParseTest, NamesReadFromQuotedTextsAreWrittenToReadBack) {
  for (const char* text : {"SELECT P.'do& ,ther' FROM T", "SELECT F(P.'-'), :'a b' FROM T"}) {
    for (long flags : {0L, 0x40L}) {
      SCOPED_TRACE(std::string(text) + " flags " + std::to_string(flags));
      ZKSM_Sql sql;
      // ParseSql rather than ParseOnly, because it is the validation that takes P.'...' for a
      // function call. It reports through its return value, 0 meaning success.
      ASSERT_EQ(sql.ParseSql(ZKST_String(text)), 0);
      const std::string once = Format(sql, flags);
      ZKSM_Sql again;
      // The written text has to pass validation too, not just the grammar, so it goes through
      // ParseSql again.
      EXPECT_EQ(again.ParseSql(ZKST_String(once)), 0) << once;
    }
  }
}

TEST_F(ParseTest, ACaseItCannotWriteIsAnError) {
  ZKSM_Sql sql;
  ASSERT_EQ(ParseOnly(sql, ZKST_String("SELECT CASE WHEN A = 1 THEN 2 END FROM T")), 0);
  // Root, then the Select expression, then its QuerySpec. The select list is child 1 because child
  // 0 is the hint list, which is there even when the statement has no hint.
  ZKSM_Entity* list = sql.QueryTree()->Child(0)->Child(0)->Child(1);
  ASSERT_TRUE(list->IsSelectList());
  ZKSM_Entity* c = list->Child(0);
  ASSERT_EQ(c->Name().Text(), "CASE");
  // The CASE had two children, the condition and its result. Dropping the last one leaves a
  // condition without a result, a shape this test makes by hand after the parse.
  c->DeleteChild(c->LastChild());  // a WHEN without its THEN
  // Stays 0 if Format throws nothing, so a CASE that is written out silently fails the check
  // below.
  long status = 0;
  try {
    Format(sql, 0x40);
  } catch (const ZKSM_Error& e) {
    status = e.Status();
  }
  EXPECT_EQ(status, 7031);
}

TEST_F(ParseTest, BindsAreListedOnce) {
  ZKSM_Sql sql;
  ASSERT_EQ(ParseOnly(sql, ZKST_String("SELECT A FROM T WHERE A = :D AND B = :E OR C = :D")), 0);
  // Names come without the colon and in the order of their first use: D, E, D gives D, E.
  EXPECT_EQ(sql.BindNames(), (std::vector<std::string>{"D", "E"}));
}

// The goals the model parses with besides "sql_statement": each accepts its
// own kind of text, followed by ";".
TEST_F(ParseTest, GoalsAcceptTheirOwnTexts) {
  struct Case {
    const char* goal;
    const char* text;
    // 1 has Parse supply the ";", 0 leaves the text as it is. "WHERE A = 1" with 0 therefore fails
    // for want of its end.
    long add_semicolon;
    long status;        // 0: parsed
    // Compared only for texts that parse; it stays empty where an error status is expected.
    const char* first;  // the type name and text of the root's first child
  };
  const Case cases[] = {
      {"zkwk_req_dml", "SELECT A FROM T", 1, 0, "Expression Select"},
      {"zkwk_req_dml", "UPDATE T SET A = 1;", 0, 0, "Expression Update"},
      {"zkwk_req_dml", "BEGIN x := 1; END", 1, 0, "Expression PLSQL Block"},
      {"zkwk_req_dml", "DECLARE v INT; BEGIN v := 1; END;", 0, 0, "Expression PLSQL Block"},
      {"zkwk_req_dml", "COMMIT", 1, 7064, ""},
      {"zkvw_statement", "SELECT A FROM T;", 0, 0, "Expression Select"},
      {"zkvw_statement", "VIEW S.V (A) AS SELECT A FROM T;", 0, 0, "Expression Select"},
      {"zkvw_statement", "DELETE FROM T;", 0, 7064, ""},
      {"zk_where_clause", "WHERE A = 1 AND B IS NULL;", 0, 0, "Where WHERE"},
      {"zk_where_clause", "WHERE A = 1", 0, 7064, ""},  // incomplete at the end
      {"zk_where_clause", "SELECT A FROM T;", 0, 7064, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.goal) + ": " + c.text);
    ZKSM_Sql sql;
    sql.Statement(ZKST_String(c.text));
    long status = 0;
    try {
      sql.Parse(ZKST_String(c.goal), c.add_semicolon);
    } catch (const ZKEX_Exception& e) {
      status = e.Status();
    }
    EXPECT_EQ(status, c.status);
    // Purged before the early continue, so that messages from refused texts don't pile up over the
    // cases.
    ZKMM_Message::Purge();
    if (c.status) continue;
    ASSERT_NE(sql.QueryTree(), nullptr);
    ASSERT_GE(sql.QueryTree()->ChildCount(), 1);
    ZKSM_Entity& first = *sql.QueryTree()->Child(0);
    EXPECT_EQ(first.TypeName().Text() + " " + first.Name().Text(), c.first);
  }
  // A view's clause gives the tree its query gives.
  ZKSM_Sql view, query;
  view.Statement(ZKST_String("VIEW V AS SELECT A FROM T WHERE B = 2;"));
  view.Parse(ZKST_String("zkvw_statement"), 0);
  query.Statement(ZKST_String("SELECT A FROM T WHERE B = 2;"));
  query.Parse(ZKST_String("zkvw_statement"), 0);
  // Both use the same goal, so the dumps differ only if the VIEW clause leaves something in the
  // tree. The view's name must not show up there.
  EXPECT_EQ(Tree(view), Tree(query));
}

// The words of the tuning-data statements are no reserved words: tables,
// columns and aliases are named with them unquoted, and the formatter writes
// them so.
TEST_F(ParseTest, TuningWordsStillNameTablesAndColumns) {
  const char* words[] = {"DATABASE", "ENVIRONMENT", "INSTANCE", "INSTANCE_PARAMETER", "INSTANCE_STATISTICS",
                         "INSTANCE_SORT_STATISTICS", "TUNING", "SYMPTOM_TUNING", "SYMPTOM", "STATEMENT", "TABLE",
                         "VOLUME", "STATISTICS", "SCHEMA", "SCHEMA_OBJECT", "WORKLOAD", "APPLICATION", "PROGRAM",
                         "BUSINESS_UNIT", "TRANSACTION", "REQUEST", "EXIT", "RULES"};
  for (const char* w : words) {
    SCOPED_TRACE(w);
    const std::string n = w;
    EXPECT_EQ(ZKSM_Sql::IsReservedWord(ZKST_String(w)), 0);
    // Written just as the one-line layout writes them, in upper case with single blanks, because
    // the result is compared with the text itself. Each word stands in turn as table, column,
    // alias and qualifier.
    const std::string texts[] = {
        "SELECT " + n + ", A " + n + " FROM " + n + " WHERE " + n + " = 1 ORDER BY " + n,
        "SELECT " + n + "." + n + " FROM S." + n + " " + n + " WHERE " + n + "." + n + " IN (1, 2)",
        "UPDATE " + n + " SET " + n + " = " + n + " + 1",
        "INSERT INTO " + n + " (" + n + ") VALUES (1)",
        "DELETE FROM " + n + " WHERE " + n + " IS NULL",
    };
    for (const std::string& text : texts) {
      ZKSM_Sql sql;
      sql.Statement(ZKST_String(text));
      // Parse is called directly instead of through ParseOnly, so that an exception is reported
      // along with the statement that caused it.
      ASSERT_NO_THROW(sql.Parse(ZKST_String("sql_statement"), 1)) << text;
      ASSERT_NE(sql.QueryTree(), nullptr);
      const std::string single = Format(sql, 0x40);  // single-line layout
      EXPECT_EQ(single, text) << text;
    }
    // A column of that name is a column reference, not a keyword.
    ZKSM_Sql sql;
    sql.Statement(ZKST_String("SELECT " + n + " FROM T"));
    sql.Parse(ZKST_String("sql_statement"), 1);
    // Two bars with nothing before them mean a column without qualifiers; a word taken as a
    // keyword would give another kind of node.
    EXPECT_NE(Tree(sql).find("Column Reference ||" + n), std::string::npos) << Tree(sql);
  }
  // The dialect's own keywords stay reserved and are quoted as names.
  EXPECT_EQ(ZKSM_Sql::IsReservedWord(ZKST_String("SELECT")), 1);
  EXPECT_EQ(ZKSM_Sql::IsReservedWord(ZKST_String("VIEW")), 1);
  EXPECT_EQ(ZKSM_Sql::IsReservedWord(ZKST_String("PAYROLL")), 0);
  // The parser has its own lookup, taking a plain C string, and it has to agree with the one in
  // ZKSM_Sql.
  ZKPR_Parser_mwro p;
  EXPECT_EQ(p.Is_reserved_word("PROGRAM"), 0);
  EXPECT_EQ(p.Is_reserved_word("WHERE"), 1);
}

// The tuning-data statements: "zkmw_goal" takes each with its statement word
// and builds its node type, the names, texts and numbers as its leaves.
TEST_F(ParseTest, TuningDataGoalBuildsOneNodeTypePerStatement) {
  struct Case {
    const char* text;
    // Related statements share a type: the four INSTANCE forms all give 3. A 0 also means that the
    // callback didn't run, since type starts at 0 and only ProcessAst sets it.
    int type;             // 0: a syntax error
    const char* leaves;   // the leaves' texts, "|" after each
  };
  const Case cases[] = {
      {"DATABASE PROD VERSION = '7.3';", 1, "PROD|VERSION|7.3|"},
      {"ENVIRONMENT HOST = 'BOX1', CPUS = 4;", 2, "HOST|BOX1|CPUS|4|"},
      {"INSTANCE PROD1;", 3, "PROD1|"},
      {"INSTANCE_PARAMETER DB_BLOCK_SIZE = 8192;", 3, "DB_BLOCK_SIZE|8192|"},
      {"INSTANCE_STATISTICS (PHYSICAL_READS, 12);", 3, "PHYSICAL_READS|12|"},
      {"INSTANCE_SORT_STATISTICS SORTS = 7;", 3, "SORTS|7|"},
      {"TUNING T1;", 4, "T1|"},
      {"SYMPTOM_TUNING S1 T1;", 4, "S1|T1|"},
      {"SYMPTOM FULL_SCANS;", 5, "FULL_SCANS|"},
      {"STATEMENT 'SELECT 1 FROM DUAL';", 5, "SELECT 1 FROM DUAL|"},
      {"TABLE SALES.ORDERS ROWS = 1041;", 6, "SALES|ORDERS|ROWS|1041|"},
      {"VOLUME DISK1 -5;", 6, "DISK1|-5|"},
      {"STATISTICS STAFF;", 6, "STAFF|"},
      {"SCHEMA SALES;", 7, "SALES|"},
      {"SCHEMA_OBJECT ORDERS TABLE;", 8, "ORDERS|TABLE|"},
      {"WORKLOAD NIGHTLY;", 9, "NIGHTLY|"},
      {"APPLICATION PAYROLL;", 10, "PAYROLL|"},
      {"PROGRAM P1 APPLICATION = PAYROLL;", 11, "P1|APPLICATION|PAYROLL|"},
      {"BUSINESS_UNIT SITE;", 11, "SITE|"},
      {"TRANSACTION BONUS;", 12, "BONUS|"},
      {"REQUEST R1 (STATEMENT, 3);", 13, "R1|STATEMENT|3|"},
      {"'tuning.udr';", 14, "tuning.udr|"},
      {"EXIT;", 15, ""},
      {"RULES;", 16, ""},
      {"EXIT NOW;", 0, ""},         // EXIT takes nothing
      {"SELECT A FROM T;", 0, ""},  // no tuning-data statement
      {"DATABASE PROD", 0, ""},     // no ";"
  };
  // Results go out through pointers, not members, because the callback can be cloned: a clone
  // copies the pointers and so still writes to the test's own type and leaves.
  struct Leaves : ZKPR_AstCallback {
    int* type;
    std::string* out;
    ZKPR_AstCallback* Clone() const override { return new Leaves(*this); }
    void ProcessAst(zkpr_tree* tree) override {
      *type = tree->type;
      for (uint16_t k = 0; k < tree->count; ++k) {
        const zkpr_tree* leaf = tree->u.child[k];
        // The trees are flat, with every child a leaf. A fatal assertion works here because
        // ProcessAst returns void; it leaves this method, not the test.
        ASSERT_TRUE(leaf->Is_leaf());
        // In a leaf, count is no number of children but tells which member of the union is valid:
        // u.s for a string, u.l for a number. It must be checked before either is read.
        if (leaf->count == ZKPR_LEAF_STRING) *out += *leaf->u.s;
        else if (leaf->count == ZKPR_LEAF_LONG) *out += std::to_string(leaf->u.l);
        *out += "|";
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int type = 0;
    std::string leaves;
    Leaves cb;
    cb.type = &type;
    cb.out = &leaves;
    // The parser is set up by hand for each text, and the settings, callback, input and goal must
    // all be in place before Parse.
    ZKPR_Parser_mwro p(ZKPR_SRC_BUFFER);
    p.Set_quoted_idents();
    p.Set_upcase_data();
    p.Terminators(ZKSM_Sql::Terminators());
    p.Operators(ZKSM_Sql::Operators());
    p.Ast_cb(cb);
    p.Input_buffer(c.text);
    p.Goal("zkmw_goal");
    long status = 0;
    try {
      p.Parse();
    } catch (const ZKEX_Exception& e) {
      status = e.Status();
    }
    ZKMM_Message::Purge();
    EXPECT_EQ(status, c.type ? 0 : 7064);
    // For refused texts this also proves that no tree was delivered before the error was found.
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(leaves, c.leaves);
  }
  // The statement words are keywords there only: under "sql_statement" the
  // same text is an ordinary statement beginning with a name.
  ZKPR_Parser_mwro p(ZKPR_SRC_BUFFER);
  std::vector<zksm_test::Parsed> out;
  p.Ast_cb(zksm_test::Collect(&out, &p));
  zksm_test::Script_settings(p);
  p.Input_buffer("PROGRAM P1 APPLICATION = PAYROLL;");
  p.Parse();
  // One tree for the whole text: the words after PROGRAM don't start statements of their own.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, SQN_STATEMENT);
}

}  // namespace
