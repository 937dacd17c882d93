// The older utility's navigator objects (documents of backup method 2): each
// behaves as its release-8 twin, on its own pages and templates. The
// datafile has only its general page, whatever the document's method.
#pragma once

#include "qvr_df.h"
#include "qvr_redolog.h"
#include "qvr_ts.h"
#include "qvrinfoobjects.h"

// Has two pages, general at index 0 and detail at index 1; any other index gives null.
class WvkArchivedLog : public QvrArchivedLog {
 public:
  WvkArchivedLog() = default;
  ~WvkArchivedLog() override;
  QvoPropertyPage* GetPageAt(int index) override;
};

class WvkControlfile : public QvrControlfile {
 public:
  WvkControlfile() = default;
  ~WvkControlfile() override;
  QvoPropertyPage* GetPageAt(int index) override;
};

// Can be built only from an existing database object and a session, which is why its factory entry
// differs from the others.
class WvkDatabase : public QvrDatabase {
 public:
  WvkDatabase(const QvoiDatabase& source, CoWubSes* session) : QvrDatabase(source, session) {}
  ~WvkDatabase() override;
  QvoPropertyPage* GetPageAt(int index) override;
};

class WvkDatafile : public QvrDatafile {
 public:
  WvkDatafile() = default;
  // The factory's copy function needs this constructor; the source comes as the general session
  // object type.
  explicit WvkDatafile(const QvoSessObject& source) : QvrDatafile(source) {}
  ~WvkDatafile() override;
  // Must agree with GetPageAt, which has a page for index 0 only: with a count of 2 a caller would
  // ask for index 1 and get null.
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;

 protected:
  const char* SourceUnit() const override { return "wvk_df"; }
};

class WvkTablespace : public QvrTablespace {
 public:
  WvkTablespace() = default;
  explicit WvkTablespace(const QvoSessObject& source) : QvrTablespace(source) {}
  ~WvkTablespace() override;
  QvoPropertyPage* GetPageAt(int index) override;

 protected:
  // Virtual, so base class code that asks for the unit name gets this class's own tag.
  const char* SourceUnit() const override { return "wvk_ts"; }
};

class WvkRedoLogGroup : public QvrRedoLogGroup {
 public:
  WvkRedoLogGroup() = default;
  explicit WvkRedoLogGroup(const QvoSessObject& source) : QvrRedoLogGroup(source) {}
  ~WvkRedoLogGroup() override;
  QvoPropertyPage* GetPageAt(int index) override;

 protected:
  const char* SourceUnit() const override { return "wvk_rg"; }
};

// Like the group class, it can be made empty or as a copy, and both forms are registered.
class WvkRedoLogMember : public QvrRedoLogMember {
 public:
  WvkRedoLogMember() = default;
  explicit WvkRedoLogMember(const QvoSessObject& source) : QvrRedoLogMember(source) {}
  ~WvkRedoLogMember() override;
  QvoPropertyPage* GetPageAt(int index) override;

 protected:
  const char* SourceUnit() const override { return "wvk_rm"; }
};
