// The call interface's functions: each forwards to the module
// plat_dbclient_tw (twcall.cpp), loaded by its bare name on the first call
// (twcalltable.h). A module that cannot be loaded makes every call fail
// with 1034, its reason in the error text.
#include "plat/qmr804.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "plat/module.h"
#include "twcalltable.h"

namespace {

using plat::tw::CallTable;

// Null until a load succeeds, then set for good. The release store and the acquire load make what
// the loading thread wrote visible to a thread that sees the pointer.
std::atomic<const CallTable*> g_calls{nullptr};
// Set only when Calls() fails, and not cleared by a later success, so it is meaningful just after
// a null result on the same thread. One copy per thread means it needs no lock.
thread_local std::string t_why;  // why this thread's last load failed

// The module's table; nullptr when it cannot be loaded (t_why says why).
// Once loaded the module stays: sessions and handles live in it.
const CallTable* Calls() {
  // Once the table is there, each call costs one atomic load and takes no lock.
  if (const CallTable* t = g_calls.load(std::memory_order_acquire)) return t;
  static std::mutex mu;
  std::lock_guard lock(mu);
  // Another thread may have finished the load while this one waited for the lock; without this
  // second look the module would be loaded twice. The mutex already gives the ordering, so relaxed
  // is enough.
  if (const CallTable* t = g_calls.load(std::memory_order_relaxed)) return t;
  HMODULE module = plat::LoadModule(plat::tw::kCallModule);
  FARPROC entry = module ? plat::ModuleSymbol(module, plat::tw::kCallTableEntry) : nullptr;
  const CallTable* t = entry ? reinterpret_cast<plat::tw::CallTableFn>(entry)() : nullptr;
  if (!t) {
    // The reason is taken before the module is released, so the release cannot change it. Nothing
    // about the failure is stored in g_calls, so the next call tries the load again.
    t_why = entry ? "module \"" + std::string(plat::tw::kCallModule) + "\" gave no calls" : plat::ModuleError();
    if (module) plat::ReleaseModule(module);
    return nullptr;
  }
  // Published last, when the table is known not to be null; from here on other threads use it
  // without the lock.
  g_calls.store(t, std::memory_order_release);
  return t;
}

// Gives "QMR-01034: the database client is not available (reason)". It reads t_why, so it must
// follow a failed Calls() on the same thread.
std::string Unavailable() {
  char head[16];
  std::snprintf(head, sizeof head, "QMR-%05d: ", int{TW_NOT_AVAILABLE});
  return head + std::string("the database client is not available (") + t_why + ")";
}

// Puts the code into the caller's area as well as returning it, so a caller that checks either one
// sees the failure. A null area is accepted.
int Down(tw_lda* lda) {
  if (lda) lda->rc = TW_NOT_AVAILABLE;
  return TW_NOT_AVAILABLE;
}
int Down(tw_cda* cda) {
  if (cda) cda->rc = TW_NOT_AVAILABLE;
  return TW_NOT_AVAILABLE;
}

}  // namespace

// ---- the older cursor interface ----

int twpinit(int mode) {
  // There is no area to write a code into here, so the return value alone carries it.
  const CallTable* t = Calls();
  return t ? t->twpinit(mode) : TW_NOT_AVAILABLE;
}

int twlog(tw_lda* lda, unsigned char* hda, const char* uid, int uidl, const char* pswd, int pswdl, const char* conn,
          int connl, int mode) {
  if (const CallTable* t = Calls()) return t->twlog(lda, hda, uid, uidl, pswd, pswdl, conn, connl, mode);
  // The module has not filled the area, so it is cleared to keep old contents from passing for a
  // logon. This must come before Down, which would otherwise have its rc wiped.
  if (lda) std::memset(lda, 0, sizeof *lda);
  return Down(lda);
}

int twlogof(tw_lda* lda) {
  const CallTable* t = Calls();
  return t ? t->twlogof(lda) : Down(lda);
}
int twcon(tw_lda* lda) {
  const CallTable* t = Calls();
  return t ? t->twcon(lda) : Down(lda);
}
int twrol(tw_lda* lda) {
  const CallTable* t = Calls();
  return t ? t->twrol(lda) : Down(lda);
}
int twbreak(tw_lda* lda) {
  const CallTable* t = Calls();
  return t ? t->twbreak(lda) : Down(lda);
}

