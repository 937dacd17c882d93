/*
 * Loads a picture from a file and draws it by handing it to the label behind the device context.
 * The label keeps the picture and a note of what was drawn, which lets repeated calls end early.
 */
#include "plat/admin/qvxcdib.h"

#include <QLabel>
#include <QPixmap>
#include <QVariant>

QvxcDib::QvxcDib() = default;
QvxcDib::~QvxcDib() = default;

BOOL QvxcDib::CreateDib(LPCTSTR path) { return bitmap_.LoadFromFile(path); }

BOOL QvxcDib::IsValid() const { return bitmap_.IsLoaded(); }

CSize QvxcDib::GetSize() const { return bitmap_.GetSize(); }

BOOL QvxcDib::DrawBitmap(CDC* dc, const CRect* rect, const CRect* source) {
  CWnd* target = dc ? dc->GetWindow() : nullptr;
  // Drawing works only when the context's window is a QLabel; with any other target the method
  // returns FALSE.
  auto* label = target ? qobject_cast<QLabel*>(static_cast<QWidget*>(target->m_hWnd)) : nullptr;
  if (!IsValid() || !label) return FALSE;
  // A copy of the pixmap, so cropping and scaling below leave the loaded picture intact.
  QPixmap pix = *reinterpret_cast<QPixmap*>(static_cast<HBITMAP>(bitmap_));
  // The same picture drawn again at the same place changes nothing (a paint
  // handler draws on every paint).
  const QString drawn = QString("%1 %2,%3,%4,%5 %6x%7")
                            .arg(pix.cacheKey())
                            .arg(source ? source->left : 0)
                            .arg(source ? source->top : 0)
                            .arg(source ? source->Width() : 0)
                            .arg(source ? source->Height() : 0)
                            .arg(rect ? rect->Width() : 0)
                            .arg(rect ? rect->Height() : 0);
  // Setting a pixmap makes the label repaint, so without this return a paint handler that draws
  // here would keep triggering itself.
  if (label->property("plat_dib").toString() == drawn && !label->pixmap().isNull()) return TRUE;
  // Cropping comes before scaling because the source rectangle is measured in pixels of the
  // original picture.
  if (source) pix = pix.copy(source->left, source->top, source->Width(), source->Height());
  if (rect && rect->Width() > 0 && rect->Height() > 0)
    pix = pix.scaled(rect->Width(), rect->Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  label->setPixmap(pix);
  label->setProperty("plat_dib", drawn);
  return TRUE;
}
