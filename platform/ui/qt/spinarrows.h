// Private: the up-down arrows of a spin button, driving a buddy edit.
#pragma once

#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace plat::ui {

class SpinArrows : public QWidget {
 public:
  explicit SpinArrows(QWidget* parent);
  void SetRange(int lo, int hi) {
    lo_ = lo;
    hi_ = hi;
    SetPos(pos_);
  }
  int Lower() const { return lo_; }
  int Upper() const { return hi_; }
  int Pos() const { return pos_; }
  // Clamps into the range; answers the previous position.
  int SetPos(int p);
  void Step(int delta);  // as the user would: moves, updates the buddy, notifies
  QWidget* buddy = nullptr;
  bool setBuddyInt = false;
  int base = 10;
  std::function<void(int pos)> onChange;

 private:
  void UpdateBuddy();
  int lo_ = 100, hi_ = 0, pos_ = 0;  // the framework's default range counts down
};

}  // namespace plat::ui
