// The national-language runtime of the database client, bound by ordinal.
//
// The runtime knows one language, symbol "US"; texts are UTF-8 and pass
// through unchanged. Entries are reached with Ordinal(n) and cast to the
// entry's type below. Tests can read the journal of ordinals called and make
// ordinals fail, from the program or, for the opening at load time, through
// the environment: TAMBER_LXRT_FAIL="ordinal:code[,ordinal:code...]".
#pragma once

#include "plat/api.h"

#include <cstddef>
#include <vector>

#include "plat/module.h"

// Sizes of the records the caller owns.
inline constexpr std::size_t LX_GLOBAL_CONTEXT_SIZE = 296;
inline constexpr std::size_t LX_LANGUAGE_ID_SIZE = 288;

// A character iterator over a text (ordinals 231 and 224).
struct PLAT_API lx_iterator {
  const unsigned char* text = nullptr;  // start of the text
  std::size_t length = 0;               // bytes of the text (up to the NUL or the limit)
  std::size_t position = 0;             // byte offset of the current character
  std::size_t char_length = 0;          // bytes of the current character, 0 at the end
};

extern "C" {
// 190: (0, 0) -> loader handle; null on failure.
typedef void* (*lx_ldini_fn)(void*, void*);
// 201: (loader, 1, out error code) -> data-loading handle; null on failure.
typedef void* (*lx_linit_fn)(void* loader, int mode, long* error);
// 175: (zeroed global context, data-loading handle, 0, 0); the context's first word is 0 on success.
typedef void (*lx_init_fn)(void* context, void* data, void*, void*);
// 117: (language-id record, context) -> language id; null on failure.
typedef void* (*lx_currlangid_fn)(void* record, void* context);
// 130: (language id, item, buffer, at most n characters, context): a NUL follows the text.
typedef std::size_t (*lx_langinfo_fn)(void* language, int item, char* buffer, std::size_t n, void* context);
// 127: (language id, buffer, at most n characters, context): a NUL follows the text.
typedef std::size_t (*lx_langname_fn)(void* language, char* buffer, std::size_t n, void* context);
// 293: (buffer, size with the NUL, language id, context).
typedef std::size_t (*lx_version_fn)(char* buffer, std::size_t size, void* language, void* context);
// 203: (context); 188: (loader).
typedef void (*lx_close_fn)(void* context);
typedef void (*lx_end_fn)(void* loader);
// 231: (text, limit in bytes, iterator, language id, context, 1) starts at the first character.
typedef void (*lx_iter_start_fn)(const char* text, std::size_t limit, lx_iterator* it, void* language, void* context,
                                 int flag);
// 224: (iterator, context) moves to the next character.
typedef void (*lx_iter_next_fn)(lx_iterator* it, void* context);
}

namespace plat::lx {

// The entry of an ordinal; nullptr for an ordinal the runtime does not have.
PLAT_API FARPROC Ordinal(int ordinal);

// Whether the character set of an open global context is single-byte
// (the character-class table's answer). UTF-8 is not.
PLAT_API bool IsSingleByte(const void* context);

// Test controls: the ordinals called since the last ClearJournal, in order;
// FailOrdinal makes the next calls of one ordinal fail with the code (0 stops it).
PLAT_API std::vector<int> Journal();
PLAT_API void ClearJournal();
PLAT_API void FailOrdinal(int ordinal, long code);

}  // namespace plat::lx
