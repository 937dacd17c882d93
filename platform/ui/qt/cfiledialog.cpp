#include "plat/ui/cfiledialog.h"

#include <QFileDialog>
#include <QStringList>

#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/runonuithread.h"
#include "plat/ui/waitcursor.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;

namespace {
// "Text (*.txt)|*.txt|All (*.*)|*.*||" -> "Text (*.txt);;All (*)"
QString QtFilter(const CString& f) {
  QStringList parts = Q(f.GetString()).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString pattern = parts[i + 1];
    pattern.replace(';', ' ').replace("*.*", "*");
    out << parts[i].section('(', 0, 0).trimmed() + " (" + pattern + ")";
  }
  return out.join(";;");
}
}  // namespace

CFileDialog::CFileDialog(BOOL open, LPCTSTR defExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent)
    : open_(open), defExt_(defExt), filter_(filter), path_(fileName), parent_(parent) {
  m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  if (plat::ui::HaveWindowSystem() && !plat::ui::OnGuiThread())
    return plat::ui::RunOnUiThread([this] { return DoModal(); });
  auto& r = plat::ui::ModalResponder::Instance();
  plat::ui::ModalInfo info;
  info.kind = plat::ui::ModalKind::FileDialog;
  info.text = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (open_ ? "Open" : "Save As");
  if (r.Installed()) {
    auto e = r.Take(info);
    if (!e || !e->answer || *e->answer != IDOK) return IDCANCEL;
    path_ = e->path;
    if (!defExt_.IsEmpty() && GetFileExt().IsEmpty()) path_ += "." + defExt_;
    return IDOK;
  }
  if (!plat::ui::HaveWindowSystem()) return IDCANCEL;
  QString dir = m_ofn.lpstrInitialDir ? Q(m_ofn.lpstrInitialDir) : QString();
  QString start = path_.IsEmpty() ? dir : (dir.isEmpty() ? Q(path_.GetString()) : dir + "/" + Q(path_.GetString()));
  QString chosen;
  QWidget* parent = plat::ui::W(parent_);
  if (open_)
    chosen = QFileDialog::getOpenFileName(parent, Q(info.text), start, QtFilter(filter_));
  else
    chosen = QFileDialog::getSaveFileName(parent, Q(info.text), start, QtFilter(filter_), nullptr,
                                          (m_ofn.Flags & OFN_OVERWRITEPROMPT) ? QFileDialog::Options()
                                                                             : QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return IDCANCEL;
  path_ = S(chosen);
  if (!defExt_.IsEmpty() && GetFileExt().IsEmpty()) path_ += "." + defExt_;
  return IDOK;
}

CString CFileDialog::GetFileName() const {
  int slash = path_.ReverseFind('/');
  return slash < 0 ? path_ : path_.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString n = GetFileName();
  int dot = n.ReverseFind('.');
  return dot < 0 ? CString() : n.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString n = GetFileName();
  int dot = n.ReverseFind('.');
  return dot < 0 ? n : n.Left(dot);
}
