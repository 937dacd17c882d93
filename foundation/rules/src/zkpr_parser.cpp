// The parser driver: set-up, the statement loop and the LL(1) parse loop.
#include "zkpr_parser.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "zkfl_buffer_channel.h"
#include "zkfl_file_channel.h"
#include "zkfl_gui_channel.h"
#include "zkfl_tty_channel.h"
#include "zkmm_message.h"
#include "zkpr_runs.h"
#include "zkpr_word_index.h"

const std::string ZKPR_Parser::m_quotes = "'\"";
const std::string ZKPR_Parser::m_numbers = ".0123456789";

namespace {

constexpr size_t kParseStack = 512;
constexpr size_t kStackStep = 256;
constexpr size_t kMaxPending = 1000;

}  // namespace

std::string ZKPR_Parser::Message_text(long number) {
  ZKST_String text;
  text.LoadMessage(static_cast<unsigned long>(number));
  return text.Text();
}

ZKPR_Parser::ZKPR_Parser(zkpr_src_enum source) : m_source(source) {
  switch (source) {
    case ZKPR_SRC_BUFFER: m_input = std::make_unique<ZKFL_Buffer_Channel>(); break;
    case ZKPR_SRC_FILE: m_input = std::make_unique<ZKFL_File_Channel>(); break;
    case ZKPR_SRC_GUI: m_input = std::make_unique<ZKFL_Gui_Channel>(); break;
    case ZKPR_SRC_TTY: m_input = std::make_unique<ZKFL_TTY_Channel>(); break;
    default: break;
  }
  if (m_input) {
    m_stack.Grow(kParseStack);
    m_ops.slot = std::make_unique_for_overwrite<Pending[]>(kMaxPending);
    m_operands.reserve(kOperandStep);
    m_levels.reserve(kOperandStep);
  }
}

const std::string& ZKPR_Parser::Continuation_prompt() {
  // read when a statement first goes on past its line (most never do)
  if (m_continuation_prompt.empty()) m_continuation_prompt = Message_text(7818);
  return m_continuation_prompt;
}

ZKPR_Parser::~ZKPR_Parser() {
  Release_operands();
  if (m_release_tree) Release_tree(m_tree);
}

namespace {

// The LL(1) rows of a grammar spread into one cell per (nonterminal,
// terminal): the compiled one, or else made once per grammar and kept for the
// process.
const uint16_t* Dense_table(const ZKPR_Tables& t) {
  if (t.dense) return t.dense;
  static std::mutex lock;
  static std::map<const uint16_t*, std::unique_ptr<uint16_t[]>> tables;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = tables[t.prod_num];
  if (!slot) {
    const size_t nnt = static_cast<size_t>(t.nsy - t.nt), width = static_cast<size_t>(t.nt) + 1;
    slot = std::make_unique<uint16_t[]>(nnt * width);
    for (size_t x = 0; x < nnt; ++x)
      for (uint16_t r = t.entries[x]; r < t.entries[x + 1]; ++r)
        for (uint16_t k = t.init[r]; k <= t.fin[r]; ++k) slot[x * width + k] = t.prod_num[t.ptr[r] + k - t.init[r]];
  }
  return slot.get();
}

// A production that only replaces its nonterminal by another: no node, no
// leaf, no token taken, the one symbol on the right taking the pending nodes.
bool Only_replaces(const ZKPR_Tables& t, long p) {
  if (p <= 0 || !t.nonempty[p] || t.terminal[p] || t.operator_token[p] || t.pr_length[p] != 1) return false;
  return t.rhs[t.pr_ptr[p]] > t.nt;
}

// The dense cells followed through such productions to the production that
// does more (ZKPR_Tables::through), made once per grammar for tables that
// bring none: the parse loop applies that one at once, which leaves the
// stacks as the steps in between would have. A cell whose way ends in no
// production keeps its own, so that a syntax error is met where it was.
const uint16_t* Through_table(const ZKPR_Tables& t, const uint16_t* dense) {
  static std::mutex lock;
  static std::map<const uint16_t*, std::unique_ptr<uint16_t[]>> tables;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = tables[dense];
  if (!slot) {
    const size_t nnt = static_cast<size_t>(t.nsy - t.nt), width = static_cast<size_t>(t.nt) + 1;
    slot = std::make_unique<uint16_t[]>(nnt * width);
    for (size_t x = 0; x < nnt; ++x)
      for (size_t k = 0; k < width; ++k) {
        uint16_t p = dense[x * width + k];
        const uint16_t first = p;
        // A chain longer than the grammar's nonterminals would be a cycle.
        for (size_t steps = 0; Only_replaces(t, p) && steps <= nnt; ++steps) {
          const size_t y = static_cast<size_t>(t.rhs[t.pr_ptr[p]] - t.nt1);
          p = y < nnt ? dense[y * width + k] : 0;
        }
        slot[x * width + k] = p && !Only_replaces(t, p) ? p : first;
      }
  }
  return slot.get();
}

}  // namespace

