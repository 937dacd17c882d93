// Parsing a statement's text and interpreting its parse tree into entities.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkpr_exceptions.h"
#include "zkpr_parser_mwro.h"
#include "zksm_sql.h"
#include "zkut_lock.h"
#include "zkut_workbench.h"

namespace {

// Parse trees deeper than this are refused before any recursive walk (long
// chains of infix operators nest without bound; nested parentheses are bounded
// by the parser itself).
constexpr long kMaxTreeDepth = 1500;

// Node types of the parse tree, as the parser numbers them in zkpr_tree::type. Type 0 is left for
// leaves. Some values also stand in the operator tables below (N_ALL 200 is the ALL operator,
// N_IS_NULL 347 is IS NULL, N_UNARY_MINUS 378 is an arithmetic minus), and Interpret looks in
// those tables before its switch.
enum : int32_t {
  N_ALL = 200, N_DISTINCT = 201, N_ASC = 203, N_DESC = 204, N_NOWAIT = 194, N_PARAM = 189, N_BIND = 190,
  N_DOMAIN = 213, N_ARGS = 215, N_TABLE_NAME = 216, N_COLUMN = 217, N_COLUMN_LIST = 218, N_CURRVAL = 220,
  N_NEXTVAL = 221, N_ROWID = 222, N_UID = 224, N_USER = 225, N_SYSDATE = 226, N_DBNAME = 231, N_ALIAS = 233,
  N_DBLINK = 236, N_CONNECTION = 237, N_HINTS = 283, N_FOR_UPDATE = 296, N_DELETE = 297, N_INSERT = 302,
  N_LIST = 303, N_SELECT = 316, N_UPDATE = 323, N_SET_LIST = 324, N_ASSIGN = 325, N_TABLE_REF = 326,
  N_READ_ONLY = 327, N_NULL = 330, N_COLUMN_OR_CALL = 332, N_NOT = 335, N_IS_NULL = 347, N_FROM = 357,
  N_GROUP_BY = 358, N_HAVING = 360, N_ORDER_BY = 361, N_QUERY = 362, N_UNION = 363, N_INTERSECT = 364,
  N_MINUS = 365, N_SORT_ITEM = 366, N_WHERE = 367, N_QUERY_SPEC = 369, N_SELECT_LIST = 371, N_STAR = 372,
  N_SELECT_AS = 373, N_VALUE_EXPR = 374, N_UNARY_MINUS = 378, N_EMPTY_PRIMARY = 383, N_COUNT = 385,
  N_COUNT_BARE = 386, N_COUNT_STAR = 387, N_DEFAULT = 423, N_LEVEL = 541, N_ROWNUM = 542, N_ROWLABEL = 543,
  N_HINT = 571, N_HINT_NAME = 607, N_HINT_NAMES = 608, N_CONNECT_BY = 610, N_START_WITH = 611,
  N_PLSQL_BLOCK = 768, N_PLSQL_STATEMENTS = 803, N_PLSQL_PROCEDURE = 814, N_JOIN = 850, N_NATURAL_JOIN = 851,
  N_INNER = 852, N_LEFT = 853, N_RIGHT = 854, N_FULL = 855, N_CROSS = 856, N_ON = 857, N_USING = 858, N_CASE = 860,
  N_WHEN = 861, N_ELSE = 862, N_HINT_FULL = 863, N_CASE_OPERAND = 864, N_CAST = 865, N_CAST_TYPE = 866, N_VIEW_CLAUSE = 867,
};

// Maps a node type to the operator code kept in the entity's Int slot 0 and to the name it shows.
// Several types may share one code: !=, ~=, ^= and <> all become 2, so code that compares
// operators should use the code and not the name.
struct RelOp {
  int32_t type;
  long op;
  const char* name;
};
// Comparison, logical and quantifier operators, which become RelOperator entities. Two codes are
// missing here because Interpret sets them itself under N_NOT: 8 for NOT NULL and 15 for a plain
// NOT.
constexpr RelOp kRelOps[] = {
    {333, 10, "OR"}, {334, 9, "AND"},        {338, 1, "="},      {339, 2, "!="},     {340, 2, "~="},
    {341, 2, "^="},  {344, 2, "<>"},         {345, 6, "<="},     {346, 5, "<"},      {342, 4, ">="},
    {343, 3, ">"},   {347, 7, "IS NULL"},    {348, 17, "BETWEEN"}, {349, 16, "IN"},  {350, 18, "LIKE"},
    {352, 21, "EXISTS"}, {353, 22, "UNIQUE"}, {354, 22, "SINGLE"}, {355, 20, "SOME"}, {356, 20, "ANY"},
    {200, 19, "ALL"}, {379, 27, "PRIOR"},
};
// Arithmetic and string operators, which become Operator entities. Binary and unary minus share
// the name "-" and differ in the code, 12 against 24. Code 23 is set elsewhere, for the "=" of an
// assignment.
constexpr RelOp kArithOps[] = {
    {375, 11, "+"}, {376, 12, "-"}, {377, 13, "/"}, {381, 14, "*"}, {382, 26, "**"}, {378, 24, "-"}, {380, 25, "||"},
};
// Aggregates whose node carries no name leaf, so the name comes from this table. COUNT is absent
// because it has three node types of its own, handled in Interpret's switch.
struct Aggregate {
  int32_t type;
  const char* name;
};
constexpr Aggregate kAggregates[] = {{388, "AVG"}, {389, "MAX"}, {390, "MIN"}, {391, "SUM"}, {392, "STDDEV"},
                                     {393, "VARIANCE"}};
// A word's index here is its hint type, stored in Int slot 0 of the hint. Index 0 is an empty
// entry meaning "no known hint". kHintHasNames is read with the same index, so a word added or
// moved here needs the same change there; Interpret also tests for PARALLEL by its index, 19.
constexpr const char* kHintWords[] = {
    "",          "ALL_ROWS",     "FIRST_ROWS", "CHOOSE",   "RULE",      "FULL",       "ROWID",
    "CLUSTER",   "HASH",         "INDEX",      "INDEX_ASC", "INDEX_DESC", "AND_EQUAL", "USE_CONCAT",
    "ORDERED",   "DRIVING_SITE", "USE_NL",     "USE_HASH", "USE_MERGE", "PARALLEL",   "NOPARALLEL",
    "CACHE",     "NOCACHE",      "PUSH_SUBQ",  "COST",     "NOCOST",    "MERGE_AJ",   "HASH_AJ",
    "STAR",      "INDEX_FFS",    "INDEX_COMBINE", "STAR_TRANSFORMATION", "NO_MERGE", "APPEND", "NOAPPEND",
    "PARALLEL_INDEX"};
// Hints that take table or index names.
constexpr bool kHintHasNames[] = {false, false, false, false, false, true, true,  true,  true,  true,  true, true,
                                  true,  false, false, true,  true,  true, true,  true,  true,  true,  true, false,
                                  false, false, true,  true,  false, true, true,  false, false, false, false, true};

// The scanner keeps a doubled quote character inside a literal or a quoted
// name as written; the value holds it once.
std::string Undoubled(const std::string& s, char quote) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    // Skips the second quote of a pair, so each pair yields one character: with a single quote,
    // it''s becomes it's, and four quotes in a row become two. A lone quote is kept.
    if (s[i] == quote && i + 1 < s.size() && s[i + 1] == quote) ++i;
  }
  return out;
}

