// Global memory blocks and the clipboard of this process.
//
// A block is moveable memory reached through a handle: GlobalLock gives its
// address, GlobalUnlock ends the use. The clipboard keeps one block per
// registered format; SetClipboardData hands the block to the clipboard, which
// frees it when the clipboard is emptied.
#pragma once

#include "plat/api.h"

#include <cstddef>
#include <functional>

#include "plat/ui/types.h"

typedef struct HGLOBAL__* HGLOBAL;
class CWnd;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

#ifndef CF_TEXT
#define CF_TEXT 1
#endif
#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001u
#endif

// Null when the size is 0 or the memory cannot be had.
PLAT_API HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
PLAT_API void* GlobalLock(HGLOBAL block);
PLAT_API BOOL GlobalUnlock(HGLOBAL block);
// Null on success, the handle when it was not a live block.
PLAT_API HGLOBAL GlobalFree(HGLOBAL block);
// 0 for a handle that is not a live block.
PLAT_API size_t GlobalSize(HGLOBAL block);

// The number of a format name (same name, same number; from 0xC000), 0 for an empty name.
PLAT_API UINT RegisterClipboardFormat(LPCTSTR name);
PLAT_API BOOL OpenClipboard(CWnd* owner);
PLAT_API BOOL CloseClipboard();
PLAT_API BOOL EmptyClipboard();
// The clipboard must be open; it takes the block (null on failure, the caller keeps it).
PLAT_API HGLOBAL SetClipboardData(UINT format, HGLOBAL block);
// The clipboard's block (still the clipboard's), null when none or the clipboard is not open.
PLAT_API HGLOBAL GetClipboardData(UINT format);
// CF_TEXT is also there while the window system's clipboard holds text.
PLAT_API BOOL IsClipboardFormatAvailable(UINT format);

namespace plat::ui {
// Whether the window system's clipboard holds text (the window layer installs it).
PLAT_API void SetSystemClipboardHasText(std::function<bool()> fn);
// Live blocks (tests count leaks).
PLAT_API size_t LiveGlobalBlocks();
}  // namespace plat::ui
