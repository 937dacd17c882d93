// What the pages of the release-8 actions and wizards share: the object they
// write into, whether they run in a wizard (the object's property-sheet flag
// is 0), the sheet's wizard buttons, the heading drawn in a wizard, Back
// through the object's visited pages and Finish through the object's commit.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "qvrobject.h"

// The wizard buttons of the sheet.
#define QVR_IDC_BACK 12323
#define QVR_IDC_NEXT 12324
#define QVR_IDC_FINISH 12325
// The picture area of every wizard page.
#define QVR_IDC_HEADING_PICTURE 7383

class QvrR8Page : public QvoPropertyPage {
 public:
  // headingMessage of "QVR" is drawn into headingItem in a wizard.
  QvrR8Page(QvrObject* object, UINT templateId, UINT headingMessage, int headingItem);
  ~QvrR8Page() override;

  void SetObject(QvoSessObject* object) override;
  BOOL OnInitDialog() override;
  // The base's, then the heading drawn again in a wizard.
  BOOL OnSetActive() override;

 protected:
  QvrObject* Obj() const { return object_; }
  BOOL InWizard() const { return object_ && !object_->IsPropertySheetMode(); }
  // Enables or disables one of the sheet's buttons (none: nothing happens).
  void EnableSheetButton(UINT id, BOOL on);
  // Back: the page on top of the visited pages, which is taken off; -1
  // (stay) when there is none.
  LRESULT GoBack();
  // Next: remembers this page's id and goes to next.
  LRESULT GoNext(UINT ownId, UINT next);
  // The object's commit; a failure is shown unless its cause says the user
  // knows (2). TRUE when it succeeded.
  BOOL CommitObject();
  // The heading picture of the page, from the client's pictures.
  void LoadHeading(LPCTSTR bitmapFile);
  // The heading's text and picture, drawn in a wizard on every paint.
  virtual void PaintHeading();
  // Message n of "QVR".
  static CString Msg(UINT n);
  // The save-and-submit fields: the job's name and description and its save
  // and submit boxes (and store, when not 0, storing it as a script) show the
  // object's and write back what is typed or ticked.
  void BindSaveSubmitFields(int name, int description, int save, int submit, int store);
  // A job's name holds no '@' (14019) and is not empty (14020), where the
  // focus goes when it is refused; one of save, submit and store (when the
  // page has it) is ticked (14021).
  BOOL ValidateSaveSubmit(int name, int save, int submit, int store);
  // The item the heading picture is drawn in (QVR_IDC_HEADING_PICTURE unless set).
  void SetPictureItem(int id) { pictureItem_ = id; }

 private:
  QvrObject* object_;
  UINT headingMessage_;
  int headingItem_;
  int pictureItem_ = QVR_IDC_HEADING_PICTURE;
};
