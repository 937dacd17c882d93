// The channel object's two pages: the general page (name, piece name
// pattern and directory, device, default and every-database marks) and the
// limits page (kilobytes per piece, read rate, open files, each switched on
// by its box and set on its slider).
#pragma once

#include "plat/ui/controls.h"
#include "qvrr8page.h"

class QvrChannel;

class QvrChannelGeneralPg : public QvrR8Page {
 public:
  static constexpr UINT kTemplate = 7068;
  explicit QvrChannelGeneralPg(QvrChannel* channel);
  ~QvrChannelGeneralPg() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;

 private:
  void OnDeviceSelected();

  QvrChannel* channel_;
};

class QvrChannelLimitsPg : public QvrR8Page {
 public:
  static constexpr UINT kTemplate = 7196;
  explicit QvrChannelLimitsPg(QvrChannel* channel);
  ~QvrChannelLimitsPg() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

  // Switches limit 0 (kbytes), 1 (read rate) or 2 (open files) on or off.
  void EnableLimit(int limit, BOOL on);
  void StoreLimits();

 private:
  QvrChannel* channel_;
  CSliderCtrl sliders_[3];
};