// The text of a name, literal or whole-number leaf. The quote argument says which doubled
// character to undo: names use the default double quote, string literals pass the single one. A
// null pointer, an inner node or a floating-point leaf gives an empty string, so callers can pass
// a child that may be absent.
ZKST_String Leaf_text(const zkpr_tree* leaf, char quote = '"') {
  if (!leaf || !leaf->Is_leaf()) return ZKST_String();
  // In a leaf, count is not a number of children but the kind of value held. That is why Is_leaf
  // has to be tested before count is used as a loop bound.
  if (leaf->count == ZKPR_LEAF_STRING) {
    std::string s;
    ZKPR_Parser::Get_leaf(leaf, s);
    return ZKST_String(Undoubled(s, quote));
  }
  if (leaf->count == ZKPR_LEAF_LONG) return ZKST_String(std::to_string(static_cast<int>(leaf->u.l)));
  return ZKST_String();
}

// Looks at direct children only and returns null when none is a leaf or the node is null. The node
// itself must not be a leaf, since its count would then be a value kind and not a child count.
const zkpr_tree* First_leaf(const zkpr_tree* node) {
  for (uint16_t k = 0; node && k < node->count; ++k)
    if (node->u.child[k] && node->u.child[k]->Is_leaf()) return node->u.child[k];
  return nullptr;
}

void Set_pos(ZKSM_Entity& e, const zkpr_tree* node) {
  e.LinePosition(node->line);
  e.ColumnPosition(node->column);
}

// Creates a child entity that carries the node's line and column. The node must not be null.
ZKSM_Entity& Add(ZKSM_Entity& parent, ZKSM_Entity::EntityType type, const zkpr_tree* node) {
  ZKSM_Entity* e = parent.AddChild(type);
  Set_pos(*e, node);
  return *e;
}

// Depth of a parse tree, walked with an explicit stack.
long Tree_depth(const zkpr_tree* root) {
  long deepest = 0;
  std::vector<std::pair<const zkpr_tree*, long>> todo{{root, 1}};
  while (!todo.empty()) {
    auto [node, depth] = todo.back();
    todo.pop_back();
    if (depth > deepest) deepest = depth;
    if (!node || node->Is_leaf()) continue;
    for (uint16_t k = 0; k < node->count; ++k) todo.emplace_back(node->u.child[k], depth + 1);
  }
  return deepest;
}

// Releases a tree of any depth without recursion.
void Release_iteratively(zkpr_tree* root) {
  std::vector<zkpr_tree*> todo{root};
  while (!todo.empty()) {
    zkpr_tree* node = todo.back();
    todo.pop_back();
    if (!node) continue;
    if (!node->Is_leaf()) {
      for (uint16_t k = 0; k < node->count; ++k) todo.push_back(node->u.child[k]);
      // The children are already on the work list, so the node is emptied before it is released;
      // otherwise Release_tree would go down into them, recursing and freeing them a second time.
      node->count = 0;
    }
    ZKPR_Parser::Release_tree(node);
  }
}

// Stores each completed statement's tree in the statement; a tree too deep
// for the walks is kept aside and refused after the parse.
class Tree_receiver : public ZKPR_AstCallback {
 public:
  // Holds pointers to the caller's variables, not trees. Clones copy these pointers and so write
  // to the same two variables, which must outlive the parse.
  Tree_receiver(zkpr_tree** slot, zkpr_tree** too_deep) : m_slot(slot), m_too_deep(too_deep) {}
  ZKPR_AstCallback* Clone() const override { return new Tree_receiver(*this); }
  void ProcessAst(zkpr_tree* tree) override {
    if (Tree_depth(tree) > kMaxTreeDepth) {
      // Only the latest refused tree is kept, so an earlier one is released here, without
      // recursion because of its depth.
      if (*m_too_deep) Release_iteratively(*m_too_deep);
      *m_too_deep = tree;
      return;
    }
    // When the text holds several statements the last tree wins and the one before it is released.
    // The comparison keeps a tree that is delivered twice from being freed while still in use.
    if (*m_slot && *m_slot != tree) ZKPR_Parser::Release_tree(*m_slot);
    *m_slot = tree;
  }

 private:
  zkpr_tree** m_slot;
  zkpr_tree** m_too_deep;
};

class Tree_optimizer : public ZKPR_OptimizeCallback {
 public:
  ZKPR_OptimizeCallback* Clone() const override { return new Tree_optimizer(*this); }
  zkpr_tree* ProcessAst(zkpr_tree* tree) override {
    // OptimizeTree and CheckNodes call each other recursively, so a tree over the limit is handed
    // back untouched; Tree_receiver applies the same limit when it gets the tree.
    if (Tree_depth(tree) > kMaxTreeDepth) return tree;
    return ZKSM_Sql::OptimizeTree(tree);
  }
};

