// The online redo logs of the navigator: a redo log group (type 9, named by
// its number) with its member files, and one member (type 10, named by its
// file). A new group is added with its members and their size; an existing
// group only gets more members; a member can be added to a group or given a
// new file name. Each change is one named statement, also shown as the SQL
// text. File names are written as quoted literals with their quotes doubled.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/admin/qvosessobject.h"
#include "plat/sql/qveparamset.h"

class QvrRedoLogGroup : public QvoSessObject {
 public:
  QvrRedoLogGroup();
  // Copies reuse, size, unit and the member files (the saved list stays empty).
  explicit QvrRedoLogGroup(const QvoSessObject& source);
  ~QvrRedoLogGroup() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  QvoResult SetName(LPCTSTR name) override;
  using QvoSessObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  QvoResult AddMember(LPCTSTR file);
  QvoResult RemoveMember(LPCTSTR file);
  QvoResult SetReuse(int reuse);
  QvoResult SetFileSize(int size, int unit);
  int IsReuse() const { return reuse_; }
  int GetFileSize() const { return fileSize_; }
  int GetSizeUnit() const { return sizeUnit_; }
  // The member file at position (from 0), advancing it; empty past the end.
  CString GetNextMember(int& position) const;
  int GetMemberCount() const { return int(members_.size()); }
  int GetSavedMemberCount() const { return int(saved_.size()); }
  QvoResult SaveMemberList();
  CString GetMemberListText() const { return memberListText_; }
  CString GetSizeClause() const { return sizeClause_; }
  const QveParamSet& GetStatementParams() const { return params_; }
  QvoResult Validate();

 protected:
  virtual const char* SourceUnit() const { return "qvr_rg"; }
  QvoResult LoadInfo();
  void BuildSizeClause();
  void BuildMemberListText();
  void RefreshState();
  QvoResult BuildStatement();

 private:
  std::vector<CString> members_;
  int32_t reuse_ = 0, fileSize_ = 0, sizeUnit_ = 0;
  std::vector<CString> saved_;
  CString memberListText_, sizeClause_;
  QveParamSet params_;
  bool baseNaming_ = false;
};

class QvrRedoLogMember : public QvoSessObject {
 public:
  QvrRedoLogMember();
  // Copies reuse and the group number.
  explicit QvrRedoLogMember(const QvoSessObject& source);
  ~QvrRedoLogMember() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  QvoResult SetName(LPCTSTR name) override;
  using QvoSessObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  QvoResult SetReuse(int reuse);
  QvoResult SetGroupNumber(int group);
  // The creator chose the group (the main frame, creating under a group).
  void SetGroupPreset(int preset) { groupPreset_ = preset ? 1 : 0; }
  int IsGroupPreset() const { return groupPreset_; }
  int IsReuse() const { return reuse_; }
  int GetGroupNumber() const { return group_; }
  QvoResult SaveOriginalName();
  CString GetCommittedName() const { return committedName_; }
  const QveParamSet& GetStatementParams() const { return params_; }
  QvoResult Validate() { return QvoResult::SUCCESS; }

 protected:
  virtual const char* SourceUnit() const { return "qvr_rm"; }
  QvoResult LoadInfo();
  void BuildReuseClause();
  void RefreshState();
  QvoResult BuildStatement();

 private:
  int32_t reuse_ = 0, group_ = 0, groupPreset_ = 0;
  CString reuseClause_, groupText_;
  QveParamSet params_;
  CString committedName_;
  bool baseNaming_ = false;
};

namespace qvrnav {
// A file name as a literal of a statement: in single quotes, its quotes doubled.
CString QuotedFile(const CString& file);
}  // namespace qvrnav
