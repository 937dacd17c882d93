// Images named by icon strings.
#include "plat/admin/qvxciconlist.h"

#include <string>

#include "plat/admin/qmrtrace.h"

// Splits the string at semicolons and loads each name made of digits as a bitmap resource; blank
// pieces are skipped.
int QvxcIconList::AddExtImages(LPCTSTR iconString) {
  std::string s(iconString ? iconString : "");
  int added = 0;
  size_t at = 0;
  while (at <= s.size()) {
    size_t end = s.find(';', at);
    if (end == std::string::npos) end = s.size();
    std::string name = s.substr(at, end - at);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) {
      // At most nine digits are accepted, which keeps stoul and the UINT within range.
      bool digits = name.find_first_not_of("0123456789") == std::string::npos && name.size() < 10;
      int before = GetImageCount();
      if (!digits || AddBitmap(UINT(std::stoul(name))) < 0)
        QmrTrace("WARNING: Image '%s' not found.\n", name.c_str());
      // Measured by the image count, because one bitmap may add several images.
      added += GetImageCount() - before;
    }
    at = end + 1;
  }
  return added;
}
