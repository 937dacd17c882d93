// The source debugger: source buffers with their breakpoints, the stop test
// run before each statement, stepping, the buffer statements and their
// listings, and the source trace.
#include <cstdio>
#include <string>

#include "zkar_array.h"
#include "zkfl_channel.h"
#include "zkkb_debug.h"
#include "zkkb_engine.h"
#include "zkkb_execute.h"
#include "zkkb_internal.h"
#include "zkkb_rule.h"
#include "zkpr_parser_kbl.h"
#include "zkut_workbench.h"

using zkkb::Child;

namespace {

// The statement under its wrapper.
const zkpr_tree* Own_statement(const zkpr_tree* n) {
  while (n && !n->Is_leaf() && n->type == KBN_STATEMENT && n->count > 0) n = n->u.child[0];
  // May be null or a leaf, so callers test for both before they read the type.
  return n;
}

// Needs the buffer array to exist; loops bounded by Buffer_count meet this, as it gives 0 without
// one.
ZKKB_Debug* Buffer_at(long i) { return static_cast<ZKKB_Debug*>(ZKKB_Engine::m_debug_buffers->Element(i)); }

long Buffer_count() { return ZKKB_Engine::m_debug_buffers ? ZKKB_Engine::m_debug_buffers->Count() : 0; }

// The buffer that holds the file of the node's statements, from index 1.
ZKKB_Debug* Buffer_of(const zkpr_tree* n) {
  // Index 0 is the placeholder "No Active Source", which holds no file, so searches and listings
  // start at 1.
  for (long i = 1; i < Buffer_count(); ++i)
    if (Buffer_at(i)->Hash() == n->hash) return Buffer_at(i);
  return nullptr;
}

[[noreturn]] void No_buffer(const ZKST_String& name) { zkkb::Fail(8009, {&name}); }

// The text of a buffer operand (a name, a literal or "*").
ZKST_String Buffer_name(zkpr_tree* n) {
  zkkb::Held v(zkkb::Eval(n));
  return zkkb::Text_of(v.get());
}

unsigned long Line_operand(zkpr_tree* n) {
  // Line numbers are unsigned in the buffers; a negative operand becomes 0 rather than a huge
  // line.
  const long line = ZKKB_Engine::Integer(n);
  return line < 0 ? 0 : static_cast<unsigned long>(line);
}

// The buffer a SET BREAK, GOTO or CANCEL names: with a name, the buffer of
// that name, loaded from the file of that name when there is none (unless
// load is false); without one, the current buffer.
ZKKB_Debug* Named_buffer(zkpr_tree* name_node, bool load) {
  if (!name_node) {
    if (!ZKKB_Engine::m_current_buffer) No_buffer(ZKST_String("current"));
    return ZKKB_Engine::m_current_buffer;
  }
  const ZKST_String name = Buffer_name(name_node);
  ZKKB_Debug* b = ZKKB_Engine::Find_buffer(name);
  // The word "current" is not taken as a file name: if no buffer bears it, the statement ends with
  // error 8009.
  if (!b && load && name.Text() != "current") b = ZKKB_Engine::Load_buffer(name, name);
  if (!b) No_buffer(name);
  return b;
}

void Show_position(ZKKB_Debug* b, unsigned long line) {
  // The buffer goes to the host before the marker moves, and is not sent again while it stays
  // current, so stepping within one file just moves the marker.
  if (b != ZKKB_Engine::m_current_buffer) b->Display_buffer();
  b->Current_line(line);
  b->Display_line_marker();
}

// The argument stack's top seen by the last traced statement.
ZKKB_Var_c** g_traced_top = nullptr;

}  // namespace

// ---- buffers of the engine ----

ZKKB_Debug* ZKKB_Engine::Find_buffer(const ZKST_String& name) {
  for (long i = 1; i < Buffer_count(); ++i)
    if (Buffer_at(i)->Name().Text() == name.Text()) return Buffer_at(i);
  return nullptr;
}