// Each production's cells packed into one Action, made once per grammar.
const ZKPR_Parser::Action* ZKPR_Parser::Actions_of(const ZKPR_Tables& t) {
  static std::mutex lock;
  static std::map<const uint16_t*, std::unique_ptr<Action[]>> tables;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = tables[t.operator_token];
  if (!slot) {
    slot = std::make_unique<Action[]>(t.productions);
    for (size_t p = 0; p < t.productions; ++p) {
      Action& a = slot[p];
      const bool nonempty = t.nonempty[p] != 0;
      a.op = t.operator_token[p];
      a.preceding = t.preceding_operands[p];
      a.rhs = t.pr_ptr[p];
      a.len = nonempty ? t.pr_length[p] : 0;
      a.flags = static_cast<uint8_t>((nonempty ? A_NONEMPTY : 0) | (t.terminal[p] ? A_LEAD : 0));
    }
  }
  return slot.get();
}

// The runs of tables that bring none, made once per grammar from its through table.
void ZKPR_Parser::Install_runs() {
  if (m_t.run_steps && m_t.run_start && m_t.run_pool) {
    m_steps = m_t.run_steps;
    m_run_start = m_t.run_start;
    m_run_pool = m_t.run_pool;
    return;
  }
  static std::mutex lock;
  static std::map<const uint16_t*, std::unique_ptr<zkpr::Runs>> tables;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = tables[m_through];
  if (!slot) {
    const ZKPR_Tables& t = m_t;
    slot = std::make_unique<zkpr::Runs>(zkpr::Build_runs(
        {m_through, static_cast<size_t>(t.nsy - t.nt), static_cast<size_t>(t.nt) + 1, t.nt, t.nt1, t.productions,
         t.operator_token, t.preceding_operands, t.nonempty, t.terminal, t.pr_length, t.pr_ptr, t.rhs}));
  }
  m_steps = slot->steps.data();
  m_run_start = slot->start.data();
  m_run_pool = slot->pool.data();
}

// The FIRST sets spread into bit rows, made once per grammar.
const uint64_t* ZKPR_Parser::First_bits_of(const ZKPR_Tables& t) {
  static std::mutex lock;
  static std::map<const uint16_t*, std::unique_ptr<uint64_t[]>> tables;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = tables[t.terminal_heads];
  if (!slot) {
    const size_t nnt = static_cast<size_t>(t.nsy - t.nt), words = static_cast<size_t>(t.nt) / 64 + 1;
    slot = std::make_unique<uint64_t[]>(nnt * words);
    for (size_t x = 0; x < nnt; ++x)
      for (uint16_t k = t.terminal_heads_index[x]; k < t.terminal_heads_index[x + 1]; ++k) {
        const uint16_t h = t.terminal_heads[k];
        if (h <= t.nt) slot[x * words + h / 64] |= uint64_t{1} << (h % 64);
      }
  }
  return slot.get();
}

