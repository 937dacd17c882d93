// Dialogs that run modal or modeless; an open modeless one can be found by
// its class, so that a program keeps one of each.
#pragma once

#include "plat/api.h"

#include <typeinfo>

#include "plat/ui/cdialog.h"

class PLAT_API QvxcModableDialog : public CDialog {
 public:
  QvxcModableDialog();
  explicit QvxcModableDialog(UINT templateId, CWnd* parent = nullptr);
  ~QvxcModableDialog() override;
  // Creates it modeless and records it as open until its window goes.
  BOOL CreateModeless(UINT templateId, CWnd* parent = nullptr);
  BOOL DestroyWindow() override;
  void OnCancel() override;
  void OnOK() override;
  // The open modeless dialog of that class, or null.
  static QvxcModableDialog* Find(const std::type_info& cls);
  template <class T>
  static T* Find() {
    return static_cast<T*>(Find(typeid(T)));
  }
};
