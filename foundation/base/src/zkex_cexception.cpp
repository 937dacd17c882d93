/*
 * Turns processor faults raised while a callback runs into thrown C++ exceptions, and builds their
 * message text on demand. Protect sets up the signal handlers, links a record with a jump point
 * into a per-thread chain and runs the callback. On a fault, Handler fills in the innermost record
 * and jumps back to Protect, which unlinks it and lets Translator throw from ordinary code instead
 * of from the handler. The handlers and the saved earlier actions are shared by the process, while
 * the record chain and alternate stack belong to one thread.
 */
#include "zkex_cexception.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "zkex_exception.h"
#include "zkst_arg.h"

ZKEX_CException& ZKEX_CException::operator=(const ZKEX_CException& o) {
  if (&o == this) return *this;
  m_code = o.m_code;
  m_write = o.m_write;
  m_address = o.m_address;
  // The cached text describes the old code, so it is dropped and not copied; Message builds a new
  // one when next asked.
  delete m_text;
  m_text = nullptr;
  return *this;
}

namespace {
long MessageNumber(unsigned code, long write) {
  switch (code) {
    case 0x80000002u: return 7101;
    case 0x80000003u: return 7100;
    case 0x80000004u: return 7116;
    // The one code whose number also depends on the access: 7098 for a write, 7097 for a read.
    case 0xC0000005u: return write ? 7098 : 7097;
    case 0xC0000006u: return 7110;
    case 0xC000001Du: return 7109;
    case 0xC0000025u: return 7114;
    case 0xC0000026u: return 7113;
    case 0xC000008Cu: return 7099;
    case 0xC000008Du: return 7102;
    case 0xC000008Eu: return 7103;
    case 0xC000008Fu: return 7104;
    case 0xC0000090u: return 7105;
    case 0xC0000091u: return 7106;
    case 0xC0000092u: return 7107;
    case 0xC0000093u: return 7108;
    case 0xC0000094u: return 7111;
    case 0xC0000095u: return 7112;
    case 0xC0000096u: return 7115;
    case 0xC00000FDu: return 7117;
    default: return 7118;
  }
}
}  // namespace

// Formats the text on the first call and keeps it, so the returned reference is good only until
// this object is assigned to.
const ZKST_String& ZKEX_CException::Message() {
  if (!m_text) {
    auto* t = new ZKST_String;
    long n = MessageNumber(m_code, m_write);
    if (m_code == ZKEX_ACCESS_VIOLATION) {
      char address[32];
      // Pads to at least eight digits: address 16 gives 0x00000010, and longer addresses are
      // printed in full.
      std::snprintf(address, sizeof address, "0x%08" PRIxPTR, m_address);
      t->Format(static_cast<unsigned long>(n), ZKST_Arg(address));
    } else {
      t->Format(static_cast<unsigned long>(n));
    }
    m_text = t;
  }
  return *m_text;
}

void ZKEX_CException::Translator(unsigned code, const uintptr_t* info) {
  ZKEX_Exception::Internal(static_cast<long>(code));
  long write = 0;
  uintptr_t address = 0;
  if (code == ZKEX_ACCESS_VIOLATION && info) {
    write = info[0] ? 1 : 0;
    address = info[1];
  }
  // This code ends without the throw below, so control goes back to the caller.
  if (code == ZKEX_STACK_OVERFLOW) return;
  throw ZKEX_CException(code, write, address);
}

// ---- signals ----

