// A page of a managed object's sheet or wizard.
#pragma once

#include "plat/api.h"

#include "plat/admin/qvoresult.h"
#include "plat/ui/cpropertypage.h"

class QvoPropertySheet;
class QvoSessObject;

class PLAT_API QvoPropertyPage : public CPropertyPage {
 public:
  explicit QvoPropertyPage(UINT templateId);
  ~QvoPropertyPage() override;

  // The framework's page operations; overrides call these first.
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  // Fills the page's controls once they exist (the base: nothing).
  virtual void InitializeDialog();
  virtual void OnHelp();
  // Writes the page's values into the object, just before a commit.
  virtual QvoResult UpdateObject();
  virtual BOOL Initialized();
  virtual void SetObject(QvoSessObject* object);
  virtual void Resize();
  virtual void CommitFailed(const QvoResult& result);
  virtual void CommitSucceeded();
  // Another part of the program changed the object (hint as given there).
  virtual void OnUpdate(LPARAM hint, CObject* object);

  QvoPropertySheet* GetPS() const;
  QvoSessObject* GetQvoObject() const { return object_; }
  // Shows a heading text in a static control, in bold.
  void DrawHeading(CDC* dc, CWnd* heading, LPCTSTR text);
  // Shows a picture in a static control.
  void DrawPicture(CDC* dc, CWnd* frame, HBITMAP bitmap);

 private:
  QvoSessObject* object_ = nullptr;
  BOOL initialized_ = FALSE;
};
