// Ordered text parameters of a named action.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

class PLAT_API QveParamSet {
 public:
  QveParamSet() = default;
  void AddItem(const std::string& text) { items_.push_back(text); }
  void AddItem(std::string&& text) { items_.push_back(std::move(text)); }
  void AddItem(const char* text) { items_.emplace_back(text ? text : ""); }
  void ClearItems() { items_.clear(); }
  int NumItems() const { return static_cast<int>(items_.size()); }
  const std::vector<std::string>& items() const { return items_; }
  // One item to change in place (a text lent to the set and taken back).
  std::string& Item(int i) { return items_.at(static_cast<size_t>(i)); }

 private:
  std::vector<std::string> items_;
};
