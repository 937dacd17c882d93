// The generic table-driven LL(1) parser. A grammar subclass installs its
// tables (zkpr_tables.h); the parser reads statements from its input channel,
// builds one tree per statement and hands it to the callbacks. Syntax errors
// are signalled as the family's pending messages.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zkfl_channel.h"
#include "zkpr_callbacks.h"
#include "zkpr_exceptions.h"
#include "zkpr_tables.h"
#include "zkpr_tree.h"

enum zkpr_src_enum { ZKPR_SRC_NONE = 0, ZKPR_SRC_BUFFER = 1, ZKPR_SRC_FILE = 2, ZKPR_SRC_GUI = 3, ZKPR_SRC_TTY = 4 };

class ZKFC_API ZKPR_Parser {
 public:
  explicit ZKPR_Parser(zkpr_src_enum source = ZKPR_SRC_NONE);
  virtual ~ZKPR_Parser();
  ZKPR_Parser(const ZKPR_Parser&) = delete;
  ZKPR_Parser& operator=(const ZKPR_Parser&) = delete;
  // Parsers are not cloned.
  virtual ZKPR_Parser* Clone() const { return nullptr; }

  // A statement's tree has at most this many levels (a chain of operators
  // nests without bound, and every walk of a tree goes down it by nested
  // calls); one more is message 7065.
  static constexpr uint32_t kMaxTreeLevels = 2000;

  // ---- static tree operations ----
  static void Build_node(zkpr_tree** out, long count);
  static void Build_leaf(zkpr_tree** out, unsigned short kind);
  static void Release_tree(zkpr_tree* tree);
  // A leaf's string, made and freed through the parser's slabs.
  static std::string* New_string(std::string_view value);
  static void Delete_string(std::string* s);
  // Counts the nodes freed so far: while it is unchanged, a node seen
  // earlier is still the node it was (its place has not been reused).
  static uint64_t Nodes_released() { return m_nodes_released; }
  static uint64_t m_nodes_released;
  static void Copy_tree(zkpr_tree** out, const zkpr_tree* tree);
  static zkpr_tree* Find_opcode(zkpr_tree* tree, long type);
  static void Get_leaf(const zkpr_tree* tree, std::string& out);
  static void Get_leaf(const zkpr_tree* tree, long* out);
  static void Get_leaf(const zkpr_tree* tree, double* out);
  // Pool statistics, for tests and tuning.
  static long Pool_free();
  static bool In_pool(const zkpr_tree* node);

  // ---- parsing ----
  void Parse();
  void Goal(const std::string& name);
  long Locate_index(const std::string& name) const;
  long Is_reserved_word(const std::string& text) const;
  long Is_reserved_word(long terminal) const;
  // A keyword of the grammar, reserved or not.
  long Is_keyword(long terminal) const;

  // ---- input, forwarded to the channel ----
  void Input_buffer(const std::string& text);
  // The file is opened by the first read; one that cannot be opened ends
  // Parse with the channel's ZKEX_FileError.
  void Input_file(const std::string& name);
  void Default_file(const std::string& defaults);
  void Read_text_cb(zkfl_read_fn fn);
  void Write_text_cb(zkfl_write_fn fn);
  void Write_error_cb(zkfl_write_fn fn);
  void Define_cb(zkfl_define_fn fn);
  void Ifdef_cb(zkfl_ifdef_fn fn);
  // Replaces the input channel; the parser owns it.
  void Input(std::unique_ptr<ZKFL_Channel> input);
  ZKFL_Channel* Channel() const { return m_input.get(); }
  bool Is_buffer() const { return m_input && m_input->Is_buffer(); }
  bool Is_file() const { return m_input && m_input->Is_file(); }
  zkpr_src_enum Source() const { return m_source; }
  // The file being read (an included one while it is read), "" for other inputs.
  std::string Open_file() const;

