// The parser on the family's services: its input channels (echo, nesting,
// file hashes, window input), its pending messages, its exceptions and the
// workbench's cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_helper.h"
#include "plat/testing/fixture.h"
#include "zkfl_fileservices.h"
#include "zkfl_gui_channel.h"
#include "zkfl_hash.h"
#include "zkut_client.h"
#include "zkut_threadregistry.h"
#include "zkut_workbench.h"

namespace {

// Collects the trees a parse delivers. The parser works with a clone, since the object handed to
// Ast_cb is a temporary that is gone before Parse runs, so the class holds a pointer to the vector
// and all copies fill the same one. The pointers stay usable only if the parser was told not to
// release its trees.
class Keep : public ZKPR_AstCallback {
 public:
  explicit Keep(std::vector<zkpr_tree*>* into) : m_into(into) {}
  ZKPR_AstCallback* Clone() const override { return new Keep(*this); }
  void ProcessAst(zkpr_tree* t) override { m_into->push_back(t); }

 private:
  std::vector<zkpr_tree*>* m_into;
};

class ParserChannel : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    written_.clear();
    ZKMM_Message::Purge();
  }
  void TearDown() override {
    // Parse_file leaves the kept trees to the fixture, so they are given back here, also when an
    // assertion ended the test early.
    for (zkpr_tree* t : kept_) ZKPR_Parser::Release_tree(t);
    ZKMM_Message::Purge();
    TempEnv::TearDown();
  }
  static void Capture(const ZKST_String& text) { written_ += text.Text(); }
  // Parses a file with the kbl settings, keeping the trees.
  void Parse_file(const std::string& file, bool nesting, Parse_record* r = nullptr) {
    ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
    Kbl_lexis(p);
    // Without this the parser would release each tree itself, and kept_ would hold dangling
    // pointers that TearDown releases a second time.
    p.Set_norelease_tree();
    if (nesting) p.Set_nesting();
    p.Ast_cb(Keep(&kept_));
    // With no record there is no error callback, and a syntax error then leaves Parse as an
    // exception.
    if (r) p.Error_cb(Record_error(r, ZKPR_STATUS_OK));
    p.Input_file(file);
    p.Parse();
  }
  std::vector<std::string> Kept_text() const {
    std::vector<std::string> out;
    for (const zkpr_tree* t : kept_) out.push_back(Tree_text(t, false));
    return out;
  }
  // Goes from the hash stored in a tree node back to the file name, or gives "(none)" for a hash
  // with no name behind it.
  static std::string File_of(const zkpr_tree* t) {
    const ZKFL_Hash* h = ZKFL_FileServices::Filename_by_hash(t->hash);
    return h ? h->Filename().Text() : "(none)";
  }

  // Static because Capture is passed as a plain function and has no fixture object. It therefore
  // outlives each test, and SetUp has to empty it.
  static inline std::string written_;
  std::vector<zkpr_tree*> kept_;
};

// A line that opens a statement is echoed after "kbl> ", and a line that continues one after text
// 7818. So "x =" gets the first prompt and "  1;" the second. Echoed lines end in CR LF although
// the source has only LF.
TEST_F(ParserChannel, VerifyEchoesEveryLineWithItsPrompt) {
  ZKFL_Gui_Channel output(nullptr, Capture, nullptr);
  const std::string file = WriteFile("echo.kbl", "SHOW ALL\nx =\n  1;\n");
  struct Case {
    zkpr_src_enum source;
    bool verify;
    std::string echo;
  } cases[] = {
      {ZKPR_SRC_BUFFER, true, "kbl> SHOW ALL\r\nkbl> x =\r\n" + Message_text(7818) + "  1;\r\n"},
      {ZKPR_SRC_FILE, true, "kbl> SHOW ALL\r\nkbl> x =\r\n" + Message_text(7818) + "  1;\r\n"},
      {ZKPR_SRC_BUFFER, false, ""},
  };
  for (const Case& c : cases) {
    written_.clear();
    Parse_record r;
    ZKPR_Parser_kbl p(c.source);
    Kbl_lexis(p);
    if (c.verify) p.Set_verify();
    EXPECT_EQ(p.Verify(), c.verify ? 1 : 0);
    p.Ast_cb(Record_ast(&r, false));
    if (c.source == ZKPR_SRC_FILE)
      p.Input_file(file);
    else
      p.Input_buffer("SHOW ALL\nx =\n  1;\n");
    p.Parse();
    EXPECT_EQ(r.trees.size(), 2u);
    EXPECT_EQ(written_, c.echo) << c.source;
  }
}