namespace {

// The keyword index of tables that bring none, made once per grammar.
struct Word_index {
  std::vector<uint16_t> order;
  std::vector<uint32_t> start;
};

const Word_index& Words_of(const ZKPR_Tables& t) {
  static std::mutex lock;
  static std::map<const char* const*, std::unique_ptr<Word_index>> indexes;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = indexes[t.v];
  if (slot) return *slot;
  slot = std::make_unique<Word_index>();
  zkpr::Build_word_index(
      t.v_index, t.v_index_count - 1, [&t](uint16_t w) { return static_cast<unsigned char>(t.v[w][0]); }, slot->order,
      slot->start);
  return *slot;
}

}  // namespace

void ZKPR_Parser::Install(const ZKPR_Tables& tables, uint8_t* blob_vector) {
  m_t = tables;
  m_dense = Dense_table(m_t);
  m_through = m_t.through ? m_t.through : Through_table(m_t, m_dense);
  m_actions = m_t.productions ? Actions_of(m_t) : nullptr;
  m_steps = m_through;
  m_run_start = nullptr;
  m_run_pool = nullptr;
  if (m_actions && m_through) Install_runs();
  m_first_bits = m_t.terminal_heads_index && m_t.terminal_heads ? First_bits_of(m_t) : nullptr;
  m_first_words = static_cast<size_t>(m_t.nt) / 64 + 1;
  std::fill(std::begin(m_single), std::end(m_single), 0);
  Index_words();
  m_blob = blob_vector;
  m_expected.reserve(static_cast<size_t>(m_t.nt) + 1);
  m_expected_mark.assign(static_cast<size_t>(m_t.nt) + 1, 0);
}

void ZKPR_Parser::Index_words() {
  m_word_order = nullptr;
  m_word_start = nullptr;
  if (!m_t.v || !m_t.v_index || m_t.v_index_count < 2) return;
  if (m_t.word_order && m_t.word_start) {
    m_word_order = m_t.word_order;
    m_word_start = m_t.word_start;
    return;
  }
  const Word_index& index = Words_of(m_t);
  m_word_order = index.order.data();
  m_word_start = index.start.data();
}

void ZKPR_Parser::Init_symbols() {
  m_goal = Locate_index(m_goal_name);
  long blob = Locate_index("string_blob");
  if (blob && m_blob) m_blob[blob] = 1;
}

void ZKPR_Parser::Goal(const std::string& name) {
  m_goal_name = name;
  m_goal = Locate_index(name);
}

long ZKPR_Parser::Locate_index(const std::string& name) const {
  if (!m_t.v) return 0;
  // Every parser looks up its goal and a few symbols when it is made. A
  // program that makes one or two parsers finds them by looking through the
  // names, cheaper than indexing them; a grammar whose names are looked up
  // more often gets its names indexed once and kept for the process. Either
  // way the first of two symbols of the same name is the one found.
  constexpr int kLookupsBeforeIndex = 8;
  struct Names {
    int lookups = 0;
    std::unique_ptr<std::unordered_map<std::string, long>> index;
  };
  static std::mutex lock;
  static std::map<const char* const*, Names> tables;
  std::lock_guard<std::mutex> hold(lock);
  Names& names = tables[m_t.v];
  if (!names.index && names.lookups < kLookupsBeforeIndex) {
    ++names.lookups;
    for (long s = 1; s <= m_t.nsy; ++s)
      if (m_t.v[s] && name == m_t.v[s]) return s;
    return 0;
  }
  if (!names.index) {
    names.index = std::make_unique<std::unordered_map<std::string, long>>();
    for (long s = 1; s <= m_t.nsy; ++s) names.index->emplace(m_t.v[s], s);
  }
  const auto it = names.index->find(name);
  return it == names.index->end() ? 0 : it->second;
}

// A keyword is a terminal spelt with a capital first; it is reserved unless
// the grammar lists it as unreserved.
long ZKPR_Parser::Is_reserved_word(const std::string& text) const {
  if (text.empty() || text[0] < 'A' || text[0] > 'Z' || !m_t.v) return 0;
  for (long t = 1; t <= m_t.nt; ++t)
    if (text == m_t.v[t]) return Is_reserved_word(t);
  return 0;
}

