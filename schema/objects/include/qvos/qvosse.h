// A sequence (kind 49): its direction, bounds, increment, start, cycle,
// order and cache. A new sequence is created with every clause; a change of
// an existing one alters only the clauses whose values changed. Numbers are
// held as text and checked before any statement.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

// Keeps a sequence's editable values beside the copies last loaded, and declares the one-page
// sheet that edits them. The page works on the sequence through a plain pointer. The setters only
// store, so after a change UpdateModified must run to work out the modified state and the
// statement in the SQL panel again. The clause methods supply the pieces of that statement, their
// flag telling a create from an alter.
class QvosSequence;

#define IDD_SE_GENERAL 9375
#define IDC_SE_NAME 9376
#define IDC_SE_OWNER 9377
#define IDC_SE_ASCENDING 9378
#define IDC_SE_DESCENDING 9379
#define IDC_SE_MIN 9380
#define IDC_SE_MAX 9381
#define IDC_SE_INCLABEL 9382
#define IDC_SE_INCREMENT 9383
#define IDC_SE_STARTLABEL 9384
#define IDC_SE_START 9385
#define IDC_SE_CYCLE 9386
#define IDC_SE_ORDER 9387
#define IDC_SE_CACHE 9388
#define IDC_SE_CACHESIZE 9389
#define IDC_SE_CACHEDEFAULT 9390
#define IDC_SE_CACHELABEL 9391
#define IDC_SE_NOCACHE 9393

class QVOS_API QvosSequence : public QvoSchemaObject {
 public:
  QvosSequence();
  QvosSequence(const QvosSequence& other);
  ~QvosSequence() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvoSchemaObject::Init;
  // The using line above keeps the base's other Init overloads callable; this declaration alone
  // would hide them.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  // Until the object is initialized, this getter and those below hide the fields: ascending_
  // starts as 1 but reads as 0, and a value stored by a setter cannot be read back yet.
  int GetAscending() const { return IsInitialized() ? ascending_ : 0; }
  int GetCycle() const { return IsInitialized() ? cycle_ : 0; }
  int GetOrder() const { return IsInitialized() ? order_ : 0; }
  // Returned by value, so a character pointer taken from the result dies with the temporary at the
  // end of the full expression.
  QvxnString GetMin() const { return IsInitialized() ? min_ : QvxnString(); }
  QvxnString GetMax() const { return IsInitialized() ? max_ : QvxnString(); }
  QvxnString GetInterval() const { return IsInitialized() ? increment_ : QvxnString(); }
  QvxnString GetInitial() const { return IsInitialized() ? initial_ : QvxnString(); }
  QvxnString GetRecent() const { return IsInitialized() ? last_ : QvxnString(); }
  QvxnString GetCache() const { return IsInitialized() ? cache_ : QvxnString(); }
  void SetAscending(int v) { ascending_ = v; }
  void SetCycle(int v) { cycle_ = v; }
  void SetOrder(int v) { order_ = v; }
  void SetMin(const QvxnString& v) { min_ = v; }
  void SetMax(const QvxnString& v) { max_ = v; }
  void SetInterval(const QvxnString& v) { increment_ = v; }
  void SetInitial(const QvxnString& v) { initial_ = v; }
  void SetCache(const QvxnString& v) { cache_ = v; }
  void SetSeqSchema(LPCTSTR schema);
  void SetSeqName(LPCTSTR name);

  // Re-evaluates the modified state and the statement the SQL panel shows.
  void UpdateModified();

  // Each clause for a create (all of them) or for an alter (changed ones).
  QvxnString IncrementClause(int creating);
  QvxnString StartClause(int creating);
  QvxnString MaxClause(int creating);
  QvxnString MinClause(int creating);
  QvxnString CycleClause(int creating);
  QvxnString CacheClause(int creating);
  QvxnString OrderClause(int creating);

 private:
  QvoResult Load();
  void RestoreLoaded();
  QvoResult Validate();
  QvoResult Statement(int execute);

  int ascending_ = 1;
  // As text, a bound longer than the 19 digits of a 64-bit integer survives unchanged; converting
  // it to an integer for a comparison would lose that.
  QvxnString min_, max_, increment_, initial_, last_;
  int cycle_ = 0, order_ = 0;
  QvxnString cache_;
  int loadedAscending_ = 1;
  QvxnString loadedMin_, loadedMax_, loadedIncrement_, loadedInitial_, loadedLast_;
  int loadedCycle_ = 0, loadedOrder_ = 0;
  QvxnString loadedCache_ = "20";
};

class QVOS_API QvosSEGeneralPage : public QvoPropertyPage {
 public:
  explicit QvosSEGeneralPage(QvosSequence* sequence = nullptr);
  ~QvosSEGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosSequence* GetSequence() const { return sequence_; }

 private:
  void OnCacheChoice(UINT id);
  void OnIncrementChanged();

  // The constructor accepts a null sequence, so code that uses this pointer must allow for a page
  // that has not been given its object.
  QvosSequence* sequence_;
  QvxnString cacheText_;
  // Setting an edit control's text sends EN_CHANGE through OnCommand just as typing does, so
  // filling the page must be told apart from a user's edit.
  int initializing_ = 0;
};
