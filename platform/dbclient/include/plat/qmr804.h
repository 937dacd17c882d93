// The database client's call interface: a newer handle-based logon
// (TCX... calls) and the older cursor interface (tw... calls) on which every
// statement runs. Services come from the server's service directory; the
// backend behind a service is SQLite or PostgreSQL.
//
// Areas: a login data area (64 bytes) and a cursor data area (64 bytes),
// each with the return code of its last call. A call answers 0 on success,
// else the return code it also leaves in the area.
#pragma once

#include "plat/api.h"

#include <cstddef>
#include <cstdint>

// Login and cursor data areas. The first fields are read by callers; the
// rest belongs to the client.
struct PLAT_API tw_lda {
  uint16_t rc;    // server error code of the last call
  uint16_t fc;    // function code of the last call
  uint32_t rpc;   // rows processed by the last call
  void* session;  // the logged-on session
  unsigned char filler[48];
};
struct PLAT_API tw_cda {
  uint16_t rc;   // return code of the last call on the cursor
  uint16_t fc;
  uint32_t rpc;  // rows processed (fetched, or changed by a statement)
  void* cursor;
  tw_lda* lda;
  unsigned char filler[40];
};
static_assert(sizeof(tw_lda) == 64 && sizeof(tw_cda) == 64);

// External types.
enum : int {
  TW_DECIMAL = 2,   // decimal number as zero-terminated text; every digit is kept
  TW_INTEGER = 3,   // signed integer of the buffer's size (4 or 8 bytes)
  TW_FLOAT = 4,     // 8-byte double
  TW_STRING = 5,    // zero-terminated text
  TW_LONG = 8,      // long text
  TW_ROWID = 11,    // 16-byte row identifier
  TW_DATE = 12,     // date as zero-terminated text "MM/DD/YYYY HH24:MI:SS"
  TW_RAW = 23,      // raw bytes
  TW_LONGRAW = 24,  // long raw bytes
};

// Server type codes that twdescr reports.
enum : short {
  TW_T_VARCHAR = 1,
  TW_T_NUMBER = 2,
  TW_T_LONG = 8,
  TW_T_ROWID = 11,
  TW_T_DATE = 12,
  TW_T_RAW = 23,
  TW_T_LONGRAW = 24,
};

// Return codes.
enum : int {
  TW_OK = 0,
  TW_NO_DATA = 1403,
  TW_NULL = 1405,
  TW_TRUNCATED = 1406,
  TW_END_OF_SELECT = 1007,
  TW_CANCELLED = 1013,
  TW_BAD_LOGON = 1017,
  TW_NOT_AVAILABLE = 1034,
  TW_NOT_CONNECTED = 3114,
  TW_LOST = 3113,
  TW_UNKNOWN_SERVICE = 12154,
};

// ---- the older cursor interface ----

// Initialises the library once per process (mode 1: thread-safe).
PLAT_API int twpinit(int mode);
// Logs on. uid may hold the whole "user/password@service" (uidl -1, pswd and
// conn null); else user, password and service come separately. hda: 256
// bytes of the caller's. The password is kept only for the logon itself.
PLAT_API int twlog(tw_lda* lda, unsigned char* hda, const char* uid, int uidl, const char* pswd, int pswdl,
          const char* conn, int connl, int mode);
PLAT_API int twlogof(tw_lda* lda);
PLAT_API int twcon(tw_lda* lda);   // commits the session's work
PLAT_API int twrol(tw_lda* lda);   // rolls it back
// Interrupts the call running on the session, from any thread; the call then
// fails with 1013. Nothing when no call runs.
PLAT_API int twbreak(tw_lda* lda);

PLAT_API int twopen(tw_cda* cda, tw_lda* lda, const char* dbn, int dbnl, int arsize, const char* uid, int uidl);
PLAT_API int twparse(tw_cda* cda, const char* sql, int sqll, int defflg, int lngflg);
// Binds by placeholder name (":name" as written, sqlvl -1 for zero-terminated).
PLAT_API int twbndrv(tw_cda* cda, const char* sqlvar, int sqlvl, const void* progv, int progvl, int ftype, int scale,
            const short* indp, const char* fmt, int fmtl, int fmtt);
