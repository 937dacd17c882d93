#include "plat/ui/canimatectrl.h"

#include <QLabel>
#include <QTimer>
#include <QVariant>

#include "plat/ui/windowtimer.h"
#include "wndimpl.h"

namespace {

QWidget* Widget(const CWnd* w) { return plat::ui::W(w); }

void Show(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) {
    const UINT clip = w->property("plat_clip").toUInt();
    const bool playing = w->property("plat_playing").toBool();
    l->setText(clip ? QString("clip %1%2").arg(clip).arg(playing ? " playing" : "") : QString());
  }
}

}  // namespace

BOOL CAnimateCtrl::Open(UINT clipId) {
  QWidget* w = Widget(this);
  if (!w || !clipId) return FALSE;
  w->setProperty("plat_clip", clipId);
  w->setProperty("plat_playing", false);
  Show(w);
  return TRUE;
}

BOOL CAnimateCtrl::Play(UINT, UINT, UINT) {
  QWidget* w = Widget(this);
  if (!w || !w->property("plat_clip").toUInt()) return FALSE;
  w->setProperty("plat_playing", true);
  Show(w);
  return TRUE;
}

BOOL CAnimateCtrl::Stop() {
  QWidget* w = Widget(this);
  if (!w) return FALSE;
  w->setProperty("plat_playing", false);
  Show(w);
  return TRUE;
}

BOOL CAnimateCtrl::Close() {
  QWidget* w = Widget(this);
  if (!w) return FALSE;
  w->setProperty("plat_clip", 0u);
  w->setProperty("plat_playing", false);
  Show(w);
  return TRUE;
}

UINT CAnimateCtrl::GetOpenClip() const {
  QWidget* w = Widget(this);
  return w ? w->property("plat_clip").toUInt() : 0;
}

BOOL CAnimateCtrl::IsPlaying() const {
  QWidget* w = Widget(this);
  return w && w->property("plat_playing").toBool();
}

namespace plat::ui {

struct WindowTimer::Impl {
  QTimer timer;
  std::function<void()> handler;
};

WindowTimer::WindowTimer() : impl_(std::make_unique<Impl>()) {
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    // A copy: the handler may kill or reset its own timer.
    auto handler = impl_->handler;
    if (handler) handler();
  });
}

WindowTimer::~WindowTimer() { impl_->timer.stop(); }

void WindowTimer::Set(UINT milliseconds, std::function<void()> handler) {
  impl_->handler = std::move(handler);
  impl_->timer.start(int(milliseconds));
}

void WindowTimer::Kill() {
  impl_->timer.stop();
  impl_->handler = nullptr;
}

bool WindowTimer::IsSet() const { return impl_->timer.isActive(); }

UINT WindowTimer::GetInterval() const { return UINT(impl_->timer.interval()); }

}  // namespace plat::ui
