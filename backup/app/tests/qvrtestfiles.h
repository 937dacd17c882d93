// What the backup program's window tests do alike on both paths: the
// installation's heading pictures put where the program finds them, the files
// of its temporary folder, a command file's lines as "\r\n" lines, and a
// list box entry picked by its text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "plat/ui/modalresponder.h"

namespace qvrtest {

// Copies the pictures of the folder `from` into the installation's admin folder under home.
inline void InstallHeadingPictures(const std::string& home, const std::string& from) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(home) / "fenrod" / "admin";
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(from))
    if (e.path().extension() == ".bmp")
      fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
}

// The paths of the files in the program's temporary folder under home (none when there is no folder).
inline std::vector<std::string> TempFiles(const std::string& home) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(home + "/fenrod/temp", ec)) out.push_back(e.path().string());
  return out;
}

inline std::string Crlf(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Makes the entry of a list box whose text is name current (as a click would).
inline void Pick(plat::ui::ModalTarget& t, int list, const std::string& name) {
  for (int i = 0; i < 64; ++i) {
    t.Select(list, i);
    if (t.GetText(list) == name) return;
  }
  ADD_FAILURE() << "list " << list << " has no entry " << name;
}

}  // namespace qvrtest
