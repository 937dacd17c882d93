/*
 * Shows the statistics of one queue: Fill looks up the queue's identifier by name and owner,
 * queries five figures with it and writes them to fixed controls.
 */
#include "qvos/qvosaqss.h"

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvos/qvosadvqueue.h"
#include "qvos/qvosquery.h"

namespace {
constexpr UINT kMsgNotAllowed = 4027;
const UINT kFigureIds[5] = {1206, 1207, 1209, 1210, 1212};
}  // namespace

// Maps a result column to its control, so column 2 gives 1209; a column outside 0 to 4 gives 0.
UINT QvosAQStatisticsPage::FigureId(int column) { return column >= 0 && column < 5 ? kFigureIds[column] : 0; }

QvosAQStatisticsPage::QvosAQStatisticsPage() : QvoPropertyPage(IDD_AQ_STATISTICS) {}

QvosAQStatisticsPage::QvosAQStatisticsPage(QvosAdvQueue* queue) : QvoPropertyPage(IDD_AQ_STATISTICS), queue_(queue) {}

QvosAQStatisticsPage::~QvosAQStatisticsPage() = default;

void QvosAQStatisticsPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  queue_ = dynamic_cast<QvosAdvQueue*>(object);
}

BOOL QvosAQStatisticsPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosAQStatisticsPage::InitializeDialog() { Fill(); }

BOOL QvosAQStatisticsPage::Fill() {
  if (!queue_) return FALSE;
  CoWubSes* s = queue_->GetSession();
  // A session without GetDBA, or no session, uses the second query name.
  auto id =
      qvos::Query(s, s && s->GetDBA() ? "GetQueueID" : "GetQueueID2M", {queue_->GetObjectName(), queue_->GetOwner()});
  if (!id || id->NumRows() == 0) {
    for (int i = 0; i < 4; ++i) SetDlgItemText(int(kFigureIds[i]), "");
    return FALSE;
  }
  // Blanked first, so a failed or empty query shows blanks instead of the figures from an earlier
  // call.
  for (auto& f : figures_) f = "";
  try {
    auto rows = qvos::Query(s, "GetQueueStatistics", {CString(id->GetItem(0, 0))});
    for (int c = 0; c < 5 && rows && rows->NumRows() > 0; ++c) figures_[c] = CString(rows->GetItem(0, c));
  } catch (const COleDispatchException& e) {
    // Error 942 gets a fixed message, others the server's own description; the fields are still
    // written afterwards.
    if (plat::ole::ServerErrorNumber(e.m_scError) == 942) {
      QvxnString m;
      m.LoadMessage(kMsgNotAllowed, "QVS", 0);
      QvxnMsgDlg(m).DoModal(MB_OK);
    } else {
      QvxnMsgDlg(e.m_strDescription.c_str()).DoModal(MB_OK);
    }
  }
  for (int c = 0; c < 5; ++c) SetDlgItemText(int(kFigureIds[c]), figures_[c]);
  return TRUE;
}