long ZKPR_Parser::Is_reserved_word(long terminal) const {
  if (!Is_keyword(terminal)) return 0;
  return !m_t.reserved_words || m_t.reserved_words[terminal] ? 1 : 0;
}

long ZKPR_Parser::Is_keyword(long terminal) const {
  if (terminal < 0 || terminal > m_t.nt || !m_t.v) return 0;
  const char c = m_t.v[terminal][0];
  return c >= 'A' && c <= 'Z';
}

void ZKPR_Parser::Input_buffer(const std::string& text) {
  if (m_input) m_input->Buffer(ZKST_String(text));
}

void ZKPR_Parser::Input_file(const std::string& name) {
  if (m_input) m_input->Input_file(ZKST_String(name));
}

void ZKPR_Parser::Default_file(const std::string& defaults) {
  if (m_input) m_input->Default_file(ZKST_String(defaults));
}

void ZKPR_Parser::Read_text_cb(zkfl_read_fn fn) {
  if (m_input) m_input->Set_read(fn);
}
void ZKPR_Parser::Write_text_cb(zkfl_write_fn fn) {
  if (m_input) m_input->Set_write(fn);
}
void ZKPR_Parser::Write_error_cb(zkfl_write_fn fn) {
  if (m_input) m_input->Set_error(fn);
}
void ZKPR_Parser::Define_cb(zkfl_define_fn fn) {
  if (m_input) m_input->Set_define(fn);
}
void ZKPR_Parser::Ifdef_cb(zkfl_ifdef_fn fn) {
  if (m_input) m_input->Set_ifdef(fn);
}

void ZKPR_Parser::Input(std::unique_ptr<ZKFL_Channel> input) { m_input = std::move(input); }

std::string ZKPR_Parser::Open_file() const {
  if (!m_input) return {};
  ZKFL_Channel* current = m_input->Current();
  return current->Is_file() ? current->Open_file().Text() : std::string();
}

void ZKPR_Parser::Set_verify() {
  if (m_input) m_input->Set_verify();
}
void ZKPR_Parser::Set_noverify() {
  if (m_input) m_input->Set_noverify();
}
long ZKPR_Parser::Verify() const { return m_input && m_input->Verify(); }
void ZKPR_Parser::Set_nesting() {
  if (m_input) m_input->Set_nesting();
}
void ZKPR_Parser::Set_nonesting() {
  if (m_input) m_input->Set_nonesting();
}
long ZKPR_Parser::Allow_nesting() const { return m_input && m_input->Allow_nesting(); }

void ZKPR_Parser::Ast_cb(const ZKPR_AstCallback& cb) { m_ast_cb.reset(cb.Clone()); }
void ZKPR_Parser::Error_cb(const ZKPR_ErrorCallback& cb) { m_error_cb.reset(cb.Clone()); }
void ZKPR_Parser::Optimize_cb(const ZKPR_OptimizeCallback& cb) { m_optimize_cb.reset(cb.Clone()); }

void ZKPR_Parser::Release_operands() {
  for (zkpr_tree* t : m_operands) Release_tree(t);
  m_operands.clear();
  m_levels.clear();
  m_ops.clear();
}

void ZKPR_Parser::Parse() {
  if (!m_input || !m_t.v) return;
  Build_classes();
  m_text.clear();
  m_tree = nullptr;
  m_resume_line = false;
  for (;;) {
    bool handed = false;
    try {
      if (!Parse_input()) {  // the input ended between statements
        Release_operands();
        break;
      }
      if (m_optimize_cb && m_tree) m_tree = m_optimize_cb->ProcessAst(m_tree);
      if (m_ast_cb && m_tree) {
        handed = true;
        m_ast_cb->ProcessAst(m_tree);
      }
      if (m_release_tree) Release_tree(m_tree);
      m_tree = nullptr;
    } catch (const ZKPR_End_of_file&) {
      Release_operands();
      break;
    } catch (const ZKPR_Syntax_error& e) {
      Report_syntax_error(e.Status());
      Release_tree(m_tree);
      m_tree = nullptr;
      Recover(e.Status());
    } catch (const ZKEX_FileError&) {
      Release_operands();
      if (!handed || m_release_tree) Release_tree(m_tree);
      m_tree = nullptr;
      throw;
    } catch (const ZKEX_Exception& e) {
      // any other exception of the family, from the parse or from a callback
      if (!handed || m_release_tree) Release_tree(m_tree);
      m_tree = nullptr;
      Recover(e.Status());
    } catch (...) {
      Release_operands();
      if (!handed || m_release_tree) Release_tree(m_tree);
      m_tree = nullptr;
      throw;
    }
    if (m_single_line) break;
  }
}

