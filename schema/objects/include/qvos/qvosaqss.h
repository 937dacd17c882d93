// The statistics page of an existing queue (template 1089): five figures of
// the queue as the server reports them.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

class QvosAdvQueue;

#define IDD_AQ_STATISTICS 1089

class QVOS_API QvosAQStatisticsPage : public QvoPropertyPage {
 public:
  // The edit of a figure (0-4), in column order.
  static UINT FigureId(int column);

  QvosAQStatisticsPage();
  explicit QvosAQStatisticsPage(QvosAdvQueue* queue);
  ~QvosAQStatisticsPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  // False when the server knows no such queue.
  BOOL Fill();

 private:
  QvosAdvQueue* queue_ = nullptr;
  QvxnString figures_[5];
};
