/*
 * Builds numbered messages with up to five inserts and queues them on a process-wide pending list
 * until they are dumped, purged or removed. Signal puts a message on the list, which then owns it;
 * Message formats the text on first use from the string loaded for its number. Dump passes the
 * pending messages to a sink for a stream, stderr or a string, then empties the list. Save sets
 * the whole list aside on a stack, and Restore or Merge brings the latest one back. Methods
 * holding the process lock call others that take it again, so it must be re-entrant.
 */
#include "zkmm_message.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkli_list.h"
#include "zkst_arg.h"
#include "zkut_environment.h"
#include "zkut_runtimehooks.h"
#include "zkut_threadregistry.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"

namespace {

// A dumped line for the client log: the workbench's, else the environment's.
void LogLine(const ZKST_String& line) {
  if (ZKUT_Workbench::Exists())
    ZKUT_Workbench::PrintToLog(ZKST_String("%1"), ZKST_Arg(std::string(line.View())));
  else
    ZKUT_Workbench::Environment().PrintToLog(std::string(line.View()));
}

// The pending list and the stack of saved lists; guarded by the process lock.
ZKAR_Array* g_pending = nullptr;
ZKLI_List* g_saved = nullptr;

// A saved pending array wrapped as a list element.
class SavedList : public ZKEL_Element {
 public:
  explicit SavedList(ZKAR_Array* a) : array(a) {}
  // A clone carries no array, so a saved array stays with the one wrapper that PopSaved takes it
  // from.
  ZKEL_Element* Clone() const override { return new SavedList(nullptr); }
  ZKAR_Array* array;
};

ZKAR_Array& PendingList() {
  if (!g_pending) g_pending = new ZKAR_Array;
  return *g_pending;
}

void DeleteAll(ZKAR_Array* a) {
  if (!a) return;
  // The messages are deleted first, since Purge empties the slots this loop reads them from.
  for (long i = 0; i < a->Count(); ++i) delete static_cast<ZKMM_Message*>(a->Element(i));
  a->Purge();
}

struct ExitCleanup {
  // Runs during static destruction and frees whatever is still pending or saved.
  ~ExitCleanup() { ZKMM_Message::ReleaseLists(); }
};
ExitCleanup g_exitCleanup;

}  // namespace

long zkex_signal(long number) { return ZKMM_Message::InitSignal(number, 0); }

long zkex_signal(long number, const ZKST_String& insert) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(number);
  m->AddArg(insert);
  return m->Signal();
}

ZKMM_Message* ZKMM_Message::NewMessage(long number) { return new ZKMM_Message(number); }

ZKMM_Message::ZKMM_Message(long number) : m_number(number) {}

ZKMM_Message::ZKMM_Message(const ZKMM_Message& o)
    : ZKEL_Element(o),
      m_number(o.m_number),
      m_text(o.m_text.Text()),
      m_count(o.m_count),
      m_signalled(o.m_signalled),
      m_completeText(o.m_completeText) {
  for (int i = 0; i < 5; ++i) m_inserts[i].Copy(o.m_inserts[i].Text());
}

// Answers the number of inserts now held, 1 to 5, or -1 with nothing stored when five are there
// already.
long ZKMM_Message::AddText(ZKST_String&& text) {
  if (m_count >= 5) return -1;
  m_inserts[m_count] = std::move(text);
  return ++m_count;
}

// The count is tested before formatting, so a full message costs no conversion.
long ZKMM_Message::AddArg(long value) { return m_count >= 5 ? -1 : AddText(ZKST_Arg(value, "%ld")); }
long ZKMM_Message::AddArg(unsigned long value) { return m_count >= 5 ? -1 : AddText(ZKST_Arg(value, "%lu")); }
long ZKMM_Message::AddArg(short value) { return m_count >= 5 ? -1 : AddText(ZKST_Arg(value, "%d")); }
long ZKMM_Message::AddArg(unsigned short value) { return m_count >= 5 ? -1 : AddText(ZKST_Arg(value, "%u")); }
long ZKMM_Message::AddArg(double value) { return m_count >= 5 ? -1 : AddText(ZKST_Arg(value, "%.2f")); }
long ZKMM_Message::AddArg(const ZKDT_Date& date) { return m_count >= 5 ? -1 : AddText(ZKST_Arg(date)); }
long ZKMM_Message::AddArg(const ZKST_String& text) {
  if (m_count >= 5) return -1;
  return AddText(text.Left(1000));
}

void ZKMM_Message::ClearArgs() {
  // The built text goes too, or Message would keep answering the one made with the old inserts.
  m_text.Copy("");
  for (auto& s : m_inserts) s.Copy("");
  m_count = 0;
}

const ZKST_String& ZKMM_Message::Message() {
  // An empty m_text means the text is not built yet, so inserts must be added before the first
  // call to show up in it.
  if (m_text.ByteCount() == 0) {
    std::string format;
    zkfc::LoadString(static_cast<unsigned long>(m_number), format);
    std::string_view v[5];
    for (int i = 0; i < 5; ++i) v[i] = m_inserts[i].View();
    m_text.FormatInserts(format, v, 5);
  }
  return m_text;
}