void ZKPR_Parser::Recover(long status) {
  Release_operands();
  if (m_error_cb) {
    std::string line = m_line;
    status = m_error_cb->ProcessError(status, line);
  }
  if (status != ZKPR_STATUS_OK) throw ZKEX_Warning(status);
}

void ZKPR_Parser::Signal(long number, std::initializer_list<std::string> inserts) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(number);
  try {
    for (const std::string& insert : inserts) m->AddArg(ZKST_String(insert));
    m->Signal();
  } catch (...) {
    delete m;
    throw;
  }
}

void ZKPR_Parser::Report_syntax_error(long status) {
  m_error_token = m_token == m_t.eofile ? Message_text(7190) : m_text;
  std::string location = std::to_string(m_line_number);
  const std::string file = Open_file();
  if (!file.empty()) location += Message_text(7153) + file;
  Build_expected_list(status);
  m_error_line = static_cast<unsigned long>(m_line_number);
  Signal(status, {m_error_token, location, std::to_string(static_cast<long>(m_token_column) + 1), m_expected_list});
}

void ZKPR_Parser::Push_symbol(uint16_t symbol) { m_stack.Push(symbol); }

void ZKPR_Parser::Parse_stack::Grow(size_t at_least) {
  size_t grown = room;
  while (grown <= at_least) grown += grown ? kStackStep : kParseStack;
  auto s = std::make_unique_for_overwrite<uint16_t[]>(grown);
  auto n = std::make_unique_for_overwrite<uint32_t[]>(grown);
  if (count) {
    std::memcpy(s.get(), symbol.get(), count * sizeof(uint16_t));
    std::memcpy(n.get(), pending.get(), count * sizeof(uint32_t));
  }
  symbol = std::move(s);
  pending = std::move(n);
  room = grown;
}

// Inline: the parse loop calls it for every operator node.
[[gnu::always_inline]] inline void ZKPR_Parser::Push_op(long type, long preceding) {
  if (m_ops.size() >= kMaxPending) [[unlikely]]
    Too_deep();
  size_t start = m_operands.size();
  start = static_cast<size_t>(preceding) > start ? 0 : start - static_cast<size_t>(preceding);
  m_ops.slot[m_ops.count++] = Pending{static_cast<int32_t>(type), m_token_line, m_token_column, m_hash, start};
}

void ZKPR_Parser::Too_deep() {
  Signal(ZKPR_STATUS_TOO_DEEP, {});
  throw ZKEX_Warning(ZKPR_STATUS_TOO_DEEP);
}

void ZKPR_Parser::Tree_too_deep() {
  Signal(ZKPR_STATUS_TREE_TOO_DEEP, {std::to_string(kMaxTreeLevels)});
  throw ZKEX_Warning(ZKPR_STATUS_TREE_TOO_DEEP);
}

void ZKPR_Parser::Get_token() {
  m_previous_token = m_token;
  Scan();
}

