// Runs a kbl parser over a text and records what its callbacks and the
// message seam saw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kbl_lexis.h"
#include "tree_text.h"
#include "zkpr_messages.h"
#include "zkpr_parser_kbl.h"

struct Parse_record {
  std::vector<std::string> trees;     // Tree_text of each statement
  std::vector<long> errors;           // statuses given to the error callback
  std::vector<ZKPR_Message> messages;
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

// Collects signalled messages for the lifetime of the object.
class Message_capture {
 public:
  explicit Message_capture(std::vector<ZKPR_Message>* into) {
    ZKPR_Messages::Set_signal([into](const ZKPR_Message& m) { into->push_back(m); });
  }
  ~Message_capture() { ZKPR_Messages::Set_signal(nullptr); }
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
  } catch (const ZKPR_Warning& w) {
    r.thrown = w.Status();
  }
  return r;
}