// The digits of a numeric literal as the statement writes it, from the
// leaf's place (line from 1, column in characters from 0), in the layout's
// form: the sign the value has, no leading zeros in the whole part ("0" when
// it has none), no trailing zeros in the fraction and no final ".", an
// exponent as written. Empty when the place holds no such number.
std::string Number_written(const std::string& statement, const zkpr_tree* leaf, bool negative) {
  size_t at = 0;
  // Moves to the start of the leaf's line by passing line - 1 newlines. A statement with fewer
  // lines has no such place and gives an empty result.
  for (int32_t line = 1; line < leaf->line; ++line) {
    at = statement.find('\n', at);
    if (at == std::string::npos) return std::string();
    ++at;
  }
  for (int32_t chars = 0; at < statement.size() && statement[at] != '\n';) {
    // Columns count characters while the text is UTF-8 bytes. Bytes of the form 10xxxxxx continue
    // a character and are stepped over uncounted, so a two-byte letter ahead of the number moves
    // the column by one, not two.
    if ((static_cast<unsigned char>(statement[at]) & 0xC0) != 0x80) {
      if (chars == leaf->column) break;
      ++chars;
    }
    ++at;
  }
  auto digit = [&](size_t k) { return k < statement.size() && statement[k] >= '0' && statement[k] <= '9'; };
  // Signs in the text are passed over, because the sign of the result comes from the value through
  // the negative argument. A folded unary minus has already changed the value.
  size_t k = at;
  while (k < statement.size() && (statement[k] == '-' || statement[k] == '+')) ++k;
  std::string whole, fraction, exponent;
  while (digit(k)) whole += statement[k++];
  // A point followed by another point is a range, not a decimal point: in 1..10 the number read is
  // 1.
  if (k < statement.size() && statement[k] == '.' && !(k + 1 < statement.size() && statement[k + 1] == '.')) {
    ++k;
    while (digit(k)) fraction += statement[k++];
  }
  if (whole.empty() && fraction.empty()) return std::string();
  // The letter e belongs to the number only if digits follow it, with or without a sign. In 2e+05
  // the exponent kept is e+05; in 2ex the result is 2.
  if (k < statement.size() && (statement[k] == 'e' || statement[k] == 'E')) {
    size_t e = k + 1;
    if (e < statement.size() && (statement[e] == '+' || statement[e] == '-')) ++e;
    if (digit(e)) {
      exponent.assign(statement, k, e - k);
      while (digit(e)) exponent += statement[e++];
    }
  }
  // Brings the digits to one form: 007.50 becomes 7.5, .50 becomes 0.5 and 3.00 becomes 3.
  const size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? "0" : whole.substr(lead);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = whole;
  if (!fraction.empty()) out += "." + fraction;
  // Zero is written without sign or exponent, so -0.0 and 0e5 both give 0.
  const bool zero = whole == "0" && fraction.empty();
  if (zero && !exponent.empty()) exponent.clear();
  out += exponent;
  return negative && !zero ? "-" + out : out;
}

// Finds a hint word's index in kHintWords, or 0 if it is unknown. The search starts at 1 so that
// an empty word does not match the empty entry. The comparison is exact, case included.
long Hint_type(const ZKST_String& word) {
  for (long i = 1; i < static_cast<long>(std::size(kHintWords)); ++i)
    if (word.Text() == kHintWords[i]) return i;
  return 0;
}

// Makes room for the next part of a dotted name. Each part first goes in as the column name and
// moves left when another follows: for a.b.c the column is a, then alias a and column b, then
// owner a, alias b and column c. A fourth part would push out the first.
void Shift_column(ZKSM_ColumnRef& c, const ZKST_String& text) {
  c.OwnerName(c.AliasName());
  c.AliasName(c.ColumnName());
  c.ColumnName(text);
}

}  // namespace

// ---- parsing ----

void ZKSM_Sql::Parse(const ZKST_String& goal, long add_semicolon) {
  std::string text = m_statement.Text();
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n' ||
                           text.back() == '\f' || text.back() == '\v'))
    text.pop_back();
  // The trimmed text is stored before the semicolon is added, so the statement never gains one.
  // Only the end is trimmed: leaf positions must still fit m_statement, because Number_written
  // looks numbers up in it by line and column.
  m_statement = ZKST_String(text);
  if (m_release_tree) ZKPR_Parser::Release_tree(m_tree);
  m_tree = nullptr;
  if (text.empty()) return;
  if (add_semicolon && text.back() != ';') text += ';';
  zkpr_tree* too_deep = nullptr;
  {
    ZKPR_Parser_mwro parser(ZKPR_SRC_BUFFER);
    // With a callback supplied from outside, Tree_receiver is not installed, so nothing here fills
    // m_tree or too_deep.
    if (m_ast_cb)
      parser.Ast_cb(*m_ast_cb);
    else
      parser.Ast_cb(Tree_receiver(&m_tree, &too_deep));
    if (m_error_cb) parser.Error_cb(*m_error_cb);
    parser.Optimize_cb(Tree_optimizer());
    parser.Default_file(".sql");
    parser.Prompt("sql> ");
    parser.Start_comment("/*");
    parser.End_comment("*/");
    parser.Start_comment2("--");
    parser.Terminators(Terminators());
    parser.Operators(Operators());
    parser.Set_quoted_idents();
    parser.Set_upcase_data();
    parser.Set_hints();
    // The tree is read after this block has ended the parser's life and is released by this class,
    // so the parser must not release it.
    parser.Set_norelease_tree();
    parser.Input_buffer(text);
    parser.Goal(goal.Text());
    parser.Parse();
  }
  // Refused only now, once the parser is gone. The line number is read before the release because
  // the node no longer exists afterwards, and the throw comes before BuildQueryTree, so no
  // recursive walk sees the deep tree.
  if (too_deep) {
    const long line = too_deep->line;
    Release_iteratively(too_deep);
    ZKMM_Message* m = ZKMM_Message::NewMessage(ZKPR_STATUS_TOO_DEEP);
    m->AddArg(ZKST_String(std::to_string(line)));
    m->Signal();
    throw ZKEX_Warning(ZKPR_STATUS_TOO_DEEP);
  }
  if (m_tree) BuildQueryTree();
}

// Validates the statement, parsing it first if there is no tree yet, then stamps the query tree
// with this statement's Id and Keld and inserts it. Returns without doing anything more when the
// parse gives no tree.
void ZKSM_Sql::Analyze() {
  if (!m_tree) {
    Parse(ZKST_String("zkwk_req_dml"), 1);
    if (!m_tree) return;
  }
  try {
    Validate();
  } catch (const ZKSM_Error&) {
    // m_valid_count tells a partial success from a total one: above zero the error is swallowed
    // and the tree still goes on to be inserted, otherwise the error passes to the caller.
    if (m_valid_count <= 0) throw;  // a statement some of whose names resolved is kept
  }
  if (!m_query_tree) return;
  m_query_tree->SqlId(Id());
  m_query_tree->KeldId(Keld());
  m_query_tree->Insert(1);
}