int twopen(tw_cda* cda, tw_lda* lda, const char* dbn, int dbnl, int arsize, const char* uid, int uidl) {
  // The failure is recorded in the cursor being opened; the logon area is left alone.
  const CallTable* t = Calls();
  return t ? t->twopen(cda, lda, dbn, dbnl, arsize, uid, uidl) : Down(cda);
}
int twparse(tw_cda* cda, const char* sql, int sqll, int defflg, int lngflg) {
  const CallTable* t = Calls();
  return t ? t->twparse(cda, sql, sqll, defflg, lngflg) : Down(cda);
}
int twbndrv(tw_cda* cda, const char* sqlvar, int sqlvl, const void* progv, int progvl, int ftype, int scale,
            const short* indp, const char* fmt, int fmtl, int fmtt) {
  const CallTable* t = Calls();
  return t ? t->twbndrv(cda, sqlvar, sqlvl, progv, progvl, ftype, scale, indp, fmt, fmtl, fmtt) : Down(cda);
}
int twbndrn(tw_cda* cda, int sqlvn, const void* progv, int progvl, int ftype, int scale, const short* indp,
            const char* fmt, int fmtl, int fmtt) {
  const CallTable* t = Calls();
  return t ? t->twbndrn(cda, sqlvn, progv, progvl, ftype, scale, indp, fmt, fmtl, fmtt) : Down(cda);
}
int twdescr(tw_cda* cda, int pos, int* dbsize, short* dbtype, char* cbuf, int* cbufl, int* dsize, short* prec,
            short* scale, short* nullok) {
  const CallTable* t = Calls();
  return t ? t->twdescr(cda, pos, dbsize, dbtype, cbuf, cbufl, dsize, prec, scale, nullok) : Down(cda);
}
int twdefin(tw_cda* cda, int pos, void* buf, int bufl, int ftype, int scale, short* indp, const char* fmt, int fmtl,
            int fmtt, uint16_t* rlen, uint16_t* rcode) {
  const CallTable* t = Calls();
  return t ? t->twdefin(cda, pos, buf, bufl, ftype, scale, indp, fmt, fmtl, fmtt, rlen, rcode) : Down(cda);
}
int twexec(tw_cda* cda) {
  const CallTable* t = Calls();
  return t ? t->twexec(cda) : Down(cda);
}
int twexfet(tw_cda* cda, int nrows, int cancel, int exact) {
  const CallTable* t = Calls();
  return t ? t->twexfet(cda, nrows, cancel, exact) : Down(cda);
}
int twfen(tw_cda* cda, int nrows) {
  const CallTable* t = Calls();
  return t ? t->twfen(cda, nrows) : Down(cda);
}
int twflng(tw_cda* cda, int pos, void* buf, int bufl, int dtype, unsigned* retl, int offset) {
  const CallTable* t = Calls();
  return t ? t->twflng(cda, pos, buf, bufl, dtype, retl, offset) : Down(cda);
}
int twclose(tw_cda* cda) {
  const CallTable* t = Calls();
  return t ? t->twclose(cda) : Down(cda);
}

int twerhms(tw_lda* lda, int rcode, char* buf, int bufsiz) {
  // The module's own text wins when it is loaded. Otherwise lda and rcode are ignored and the text
  // is the reason for the failed load.
  if (const CallTable* t = Calls()) return t->twerhms(lda, rcode, buf, bufsiz);
  // A negative size must stop here, since the cast to size_t below would turn it into a huge one.
  if (!buf || bufsiz <= 0) return 0;
  std::snprintf(buf, static_cast<size_t>(bufsiz), "%s", Unavailable().c_str());
  // snprintf cuts the text to the buffer and ends it with a NUL; strlen then gives the length
  // really written, not the length of the full text.
  return static_cast<int>(std::strlen(buf));
}

// ---- the newer handle interface ----
// Without the module no handle exists; the error of a null handle is then
// the reason.