TEST_F(ParserChannel, TreesCarryTheChannelsFileHash) {
  const std::string file = WriteFile("hashed.kbl", "SHOW ALL\n");
  Parse_file(file, false);
  ASSERT_EQ(kept_.size(), 1u);
  // The hash is that of the file's name, not of its contents.
  EXPECT_EQ(kept_[0]->hash, ZKST_String(file).ComputeHash());
  EXPECT_EQ(File_of(kept_[0]), file);
  EXPECT_EQ(File_of(kept_[0]->u.child[0]), file);
}

// STACK and CALLS both give 2(67()), so the text of the trees can't tell the second from the
// third. Only the file found through the hash shows that the statement of sub.kbl came between the
// two of main.kbl.
TEST_F(ParserChannel, NestingReadsTheNamedFileInPlace) {
  const std::string main = WriteFile("main.kbl", "SHOW ALL\n@sub\nSHOW STACK\n");
  const std::string sub = WriteFile("sub.kbl", "SHOW CALLS\nSHOW nothing\n");
  Parse_record r;
  std::vector<Parse_message> messages;
  {
    Message_capture capture(&messages);
    Parse_file(main, true, &r);
  }
  EXPECT_EQ(Kept_text(), (std::vector<std::string>{"2(68())", "2(67())", "2(67())"}));
  ASSERT_EQ(kept_.size(), 3u);
  EXPECT_EQ(File_of(kept_[0]), main);
  EXPECT_EQ(File_of(kept_[1]), sub);
  EXPECT_EQ(File_of(kept_[2]), main);
  // an error inside the included file names that file and its line
  EXPECT_EQ(r.errors, std::vector<long>{7064});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].inserts[1], "2" + Message_text(7153) + sub);

  // without nesting the line is the statement that runs the file
  for (zkpr_tree* t : kept_) ZKPR_Parser::Release_tree(t);
  kept_.clear();
  Parse_file(main, false);
  EXPECT_EQ(Kept_text(), (std::vector<std::string>{"2(68())", "2(95('sub'))", "2(67())"}));
}

std::vector<std::string> g_window_lines;
std::vector<std::string> g_window_prompts;
// Stands in for the window: it hands out the prepared lines in order and throws 7023 when they run
// out. The prompt is recorded before that check, so the request that finds no line is counted too.
void Window_read(const ZKST_String& prompt, ZKST_String& line) {
  g_window_prompts.push_back(prompt.Text());
  if (g_window_lines.empty()) throw ZKEX_Error(7023);  // the window has no more
  line = g_window_lines.front();
  g_window_lines.erase(g_window_lines.begin());
}

TEST_F(ParserChannel, WindowAndTerminalSourcesReadTheirChannels) {
  g_window_lines = {"x =", "1;", "SHOW ALL"};
  g_window_prompts.clear();
  Parse_record r;
  {
    ZKPR_Parser_kbl p(ZKPR_SRC_GUI);
    Kbl_lexis(p);
    ASSERT_NE(p.Channel(), nullptr);
    EXPECT_EQ(p.Channel()->Is_gui(), 1);
    p.Read_text_cb(Window_read);
    p.Ast_cb(Record_ast(&r, false));
    p.Parse();
  }
  EXPECT_EQ(r.trees, (std::vector<std::string>{"2(138(128('x') 1))", "2(68())"}));
  // Three lines take four prompts: one for "x =", the continuation text for "1;", one for SHOW
  // ALL, and a last one answered by 7023, which ends the input without leaving Parse as an
  // exception.
  EXPECT_EQ(g_window_prompts, (std::vector<std::string>{"kbl> ", Message_text(7818), "kbl> ", "kbl> "}));
  ZKPR_Parser_kbl tty(ZKPR_SRC_TTY);
  ASSERT_NE(tty.Channel(), nullptr);
  EXPECT_EQ(tty.Channel()->Is_tty(), 1);
  EXPECT_EQ(tty.Channel()->Is_gui(), 0);
}

