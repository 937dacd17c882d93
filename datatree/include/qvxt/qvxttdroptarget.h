// The drop target of a data tree and the drag format "TAMBER DDT DRAG".
//
// A block of the format holds the tree context's text form and the id of the
// process that made it: "TDDT", the process id and the text's length (32-bit
// little-endian), then the text. Blocks of another process, or damaged ones,
// are refused.
#pragma once

#include "qvxt/qvxt_api.h"

#include "plat/ui/ctreectrl.h"
#include "plat/ui/oledragdrop.h"
#include "yuq/yuqtreecontext.h"

class QvxtDataTree;

class QVXT_API QvxttDropTarget : public COleDropTarget {
 public:
  QvxttDropTarget() = default;
  BOOL Register(CWnd* window);

  static UINT GetDdtClipFormat();
  static BOOL CvtContextToGlobal(const YuqTreeContext& ctx, HGLOBAL* out);
  static BOOL CvtGlobalToContext(HGLOBAL block, YuqTreeContext* ctx);

  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point) override;

  const YuqTreeContext& GetDraggedContext() const { return m_dragged; }
  const YuqTreeContext& GetTargetContext() const { return m_target; }

 private:
  BOOL ReadDragged(COleDataObject* data);
  BOOL Prepare(CWnd* window, COleDataObject* data, CPoint point);

  HGLOBAL m_lastGlobal = nullptr;
  YuqTreeContext m_dragged;
  YuqTreeContext m_target;
  HTREEITEM m_lastItem = nullptr;
  QvxtDataTree* m_tree = nullptr;
};
