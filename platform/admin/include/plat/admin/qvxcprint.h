// Printing of plain text: QvxcTextPrint lays the text out in pages and
// QvxcPrint::DoPrint sends them to the printer chosen in the print dialog.
// The printer here is a file: the dialog asks where the pages go, and they
// are written there as text, a form feed ending each page but the last.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

#include "plat/ui/cstring.h"

class CWnd;

class PLAT_API QvxcPrint {
 public:
  virtual ~QvxcPrint() = default;
  // Asks for the output in the print dialog and prints; FALSE when the user
  // cancels or the output cannot be written (a message says why, and no
  // part of a file is left behind).
  BOOL DoPrint(CWnd* parent);
  // The pages as they are printed.
  virtual std::vector<std::string> Pages() const = 0;
  // Writes the pages to path; false with the reason when that fails.
  bool PrintToFile(const std::string& path, std::string& error) const;

  static constexpr int kLinesPerPage = 60;
};

class PLAT_API QvxcTextPrint : public QvxcPrint {
 public:
  explicit QvxcTextPrint(const CString& text) : text_(text) {}
  std::vector<std::string> Pages() const override;

 private:
  CString text_;
};