// Replaces the statement with the given text, then parses and validates it. Returns 0 on success
// and 1 when either step throws ZKEX_Exception or ZKSM_Error; other exceptions pass through.
// Unlike Analyze, it inserts nothing and does not forgive an error when some names resolved.
long ZKSM_Sql::ParseSql(const ZKST_String& text) {
  try {
    Statement(text);
    Parse(ZKST_String("sql_statement"), 1);
    Validate();
  } catch (const ZKEX_Exception&) {
    return 1;
  } catch (const ZKSM_Error&) {
    return 1;
  }
  return 0;
}

// Simplifies a subtree from the bottom up and returns the node that now stands in its place. That
// may be a child, with the node passed in already released, so the caller must store the result
// and drop its old pointer. Null and leaves come back unchanged.
zkpr_tree* ZKSM_Sql::OptimizeTree(zkpr_tree* node) {
  if (!node || node->type == 0) return node;
  if (node->type == N_QUERY) {
    // The children go first, so any number of nested parentheses collapses in one pass: for
    // query(query(query(spec))) the middle node gives way to the inner one, then the outer node
    // does the same, leaving query(spec).
    CheckNodes(node);
    if (node->count == 1 && node->u.child[0] && node->u.child[0]->type == N_QUERY) {
      zkpr_tree* child = node->u.child[0];
      // Detaches the child before the release, which would otherwise free the node about to be
      // returned.
      node->count = 0;
      ZKPR_Parser::Release_tree(node);
      return child;
    }
    return node;
  }
  if (node->type == N_UNARY_MINUS && node->count >= 1 && node->u.child[0]) {
    zkpr_tree* c = node->u.child[0];
    // A minus over an expression stays an operator. In - -5 the inner minus is folded into the
    // leaf, and the outer one remains above it.
    if (!c->Is_leaf()) {
      CheckNodes(node);
      return node;
    }
    // A minus over a number is folded into the number. The leaf that remains keeps its own line
    // and column, which Number_written later uses to find the digits.
    if (c->count == ZKPR_LEAF_LONG || c->count == ZKPR_LEAF_DOUBLE) {
      // The negation is done in 64 bits because the smallest 32-bit value has no positive
      // counterpart; converted back, it stays the same value.
      if (c->count == ZKPR_LEAF_LONG)
        c->u.l = static_cast<int32_t>(-static_cast<int64_t>(c->u.l));
      else
        c->u.d *= -1.0;
      node->count = 0;
      ZKPR_Parser::Release_tree(node);
      return c;
    }
    if (c->count == ZKPR_LEAF_STRING) CheckNodes(node);
    return node;
  }
  CheckNodes(node);
  return node;
}

// Optimizes each child and stores what comes back, since OptimizeTree may have replaced it. The
// node must not be a leaf. Returns 1 if no child is an inner node; null children do not count
// against that.
long ZKSM_Sql::CheckNodes(zkpr_tree* node) {
  long all_leaves = 1;
  for (uint16_t k = 0; k < node->count; ++k) {
    node->u.child[k] = OptimizeTree(node->u.child[k]);
    if (node->u.child[k] && !node->u.child[k]->Is_leaf()) all_leaves = 0;
  }
  return all_leaves;
}

// ---- interpretation ----

namespace {

void Interpret_table(ZKSM_Sql& sql, const zkpr_tree* node, ZKSM_TableRef& t);

// Fills a column reference from the parts of a dotted name, in the order they were written.
void Interpret_column(ZKSM_Sql& sql, const zkpr_tree* node, ZKSM_ColumnRef& c) {
  for (uint16_t k = 0; k < node->count; ++k) {
    const zkpr_tree* ch = node->u.child[k];
    if (!ch) continue;
    if (ch->Is_leaf()) {
      Shift_column(c, Leaf_text(ch));
    } else if (ch->type == N_ARGS) {
      // Arguments are not a part of the name, so nothing is shifted for them.
      sql.Interpret(const_cast<zkpr_tree*>(ch), c);
    } else {
      // A part that is a keyword or star node names itself: the earlier parts move left, then
      // Interpret writes the name into c. For t.* the alias becomes t and N_STAR sets the name to
      // *; seq.NEXTVAL works the same way.
      c.OwnerName(c.AliasName());
      c.AliasName(c.ColumnName());
      sql.Interpret(const_cast<zkpr_tree*>(ch), c);
    }
  }
}

// Fills an aggregate's entity: Int slot 0 marks it as an aggregate, slot 1 records DISTINCT, and
// the arguments become children. It sets the position itself, so callers create the entity with a
// plain AddChild.
void Interpret_function(ZKSM_Sql& sql, const zkpr_tree* node, ZKSM_Entity& f, const char* name) {
  f.Name(ZKST_String(name));
  f.Int(0, 1);
  Set_pos(f, node);
  for (uint16_t k = 0; k < node->count; ++k) {
    const zkpr_tree* ch = node->u.child[k];
    if (!ch) continue;
    // ALL is the default and is dropped here; passed on to Interpret it would be taken for the ALL
    // operator.
    if (ch->type == N_ALL) continue;
    if (ch->type == N_DISTINCT) {
      f.Int(1, 1);
      continue;
    }
    sql.Interpret(const_cast<zkpr_tree*>(ch), f);
  }
}

// Adds what one node says about a table to t, recursing through N_TABLE_REF so that name, alias
// and subquery all end up in the same entity. Node types it does not know are ignored.
void Interpret_table(ZKSM_Sql& sql, const zkpr_tree* node, ZKSM_TableRef& t) {
  switch (node->type) {
    case N_TABLE_REF:
      for (uint16_t k = 0; k < node->count; ++k)
        if (node->u.child[k]) Interpret_table(sql, node->u.child[k], t);
      break;
    case N_TABLE_NAME:
      for (uint16_t k = 0; k < node->count; ++k) {
        const zkpr_tree* ch = node->u.child[k];
        if (!ch) continue;
        if (ch->Is_leaf()) {
          // Each further part pushes the previous one into the owner: hr.emp gives owner hr and
          // table emp.
          t.OwnerName(t.TableName());
          t.TableName(Leaf_text(ch));
        } else if (ch->type == N_DBLINK) {
          // Puts the link back together as text, starting with @: a database name prod with domain
          // world gives @prod.world, and a connection adds another @ and its name.
          std::string link = "@";
          for (uint16_t g = 0; g < ch->count; ++g) {
            const zkpr_tree* part = ch->u.child[g];
            if (!part) continue;
            if (part->type == N_DOMAIN) {
              for (uint16_t e = 0; e < part->count; ++e) link += "." + Leaf_text(part->u.child[e]).Text();
            } else if (part->type == N_DBNAME) {
              link += Leaf_text(First_leaf(part)).Text();
            } else if (part->type == N_CONNECTION) {
              link += "@" + Leaf_text(First_leaf(part)).Text();
            }
          }
          t.LinkName(ZKST_String(link));
        }
      }
      break;
    case N_ALIAS: t.AliasName(Leaf_text(First_leaf(node))); break;
    case N_READ_ONLY:
      // Child 0 is the expression that the N_QUERY case put under t, so this has an effect only
      // after the subquery has been interpreted.
      if (t.ChildCount()) t.Child(0)->Int(1, 1);
      break;
    case N_ORDER_BY:  // of the subquery
      if (t.ChildCount()) sql.Interpret(const_cast<zkpr_tree*>(node), *t.Child(0));
      break;
    case N_QUERY:
      t.Derived(1);
      t.TableName(ZKST_String("ZK$$0"));
      sql.Interpret(const_cast<zkpr_tree*>(node), t);
      break;
    default: break;
  }
}

}  // namespace