long ZKPR_Parser::Lookup_production(long nonterminal, long terminal) const {
  const long x = nonterminal - m_t.nt1;
  if (x < 0 || x >= m_t.nsy - m_t.nt || terminal < 0 || terminal > m_t.nt) return 0;
  if (m_dense) return m_dense[static_cast<size_t>(x) * static_cast<size_t>(m_t.nt + 1) + static_cast<size_t>(terminal)];
  // the rows of a nonterminal are sorted by their first terminal: find the last that starts at or before it
  const uint16_t* first = m_t.init + m_t.entries[x];
  const uint16_t* last = m_t.init + m_t.entries[x + 1];
  const uint16_t* it = std::upper_bound(first, last, static_cast<uint16_t>(terminal));
  if (it == first) return 0;
  const size_t r = static_cast<size_t>(it - 1 - m_t.init);
  if (terminal > m_t.fin[r]) return 0;
  return m_t.prod_num[m_t.ptr[r] + terminal - m_t.init[r]];
}

void ZKPR_Parser::Build_classes() {
  std::fill(std::begin(m_class), std::end(m_class), 0);
  for (unsigned char c : m_terminators) m_class[c] |= C_TERMINATOR;
  for (unsigned char c : m_operators) m_class[c] |= C_OPERATOR;
  for (unsigned char c : m_quotes) m_class[c] |= C_QUOTE;
  for (unsigned char c : m_numbers) m_class[c] |= C_NUMBER;
  for (unsigned char c : std::string(" \t\f\v\r\n")) m_class[c] |= C_SPACE;
  if (!m_start_comment.empty()) m_class[static_cast<unsigned char>(m_start_comment[0])] |= C_COMMENT;
  if (!m_start_comment2.empty()) m_class[static_cast<unsigned char>(m_start_comment2[0])] |= C_COMMENT;
}

bool ZKPR_Parser::Rest_of_line_has_text() const {
  for (size_t k = m_cursor; k < m_line.size(); ++k)
    if (!(m_class[static_cast<unsigned char>(m_line[k])] & C_SPACE)) return true;
  return false;
}

