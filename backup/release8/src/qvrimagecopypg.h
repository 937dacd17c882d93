// The pages of the switch and image-copy actions: the switch page (the
// datafile's image copies in a list and their tags in a box, the copy chosen
// by tag or by name) and the copy page (the disk channel, the destination,
// proposed from the channel's directory, and the tag).
#pragma once

#include "plat/admin/qvxcdatalistwidget.h"
#include "qvrr8page.h"

class QvrSwitchAction;
class QvrImageCopyAction;

class QvrSwitchPg : public QvrR8Page {
 public:
  static constexpr UINT kTemplate = 7069;
  explicit QvrSwitchPg(QvrSwitchAction* action);
  ~QvrSwitchPg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  // The tag the box shows, stored when nothing was chosen yet.
  QvoResult UpdateObject() override;

  BOOL HasNoCopies() const { return noCopies_; }
  BOOL HasNoTags() const { return noTags_; }
  QvxcDataListWidget& GetCopyList() { return list_; }
  // The handlers: the tag typed, a copy selected in the list.
  void StoreTag();
  void StoreSelectedCopy();

 private:
  CString tag_;
  QvrSwitchAction* action_;
  QvxcDataListWidget list_;
  BOOL noCopies_ = FALSE;
  BOOL noTags_ = FALSE;
};

class QvrImageCopyPg : public QvrR8Page {
 public:
  static constexpr UINT kTemplate = 7184;
  explicit QvrImageCopyPg(QvrImageCopyAction* action);
  ~QvrImageCopyPg() override;

  void DoDataExchange(CDataExchange* dx) override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnInitDialog() override;
  void InitializeDialog() override;

 private:
  // 0 when there is no disk channel.
  int FillChannelBox();
  void FillTagBox();
  void OnDestinationChanged();
  void OnChannelChanged();

  CString channel_;
  CString destination_;
  CString tag_;
  QvrImageCopyAction* action_;
  BOOL destinationEdited_ = FALSE;
};
