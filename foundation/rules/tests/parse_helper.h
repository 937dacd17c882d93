// Runs a kbl parser over a text and records what its callbacks saw and the
// messages it left on the family's pending list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kbl_lexis.h"
#include "tree_text.h"
#include "zkmm_message.h"
#include "zkpr_parser_kbl.h"

// A pending message of the family: its number, inserts and formatted text.
struct Parse_message {
  long number = 0;
  std::vector<std::string> inserts;
  std::string text;
};

// Takes the pending messages off the family's list.
inline std::vector<Parse_message> Take_messages() {
  std::vector<Parse_message> out;
  for (long i = 0; i < ZKMM_Message::Count(); ++i) {
    ZKMM_Message* m = const_cast<ZKMM_Message*>(ZKMM_Message::Pending(i));
    Parse_message pm{m->Id(), {}, m->Message().Text()};
    for (long k = 0; k < m->InsertCount(); ++k) pm.inserts.push_back(m->Insert(static_cast<int>(k)).Text());
    out.push_back(std::move(pm));
  }
  ZKMM_Message::Purge();
  return out;
}

// The text of a message of the family's message file.
inline std::string Message_text(long number) {
  ZKST_String s;
  s.LoadMessage(static_cast<unsigned long>(number));
  return s.Text();
}

struct Parse_record {
  std::vector<std::string> trees;     // Tree_text of each statement
  std::vector<long> errors;           // statuses given to the error callback
  std::vector<Parse_message> messages;
  long thrown = 0;                    // status of a warning that ended Parse
};

class Record_ast : public ZKPR_AstCallback {
 public:
  Record_ast(Parse_record* r, bool positions) : m_r(r), m_positions(positions) {}
  ZKPR_AstCallback* Clone() const override { return new Record_ast(*this); }
  void ProcessAst(zkpr_tree* t) override { m_r->trees.push_back(Tree_text(t, m_positions)); }

 private:
  Parse_record* m_r;
  bool m_positions;
};

class Record_error : public ZKPR_ErrorCallback {
 public:
  Record_error(Parse_record* r, long answer) : m_r(r), m_answer(answer) {}
  ZKPR_ErrorCallback* Clone() const override { return new Record_error(*this); }
  long ProcessError(long status, std::string&) override {
    m_r->errors.push_back(status);
    return m_answer;
  }

 private:
  Parse_record* m_r;
  long m_answer;
};

// Empties the pending list when made; takes the messages signalled since
// into the vector when it goes (or at Take).
class Message_capture {
 public:
  explicit Message_capture(std::vector<Parse_message>* into) : m_into(into) { ZKMM_Message::Purge(); }
  ~Message_capture() { Take(); }
  Message_capture(const Message_capture&) = delete;
  Message_capture& operator=(const Message_capture&) = delete;
  void Take() {
    for (Parse_message& m : Take_messages()) m_into->push_back(std::move(m));
  }

 private:
  std::vector<Parse_message>* m_into;
};

struct Parse_options {
  bool positions = false;
  bool error_cb = true;
  long error_answer = ZKPR_STATUS_OK;
  bool abbreviations = false;
};

inline Parse_record Parse_kbl(const std::string& text, Parse_options o = {}) {
  Parse_record r;
  Message_capture capture(&r.messages);
  ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
  Kbl_lexis(p);
  if (o.abbreviations) p.Set_abbreviations();
  p.Ast_cb(Record_ast(&r, o.positions));
  if (o.error_cb) p.Error_cb(Record_error(&r, o.error_answer));
  p.Input_buffer(text);
  try {
    p.Parse();
  } catch (const ZKEX_Warning& w) {
    r.thrown = w.Status();
  }
  capture.Take();
  return r;
}
