// A modeless dialog of the framework, made for a view.
#pragma once

#include "plat/api.h"

#include "plat/admin/qvxcmodabledialog.h"

class CView;

class PLAT_API QvxaDialog : public QvxcModableDialog {
 public:
  explicit QvxaDialog(UINT templateId) : QvxcModableDialog(templateId) {}
  // Makes the dialog modeless from its template, for the view.
  BOOL Create(CView* view, CWnd* parent);
  CView* GetView() const { return view_; }

 private:
  CView* view_ = nullptr;
};