  // ---- lexical settings ----
  void Prompt(const std::string& text) { m_prompt = m_primary_prompt = text; }
  void Terminators(const std::string& text) { m_terminators = text; }
  void Operators(const std::string& text) { m_operators = text; }
  void Escapes(const std::string& text) { m_escapes = text; }
  void Start_comment(const std::string& text) { m_start_comment = text; }
  void End_comment(const std::string& text) { m_end_comment = text; }
  void Start_comment2(const std::string& text) { m_start_comment2 = text; }
  void End_comment2(const std::string& text) { m_end_comment2 = text; }
  const std::string& Current_prompt() const { return m_prompt; }

  // ---- options ----
  void Set_abbreviations() { m_abbreviations = true; }
  void Set_noabbreviations() { m_abbreviations = false; }
  long Allow_abbreviations() const { return m_abbreviations; }
  void Set_release_tree() { m_release_tree = true; }
  void Set_norelease_tree() { m_release_tree = false; }
  long Allow_release_tree() const { return m_release_tree; }
  void Set_single_line() { m_single_line = true; }
  void Set_nosingle_line() { m_single_line = false; }
  long Allow_single_line() const { return m_single_line; }
  void Set_quoted_idents() { m_quoted_idents = true; }
  void Set_noquote_idents() { m_quoted_idents = false; }
  long Allow_quoted_idents() const { return m_quoted_idents; }
  void Set_upcase_data() { m_upcase_data = true; }
  void Set_noupcase_data() { m_upcase_data = false; }
  long Allow_upcase_data() const { return m_upcase_data; }
  void Set_compound_opers() { m_compound_opers = true; }
  void Set_nocompound_opers() { m_compound_opers = false; }
  long Allow_compound_opers() const { return m_compound_opers; }
  void Set_remarks() { m_remarks = true; }
  void Set_noremarks() { m_remarks = false; }
  long Allow_remarks() const { return m_remarks; }
  void Set_hints() { m_hints = true; }
  void Set_nohints() { m_hints = false; }
  long Allow_hints() const { return m_hints; }
  void Set_xlate_controls() { m_xlate_controls = true; }
  void Set_noxlate_controls() { m_xlate_controls = false; }
  long Allow_xlate_controls() const { return m_xlate_controls; }
  // A statement may end inside a line: the next statement starts after its
  // last token instead of on the next line (SQL scripts).
  void Set_split_statements() { m_split_statements = true; }
  void Set_nosplit_statements() { m_split_statements = false; }
  long Split_statements() const { return m_split_statements; }
  void Set_save_source() { m_save_source = true; }
  void Set_nosave_source() { m_save_source = false; }
  long Save_source() const { return m_save_source; }
  void Set_verify();
  void Set_noverify();
  long Verify() const;
  void Set_nesting();
  void Set_nonesting();
  long Allow_nesting() const;

  // ---- callbacks (a Clone of the argument is kept) ----
  void Ast_cb(const ZKPR_AstCallback& cb);
  void Error_cb(const ZKPR_ErrorCallback& cb);
  void Optimize_cb(const ZKPR_OptimizeCallback& cb);

  // ---- results ----
  zkpr_tree* Tree() const { return m_tree; }
  void Tree(zkpr_tree* tree) { m_tree = tree; }
  void Release_tree() {
    Release_tree(m_tree);
    m_tree = nullptr;
  }
  unsigned long Lines_parsed() const { return m_lines_parsed; }
  void Lines_parsed(unsigned long n) { m_lines_parsed = n; }
  unsigned long Error_line() const { return m_error_line; }
  void Error_line(unsigned long n) { m_error_line = n; }
  long Error_offset() const { return m_error_offset; }
  void Error_offset(long n) { m_error_offset = n; }
  const std::string& Error_token() const { return m_error_token; }
  std::string Expected_list() const { return m_expected_list; }
  const std::string& Saved_source() const { return m_saved_source; }

  // ---- grammar ----
  const char* const* Get_v() const { return m_t.v; }
  long Get_nt() const { return m_t.nt; }
  long Get_nt1() const { return m_t.nt1; }
  long Get_nsy() const { return m_t.nsy; }
  const ZKPR_Tables& Tables() const { return m_t; }
  uint8_t* Blob_vector() const { return m_blob; }

  // The process-wide quote and number-start characters.
  static const std::string m_quotes;
  static const std::string m_numbers;