// Reads a source file into a new buffer at the end of the array, replacing one of the same name.
// Each line gets a number in front and a CRLF behind, so the third line starts with " [0003]   ".
// The caller gets a pointer into the array, which lasts until that buffer is dropped or reloaded.
ZKKB_Debug* ZKKB_Engine::Load_buffer(const ZKST_String& name, const ZKST_String& file) {
  if (!m_debug_buffers) m_debug_buffers = new ZKAR_Array();
  ZKST_String library, extension, full;
  ZKUT_Workbench::Getpath(ZKST_String("kb_source_library"), library, ZKST_String("-999"));
  ZKUT_Workbench::Getenv(ZKST_String("kb_source_extension"), extension, ZKST_String("-999"));
  // A missing or unreadable file is its file error, and no buffer is made.
  zkkb::Source_file(file, ZKST_String(library.Text() + extension.Text()), full);
  std::FILE* f = std::fopen(full.c_str(), "rb");
  if (!f) Log_file_error(0, full);
  // Closes the file on every way out, including the exceptions thrown while lines are read.
  struct Closer {
    std::FILE* f;
    ~Closer() {
      if (f) std::fclose(f);
    }
  } closer{f};

  // Done after the file has been opened, so a file that cannot be opened leaves the old buffer in
  // place. Dropping the current buffer also clears m_current_buffer; loading does not make the new
  // one current.
  if (Find_buffer(name)) Drop_buffer(name);
  // The placeholder must take index 0 before the first real buffer goes in, as the rest of the
  // debugger relies on it being there.
  if (m_debug_buffers->Count() == 0) {
    ZKKB_Debug placeholder;
    placeholder.Name(ZKST_String("No Active Source"));
    m_debug_buffers->Insert(&placeholder, 1);
  }
  ZKKB_Debug fresh;
  auto* b = static_cast<ZKKB_Debug*>(m_debug_buffers->Insert(&fresh, 1));
  try {
    b->Filename(full);
    b->Name(name);
    std::string line;
    char piece[4096];
    unsigned long number = 0;
    auto add = [&] {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      char head[32];
      std::snprintf(head, sizeof head, " [%04lu]   ", ++number);
      CString text(head);
      text += line.c_str();
      text += "\r\n";
      b->Add_line(text);
      line.clear();
    };
    // fgets delivers at most 4095 characters at a time, so a line of 5000 arrives in two pieces.
    // They are joined until the newline turns up, which keeps the numbers equal to the lines of
    // the file.
    while (std::fgets(piece, sizeof piece, f)) {
      line += piece;
      if (!line.empty() && line.back() == '\n') add();
    }
    if (std::ferror(f)) Log_file_error(0, full);
    // The last line may end without a newline and would otherwise be lost.
    if (!line.empty()) add();
  } catch (...) {
    // The half-filled buffer is the last element; it is removed so that no later search finds it,
    // and the error goes on to the caller.
    m_debug_buffers->Delete(m_debug_buffers->Count() - 1);
    throw;
  }
  return b;
}

void ZKKB_Engine::Drop_buffer(const ZKST_String& name) {
  const bool all = name.Text() == "*";
  bool removed = false;
  bool current_gone = false;
  // Runs backwards because a deletion shifts the elements behind it. Index 0 is left out, so "*"
  // keeps the placeholder.
  for (long i = Buffer_count() - 1; i >= 1; --i) {
    ZKKB_Debug* b = Buffer_at(i);
    if (!all && b->Name().Text() != name.Text()) continue;
    // Noted before the deletion, while the pointer can still be compared with a live element.
    if (b == m_current_buffer) current_gone = true;
    m_debug_buffers->Delete(i);
    removed = true;
  }
  if (current_gone) {
    // The host shows the placeholder; nothing is current afterwards.
    Buffer_at(0)->Display_buffer();
    m_current_buffer = nullptr;
  }
  // Also reached for "*" when there was no buffer to drop.
  if (!removed) No_buffer(name);
}

void ZKKB_Engine::Show_buffers() {
  ZKFL_Channel::Printf(8057L);
  if (Buffer_count() <= 1) ZKFL_Channel::Printf(8071L);
  for (long i = 1; i < Buffer_count(); ++i) {
    ZKKB_Debug* b = Buffer_at(i);
    ZKFL_Channel::Printf(8070L, ZKST_Arg(b->Name()), ZKST_Arg(b->Filename()), ZKST_Arg(b->Line_count(), "%lu"));
  }
  if (m_current_buffer) {
    ZKFL_Channel::Printf(ZKST_String("\n"));
    ZKFL_Channel::Printf(8108L, ZKST_Arg(m_current_buffer->Name()));
  }
}

void ZKKB_Engine::Show_breaks() {
  for (long i = 1; i < Buffer_count(); ++i) {
    ZKKB_Debug* b = Buffer_at(i);
    ZKFL_Channel::Printf(8067L, ZKST_Arg(b->Name()));
    for (long k = 0; k < b->Break_count(); ++k) ZKFL_Channel::Printf(8058L, ZKST_Arg(b->Break_line(k), "%lu"));
  }
  // Frames waiting to stop on return are listed by rule name; without a running frame the section
  // is left out.
  if (m_fp >= 0 && m_call_frames) {
    ZKFL_Channel::Printf(8065L);
    for (int16_t f = 0; f <= m_fp; ++f)
      if (m_call_frames[f].break_on_return && m_call_frames[f].rule_copy)
        ZKFL_Channel::Printf(8066L, ZKST_Arg(*m_call_frames[f].rule_copy->name));
  }
  ZKFL_Channel::Printf(8061L);
}

// ---- statements ----

void ZKKB_Engine::Set_break(zkpr_tree* n) {
  // The named form has the buffer in child 0 and the line in child 1; the plain form has just the
  // line, in child 0.
  const bool named = n->type == KBN_BREAK_BUFFER_LINE;
  ZKKB_Debug* b = Named_buffer(named ? Child(n, 0) : nullptr, true);
  b->Set_break(Line_operand(Child(n, named ? 1 : 0)));
}