// Binds ":n".
PLAT_API int twbndrn(tw_cda* cda, int sqlvn, const void* progv, int progvl, int ftype, int scale, const short* indp,
            const char* fmt, int fmtl, int fmtt);
// Describes select-list column pos (from 1); 1007 past the last column.
// cbufl: in, the room for the name; out, its length (the name is not
// zero-terminated when it fills the room).
PLAT_API int twdescr(tw_cda* cda, int pos, int* dbsize, short* dbtype, char* cbuf, int* cbufl, int* dsize, short* prec,
            short* scale, short* nullok);
// Defines column pos into an array of elements of bufl bytes; indp, rlen and
// rcode are arrays of as many rows as a fetch asks for.
PLAT_API int twdefin(tw_cda* cda, int pos, void* buf, int bufl, int ftype, int scale, short* indp, const char* fmt,
            int fmtl, int fmtt, uint16_t* rlen, uint16_t* rcode);
PLAT_API int twexec(tw_cda* cda);
// Executes the query and fetches up to nrows rows; 1403 when the rows ran
// out (rpc says how many came in all).
PLAT_API int twexfet(tw_cda* cda, int nrows, int cancel, int exact);
PLAT_API int twfen(tw_cda* cda, int nrows);
// Reads the current row's column pos from offset into buf; *retl the bytes given.
PLAT_API int twflng(tw_cda* cda, int pos, void* buf, int bufl, int dtype, unsigned* retl, int offset);
PLAT_API int twclose(tw_cda* cda);
// The text of a code (the session's last error text when it has that code).
PLAT_API int twerhms(tw_lda* lda, int rcode, char* buf, int bufsiz);

// ---- the newer handle interface ----

enum : int { TCX_SUCCESS = 0, TCX_ERROR = -1, TCX_INVALID_HANDLE = -2 };
enum : unsigned { TCX_HTYPE_ENV = 1, TCX_HTYPE_ERROR = 2, TCX_HTYPE_SVCCTX = 3, TCX_HTYPE_SERVER = 8, TCX_HTYPE_SESSION = 9 };
enum : unsigned { TCX_ATTR_SERVER = 6, TCX_ATTR_SESSION = 7, TCX_ATTR_USERNAME = 22, TCX_ATTR_PASSWORD = 23 };
enum : unsigned { TCX_CRED_RDBMS = 1, TCX_CRED_EXT = 2 };

struct TCXHandle;  // every handle kind

PLAT_API int TCXInitialize(unsigned mode, void* ctx, void* (*malocfp)(void*, std::size_t), void* (*ralocfp)(void*, void*, std::size_t),
                  void (*mfreefp)(void*, void*));
PLAT_API int TCXEnvInit(TCXHandle** envp, unsigned mode, std::size_t xtramem, void** usrmempp);
PLAT_API int TCXHandleAlloc(TCXHandle* parent, TCXHandle** hndlpp, unsigned type, std::size_t xtramem, void** usrmempp);
PLAT_API int TCXHandleFree(TCXHandle* hndlp, unsigned type);
PLAT_API int TCXServerAttach(TCXHandle* srvhp, TCXHandle* errhp, const char* dblink, int dblink_len, unsigned mode);
PLAT_API int TCXServerDetach(TCXHandle* srvhp, TCXHandle* errhp, unsigned mode);
PLAT_API int TCXAttrSet(TCXHandle* trgthndlp, unsigned trghndltyp, const void* attributep, unsigned size, unsigned attrtype,
               TCXHandle* errhp);
PLAT_API int TCXSessionBegin(TCXHandle* svchp, TCXHandle* errhp, TCXHandle* usrhp, unsigned credt, unsigned mode);
PLAT_API int TCXSessionEnd(TCXHandle* svchp, TCXHandle* errhp, TCXHandle* usrhp, unsigned mode);
PLAT_API int TCXSvcCtxToLda(TCXHandle* svchp, TCXHandle* errhp, tw_lda* ldap);
PLAT_API int TCXTransCommit(TCXHandle* svchp, TCXHandle* errhp, unsigned flags);
PLAT_API int TCXTransRollback(TCXHandle* svchp, TCXHandle* errhp, unsigned flags);
PLAT_API int TCXErrorGet(TCXHandle* hndlp, unsigned recordno, char* sqlstate, int* errcodep, char* bufp, unsigned bufsiz,
                unsigned type);
