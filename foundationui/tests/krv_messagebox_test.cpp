// The message box's layout: the system icon, the box over its owner, the text
// measured, the button row centred, the detail area in the fixed-pitch face
// and sized to its lines, and the notice when the detail area is full.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <fstream>

#include "krv_messagebox.h"
#include "plat/ui/cwinapp.h"
#include "zkgui_test_support.h"
#include "zkmm_message.h"

namespace {

QWidget* Box() { return QApplication::activeModalWidget(); }

template <class T>
T* ControlOf(QWidget* box, int id) {
  for (T* w : box->findChildren<T*>())
    if (w->property("plat_id").toInt() == id) return w;
  return nullptr;
}

// Pixels whose colour is clearly not grey: a drawn icon has them, a letter in
// the text colour has none.
int ColouredPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor(image.pixel(x, y)).hsvSaturation() > 90 && QColor(image.pixel(x, y)).value() > 60) ++n;
  return n;
}

class MessageBoxTest : public ZkguiTest {
 protected:
  void SetUp() override {
    ZkguiTest::SetUp();
    Register(R"(DIALOG 710 0 0 400 260 "Owner"
  CONTROL BUTTON 7100 20 230 60 14 "Owner's button"
END
)", "owner");
    UseScreenshotDir();
    ASSERT_TRUE(owner_.Create(710));
    owner_.MoveWindow(150, 120, 600, 420);
    app_.m_pMainWnd = &owner_;
  }
  void TearDown() override {
    app_.m_pMainWnd = nullptr;
    owner_.DestroyWindow();
    ZkguiTest::TearDown();
  }
  CWinApp app_;
  CDialog owner_;
};

TEST_F(MessageBoxTest, TheBoxShowsTheSystemIconOverItsOwnerWithTheTextMeasuredAndTheButtonsCentred) {
  struct Case {
    int style;
    const char* name;
  };
  const Case cases[] = {{0, "zkgui_message_box_information"}, {524, "zkgui_message_box_question"},
                        {0x800 | 1, "zkgui_message_box_error"}, {1025, "zkgui_message_box_warning"}};
  for (const Case& c : cases) {
    responder()
        .ExpectDialog(23300)
        .Call([&](plat::ui::ModalTarget& t) {
          QWidget* box = Box();
          ASSERT_NE(box, nullptr);
          EXPECT_NE(box->parentWidget(), nullptr) << "the box belongs to the main window";
          // Centred on the owner.
          CRect owner;
          owner_.GetWindowRect(&owner);
          const QRect r = box->frameGeometry();
          EXPECT_NEAR(r.center().x(), (owner.left + owner.right) / 2, 2) << c.style;
          EXPECT_NEAR(r.center().y(), (owner.top + owner.bottom) / 2, 2) << c.style;
          // The icon is a picture in colour, not a letter.
          QLabel* icon = ControlOf<QLabel>(box, 1004);
          ASSERT_NE(icon, nullptr);
          EXPECT_TRUE(icon->text().isEmpty());
          EXPECT_GT(ColouredPixels(icon->grab().toImage()), 40) << c.style;
          // The static is the text's size: the widest line plus 10 by two lines.
          QLabel* text = ControlOf<QLabel>(box, 1003);
          const QFontMetrics m = text->fontMetrics();
          EXPECT_EQ(text->width(), m.horizontalAdvance("A longer second line of the message") + 10);
          EXPECT_EQ(text->height(), 2 * m.height());
          // No detail: the edit is hidden and the box holds text, icon and buttons only.
          EXPECT_FALSE(ControlOf<QPlainTextEdit>(box, 1005)->isVisible());
          int left = box->width(), right = 0, top = box->height();
          for (QPushButton* b : box->findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            left = std::min(left, b->x());
            right = std::max(right, b->x() + b->width());
            top = std::min(top, b->y());
          }
          EXPECT_NEAR(left, box->width() - right, 1) << "the button row is centred";
          EXPECT_GE(top, std::max(text->geometry().bottom(), icon->geometry().bottom()));
          EXPECT_LT(box->height(), 150);
          EXPECT_FALSE(t.Screenshot(c.name).empty());
        })
        .Press(c.style == 524 ? IDYES : IDOK);
    KRV_MessageBox box(ZKST_String("Short\r\nA longer second line of the message"), c.style, 0);
  }
}

TEST_F(MessageBoxTest, TheDetailIsInTheFixedPitchFaceAndWideEnoughForItsLongestLine) {
  ZKMM_Message* message = ZKMM_Message::NewMessage(7061);
  message->AddArg(std::string(30, 'w') + " end");
  message->Signal();
  responder()
      .ExpectDialog(23300)
      .Call([&](plat::ui::ModalTarget& t) {
        QWidget* box = Box();
        ASSERT_NE(box, nullptr);
        auto* edit = ControlOf<QPlainTextEdit>(box, 1005);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
        const QFontInfo face(edit->font());
        EXPECT_TRUE(face.fixedPitch());
        EXPECT_EQ(edit->font().pixelSize(), 14);
        EXPECT_EQ(face.family().toStdString(), zkui::Text(23278).Text());
        EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0) << "the longest line fits";
        EXPECT_NE(t.GetText(1005).find(" end"), std::string::npos);
        EXPECT_GT(box->width(), 600);
        EXPECT_FALSE(t.Screenshot("zkgui_message_box_detail").empty());
      })
      .Press(IDOK);
  KRV_MessageBox box(ZKST_String("The run failed"), 1, 26601);
  EXPECT_EQ(box.StatusNumber(), 26601);  // kept as given
}

TEST_F(MessageBoxTest, ADetailBeyondTheEditsLimitIsCutAndTheNoticeSaysSo) {
  const std::string log = path("startlog");
  {
    std::ofstream out(log);
    const std::string line(99, 'x');
    for (UINT n = 0; n <= plat::ui::kMultiLineEditMaximum / 100; ++n) out << line << "\n";
  }
  env_.settings["startlog"] = log;
  size_t shown = 0;
  std::string notice;
  int noticeIcon = 0;
  responder()
      .ExpectDialog(23300)
      .Call([&](plat::ui::ModalTarget& t) {
        shown = static_cast<size_t>(ControlOf<QPlainTextEdit>(Box(), 1005)->document()->characterCount() - 1);
        (void)t;
      })
      .Press(IDOK);
  responder()
      .ExpectDialog(23300)
      .Call([&](plat::ui::ModalTarget& t) {
        notice = t.GetText(1003);
        noticeIcon = ControlOf<QLabel>(Box(), 1004)->pixmap().isNull() ? 0 : 1;
      })
      .Press(IDOK);
  KRV_MessageBox box(ZKST_String("Start log"), 0x20000001, 0);
  EXPECT_EQ(shown, plat::ui::kMultiLineEditMaximum);
  EXPECT_EQ(notice, "The detail area is full; further messages are not shown.");
  EXPECT_EQ(noticeIcon, 1);
  EXPECT_EQ(responder().Pending(), 0u);
}

}  // namespace