int TCXInitialize(unsigned mode, void* ctx, void* (*malocfp)(void*, std::size_t),
                  void* (*ralocfp)(void*, void*, std::size_t), void (*mfreefp)(void*, void*)) {
  const CallTable* t = Calls();
  return t ? t->TCXInitialize(mode, ctx, malocfp, ralocfp, mfreefp) : TCX_ERROR;
}
int TCXEnvInit(TCXHandle** envp, unsigned mode, std::size_t xtramem, void** usrmempp) {
  if (const CallTable* t = Calls()) return t->TCXEnvInit(envp, mode, xtramem, usrmempp);
  // Leaves the caller with a null handle instead of an unset one. Passed to TCXErrorGet, that null
  // handle yields the reason.
  if (envp) *envp = nullptr;
  return TCX_ERROR;
}
int TCXHandleAlloc(TCXHandle* parent, TCXHandle** hndlpp, unsigned type, std::size_t xtramem, void** usrmempp) {
  if (const CallTable* t = Calls()) return t->TCXHandleAlloc(parent, hndlpp, type, xtramem, usrmempp);
  // Nulled for the same reason as in TCXEnvInit, though the status here is the one for a bad
  // handle, as the parent cannot be a real one.
  if (hndlpp) *hndlpp = nullptr;
  return TCX_INVALID_HANDLE;
}
int TCXHandleFree(TCXHandle* hndlp, unsigned type) {
  const CallTable* t = Calls();
  return t ? t->TCXHandleFree(hndlp, type) : TCX_INVALID_HANDLE;
}
int TCXServerAttach(TCXHandle* srvhp, TCXHandle* errhp, const char* dblink, int dblink_len, unsigned mode) {
  const CallTable* t = Calls();
  return t ? t->TCXServerAttach(srvhp, errhp, dblink, dblink_len, mode) : TCX_ERROR;
}
int TCXServerDetach(TCXHandle* srvhp, TCXHandle* errhp, unsigned mode) {
  const CallTable* t = Calls();
  return t ? t->TCXServerDetach(srvhp, errhp, mode) : TCX_ERROR;
}
int TCXAttrSet(TCXHandle* trgthndlp, unsigned trghndltyp, const void* attributep, unsigned size, unsigned attrtype,
               TCXHandle* errhp) {
  const CallTable* t = Calls();
  return t ? t->TCXAttrSet(trgthndlp, trghndltyp, attributep, size, attrtype, errhp) : TCX_ERROR;
}
int TCXSessionBegin(TCXHandle* svchp, TCXHandle* errhp, TCXHandle* usrhp, unsigned credt, unsigned mode) {
  const CallTable* t = Calls();
  return t ? t->TCXSessionBegin(svchp, errhp, usrhp, credt, mode) : TCX_ERROR;
}
int TCXSessionEnd(TCXHandle* svchp, TCXHandle* errhp, TCXHandle* usrhp, unsigned mode) {
  const CallTable* t = Calls();
  return t ? t->TCXSessionEnd(svchp, errhp, usrhp, mode) : TCX_ERROR;
}
int TCXSvcCtxToLda(TCXHandle* svchp, TCXHandle* errhp, tw_lda* ldap) {
  if (const CallTable* t = Calls()) return t->TCXSvcCtxToLda(svchp, errhp, ldap);
  // Two conventions meet here: the logon area gets the numeric code in its rc, while the return
  // value must be a status of the handle interface, so Down's own result is dropped.
  Down(ldap);
  return TCX_ERROR;
}
int TCXTransCommit(TCXHandle* svchp, TCXHandle* errhp, unsigned flags) {
  const CallTable* t = Calls();
  return t ? t->TCXTransCommit(svchp, errhp, flags) : TCX_ERROR;
}
int TCXTransRollback(TCXHandle* svchp, TCXHandle* errhp, unsigned flags) {
  const CallTable* t = Calls();
  return t ? t->TCXTransRollback(svchp, errhp, flags) : TCX_ERROR;
}
int TCXErrorGet(TCXHandle* hndlp, unsigned recordno, char* sqlstate, int* errcodep, char* bufp, unsigned bufsiz,
                unsigned type) {
  if (const CallTable* t = Calls()) return t->TCXErrorGet(hndlp, recordno, sqlstate, errcodep, bufp, bufsiz, type);
  // No handle can have been given out without the module, so a non-null one is refused. Only the
  // null handle goes on to the stored reason.
  if (hndlp) return TCX_INVALID_HANDLE;
  // Needs room for six bytes, the five characters and the NUL.
  if (sqlstate) std::strcpy(sqlstate, "00000");
  if (errcodep) *errcodep = TW_NOT_AVAILABLE;
  // Calls() has just failed on this thread in this very function, so the reason is fresh. A text
  // longer than bufsiz is cut and still ends with a NUL.
  if (bufp && bufsiz) std::snprintf(bufp, bufsiz, "%s", Unavailable().c_str());
  return TCX_SUCCESS;
}