namespace {

struct Guard {
  sigjmp_buf jump;
  Guard* outer;
  unsigned code;
  uintptr_t info[2];
  uintptr_t stackLow, stackHigh;
};

// Innermost record of this thread; null means no protected call is running, and Handler then
// passes the signal on.
thread_local Guard* t_guard = nullptr;

unsigned CodeOf(int sig, const siginfo_t* si) {
  switch (sig) {
    case SIGSEGV: return ZKEX_ACCESS_VIOLATION;
    case SIGBUS: return si->si_code == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
    case SIGILL: return si->si_code == ILL_PRVOPC ? 0xC0000096u : 0xC000001Du;
    case SIGTRAP: return si->si_code == TRAP_TRACE ? 0x80000004u : 0x80000003u;
    case SIGFPE:
      switch (si->si_code) {
        case FPE_INTDIV: return 0xC0000094u;
        case FPE_INTOVF: return 0xC0000095u;
        case FPE_FLTDIV: return 0xC000008Eu;
        case FPE_FLTOVF: return 0xC0000091u;
        case FPE_FLTUND: return 0xC0000093u;
        case FPE_FLTRES: return 0xC000008Fu;
        case FPE_FLTINV: return 0xC0000090u;
        case FPE_FLTSUB: return 0xC000008Cu;
        default: return 0xC0000090u;
      }
    default: return 0;
  }
}

long WriteFault(void* context) {
#if defined(__x86_64__)
  auto* uc = static_cast<ucontext_t*>(context);
  // Bit 1 of the x86 page-fault error code is set when the access was a write.
  return (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
#else
  (void)context;
  return 0;
#endif
}

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
// Indexed by signal number, not by position in kSignals, so a signal added there must have a
// number below 32.
struct sigaction g_previous[32];

void Handler(int sig, siginfo_t* si, void* context) {
  Guard* g = t_guard;
  const uintptr_t addr = reinterpret_cast<uintptr_t>(si->si_addr);
  // An address within 64 KB of the stack's low end counts as exhaustion: with stackLow 0x100000,
  // that is 0xF0000 to 0x10FFFF.
  bool overflow = sig == SIGSEGV && g && addr + 65536 >= g->stackLow && addr < g->stackLow + 65536;
  if (!g || overflow) {
    // Not ours, or the stack is exhausted: the signal goes on as it is.
    sigaction(sig, &g_previous[sig], nullptr);
    // SA_NODEFER leaves the signal unblocked here, so the restored action takes effect at once and
    // not after the return.
    raise(sig);
    return;
  }
  g->code = CodeOf(sig, si);
  g->info[0] = sig == SIGSEGV ? static_cast<uintptr_t>(WriteFault(context)) : 0;
  g->info[1] = addr;
  // The value 1 makes sigsetjmp in Protect return a second time, now on its fault path.
  siglongjmp(g->jump, 1);
}

// The alternate signal stack of one thread, given up before it is freed.
class AltStack {
 public:
  static constexpr size_t kSize = 64 * 1024;
  AltStack() = default;
  AltStack(const AltStack&) = delete;
  AltStack& operator=(const AltStack&) = delete;
  ~AltStack() {
    if (!m_stack) return;
    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
    delete[] m_stack;
  }
  void Install() {
    if (m_stack) return;
    m_stack = new char[kSize];
    stack_t ss;
    ss.ss_sp = m_stack;
    ss.ss_size = kSize;
    ss.ss_flags = 0;
    sigaltstack(&ss, nullptr);
  }

 private:
  char* m_stack = nullptr;
};

void InstallOnce() {
  // The static initializer runs once even when several threads arrive together; the alternate
  // stack below is still set up per thread.
  static bool installed = [] {
    // Handlers run on an alternate stack so that a stack overflow can be told apart.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = Handler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) sigaction(s, &sa, &g_previous[s]);
    return true;
  }();
  (void)installed;
  // Each thread that protects gets its stack then: a stack in every thread's
  // static storage would be cleared at every thread's (and program's) start.
  thread_local AltStack altstack;
  altstack.Install();
}

void StackBounds(uintptr_t& low, uintptr_t& high) {
  low = high = 0;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* addr = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
    low = reinterpret_cast<uintptr_t>(addr);
    high = low + size;
  }
  pthread_attr_destroy(&attr);
}

}  // namespace

void ZKEX_CException::Protect(const std::function<void()>& fn) {
  InstallOnce();
  Guard g;
  // Remembering the outer record lets protected calls nest: a fault goes to the innermost one.
  g.outer = t_guard;
  g.code = 0;
  g.info[0] = g.info[1] = 0;
  StackBounds(g.stackLow, g.stackHigh);
  // The 1 saves the signal mask too, so the jump out of the handler restores it.
  if (sigsetjmp(g.jump, 1) == 0) {
    t_guard = &g;
    try {
      fn();
    } catch (...) {
      // The record lives in this frame, so it must be unlinked before the exception leaves, or
      // t_guard would point to a dead frame.
      t_guard = g.outer;
      throw;
    }
    t_guard = g.outer;
    return;
  }
  t_guard = g.outer;
  Translator(g.code, g.info);
}