 protected:
  // Installs a grammar's tables and constants, and the per-symbol blob vector.
  void Install(const ZKPR_Tables& tables, uint8_t* blob_vector);
  void Index_words();
  void Init_symbols();

  // driver; false when the input ended before a statement began
  bool Parse_input();
  bool Rest_of_line_has_text() const;
  void Push_op(long type, long preceding);
  [[noreturn]] static void Too_deep();
  [[noreturn]] static void Tree_too_deep();
  void Build_pending();
  void Build_pending_at(size_t position);
  void Build_leaf_node();
  void Get_token();
  long Lookup_production(long nonterminal, long terminal) const;
  void Push_symbol(uint16_t symbol);
  void Release_operands();
  void Report_syntax_error(long status);
  void Recover(long status);
  // Signals a message of the family with up to five inserts.
  static void Signal(long number, std::initializer_list<std::string> inserts);
  // The text of a message of the family's message file.
  static std::string Message_text(long number);

  // The prompt of a line that continues a statement (message 7818).
  const std::string& Continuation_prompt();
  // scanner
  void Get_line();
  // Get_line without the throw at the end of the input: false there.
  bool Read_line();
  // The next line of a comment or string that goes on past its line: asked
  // for with the continuation prompt, and read as inside the comment or string.
  void Get_continued_line();
  void Scan();
  long Scan_numeric_string(long integer);
  long Scan_hint();
  long Scan_comment_block();
  void Scan_control();
  void Scan_string(char quote);
  void Lookup_token();
  void Lookup_word();
  static long Is_prefix_of(const std::string& text, const char* name);
  bool Comment_at(const std::string& marker) const;

  // error repair
  long Recoverable();
  void Diagnose_error();
  long Is_expected_token(long terminal, long depth) const;
  long Syntactically_complete() const;
  void Build_expected_list(long status);
  bool In_first(long nonterminal, long terminal) const;

 private:
  static constexpr size_t kOperandStep = 300;  // the built trees' list grows by this many at a time

  struct Pending {
    int32_t type;
    int32_t line;
    int32_t column;
    uint32_t hash;
    size_t start;  // operand index of its first child
  };

  // What the parse loop does with a production, packed into one cell.
  struct Action {
    uint16_t op;         // node type, 0 none
    uint16_t preceding;  // operands the node adopts as its first children
    uint16_t rhs;        // start of its right side in rhs
    uint8_t len;         // symbols pushed, 0 for an empty production
    uint8_t flags;       // A_NONEMPTY, A_LEAD
  };
  enum : uint8_t { A_NONEMPTY = 1, A_LEAD = 2 };

  ZKPR_Tables m_t{};
  const Action* m_actions = nullptr;  // per production
  static const Action* Actions_of(const ZKPR_Tables& t);
  // Runs (zkpr_runs.h): where a cell's production and those that follow it
  // under the same terminal only expand the top of the stack, their joint
  // effect, applied in one step. m_steps is the through table with such cells
  // holding productions + the run's number; a run is m_run_pool[m_run_start[k]..].
  // Compiled into the tables, or made once per grammar for tables without them.
  void Install_runs();
  const uint16_t* m_steps = nullptr;
  const uint32_t* m_run_start = nullptr;
  const uint16_t* m_run_pool = nullptr;
  const uint16_t* m_dense = nullptr;  // [nonterminal - nt1][terminal] -> production, built from the rows
  // As m_dense, past the productions that only replace their nonterminal by
  // another (ZKPR_Tables::through).
  const uint16_t* m_through = nullptr;
  // The terminals of each name length grouped by first character: those of
  // length n starting with c are m_word_order[m_word_start[(n - 1) * 257 + c]
  // .. m_word_start[(n - 1) * 257 + c + 1]), in terminal order.
  const uint16_t* m_word_order = nullptr;
  const uint32_t* m_word_start = nullptr;
  uint8_t* m_blob = nullptr;
  zkpr_src_enum m_source;
  std::unique_ptr<ZKFL_Channel> m_input;