TEST_F(ParserChannel, SyntaxErrorsArePendingMessagesWithTheFamilysTexts) {
  Parse_options o;
  o.error_cb = false;
  Parse_record r = Parse_kbl("SHOW nothing\n", o);
  EXPECT_EQ(r.thrown, ZKPR_STATUS_SYNTAX);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].number, ZKPR_STATUS_SYNTAX);
  EXPECT_EQ(r.messages[0].text,
            "Syntax error at \"nothing\", line 1, column 6; expected one of:\n"
            "  ALL, RULES, STACK, CALLS, BREAKS, BUFFERS, PACKAGES, VARIABLES, \n    PROCEDURES");
  // they stay on the family's list until the host takes them
  {
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    // The answer ZKPR_STATUS_OK lets the parse go on after the first error, so both lines leave a
    // message.
    p.Error_cb(Record_error(&r, ZKPR_STATUS_OK));
    p.Input_buffer("x = ;\nSHOW none\n");
    p.Parse();
  }
  EXPECT_EQ(ZKMM_Message::Count(), 2);
  // Pending(1) belongs to the second bad line, SHOW none.
  ASSERT_NE(ZKMM_Message::Pending(1), nullptr);
  EXPECT_EQ(ZKMM_Message::Pending(1)->Insert(0).Text(), "none");
  ZKMM_Message::Purge();
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

class Throw_from_ast : public ZKPR_AstCallback {
 public:
  explicit Throw_from_ast(bool file_error) : m_file_error(file_error) {}
  ZKPR_AstCallback* Clone() const override { return new Throw_from_ast(*this); }
  void ProcessAst(zkpr_tree*) override {
    if (m_file_error) throw ZKEX_FileError(7029);
    throw ZKEX_Warning(8001);
  }

 private:
  bool m_file_error;
};

TEST_F(ParserChannel, TheFamilysExceptionsReachTheHost) {
  const long free_before = ZKPR_Parser::Pool_free();
  // a file error from a callback passes on without the error callback
  Parse_record r;
  {
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    p.Ast_cb(Throw_from_ast(true));
    p.Error_cb(Record_error(&r, ZKPR_STATUS_OK));
    p.Input_buffer("SHOW ALL\nSHOW STACK\n");
    EXPECT_THROW(p.Parse(), ZKEX_FileError);
  }
  EXPECT_TRUE(r.errors.empty());
  // any other status the error callback does not clear ends Parse with the family's warning
  {
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    p.Ast_cb(Throw_from_ast(false));
    p.Input_buffer("SHOW ALL\n");
    try {
      p.Parse();
      // Without this the test would pass silently if Parse returned normally.
      ADD_FAILURE() << "no warning";
    } catch (const ZKEX_Warning& w) {
      EXPECT_EQ(w.Status(), 8001);
    }
  }
  // Both parsers are gone by now, so an equal count shows that the trees in hand at the throw were
  // given back.
  EXPECT_EQ(ZKPR_Parser::Pool_free(), free_before);
}

// A registered workbench client, for the cancel of the calling thread.
class ParserWorkbench : public ParserChannel {
 protected:
  void SetUp() override {
    ParserChannel::SetUp();
    ZKUT_Client c;
    c.Name("Parser test");
    c.Version(ZKST_String("2.0"));
    c.Facility(ZKST_String("TST"));
    c.Subkey(ZKST_String("KRVMGR1.5.5"));
    c.Home(ZKST_String("home"));
    ZKUT_Workbench::Register(c);
    // Drops anything the registration may have left pending, so that the test starts with an empty
    // list.
    ZKMM_Message::Purge();
  }
  void TearDown() override {
    // Undone in reverse order of SetUp, the workbench before the fixture below it.
    ZKUT_Workbench::Release();
    ParserChannel::TearDown();
  }
};

TEST_F(ParserWorkbench, CancelWhileALineIsWantedEndsTheStatementWith7011) {
  Parse_options none;
  none.error_cb = false;
  ZKUT_ThreadRegistry::SetCancelled(0);
  // Asking does not use up the cancel; the parse below still meets it.
  ASSERT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 1);
  Parse_record cancelled = Parse_kbl("SHOW ALL\n", none);
  EXPECT_EQ(cancelled.thrown, ZKPR_STATUS_CANCELLED);
  // The cancel is met before the first statement is complete, so no tree is delivered.
  EXPECT_TRUE(cancelled.trees.empty());
  // the cancel is taken once; with an error callback the parse goes on
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 0);
  Parse_record next = Parse_kbl("SHOW ALL\n", none);
  EXPECT_EQ(next.thrown, 0);
  EXPECT_EQ(next.trees, std::vector<std::string>{"2(68())"});
  ZKUT_ThreadRegistry::SetCancelled(0);
  Parse_record offered = Parse_kbl("SHOW ALL\nSHOW STACK\n");
  EXPECT_EQ(offered.errors, std::vector<long>{ZKPR_STATUS_CANCELLED});
  // No input is lost to the cancel: SHOW ALL is still parsed after the callback has answered.
  EXPECT_EQ(offered.trees, (std::vector<std::string>{"2(68())", "2(67())"}));
}

}  // namespace
