// The tablespace and datafile selection pages of the backup and restore
// wizards: the target's names on one side, the chosen ones on the other.
#pragma once

#include "plat/ui/controls.h"
#include "qvrr8page.h"

// Shared behaviour of the two selection pages. A derived page passes its control ids and texts as
// Items and implements the five protected functions; the base calls them as names are listed,
// moved and marked. The object holds the choice and the list boxes mirror it.
class QvrBwSelectionPg : public QvrR8Page {
 public:
  // What differs between the pages. The two list ids are both int, so swapping them compiles and
  // exchanges the lists. restoreScope is compared with the object's scope when the page is left.
  struct Items {
    int selected, available;
    UINT emptyMessage;
    int restoreScope;
    const char* bitmap;
    const char* source;
  };
  ~QvrBwSelectionPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  void AddSelected();
  void RemoveSelected();

 protected:
  QvrBwSelectionPg(QvrObject* object, UINT templateId, UINT heading, int headingItem, const Items& items);
  // The base calls these from its dialog handlers, not from its constructor, where the derived
  // versions could not yet be reached.
  virtual void GetAvailableNames(CStringList& list) = 0;
  virtual void GetSelectedNames(CStringList& list) = 0;
  virtual void AddName(LPCTSTR name) = 0;
  virtual void RemoveName(LPCTSTR name) = 0;
  // Called with a list that is not empty, after the previous datafile marks have been cleared.
  virtual void MarkDatafiles(const CStringList& selected) = 0;

 private:
  // The cast is unchecked, so both ids must name list boxes in the page's template.
  CListBox* Selected() { return static_cast<CListBox*>(GetDlgItem(items_.selected)); }
  CListBox* Available() { return static_cast<CListBox*>(GetDlgItem(items_.available)); }
  BOOL Validate();

  // A copy, because the derived constructors pass a temporary; the strings it points to are
  // literals and outlive the page.
  Items items_;
  CBitmapButton remove_;
  CBitmapButton add_;
};

class QvrBwTablespacePg : public QvrBwSelectionPg {
 public:
  explicit QvrBwTablespacePg(QvrObject* object);

 protected:
  void GetAvailableNames(CStringList& list) override;
  void GetSelectedNames(CStringList& list) override { Obj()->GetTablespaces(list); }
  void AddName(LPCTSTR name) override { Obj()->AddTablespace(name); }
  void RemoveName(LPCTSTR name) override { Obj()->RemoveTablespace(name); }
  void MarkDatafiles(const CStringList& selected) override;
};

class QvrBwDatafilePg : public QvrBwSelectionPg {
 public:
  explicit QvrBwDatafilePg(QvrObject* object);

 protected:
  void GetAvailableNames(CStringList& list) override { Obj()->QueryDatafiles(list); }
  void GetSelectedNames(CStringList& list) override { Obj()->GetDatafiles(list); }
  void AddName(LPCTSTR name) override { Obj()->AddDatafile(name); }
  void RemoveName(LPCTSTR name) override { Obj()->RemoveDatafile(name); }
  void MarkDatafiles(const CStringList& selected) override;
};