  std::string m_prompt, m_primary_prompt, m_continuation_prompt;
  ZKST_String m_read_prompt, m_read_line;  // the channel's side of a read
  std::string m_goal_name = "goal";
  long m_goal = 0;
  std::string m_terminators = "(),#[]{}`;";
  std::string m_operators = "!%&*+-/:<=>@~^|";
  std::string m_escapes;
  std::string m_start_comment, m_end_comment, m_start_comment2, m_end_comment2;
  std::string m_hint_closer;
  bool m_in_hint = false;

  bool m_abbreviations = false, m_release_tree = true, m_single_line = false, m_quoted_idents = false,
       m_upcase_data = false, m_compound_opers = false, m_remarks = false, m_hints = false,
       m_xlate_controls = false, m_save_source = false, m_split_statements = false;
  bool m_resume_line = false;  // the next statement starts at m_cursor of the current line

  std::unique_ptr<ZKPR_AstCallback> m_ast_cb;
  std::unique_ptr<ZKPR_ErrorCallback> m_error_cb;
  std::unique_ptr<ZKPR_OptimizeCallback> m_optimize_cb;

  zkpr_tree* m_tree = nullptr;
  unsigned long m_lines_parsed = 0, m_error_line = 0;
  long m_error_offset = 0;
  std::string m_error_token, m_expected_list, m_saved_source;

  // parse state
  // The parse stack (position 0 holds the end mark) and, per position, the
  // pending nodes that are built when its symbol goes. Plain arrays that the
  // parse loop writes in place; they grow a step at a time.
  struct Parse_stack {
    std::unique_ptr<uint16_t[]> symbol;
    std::unique_ptr<uint32_t[]> pending;
    size_t count = 0, room = 0;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    uint16_t back() const { return symbol[count - 1]; }
    uint16_t operator[](size_t k) const { return symbol[k]; }
    void clear() { count = 0; }
    void Grow(size_t at_least);
    // Room for n more symbols.
    void Make_room(size_t n) {
      if (count + n >= room) [[unlikely]]
        Grow(count + n);
    }
    void Push(uint16_t s) {
      Make_room(1);
      symbol[count] = s;
      pending[count] = 0;
      ++count;
    }
  };
  Parse_stack m_stack;
  // The pending nodes, at most kMaxPending: their slots are made once.
  struct Pending_list {
    std::unique_ptr<Pending[]> slot;
    size_t count = 0;
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Pending& back() const { return slot[count - 1]; }
    void pop_back() { --count; }
    void clear() { count = 0; }
  };
  Pending_list m_ops;
  std::vector<zkpr_tree*> m_operands;     // built trees
  std::vector<uint32_t> m_levels;         // the levels of each of them
  bool m_more_input = false, m_input_available = false;

  // current token
  long m_token = 0;
  std::string m_text;
  int32_t m_long = 0;
  double m_double = 0.0;
  uint16_t m_kind = ZKPR_LEAF_STRING;
  int32_t m_token_line = 0, m_token_column = 0;
  long m_previous_token = 0;

  // current line
  std::string m_line;
  size_t m_cursor = 0;
  size_t m_column = 0;
  size_t m_col_byte = 0, m_col_chars = 0;  // column cache of the current line
  long m_line_number = 0;
  uint32_t m_hash = 0;
  bool m_inside_comment_or_string = false;
  bool m_line_ascii = false;  // the current line holds no byte past 0x7F: its columns are its bytes

  // FIRST sets as bit rows of m_first_words words, one per nonterminal
  const uint64_t* m_first_bits = nullptr;
  size_t m_first_words = 0;
  static const uint64_t* First_bits_of(const ZKPR_Tables& t);

  // expected terminals of the last error
  std::vector<uint16_t> m_expected;
  std::vector<uint8_t> m_expected_mark;

  // character classes of the lexical settings, made when Parse starts
  // C_COMMENT: the first character of a comment's start.
  enum : uint8_t { C_TERMINATOR = 1, C_OPERATOR = 2, C_QUOTE = 4, C_NUMBER = 8, C_SPACE = 16, C_COMMENT = 32 };
  uint8_t m_class[256] = {};
  // The terminal of each one-character token, made as they are met: 0 not yet.
  uint16_t m_single[256] = {};
  void Build_classes();
};