long ZKMM_Message::Signal(long complete_text, long at_front) {
  zkfc::ProcessLockGuard g;
  ZKAR_Array& list = PendingList();
  // A message is listed once: signalling it again changes nothing, complete_text included, and
  // just answers the number.
  if (!m_signalled) {
    list.Insert(static_cast<ZKEL_Element*>(this), 0, at_front);
    // Set only after Insert has returned, so a message whose insert threw is not marked as listed
    // and InitSignal can delete it.
    m_signalled = 1;
    m_completeText = complete_text;
  }
  return m_number;
}

long ZKMM_Message::InitSignal(long number, long complete_text) {
  ZKMM_Message* m = NewMessage(number);
  try {
    return m->Signal(complete_text, 0);
  } catch (...) {
    delete m;
    throw;
  }
}

void ZKMM_Message::RemoveFromList() {
  zkfc::ProcessLockGuard g;
  if (!m_signalled || !g_pending) return;
  // The message is taken off but not deleted, so it belongs to the caller again.
  g_pending->Delete(static_cast<ZKEL_Element*>(this));
  m_signalled = 0;
}

long ZKMM_Message::Count() {
  zkfc::ProcessLockGuard g;
  return g_pending ? g_pending->Count() : 0;
}

// The list keeps ownership and the lock is released on return, so the pointer is good only until
// the message is dumped, purged or deleted. An index out of range answers null.
const ZKMM_Message* ZKMM_Message::Pending(long i) {
  zkfc::ProcessLockGuard g;
  if (!g_pending || i < 0 || i >= g_pending->Count()) return nullptr;
  return static_cast<const ZKMM_Message*>(g_pending->Element(i));
}

long ZKMM_Message::Save() {
  zkfc::ProcessLockGuard g;
  if (!g_saved) g_saved = new ZKLI_List(ZKLI_REFERENCE);
  // PendingList makes an array if there is none, so a saved entry holds a non-null one and a null
  // from PopSaved means that nothing was saved.
  auto* saved = new SavedList(&PendingList());
  g_saved->Append(saved, ZKLI_REFERENCE);
  // The next Signal starts a fresh array.
  g_pending = nullptr;
  return 1;
}

namespace {
// Expects the process lock to be held; the caller takes over the array, while the wrapper is
// deleted here.
ZKAR_Array* PopSaved() {
  if (!g_saved || g_saved->Count() == 0) return nullptr;
  auto* s = static_cast<SavedList*>(g_saved->Last());
  ZKAR_Array* a = s->array;
  g_saved->Delete(static_cast<ZKEL_Element*>(s));
  delete s;
  return a;
}
}  // namespace

long ZKMM_Message::Restore() {
  zkfc::ProcessLockGuard g;
  // The current messages are dropped even when nothing is saved and the answer is 0.
  Purge();
  ZKAR_Array* a = PopSaved();
  if (!a) return 0;
  delete g_pending;
  g_pending = a;
  return 1;
}

long ZKMM_Message::Merge() {
  zkfc::ProcessLockGuard g;
  ZKAR_Array* a = PopSaved();
  if (!a) return 0;
  if (g_pending) {
    // Only pointers move to the saved array. The old array is therefore emptied with its own Purge
    // and not with DeleteAll, which would delete messages that the saved array now holds.
    for (long i = 0; i < g_pending->Count(); ++i) a->Insert(g_pending->Element(i), 0, 0);
    g_pending->Purge();
    delete g_pending;
  }
  g_pending = a;
  return 1;
}

void ZKMM_Message::DeleteLast() {
  zkfc::ProcessLockGuard g;
  if (!g_pending || g_pending->Count() == 0) return;
  long last = g_pending->Count() - 1;
  auto* m = static_cast<ZKMM_Message*>(g_pending->Element(last));
  g_pending->Delete(last);
  delete m;
}

void ZKMM_Message::Purge() {
  zkfc::ProcessLockGuard g;
  if (!g_pending) return;
  // The array's slots are released too; it is refilled by the next Signal.
  DeleteAll(g_pending);
}

// Writes the text straight to stderr; nothing is queued on the pending list.
long ZKMM_Message::LogError(long number) {
  std::string text;
  zkfc::LoadString(static_cast<unsigned long>(number), text);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  return number;
}

ZKST_String zkmm_dump_line(ZKMM_Message& m) {
  const ZKST_String& text = m.Message();
  if (m.IsCompleteText()) return ZKST_String(text.Text());
  std::string format;
  zkfc::LoadString(23024, format);
  char number[16];
  // Pads to five digits: 942 becomes 00942, while a six-digit number keeps all its digits.
  std::snprintf(number, sizeof number, "%05ld", m.Id());
  std::string_view v[5] = {"ZK", number, text.View(), {}, {}};
  ZKST_String line;
  line.FormatInserts(format, v, 5);
  return line;
}

