// The body and advanced pages of a method's sheet. The body page edits the
// body of the whole object type (template 19536) in a source editor in which
// Tab inserts a tab; the advanced page (template 19540) sets the method's
// four reference restrictions. Neither keeps values of its own.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/ui/crichedit.h"
#include "qvos/qvos_api.h"

class QvosObjectTypeMeth;
class QvosOMBodyPage;

#define IDD_OM_BODY 19536
#define IDC_OM_BODYHEADING 19538
#define IDC_OM_BODYFRAME 19539
#define IDC_OM_BODY 19572
#define IDD_OM_ADVANCED 19540
#define IDC_OM_RESTRICT 19541
#define IDC_OM_WNDS 19542
#define IDC_OM_WNPS 19543
#define IDC_OM_RNDS 19544
#define IDC_OM_RNPS 19545

// The body editor: Tab inserts a tab, and every character tells the page.
class QVOS_API QvosOMSourceEdit : public CRichEditCtrl {
 public:
  QvosOMSourceEdit();
  ~QvosOMSourceEdit() override;
  void SetOwnerPage(QvosOMBodyPage* page) { page_ = page; }
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  // Tab reaches the editor, and moving the focus into it selects no text.
  UINT OnGetDlgCode() override;
  long OnImeEndComposition() override;

 private:
  QvosOMBodyPage* page_ = nullptr;
};

class QVOS_API QvosOMBodyPage : public QvoPropertyPage {
 public:
  explicit QvosOMBodyPage(QvosObjectTypeMeth* meth);
  ~QvosOMBodyPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Stores the editor's text, without carriage returns, as the type's body.
  void OnBodyChanged();
  QvosOMSourceEdit& GetSourceEdit() { return source_; }

 private:
  QvosObjectTypeMeth* meth_;
  QvosOMSourceEdit source_;
};

class QVOS_API QvosOMAdvancedPage : public QvoPropertyPage {
 public:
  explicit QvosOMAdvancedPage(QvosObjectTypeMeth* meth);
  ~QvosOMAdvancedPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  QvosObjectTypeMeth* meth_;
};