void ZKKB_Engine::Cancel_break(zkpr_tree* n) {
  const bool named = n->type == KBN_CANCEL_BUFFER_LINE;
  // Does not load a file for an unknown name, as a fresh buffer would have no break to cancel.
  ZKKB_Debug* b = Named_buffer(named ? Child(n, 0) : nullptr, false);
  b->Cancel_break(Line_operand(Child(n, named ? 1 : 0)));
}

void ZKKB_Engine::Cancel_all_breaks(zkpr_tree* n) {
  const ZKST_String name = Buffer_name(Child(n, 0));
  const bool all = name.Text() == "*";
  // A name that matches no buffer is no error here, and the flags below are set all the same.
  for (long i = 1; i < Buffer_count(); ++i)
    if (all || Buffer_at(i)->Name().Text() == name.Text()) Buffer_at(i)->Cancel_all_breaks();
  m_ignore_inline_debug = 1;
  m_step_in_progress = 0;
}

void ZKKB_Engine::Goto_line(zkpr_tree* n) {
  const bool named = n->type == KBN_GOTO_BUFFER;
  ZKKB_Debug* b = Named_buffer(named ? Child(n, 0) : nullptr, true);
  zkpr_tree* line_node = Child(n, named ? 1 : 0);
  const unsigned long line = line_node ? Line_operand(line_node) : 1;
  b->Current_line(line);
  b->Display_buffer();
  b->Display_line_marker();
}

void ZKKB_Engine::Load_buffer_statement(zkpr_tree* n) {
  const ZKST_String name = Buffer_name(Child(n, 0));
  if (zkpr_tree* file = Child(n, 1)) {
    Load_buffer(name, Buffer_name(file));
    return;
  }
  // The file that holds the statement; nothing for a typed one.
  if (ZKFL_Hash* h = ZKFL_Channel::Filename_by_hash(n->hash)) {
    const ZKST_String file = h->Filename();
    Load_buffer(name, file);
  }
}

void ZKKB_Engine::Set_debug_break() {
  // A step count already pending is kept. Otherwise a count of 1 makes the next statement checked
  // by Check_line_break stop.
  if (m_step_count) return;
  m_step_count = 1;
  m_step_in_progress = 1;
}

// ---- stops ----

void ZKKB_Engine::Debugger(zkpr_tree* n) {
  // Statements run from within the debugger must not stop in it again.
  if (m_debug_in_progress || !n) return;
  const zkpr_tree* s = Own_statement(n);
  // The statements that leave or step on from the debugger are no stopping places themselves.
  if (s && !s->Is_leaf()) switch (s->type) {
      case KBN_GO:
      case KBN_STEP_OVER:
      case KBN_STEP_INTO:
      case KBN_STEP_RETURN:
      case KBN_EXIT: return;
      default: break;
    }
  // Moves the display to the statement first, so the host shows the right line when Debug takes
  // over.
  Trace_line(n);
  if (m_engine) m_engine->Debug();
}

void ZKKB_Engine::Check_line_break(zkpr_tree* n) {
  if (m_step_in_progress) {
    if (m_step_count) {
      // Counts statements down to the stop: with a count of 3 the first two calls return and the
      // third stops. At 0, with the step still in progress, each further statement stops. While
      // stepping, breakpoints are not looked at.
      const long was = m_step_count--;
      if (was != 1) return;
    }
    Debugger(n);
    return;
  }
  if (Buffer_count() <= 1) return;
  if (ZKKB_Debug* b = Buffer_of(n))
    if (n->line > 0 && b->Is_break(static_cast<unsigned long>(n->line))) Debugger(n);
}

void ZKKB_Engine::Check_debug(zkpr_tree* n) {
  Check_line_break(n);
  if (!m_source_trace) return;
  // The stack depth and frame are printed only when the top has moved since the last traced
  // statement, which keeps the trace short.
  if (m_arg_stack != g_traced_top) {
    g_traced_top = m_arg_stack;
    ZKFL_Channel::Printf(8072L, ZKST_Arg(static_cast<int>(Arg_depth())), ZKST_Arg(static_cast<int>(m_fp)));
  }
  Trace_line(n);
}

void ZKKB_Engine::Trace_line(zkpr_tree* n) {
  const unsigned long line = n->line > 0 ? static_cast<unsigned long>(n->line) : 0;
  for (long i = 1; i < Buffer_count(); ++i) {
    ZKKB_Debug* b = Buffer_at(i);
    if (b->Hash() == n->hash && line <= b->Line_count()) {
      Show_position(b, line);
      return;
    }
  }
  if (ZKFL_Hash* h = ZKFL_Channel::Filename_by_hash(n->hash)) {
    const ZKST_String file = h->Filename();
    ZKST_String name;
    ZKFL_Channel::ExtractFilename(name, file, ZKFL_Channel::PART_NAME | ZKFL_Channel::PART_EXTENSION);
    ZKKB_Debug* b = Load_buffer(name, file);
    b->Display_buffer();
    b->Current_line(line);
    b->Display_line_marker();
    return;
  }
  // No file is known for the hash, as can be the case for a typed statement, so there is a message
  // instead of a source position.
  ZKFL_Channel::Printf(8053L, ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg());
}