// Turns one parse node into entities under cur, recursing through the children. A node either adds
// an entity and becomes the parent for its children, sets a name or flag on cur, or passes its
// children straight on to cur. Int slots have no fixed meaning: slot 6 is the star on a column but
// the operand flag on a CASE. Recursion depth follows the tree, which is why Parse refuses deep
// ones.
void ZKSM_Sql::Interpret(zkpr_tree* node, ZKSM_Entity& cur) {
  using E = ZKSM_Entity;
  if (!node) return;
  const int32_t type = node->type;
  auto into = [&](ZKSM_Entity& e) {
    for (uint16_t k = 0; k < node->count; ++k) Interpret(node->u.child[k], e);
  };
  // Adds an Expression whose Int slot 0 holds the verb: 1 select, 2 update, 3 insert, 4 delete, 5
  // query, 0 PL/SQL. The nearest TopEntity above is also given the expression, so nested queries
  // can be reached from there without walking the tree.
  auto expression = [&](ZKSM_Entity& parent, long verb, const char* name, const zkpr_tree* at) -> ZKSM_Entity& {
    ZKSM_Entity& e = Add(parent, E::Expression, at);
    e.Int(0, verb);
    e.Name(ZKST_String(name));
    if (E* top = e.ParentItem(E::TopEntity)) top->ExpressionEntry(static_cast<ZKSM_Expression&>(e));
    return e;
  };
  // A leaf reached here is a literal, since nodes that use leaves as names read them themselves
  // with Leaf_text.
  if (type == 0) {
    auto& lit = static_cast<ZKSM_Literal&>(Add(cur, E::Literal, node));
    if (node->count == ZKPR_LEAF_LONG || node->count == ZKPR_LEAF_DOUBLE) {
      if (node->count == ZKPR_LEAF_LONG)
        lit.IntValue(node->u.l);
      else
        lit.FloatValue(node->u.d);
      // The literal keeps the digits it was written with.
      const bool negative = node->count == ZKPR_LEAF_LONG ? node->u.l < 0 : std::signbit(node->u.d);
      // Needs m_statement to be the text this tree was parsed from. If no number is found at the
      // leaf's place, the literal has its value alone.
      const std::string written = Number_written(m_statement.Text(), node, negative);
      if (!written.empty()) lit.WrittenText(ZKST_String(written));
    } else if (node->count == ZKPR_LEAF_STRING) {
      lit.StringValue(Leaf_text(node, '\''));
    }
    return;
  }
  // The tables are tried before the switch, so a type listed in them never gets to a case below.
  // Parents for which ALL is just a keyword, such as a select or UNION ALL, must therefore filter
  // it out first.
  for (const RelOp& r : kRelOps)
    if (r.type == type) {
      ZKSM_Entity& e = Add(cur, E::RelOperator, node);
      e.Int(0, r.op);
      e.Name(ZKST_String(r.name));
      into(e);
      return;
    }
  for (const RelOp& r : kArithOps)
    if (r.type == type) {
      ZKSM_Entity& e = Add(cur, E::Operator, node);
      e.Int(0, r.op);
      e.Name(ZKST_String(r.name));
      into(e);
      return;
    }
  for (const Aggregate& a : kAggregates)
    if (a.type == type) {
      Interpret_function(*this, node, *cur.AddChild(E::Function), a.name);
      return;
    }
  switch (type) {
    case N_SELECT: {
      ZKSM_Entity& e = expression(cur, 1, "Select", node);
      for (uint16_t k = 0; k < node->count; ++k) {
        zkpr_tree* ch = node->u.child[k];
        // The children of a query directly under a select go into the Select expression itself, so
        // a plain select does not gain an extra "Query" level.
        if (ch && ch->type == N_QUERY) {
          for (uint16_t j = 0; j < ch->count; ++j) Interpret(ch->u.child[j], e);
        } else {
          Interpret(ch, e);
        }
      }
      return;
    }
    case N_QUERY: into(expression(cur, 5, "Query", node)); return;
    case N_UPDATE: into(expression(cur, 2, "Update", node)); return;
    case N_DELETE: into(expression(cur, 4, "Delete", node)); return;
    case N_INSERT: {
      ZKSM_Entity& e = expression(cur, 3, "Insert", node);
      for (uint16_t k = 0; k < node->count; ++k) {
        zkpr_tree* ch = node->u.child[k];
        if (!ch) continue;
        if (ch->type == N_COLUMN_LIST) {
          ZKSM_Entity& list = Add(e, E::InsertList, ch);
          for (uint16_t j = 0; j < ch->count; ++j) Interpret(ch->u.child[j], list);
        } else if (ch->type == N_QUERY_SPEC) {
          // The source query of an insert gets verb 1, although its name is "Query" like that of
          // the verb 5 expressions.
          Interpret(ch, expression(e, 1, "Query", ch));
        } else if (ch->type == N_QUERY) {
          // a parenthesised query, set operations included
          ZKSM_Entity& q = expression(e, 1, "Query", ch);
          // The children are interpreted one by one because interpreting ch itself would add a
          // second expression, with verb 5, inside this one.
          for (uint16_t j = 0; j < ch->count; ++j) Interpret(ch->u.child[j], q);
        } else {
          Interpret(ch, e);
        }
      }
      return;
    }
    case N_UNION:
    case N_INTERSECT:
    case N_MINUS: {
      // Each operand gets a Select expression of its own below the set entity, so a UNION ALL b
      // becomes a SetUnion with slot 0 set to 1 and two Select children.
      ZKSM_Entity& set =
          Add(cur, type == N_UNION ? E::SetUnion : type == N_INTERSECT ? E::SetIntersect : E::SetMinus, node);
      for (uint16_t k = 0; k < node->count; ++k) {
        zkpr_tree* ch = node->u.child[k];
        if (!ch) continue;
        if (type == N_UNION && ch->type == N_ALL) {
          set.Int(0, 1);
          continue;
        }
        Interpret(ch, expression(set, 1, "Select", type == N_UNION ? ch : node));
      }
      return;
    }
    case N_PLSQL_BLOCK: into(expression(cur, 0, "PLSQL Block", node)); return;
    case N_PLSQL_PROCEDURE: into(expression(cur, 0, "PLSQL Procedure Decl", node)); return;
    case N_PLSQL_STATEMENTS: into(Add(cur, E::Statement, node)); return;
    case 285:
    case 401:  // a statement the model keeps as its words only (ALTER, GRANT, SET ...)
    case 402:
    case 404:
    case 405: return;
    case N_QUERY_SPEC: {
      // Moves the enclosing entity to where its query specification begins.
      Set_pos(cur, node);
      ZKSM_Entity& q = Add(cur, E::QuerySpec, node);
      for (uint16_t k = 0; k < node->count; ++k) {
        zkpr_tree* ch = node->u.child[k];
        if (!ch || ch->type == N_ALL) continue;
        if (ch->type == N_DISTINCT) {
          q.Int(0, 1);
          continue;
        }
        Interpret(ch, q);
      }
      return;
    }
    case N_HINTS: {
      ZKSM_Entity& list = Add(cur, E::HintList, node);
      for (uint16_t k = 0; k < node->count; ++k) {
        zkpr_tree* ch = node->u.child[k];
        if (!ch) continue;
        ZKSM_Entity& hint = Add(list, E::Hint, ch);
        Interpret(ch, hint);
        // A word that is no known hint leaves slot 0 at 0, and the entity made for it is taken out
        // again. The hint has to be added first because Interpret needs it as the parent to fill.
        if (hint.Int(0) == 0) list.DeleteChild(&hint);
      }
      return;
    }
    case N_HINT:
    case N_HINT_FULL: {
      // the hint's word, then its names and numbers (FULL is a keyword of joins
      // and comes without a leaf of its own)
      const bool full = type == N_HINT_FULL;
      // An ordinary hint has its word in child 0 and its arguments from child 1; FULL has no word
      // leaf, so its arguments start at child 0.
      const ZKST_String word = full ? ZKST_String("FULL") : Leaf_text(node->count ? node->u.child[0] : nullptr);
      const long ht = Hint_type(word);
      if (!ht || !cur.IsHint()) return;
      auto& hint = static_cast<ZKSM_Hint&>(cur);
      hint.HintName(word);
      hint.Int(0, ht);
      long params = 0;
      for (uint16_t k = full ? 0 : 1; k < node->count; ++k) {
        const zkpr_tree* ch = node->u.child[k];
        if (!ch) continue;
        if (ch->type == N_HINT_NAME) {
          if (kHintHasNames[ht]) hint.AddName(Leaf_text(First_leaf(ch)));
        } else if (ht == 19 && params < 2 && (ch->type == N_DEFAULT || (ch->Is_leaf() && ch->count == ZKPR_LEAF_LONG))) {
          hint.Int(1 + params++, ch->type == N_DEFAULT ? -1 : ch->u.l);
        }
      }
      return;
    }
    case N_HINT_NAME:
      if (cur.IsHint()) static_cast<ZKSM_Hint&>(cur).AddName(Leaf_text(First_leaf(node)));
      return;
    case N_SELECT_LIST: into(Add(cur, E::SelectList, node)); return;
    case N_FROM: into(Add(cur, E::TableList, node)); return;
    case N_WHERE: {
      ZKSM_Entity& w = Add(cur, E::Where, node);
      w.Name(ZKST_String("WHERE"));
      into(w);
      return;
    }
    case N_GROUP_BY: into(Add(cur, E::GroupBy, node)); return;
    case N_HAVING: {
      ZKSM_Entity& h = Add(cur, E::Having, node);
      h.Name(ZKST_String("HAVING"));
      into(h);
      return;
    }
    case N_ORDER_BY: into(Add(cur, E::OrderBy, node)); return;
    case N_SORT_ITEM: {
      ZKSM_Entity& s = Add(cur, E::SortItem, node);
      s.Name(ZKST_String("SortItem"));
      into(s);
      return;
    }
    // The sort direction belongs to the sort item around it, so it is set on cur: 0 ascending, 1
    // descending.
    case N_ASC: cur.Int(0, 0); return;
    case N_DESC: cur.Int(0, 1); return;
    case N_CONNECT_BY: into(Add(cur, E::ConnectBy, node)); return;
    case N_START_WITH: into(Add(cur, E::StartWith, node)); return;
    case N_SET_LIST: into(Add(cur, E::UpdateList, node)); return;
    case N_ASSIGN: {
      // An assignment is an Operator with code 23, which sets it apart from the comparison "=", a
      // RelOperator with code 1.
      ZKSM_Entity& e = Add(cur, E::Operator, node);
      e.Int(0, 23);
      e.Name(ZKST_String("="));
      into(e);
      return;
    }
    case N_FOR_UPDATE: {
      ZKSM_Entity& u = Add(cur, E::UpdateList, node);
      // FOR UPDATE uses the same entity type as the SET list of an update; slot 1 tells them
      // apart, and slot 0 records NOWAIT.
      u.Int(1, 1);
      for (uint16_t k = 0; k < node->count; ++k) {
        zkpr_tree* ch = node->u.child[k];
        if (ch && ch->type == N_NOWAIT)
          u.Int(0, 1);
        else
          Interpret(ch, u);
      }
      return;
    }
    case N_LIST: {
      // A list whose single item is a query, as in x IN (SELECT ...), is no list of values: the
      // query goes directly under the operator, without a ValueList. The item may be wrapped in
      // one N_VALUE_EXPR, which is looked through.
      if (node->count == 1 && node->u.child[0]) {
        zkpr_tree* c = node->u.child[0];
        if (c->type == N_VALUE_EXPR && c->count == 1) c = c->u.child[0];
        if (c && c->type == N_QUERY) {
          Interpret(c, cur);
          return;
        }
      }
      into(Add(cur, E::ValueList, node));
      return;
    }
    case N_NOT: {
      zkpr_tree* c = node->count ? node->u.child[0] : nullptr;
      // IS NOT NULL comes as a NOT over IS NULL. The IS NULL operator is built first and is then
      // the last child of cur, where its code is changed from 7 to 8, so one entity stands for
      // both nodes.
      if (c && c->type == N_IS_NULL) {
        Interpret(c, cur);
        if (ZKSM_Entity* last = cur.LastChild()) {
          last->Int(0, 8);
          last->Name(ZKST_String("NOT NULL"));
        }
        return;
      }
      ZKSM_Entity& e = Add(cur, E::RelOperator, node);
      e.Int(0, 15);
      e.Name(ZKST_String("NOT"));
      Interpret(c, e);
      return;
    }
    case N_PARAM:
    case N_BIND: {
      ZKSM_Entity& p = Add(cur, E::Parameter, node);
      p.Name(Leaf_text(First_leaf(node)));
      // The parameter is both a child in the tree and an entry in the top entity's parameter list,
      // from which BindNames reads.
      if (E* top = p.ParentItem(E::TopEntity)) static_cast<ZKSM_TopEntity*>(top)->Parameters().Insert(&p, 0);
      return;
    }
    case N_COLUMN: Interpret_column(*this, node, static_cast<ZKSM_ColumnRef&>(Add(cur, E::ColumnRef, node))); return;
    case N_COLUMN_OR_CALL: {
      const zkpr_tree* last = node->count ? node->u.child[node->count - 1] : nullptr;
      // Only a name followed by real arguments counts as a call. With empty parentheses it stays a
      // ColumnRef, and N_EMPTY_PRIMARY sets slot 4 on it, so f() can still be told from a plain f.
      const bool call = node->count >= 2 && last && last->type == N_ARGS &&
                        !(last->count >= 1 && last->u.child[0] && last->u.child[0]->type == N_EMPTY_PRIMARY);
      if (!call) {
        Interpret_column(*this, node, static_cast<ZKSM_ColumnRef&>(Add(cur, E::ColumnRef, node)));
        return;
      }
      ZKSM_Entity& f = Add(cur, E::Function, node);
      for (uint16_t k = 0; k < node->count; ++k) {
        zkpr_tree* ch = node->u.child[k];
        if (!ch) continue;
        if (ch->Is_leaf()) {
          // The same shift as for columns, with String slots for the qualifiers: o.p.f(x) ends
          // with name f, String 1 = p and String 0 = o. The arguments become children.
          f.String(0, f.String(1));
          f.String(1, f.Name());
          f.Name(Leaf_text(ch));
        } else {
          Interpret(ch, f);
        }
      }
      return;
    }
    case N_TABLE_NAME:
    case N_TABLE_REF: {
      auto& t = static_cast<ZKSM_TableRef&>(Add(cur, E::TableRef, node));
      Interpret_table(*this, node, t);
      return;
    }
    case N_JOIN:
    case N_NATURAL_JOIN: {
      // a joined table: the table (or join) before it, the joined table, then
      // its ON condition or USING columns
      auto& j = static_cast<ZKSM_TableRef&>(Add(cur, E::TableRef, node));
      // Inner is the default; a kind node among the children overrides it, as j is the cur they
      // are interpreted with.
      j.JoinKind(ZKSM_TableRef::InnerJoin);
      if (type == N_NATURAL_JOIN) j.Natural(1);
      into(j);
      return;
    }
    // The join kinds cast cur without a check, so these nodes may stand only directly under a
    // join.
    case N_INNER: static_cast<ZKSM_TableRef&>(cur).JoinKind(ZKSM_TableRef::InnerJoin); return;
    case N_LEFT: static_cast<ZKSM_TableRef&>(cur).JoinKind(ZKSM_TableRef::LeftJoin); return;
    case N_RIGHT: static_cast<ZKSM_TableRef&>(cur).JoinKind(ZKSM_TableRef::RightJoin); return;
    case N_FULL: static_cast<ZKSM_TableRef&>(cur).JoinKind(ZKSM_TableRef::FullJoin); return;
    case N_CROSS: static_cast<ZKSM_TableRef&>(cur).JoinKind(ZKSM_TableRef::CrossJoin); return;
    case N_ON: {
      ZKSM_Entity& on = Add(cur, E::Where, node);
      on.Name(ZKST_String("ON"));
      // An ON condition shares the Where type; slot 0 set to 1 separates it from a WHERE clause,
      // as it does a USING list from other value lists.
      on.Int(0, 1);
      into(on);
      return;
    }
    case N_USING: {
      ZKSM_Entity& cols = Add(cur, E::ValueList, node);
      cols.Name(ZKST_String("USING"));
      cols.Int(0, 1);
      into(cols);
      return;
    }
    case N_CASE: {
      // CASE [operand] WHEN w THEN t ... [ELSE e] END: the children in that order
      ZKSM_Entity& c = Add(cur, E::Function, node);
      c.Name(ZKST_String("CASE"));
      // Slot 5 marks a CASE. Its parts are flat children, so slots 6 (operand present) and 7 (ELSE
      // present) are needed to read them: CASE x WHEN 1 THEN 2 ELSE 3 END gives x, 1, 2, 3 with
      // both set, meaning the first is the operand, the last the ELSE and the rest WHEN/THEN
      // pairs.
      c.Int(5, 1);
      into(c);
      return;
    }
    case N_VIEW_CLAUSE:
      // VIEW name [(columns)] AS query: the query is the view's
      for (uint16_t k = 0; k < node->count; ++k)
        if (node->u.child[k] && node->u.child[k]->type == N_SELECT) Interpret(node->u.child[k], cur);
      return;
    case N_CAST: {
      // CAST (value AS type): the value is the only child, the type's text
      // (its name and sizes) is String slot 2
      ZKSM_Entity& c = Add(cur, E::Function, node);
      c.Name(ZKST_String("CAST"));
      c.Int(8, 1);
      for (uint16_t k = 0; k < node->count; ++k) {
        zkpr_tree* ch = node->u.child[k];
        if (!ch) continue;
        if (ch->type != N_CAST_TYPE) {
          Interpret(ch, c);
          continue;
        }
        // Sizes are gathered apart from the type name and put in parentheses after it: NUMBER with
        // 10 and 2 gives NUMBER(10, 2).
        std::string text, sizes;
        for (uint16_t j = 0; j < ch->count; ++j) {
          const zkpr_tree* part = ch->u.child[j];
          if (!part || !part->Is_leaf()) continue;
          if (part->count == ZKPR_LEAF_STRING)
            text = Leaf_text(part).Text();
          else if (part->count == ZKPR_LEAF_LONG)
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(static_cast<int>(part->u.l));
        }
        if (!sizes.empty()) text += "(" + sizes + ")";
        c.String(2, ZKST_String(text));
      }
      return;
    }
    case N_CASE_OPERAND:
      cur.Int(6, 1);
      into(cur);
      return;
    case N_WHEN: into(cur); return;
    case N_ELSE:
      cur.Int(7, 1);
      into(cur);
      return;
    case N_SELECT_AS: {
      // A renamed select item is a ColumnRef that bears the alias as its name, with slot 2 set and
      // the expression itself as its child. Without a second child the name is empty.
      ZKSM_Entity& c = Add(cur, E::ColumnRef, node);
      c.Name(Leaf_text(node->count >= 2 ? node->Child(1) : nullptr));
      c.Int(2, 1);
      if (node->count) Interpret(node->u.child[0], c);
      return;
    }
    case N_NULL: {
      // NULL is kept as a ColumnRef with slot 3 set, the flag that SYSDATE, ROWNUM and the other
      // keyword names also carry, so it is not mistaken for a column named NULL.
      ZKSM_Entity& c = Add(cur, E::ColumnRef, node);
      c.Name(ZKST_String("NULL"));
      c.Int(3, 1);
      return;
    }
    case N_CURRVAL:
    case N_NEXTVAL:
    case N_UID:
    case N_USER:
    case N_SYSDATE:
    case N_ROWID:
    case N_LEVEL:
    case N_ROWNUM:
    case N_ROWLABEL: {
      static const std::pair<int32_t, const char*> words[] = {
          {N_CURRVAL, "CURRVAL"}, {N_NEXTVAL, "NEXTVAL"}, {N_UID, "UID"},     {N_USER, "USER"},
          {N_SYSDATE, "SYSDATE"}, {N_ROWID, "ROWID"},     {N_LEVEL, "LEVEL"}, {N_ROWNUM, "ROWNUM"},
          {N_ROWLABEL, "ROWLABEL"}};
      // These words name the entity they stand in rather than adding one, which lets a qualifier
      // such as the sequence in seq.NEXTVAL stay with the word.
      for (const auto& [t, w] : words)
        if (t == type) cur.Name(ZKST_String(w));
      cur.Int(3, 1);
      if (type == N_ROWID) cur.Int(7, 1);
      if (type == N_LEVEL || type == N_ROWNUM || type == N_ROWLABEL) Set_pos(cur, node);
      return;
    }
    case N_STAR:
      cur.Name(ZKST_String("*"));
      cur.Int(6, 1);
      return;
    case N_EMPTY_PRIMARY: cur.Int(4, 1); return;
    case N_COUNT: Interpret_function(*this, node, *cur.AddChild(E::Function), "COUNT"); return;
    case N_COUNT_BARE: {
      // COUNT without arguments is an ordinary name here, so it becomes a column reference; slot
      // 12 records where it came from.
      ZKSM_Entity& c = Add(cur, E::ColumnRef, node);
      c.Name(ZKST_String("COUNT"));
      c.Int(12, 1);
      return;
    }
    case N_COUNT_STAR: {
      // Unlike N_STAR, which marks cur, this adds a column of its own, so COUNT(*) is a function
      // with one child named *.
      ZKSM_Entity& c = Add(cur, E::ColumnRef, node);
      c.Name(ZKST_String("*"));
      c.Int(6, 1);
      return;
    }
    // Node types without an entity of their own, such as N_ARGS and N_VALUE_EXPR, are transparent:
    // their children go to cur.
    default: into(cur); return;
  }
}

// Rebuilds the entity tree from m_tree. The old children are purged first, so calling it again
// replaces the tree instead of adding to it.
void ZKSM_Sql::BuildQueryTree() {
  MakeRoot();
  m_query_tree->PurgeChildren(1);
  // The root has id 1 and the counter restarts at 2 before any entity is made, so numbering begins
  // afresh for each build. The counter belongs to the class, not to one statement.
  m_query_tree->Id(1);
  ZKSM_Entity::NextId(2);
  if (m_tree) Interpret(m_tree, *m_query_tree);
  if (ZKUT_Workbench::IsDebugFlag('Q')) Dump();
}

// The distinct names of the parameters, each at its first place in the query tree's parameter
// list: a list of A, B, A gives A, B. Names are compared exactly. Empty when no query tree has
// been built.
std::vector<std::string> ZKSM_Sql::BindNames() const {
  std::vector<std::string> names;
  if (!m_query_tree) return names;
  for (long i = 0; i < m_query_tree->ParameterCount(); ++i) {
    const std::string& n = m_query_tree->Parameter(i)->Name().Text();
    bool seen = false;
    for (const auto& x : names) seen = seen || x == n;
    if (!seen) names.push_back(n);
  }
  return names;
}
