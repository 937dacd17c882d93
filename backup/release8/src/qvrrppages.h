// The report wizard's own pages: the report type, the object reported on,
// the tablespace and datafile choice, the need-backup options, the
// obsolete choice, the until time, the at time, and saving and submitting.
#pragma once

#include <ctime>

#include "plat/admin/qvxcdate.h"
#include "plat/ui/controls.h"
#include "qvrbwselectionpg.h"
#include "qvrr8page.h"

// The pages keep only a pointer to the wizard, so this declaration is enough here. Code that calls
// through wizard_ has to include qvrrpwiz.h.
class QvrReportWizard;

class QvrRpTypePg : public QvrR8Page {
 public:
  explicit QvrRpTypePg(QvrReportWizard* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 private:
  // The wizard passes itself in when GetPageAt creates the page. This is a raw pointer, so the
  // wizard must outlive the page's use of it.
  QvrReportWizard* wizard_;
};

class QvrRpObjectPg : public QvrR8Page {
 public:
  explicit QvrRpObjectPg(QvrReportWizard* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override { return GoBack(); }
  LRESULT OnWizardNext() override;
  // Finish commits straight from this page, with no storing step of its own first.
  BOOL OnWizardFinish() override { return CommitObject(); }

 private:
  void LoadKindBitmap();
  QvrReportWizard* wizard_;
};

// The base page works through these hooks: the names on offer are queried, while the chosen ones
// live in the object and change name by name through AddName and RemoveName. Keep the four on the
// same kind of name, or the page would offer one kind and store another.
class QvrRpTablespacePg : public QvrBwSelectionPg {
 public:
  explicit QvrRpTablespacePg(QvrReportWizard* wizard);
  LRESULT OnWizardNext() override;

 protected:
  void GetAvailableNames(CStringList& list) override { Obj()->QueryTablespaces(list); }
  void GetSelectedNames(CStringList& list) override { Obj()->GetTablespaces(list); }
  void AddName(LPCTSTR name) override { Obj()->AddTablespace(name); }
  void RemoveName(LPCTSTR name) override { Obj()->RemoveTablespace(name); }
  void MarkDatafiles(const CStringList& selected) override;

 private:
  QvrReportWizard* wizard_;
};

class QvrRpDatafilePg : public QvrBwSelectionPg {
 public:
  explicit QvrRpDatafilePg(QvrReportWizard* wizard);
  LRESULT OnWizardNext() override;

 protected:
  void GetAvailableNames(CStringList& list) override { Obj()->QueryDatafiles(list); }
  void GetSelectedNames(CStringList& list) override { Obj()->GetDatafiles(list); }
  void AddName(LPCTSTR name) override { Obj()->AddDatafile(name); }
  void RemoveName(LPCTSTR name) override { Obj()->RemoveDatafile(name); }
  void MarkDatafiles(const CStringList& selected) override;

 private:
  QvrReportWizard* wizard_;
};

// What the options and obsolete pages share: one of two criteria, chosen
// with the radios 7374 and 7375.
class QvrRpChoicePg : public QvrR8Page {
 public:
  LRESULT OnWizardBack() override { return GoBack(); }

 protected:
  // Protected, since only the derived pages know their template and what a choice means.
  QvrRpChoicePg(QvrReportWizard* wizard, UINT templateId);
  // The reopened job's criterion, else the first with Next and Finish on;
  // then the radios choose.
  void StartChoice(int criterion);
  // Each derived page says here what picking one of the two criteria does to its own controls and
  // object.
  virtual void Choose(int choice) = 0;

  QvrReportWizard* wizard_;
};

class QvrRpOptionsPg : public QvrRpChoicePg {
 public:
  explicit QvrRpOptionsPg(QvrReportWizard* wizard);
  void SetObject(QvoSessObject* object) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 private:
  void Choose(int choice) override;
  void Store();
  // One spin for each criterion: the summary prints an incremental level for criterion 0 and a
  // number of days for criterion 1.
  CSpinButtonCtrl incrementalSpin_, daysSpin_;
};

class QvrRpObsoletePg : public QvrRpChoicePg {
 public:
  explicit QvrRpObsoletePg(QvrReportWizard* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 private:
  void Choose(int choice) override;
  void Store();
  // One spin is enough here: the summary prints a redundancy number for criterion 0, but no number
  // for criterion 1, orphan.
  CSpinButtonCtrl spin_;
};

// The until page (obsolete reports) and the at-time page (schema reports).
class QvrRpMomentPg : public QvrR8Page {
 public:
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override { return GoBack(); }
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 protected:
  // The two derived pages add nothing but a constructor, so whatever differs between them comes in
  // through these arguments.
  QvrRpMomentPg(QvrReportWizard* wizard, UINT templateId, UINT heading, bool until);
  QvrReportWizard* wizard_;

 private:
  void Store();
  void FollowCheck();
  // Tells the shared code which of the two pages it serves. The object keeps the until values and
  // the at values apart, each with its own kind, so a change here must not mix them.
  bool until_;
  QvxcDate date_;
  QvxcTime time_;
};

class QvrRpUntilPg : public QvrRpMomentPg {
 public:
  explicit QvrRpUntilPg(QvrReportWizard* wizard);
};

class QvrRpAtTimePg : public QvrRpMomentPg {
 public:
  explicit QvrRpAtTimePg(QvrReportWizard* wizard);
};

// Reached from the schedule page when the object has no channel step. It has no Next of its own,
// as the path ends here, and keeps no wizard pointer, unlike the other pages.
class QvrRpSaveSubmitPg : public QvrR8Page {
 public:
  explicit QvrRpSaveSubmitPg(QvrReportWizard* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;

 private:
  BOOL Validate();
};
