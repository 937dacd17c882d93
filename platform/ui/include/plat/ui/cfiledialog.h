// File open and save dialogs.
#pragma once

#include "plat/api.h"

#include "plat/ui/cwnd.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

struct PLAT_API OPENFILENAME_T {
  DWORD Flags = 0;
  const char* lpstrTitle = nullptr;
  const char* lpstrInitialDir = nullptr;
};

class PLAT_API CFileDialog : public CWnd {
 public:
  // filter: "Text (*.txt)|*.txt|All (*.*)|*.*||".
  explicit CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                       CWnd* parent = nullptr);
  // IDOK with a chosen path, IDCANCEL otherwise.
  virtual INT_PTR DoModal();
  CString GetPathName() const { return path_; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;

  OPENFILENAME_T m_ofn;

 private:
  BOOL open_;
  CString defExt_, filter_, path_;
  CWnd* parent_;
};
