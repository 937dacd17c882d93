// The table creation wizard: a new table in wizard mode whose eight pages
// (general, columns, primary key, nulls and unique, foreign keys, check
// conditions, storage estimate, final review) write every choice straight
// into the table; Finish on any page creates it. And the small dialog in
// which the user picks the wizard or the table's own sheet.
#pragma once

#include "plat/admin/qvoresult.h"
#include "plat/ui/cdialog.h"
#include "qvos/qvos_api.h"
#include "qvos/qvostable.h"

class CBitmapButton;
class QvosConstraint;
class QvoPropertyPage;

#define IDD_TAB_CREATE 19000
#define IDC_TC_WIZARD 19001
#define IDC_TC_MANUAL 19002

// The sheet's wizard buttons as the pages reach them.
#define IDC_TW_BACK 12323
#define IDC_TW_NEXT 12324
#define IDC_TW_FINISH 12325

class QVOS_API QvosTableWizard : public QvosTable {
 public:
  enum Page { kGeneral, kColumns, kPrimaryKey, kNullUnique, kForeignKey, kCheckCond, kEstimate, kFinalReview };

  QvosTableWizard();
  ~QvosTableWizard() override;

  using QvosTable::Init;
  // Binds the session and splits the qualified name; nothing is loaded.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  // The table's commit under a wait cursor.
  QvoResult Commit() override;
  int GetNumPages() override { return 8; }
  QvoPropertyPage* GetPageAt(int index) override;

  // Runs the wizard's sheet; its answer.
  virtual int Wizard();
  virtual QvosConstraint* GetPrimaryCons() const { return primary_; }
  // A constraint is added to the table and held; null removes (and deletes) the held one.
  virtual void SetPrimaryCons(QvosConstraint* constraint);
  virtual int GeneralNeedsInit() const { return NeedsInit(0); }
  virtual int ColumnsNeedsInit() const { return NeedsInit(1); }
  virtual int PrimaryKeyNeedsInit() const { return NeedsInit(2); }
  virtual int NullUniqueNeedsInit() const { return NeedsInit(3); }
  virtual int ForeignKeyNeedsInit() const { return NeedsInit(4); }
  virtual int CheckCondNeedsInit() const { return NeedsInit(5); }
  virtual int FinalReviewNeedsInit() const { return NeedsInit(6); }
  virtual void SetGeneralInit(int on) { SetInit(0, on); }
  virtual void SetColumnsInit(int on) { SetInit(1, on); }
  virtual void SetPrimaryKeyInit(int on) { SetInit(2, on); }
  virtual void SetNullUniqueInit(int on) { SetInit(3, on); }
  virtual void SetForeignKeyInit(int on) { SetInit(4, on); }
  virtual void SetCheckCondInit(int on) { SetInit(5, on); }
  virtual void SetFinalReviewInit(int on) { SetInit(6, on); }

  // "n of m" for the per-column pages.
  CString GetColumnPositionText(int position) const;
  // Whether the sheet holds the storage estimate page.
  int IsEstimatePagePresent() const { return estimatePresent_; }
  void SetEstimatePagePresent(int on) { estimatePresent_ = on; }
  // The wizard's commit as the pages' Finish runs it: a failure's text is
  // shown and Finish refused (0); 1 after a success.
  int FinishCommit();

 private:
  int NeedsInit(int bit) const { return (initFlags_ & (1u << bit)) ? 0 : 1; }
  void SetInit(int bit, int on) {
    if (on)
      initFlags_ |= 1u << bit;
    else
      initFlags_ &= ~(1u << bit);
  }

  uint32_t initFlags_ = 0;
  QvosConstraint* primary_ = nullptr;
  int estimatePresent_ = 1;
};

class QVOS_API QvosTabCreDialog : public CDialog {
 public:
  explicit QvosTabCreDialog(CWnd* parent = nullptr);
  ~QvosTabCreDialog() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  // 1: create with the wizard; 0: by hand.
  int UsingWizard() const { return useWizard_; }

 private:
  int useWizard_ = 1;
};

namespace qvos::wizard {

// The shared helpers of the wizard's pages.
// A message of "QVS" in a box with an OK button; a "%s" in it takes the argument.
QVOS_API void ShowMessage(UINT number, const CString& argument = CString());
// The sheet's Back, Next and Finish buttons of a page.
QVOS_API void EnableButtons(CWnd* page, BOOL back, BOOL next, BOOL finish);
// Column 0 of every row of a named query, into the list; the server's error
// text is shown and the list kept as far as it was filled.
QVOS_API BOOL FillList(CoWubSes* session, const char* action, std::initializer_list<CString> params, CWnd* box);
// A message of "QVS" loaded without its code.
QVOS_API CString Heading(UINT number);
// Draws the page's heading (a message of "QVS") into its heading frame and a
// bitmap of the resource library into its picture frame; the bitmap is
// loaded for the drawing and freed after it.
QVOS_API void PaintHeading(QvoPropertyPage* page, UINT message, int heading, UINT bitmap, int picture);
// Paints the heading and the picture now and on every paint of the page.
QVOS_API void BindHeading(QvoPropertyPage* page, UINT message, int heading, UINT bitmap, int picture);
// Attaches a bitmap button to the page's control and sizes it to its
// pictures (up, down, focused, disabled); a picture that does not load is
// an internal check of the source at that line.
QVOS_API void AttachBitmapButton(CBitmapButton& button, CWnd* page, int id, const UINT (&bitmaps)[4],
                                 const char* source, int line);

}  // namespace qvos::wizard
