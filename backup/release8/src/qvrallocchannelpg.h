// The channel page of the release-8 actions and wizards: the channels of the
// chosen device that the repository holds, and the ones the job allocates.
// The default channel is allocated when the page opens.
#pragma once

#include "plat/ui/controls.h"
#include "qvrr8page.h"

class QvrAllocChannelPg : public QvrR8Page {
 public:
  explicit QvrAllocChannelPg(QvrObject* object);
  ~QvrAllocChannelPg() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  void SelectDefaultChannel();
  // The repository's channels of the device into the available list; FALSE
  // (the list unchanged) when there are none.
  BOOL FillAvailableChannels(BOOL tape);
  void AllocateChannel();
  void ReleaseChannel();

 private:
  CListBox* Available() { return static_cast<CListBox*>(GetDlgItem(7167)); }
  CListBox* Allocated() { return static_cast<CListBox*>(GetDlgItem(7091)); }
  CComboBox* Device() { return static_cast<CComboBox*>(GetDlgItem(7282)); }
  void OnDeviceChange();
  void UpdateFinish();
  BOOL RequireChannel();

  CBitmapButton allocate_;
  CBitmapButton release_;
};