// Purges the list whether the loop runs to its end, is stopped by a cancel or throws. The process
// lock stays held throughout, including while the sink runs.
template <class Sink>
void ZKMM_Message::Dump(Sink&& sink, bool stop_on_cancel) {
  zkfc::ProcessLockGuard g;
  ZKUT_ThreadRegistry::ClearCancelled(-1);
  try {
    if (g_pending) {
      // The messages pending when the dump starts; a hook that signals on
      // every call cannot keep the loop going.
      const long n = g_pending->Count();
      // Count is read again on each pass because code called from the loop may shorten the list.
      for (long i = 0; i < n && i < g_pending->Count(); ++i) {
        zkut::Refresh();
        auto* m = static_cast<ZKMM_Message*>(g_pending->Element(i));
        ZKST_String line = zkmm_dump_line(*m);
        sink(line);
        // The break leads to the Purge at the end, so messages after this one are dropped
        // unwritten.
        if (stop_on_cancel && ZKUT_Workbench::Environment().CancelPressed(0)) break;
      }
    }
  } catch (...) {
    Purge();  // a cancelled dump drops what it did not write
    throw;
  }
  Purge();
}

void ZKMM_Message::DumpMessages(std::FILE* stream) {
  Dump(
      [stream](const ZKST_String& line) {
        std::fputs(line.c_str(), stream);
        std::fputc('\n', stream);
      },
      false);
  std::fflush(stream);
}

namespace {
std::atomic<long> g_error_outputs{0};
}  // namespace

long ZKMM_Message::ErrorOutputs() { return g_error_outputs.load(); }

void ZKMM_Message::DumpMessages() {
  bool wrote = false;
  Dump(
      [&wrote](const ZKST_String& line) {
        wrote = true;
        std::string text(line.View());
        text += '\n';
        // The newline goes out in the same call as the text, so another thread's output to stderr
        // cannot land between them.
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
      },
      true);
  // Counts the dumps that wrote something, not the lines.
  if (wrote) ++g_error_outputs;
}

void ZKMM_Message::DumpMessages(ZKST_String& result, unsigned long left_margin, unsigned long right_margin) {
  ZKUT_ThreadRegistry::DisableCancel(-1);
  // Its destructor allows cancelling again however the function is left, exceptions included.
  struct Enable {
    ~Enable() { ZKUT_ThreadRegistry::EnableCancel(-1); }
  } enable;
  result.DisableFormatting();
  result.Copy("");
  long count = Count();
  if (count > 10) ZKUT_WipRouter::WipMessage(7821);
  result.ExtendBuffer(static_cast<unsigned long>(250 * count), 0);
  std::string text;
  // 250 characters a message is only a starting size: 4 messages reserve 1000, and the string
  // still grows beyond that.
  text.reserve(static_cast<std::size_t>(250 * count));
  Dump(
      [&](const ZKST_String& line) {
        LogLine(line);
        text += line.View();
        text += "\n\n";
      },
      false);
  result.Copy(text);
  // With a right margin of 0 the text stays unformatted and left_margin is ignored.
  if (right_margin != 0) {
    result.LeftMargin(static_cast<long>(left_margin));
    result.RightMargin(static_cast<long>(right_margin));
    result.SingleQuoteAction(0);
    result.DoubleQuoteAction(0);
    result.EnableFormatting(1);
    result.DisableFormatting();
  }
}

void ZKMM_Message::ReleaseLists() {
  zkfc::ProcessLockGuard g;
  // Each Restore brings back one saved list for the next Purge. With two lists saved, the body
  // runs three times and the loop ends when Restore finds the stack empty.
  do {
    Purge();
  } while (Restore());
  delete g_saved;
  g_saved = nullptr;
  delete g_pending;
  g_pending = nullptr;
}

long zkmm_xlate_c_error(unsigned long code) {
  // Code 0 stands for the current errno, so no call that may change errno should come between the
  // failure and this one. An errno of 2 answers 7029; an unlisted code, or an errno of 0, answers
  // 7003.
  if (code == 0) code = static_cast<unsigned long>(errno);
  switch (code) {
    case 2: return 7029;
    case 6:
    case 19: return 7054;
    case 12: return 7091;
    case 13: return 7030;
    case 28: return 7021;
    case 0x80000002ul: return 7101;
    case 0x80000003ul: return 7100;
    case 0x80000004ul: return 7116;
    case 0xC0000005ul: return 7098;
    case 0xC0000006ul: return 7110;
    case 0xC000001Dul: return 7109;
    case 0xC0000025ul: return 7114;
    case 0xC0000026ul: return 7113;
    case 0xC000008Cul: return 7099;
    case 0xC000008Dul: return 7102;
    case 0xC000008Eul: return 7103;
    case 0xC000008Ful: return 7104;
    case 0xC0000090ul: return 7105;
    case 0xC0000091ul: return 7106;
    case 0xC0000092ul: return 7107;
    case 0xC0000093ul: return 7108;
    case 0xC0000094ul: return 7111;
    case 0xC0000095ul: return 7112;
    case 0xC0000096ul: return 7115;
    case 0xC00000FDul: return 7117;
    default: return 7003;
  }
}
