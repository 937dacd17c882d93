/*
 * Prints text to a file that the user picks. DoPrint asks for the path and shows any error,
 * PrintToFile does the writing, and Pages splits the text into pages of kLinesPerPage lines.
 */
#include "plat/admin/qvxcprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/tempfile.h"
#include "plat/ui/cfiledialog.h"

std::vector<std::string> QvxcTextPrint::Pages() const {
  std::vector<std::string> pages;
  std::string text(text_, size_t(text_.GetLength())), page;
  int lines = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Dropping the carriage return makes "a\r\nb" and "a\nb" give the same page, "a\nb\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    page += line + "\n";
    if (++lines == kLinesPerPage) {
      pages.push_back(page);
      page.clear();
      lines = 0;
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  // Text that ends exactly on a full page adds no blank page, while empty text still gives one
  // empty page.
  if (!page.empty() || pages.empty()) pages.push_back(page);
  return pages;
}

bool QvxcPrint::PrintToFile(const std::string& path, std::string& error) const {
  struct stat sb{};
  // A rename over a device node or the like would replace the node itself, so such a target is
  // refused; a path that does not exist yet passes.
  if (::stat(path.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode)) {
    error = "not a regular file";
    return false;
  }
  // For "out/a.txt" this is "out/"; for "a.txt" it is empty and becomes "./". The temporary file
  // must share the target's directory because rename cannot cross file systems.
  std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  if (dir.empty()) dir = "./";
  struct stat db{};
  if (::stat(dir.c_str(), &db) != 0 || !S_ISDIR(db.st_mode)) {
    error = std::strerror(ENOENT);
    return false;
  }
  // Written beside the target and renamed over it: a failure leaves no half page.
  plat::TempFile tmp;
  try {
    tmp = plat::CreateTempFile(dir, ".print", ".tmp", true);
  } catch (const std::system_error& e) {
    error = std::strerror(e.code().value());
    return false;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  std::string out;
  auto pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    out += pages[i];
    // The form feed goes between pages, not after the last.
    if (i + 1 < pages.size()) out += "\f";
  }
  bool ok = true;
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::write(tmp.fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    done += size_t(n);
  }
  // The close and unlink calls below can overwrite errno, so the cause of the failure is kept
  // here.
  int savedErrno = errno;
  // The data is flushed before the rename, so the target name is not given to contents still
  // unwritten.
  if (ok && ::fsync(tmp.fd) != 0) ok = false, savedErrno = errno;
  ::close(tmp.fd);
  tmp.fd = -1;
  if (ok && ::rename(tmp.path.c_str(), path.c_str()) != 0) ok = false, savedErrno = errno;
  if (!ok) {
    ::unlink(tmp.path.c_str());
    error = std::strerror(savedErrno);
    return false;
  }
  return true;
}

BOOL QvxcPrint::DoPrint(CWnd* parent) {
  CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "Text files (*.txt)|*.txt|All files (*.*)|*.*||", parent);
  dlg.m_ofn.lpstrTitle = "Print to File";
  if (dlg.DoModal() != IDOK) return FALSE;
  const std::string path(dlg.GetPathName(), size_t(dlg.GetPathName().GetLength()));
  std::string error;
  if (PrintToFile(path, error)) return TRUE;
  CString text;
  text.Format("Cannot print to \"%s\": %s.", path.c_str(), error.c_str());
  QvxnMsgDlg box(static_cast<LPCTSTR>(text));
  box.DoModal(MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}