bool ZKPR_Parser::Parse_input() {
  if (!m_ops.slot) m_ops.slot = std::make_unique_for_overwrite<Pending[]>(kMaxPending);  // an input given after construction
  m_more_input = m_input_available = true;
  Release_operands();
  m_tree = nullptr;
  m_hint_closer.clear();
  m_in_hint = false;
  m_saved_source.clear();
  m_stack.clear();
  m_token = 0;
  m_previous_token = 0;
  Push_symbol(m_t.eofile);
  Push_symbol(static_cast<uint16_t>(m_goal));

  if (m_resume_line) {
    // the rest of the line that held the end of the previous statement
    m_resume_line = false;
    while (m_cursor < m_line.size() && (m_class[static_cast<unsigned char>(m_line[m_cursor])] & C_SPACE)) ++m_cursor;
    m_column = m_cursor;
    if (m_save_source) m_saved_source.assign(m_line, m_cursor, std::string::npos);
  } else if (!Read_line()) {
    return false;  // (the goal and the end of input are all the stack holds)
  }
  Scan();

  // The grammar's tables stay as they are during a parse: read once here.
  const uint16_t* const dense = m_steps;
  const size_t productions = m_t.productions;
  const Action* const actions = m_actions;
  const uint8_t* const semantic = m_t.is_semantic_token;
  const uint16_t* const rhs_all = m_t.rhs;
  const long nt = m_t.nt, nt1 = m_t.nt1;
  const uint16_t eofile = m_t.eofile;
  const size_t width = static_cast<size_t>(nt) + 1;
  // with no spread table every cell takes the rows' lookup
  const size_t rows = dense ? static_cast<size_t>(m_t.nsy - m_t.nt) : 0;
  int repairs = 0;
  for (;;) {
    const size_t n = m_stack.count;
    if (n == 0 || (!m_more_input && n <= 1)) break;
    const size_t top = n - 1;
    const long x = m_stack.symbol[top];
    const long t = m_token;
    if (x > nt) {
      // a row and a terminal in range, each tested once as unsigned
      const size_t row = static_cast<size_t>(x - nt1);
      const long p = row < rows && static_cast<size_t>(t) < width ? dense[row * width + static_cast<size_t>(t)]
                                                                  : Lookup_production(x, t);
      if (p == 0) {
        const long status = repairs < 4 ? Recoverable() : ZKPR_STATUS_SYNTAX;
        if (status != ZKPR_STATUS_OK) throw ZKPR_Syntax_error(status);
        ++repairs;
        continue;
      }
      repairs = 0;
      if (static_cast<size_t>(p) >= productions) {
        // a run: its symbols from the top up, then its nodes pending at their places
        const uint16_t* run = m_run_pool + m_run_start[static_cast<size_t>(p) - productions];
        const unsigned height = run[0], nodes = run[1];
        const uint16_t* symbol = run + 2;
        m_stack.Make_room(height);
        uint16_t* const stack = m_stack.symbol.get();
        uint32_t* const pending = m_stack.pending.get();
        stack[top] = symbol[0];
        for (unsigned k = 1; k < height; ++k) {
          stack[top + k] = symbol[k];
          pending[top + k] = 0;
        }
        m_stack.count = top + height;
        for (const uint16_t *node = symbol + height, *end = node + 3 * nodes; node < end; node += 3) {
          Push_op(node[0], node[1]);
          ++m_stack.pending[top + node[2]];
        }
        continue;
      }
      const Action a = actions[p];
      if (a.op) {
        Push_op(a.op, a.preceding);
        ++m_stack.pending[top];
      }
      if (!(a.flags & A_NONEMPTY)) {
        // an empty production: its nonterminal goes with its pending nodes built
        if (m_stack.pending[top]) Build_pending_at(top);
        m_stack.count = top;
        continue;
      }
      const bool lead = (a.flags & A_LEAD) != 0;
      if (lead && semantic[t]) Build_leaf_node();
      // X goes; the last right-side symbol takes its place and its pending
      // nodes, the others are pushed above it
      if (const unsigned len = a.len) {
        m_stack.Make_room(len);
        const uint16_t* rhs = rhs_all + a.rhs;
        uint16_t* const symbol = m_stack.symbol.get();
        uint32_t* const pending = m_stack.pending.get();
        symbol[top] = rhs[len - 1];
        size_t at = n;
        for (unsigned k = len - 1; k-- > 0; ++at) {
          symbol[at] = rhs[k];
          pending[at] = 0;
        }
        m_stack.count = at;
      } else {
        if (m_stack.pending[top]) Build_pending_at(top);
        m_stack.count = top;
      }
      if (lead) {
        if (m_split_statements && m_stack.count == 1 && Rest_of_line_has_text()) {
          // the statement is complete and another one follows on this line
          if (m_save_source) m_saved_source.resize(m_saved_source.size() - (m_line.size() - m_cursor));
          m_resume_line = true;
          break;
        }
        try {
          Get_token();
        } catch (const ZKPR_End_of_file&) {
        } catch (const ZKPR_Syntax_error& e) {
          if (e.Status() != ZKPR_STATUS_SYNTAX) throw;
        }
      }
    } else if (x == t) {
      repairs = 0;
      if (semantic[t]) Build_leaf_node();
      if (m_stack.pending[top]) Build_pending_at(top);
      m_stack.count = top;
      if (t == eofile) break;
      if (m_split_statements && m_stack.count == 1 && Rest_of_line_has_text()) {
        // the statement is complete and another one follows on this line
        if (m_save_source) m_saved_source.resize(m_saved_source.size() - (m_line.size() - m_cursor));
        m_resume_line = true;
        break;
      }
      Get_token();
    } else {
      const long status = repairs < 4 ? Recoverable() : ZKPR_STATUS_SYNTAX;
      if (status != ZKPR_STATUS_OK) throw ZKPR_Syntax_error(status);
      ++repairs;
    }
  }
  while (!m_ops.empty()) Build_pending();
  if (!m_operands.empty()) {
    m_tree = m_operands.front();
    // any further trees the grammar left are not part of the statement
    for (size_t k = 1; k < m_operands.size(); ++k) Release_tree(m_operands[k]);
    m_operands.clear();
    m_levels.clear();
  }
  m_lines_parsed = static_cast<unsigned long>(m_line_number);
  return true;
}
