// The drop target of a data tree and the drag format.
#include "qvxt/qvxttdroptarget.h"

#include <unistd.h>

#include <cstring>

#include "plat/admin/qmrtrace.h"
#include "qvxt/qvxtdatatree.h"
#include "qvxt/qvxtnode.h"
#include "qvxt/qvxtproxy.h"

namespace {
constexpr char kMagic[4] = {'T', 'D', 'D', 'T'};
constexpr size_t kHead = 12;
const UINT g_format = RegisterClipboardFormat("TAMBER DDT DRAG");

void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t GetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

UINT QvxttDropTarget::GetDdtClipFormat() { return g_format; }

BOOL QvxttDropTarget::CvtContextToGlobal(const YuqTreeContext& ctx, HGLOBAL* out) {
  std::string text = ctx.GetContextString().str();
  HGLOBAL h = GlobalAlloc(GHND, kHead + text.size());
  if (!h) return FALSE;
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return FALSE;
  }
  std::memcpy(p, kMagic, 4);
  PutU32(p + 4, uint32_t(getpid()));
  PutU32(p + 8, uint32_t(text.size()));
  std::memcpy(p + kHead, text.data(), text.size());
  GlobalUnlock(h);
  *out = h;
  return TRUE;
}

BOOL QvxttDropTarget::CvtGlobalToContext(HGLOBAL block, YuqTreeContext* ctx) {
  if (!block || !ctx) return FALSE;
  size_t size = GlobalSize(block);
  auto* p = static_cast<const unsigned char*>(GlobalLock(block));
  if (!p) return FALSE;
  BOOL ok = FALSE;
  if (size < kHead || std::memcmp(p, kMagic, 4) != 0) {
    QmrTrace("WARNING: Drag data is not a tree context; refused.\n");
  } else if (GetU32(p + 4) != uint32_t(getpid())) {
    QmrTrace("WARNING: Drag data of another process; refused.\n");
  } else if (GetU32(p + 8) > size - kHead) {
    QmrTrace("WARNING: Drag data is damaged; refused.\n");
  } else {
    ctx->InitFromString(CString(std::string(reinterpret_cast<const char*>(p + kHead), GetU32(p + 8))));
    ok = TRUE;
  }
  GlobalUnlock(block);
  return ok;
}

BOOL QvxttDropTarget::Register(CWnd* window) {
  m_tree = dynamic_cast<QvxtDataTree*>(window);
  return COleDropTarget::Register(window);
}

BOOL QvxttDropTarget::ReadDragged(COleDataObject* data) {
  HGLOBAL h = data ? data->GetGlobalData(g_format) : nullptr;
  if (!h) {
    m_dragged.Empty();
    m_lastGlobal = nullptr;
    return FALSE;
  }
  if (h != m_lastGlobal) {
    YuqTreeContext ctx;
    if (CvtGlobalToContext(h, &ctx)) {
      m_dragged = ctx;
      m_lastGlobal = h;
    } else {
      m_dragged.Empty();
      m_lastGlobal = nullptr;
    }
  }
  return m_lastGlobal != nullptr;
}

BOOL QvxttDropTarget::Prepare(CWnd* window, COleDataObject* data, CPoint point) {
  if (!window || !window->IsWindowEnabled() || !m_tree) return FALSE;
  if (!ReadDragged(data)) return FALSE;
  return m_tree->GetTreeContext(point, &m_lastItem, &m_target);
}

DROPEFFECT QvxttDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  if (!Prepare(window, data, point)) return DROPEFFECT_NONE;
  QvxtNode* node = m_tree->GetNode(m_lastItem);
  if (!node) return DROPEFFECT_NONE;
  DWORD effect = DROPEFFECT_NONE;
  if (!node->GetProxy()->DoDragOver(m_dragged, m_target, keyState, point, &effect)) return DROPEFFECT_NONE;
  return effect;
}

BOOL QvxttDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) {
  if (!Prepare(window, data, point)) return FALSE;
  QvxtNode* node = m_tree->GetNode(m_lastItem);
  if (!node) return FALSE;
  return node->GetProxy()->DoDrop(m_dragged, m_target, effect);
}

DROPEFFECT QvxttDropTarget::OnDragScroll(CWnd* window, DWORD, CPoint point) {
  if (!m_tree || !window) return DROPEFFECT_NONE;
  RECT r{};
  window->GetClientRect(&r);
  if (point.y > r.bottom - 15 && point.y < r.bottom) {
    m_tree->ScrollLines(1);
    return DROPEFFECT_SCROLL;
  }
  return DROPEFFECT_NONE;
}
