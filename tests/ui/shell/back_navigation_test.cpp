// Leaving a pushed page the desktop way: Esc, Alt+Left and the mouse's back button pop the top
// page (stand-ins and real pages alike) whatever child holds the focus (a field inside a scroll
// area, a text editor), ask a page's leave question first, leave an open dialog to answer Esc
// itself, and never pop the last page. The stand-in carries a top bar to go back; back controls of
// pages shown inside the first page (the rail) are hidden and come back when the page is pushed.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "screens/shell/placeholder_page.h"
#include "screens/profile/about_screen.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"

namespace {

enum class Gesture { escape, altLeft, mouseBack };

const char* gestureName(Gesture g) {
  switch (g) {
    case Gesture::escape:
      return "Esc";
    case Gesture::altLeft:
      return "Alt+Left";
    case Gesture::mouseBack:
      return "mouse back";
  }
  return "";
}

// A page with a text field that keeps the focus and a leave question answered as told.
class AskingPage : public Page {
 public:
  explicit AskingPage(bool agree) : agree_(agree) {
    auto* l = new QVBoxLayout(this);
    field = new QLineEdit;
    l->addWidget(field);
  }
  QCoro::Task<bool> confirmLeave() override {
    ++asked;
    co_return agree_;
  }
  QLineEdit* field;
  int asked = 0;

 private:
  bool agree_;
};

// A page whose field sits inside a scroll area wider and taller than the page: the scroll area
// answers arrow keys (Alt+Left among them) that reach it.
class ScrollingFieldPage : public Page {
 public:
  ScrollingFieldPage() {
    auto* l = new QVBoxLayout(this);
    area = new QScrollArea;
    auto* content = new QWidget;
    content->setMinimumSize(3000, 2000);
    field = new QLineEdit(content);
    field->setGeometry(40, 40, 240, 30);
    area->setWidget(content);
    l->addWidget(area);
  }
  QScrollArea* area;
  QLineEdit* field;
};

// A page that is all text editor (itself a scroll area) with a long text.
class EditorPage : public Page {
 public:
  EditorPage() {
    auto* l = new QVBoxLayout(this);
    editor = new QPlainTextEdit;
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setPlainText(QString(400, QLatin1Char('x')).append(QLatin1Char('\n')).repeated(60));
    l->addWidget(editor);
  }
  QPlainTextEdit* editor;
};

struct BackHost {
  testsupport::Isolation iso;
  VellumoApp app;
  QPointer<Page> root = new Page;

  BackHost() {
    AnimDriver::setAnimationsDisabled(true);
    app.resize(900, 700);
    app.show();
    app.navigator()->replaceAll(root, Navigator::Transition::None);
    settle();
  }
  ~BackHost() {
    app.overlays()->closeAll();
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    settle();
  }
  static void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void push(QWidget* page) {
    app.navigator()->open(page, Navigator::Transition::None);
    settle();
  }
  // What a person does: the key goes wherever the focus is (the window when nothing has it);
  // the mouse button is pressed over the middle of the page.
  void perform(Gesture g) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &app;
    switch (g) {
      case Gesture::escape:
        QTest::keyClick(target, Qt::Key_Escape);
        break;
      case Gesture::altLeft:
        QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
        break;
      case Gesture::mouseBack: {
        QWidget* top = app.navigator()->top();
        QWidget* under = top->childAt(top->rect().center());
        QWidget* w = under ? under : top;
        QTest::mouseClick(w, Qt::BackButton, {}, w->mapFrom(top, top->rect().center()));
        break;
      }
    }
    settle();
  }
};

}  // namespace

TEST(BackNavigation, EveryGesturePopsAStandInAndARealPage) {
  const Gesture gestures[] = {Gesture::escape, Gesture::altLeft, Gesture::mouseBack};
  // Each page and the child that holds the focus when the gesture comes (none for the first two).
  struct Made {
    QWidget* page;
    QWidget* focus;
  };
  const std::function<Made()> pages[] = {
      []() -> Made {
        return {new PlaceholderPage(QStringLiteral("ComingSoonScreen")), nullptr};
      },
      []() -> Made {
        return {new AboutScreen, nullptr};
      },
      []() -> Made {
        auto* p = new AskingPage(true);
        return {p, p->field};
      },
      []() -> Made {
        auto* p = new ScrollingFieldPage;
        return {p, p->field};
      },
      []() -> Made {
        auto* p = new ScrollingFieldPage;
        return {p, p->area};
      },
      []() -> Made {
        auto* p = new EditorPage;
        return {p, p->editor};
      }};
  for (Gesture g : gestures) {
    for (const auto& make : pages) {
      BackHost host;
      const Made made = make();
      QPointer<QWidget> page = made.page;
      SCOPED_TRACE(std::string(gestureName(g)) + " on " + page->metaObject()->className() + " focus in " +
                   (made.focus ? made.focus->metaObject()->className() : "nothing"));
      host.push(page);
      ASSERT_EQ(host.app.navigator()->depth(), 2);
      if (made.focus) {
        made.focus->setFocus();
        ASSERT_TRUE(testsupport::pumpUntil([&]() { return QApplication::focusWidget() == made.focus; }));
      }
      // A scroll area scrolled away from its left edge is one Alt+Left would move if it got the key.
      if (auto* area = page->findChild<QAbstractScrollArea*>())
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
      host.perform(g);
      EXPECT_TRUE(testsupport::pumpUntil([&]() { return host.app.navigator()->depth() == 1; }));
      EXPECT_EQ(host.app.navigator()->top(), host.root.data());
      // The last page stays whatever is pressed.
      host.perform(g);
      EXPECT_EQ(host.app.navigator()->top(), host.root.data());
    }
  }
}

TEST(BackNavigation, OnTheLastPageAltLeftStillReachesTheFocusedScrollArea) {
  BackHost host;
  auto* page = new ScrollingFieldPage;
  host.app.navigator()->replaceAll(page, Navigator::Transition::None);
  BackHost::settle();
  QScrollBar* bar = page->area->horizontalScrollBar();
  bar->setValue(bar->maximum());
  page->area->setFocus();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return QApplication::focusWidget() == page->area; }));
  host.perform(Gesture::altLeft);
  EXPECT_LT(bar->value(), bar->maximum());
  EXPECT_EQ(host.app.navigator()->top(), page);
}

TEST(BackNavigation, TheLeaveQuestionAndAnOpenDialogComeFirst) {
  BackHost host;
  auto* stays = new AskingPage(false);
  host.push(stays);
  stays->field->setFocus();
  host.perform(Gesture::escape);
  host.perform(Gesture::mouseBack);
  EXPECT_EQ(stays->asked, 2);
  EXPECT_EQ(host.app.navigator()->top(), stays);

  // With a dialog open Esc closes the dialog; the page under it stays.
  auto* leaves = new AskingPage(true);
  host.push(leaves);
  auto* sheet = new QLabel(QStringLiteral("প্রশ্ন"));
  host.app.overlays()->present(sheet, OverlayHost::Kind::Dialog);
  BackHost::settle();
  ASSERT_EQ(host.app.overlays()->count(), 1);
  host.perform(Gesture::escape);
  EXPECT_TRUE(testsupport::pumpUntil([&]() { return host.app.overlays()->count() == 0; }));
  EXPECT_EQ(host.app.navigator()->top(), leaves);
  EXPECT_EQ(leaves->asked, 0);
}

TEST(BackNavigation, TheStandInShowsItsTitleAndABackButtonOnlyWhenPushed) {
  struct Case {
    std::function<PlaceholderPage*()> make;
    QString title;
    bool dark;
  };
  const Case cases[] = {
      {[]() -> PlaceholderPage* {
         return new PlaceholderPage(QStringLiteral("ComingSoonScreen"), QStringLiteral("নতুন পাতা"));
       },
       QStringLiteral("নতুন পাতা"), false},
      {[]() -> PlaceholderPage* {
         return new PlaceholderPage(QStringLiteral("ComingSoonScreen"), QStringLiteral("নতুন পাতা"));
       },
       QStringLiteral("নতুন পাতা"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    ThemeNotifier::isDarkMode.set(c.dark);
    BackHost host;
    // As the first page there is nowhere to go back to.
    PlaceholderPage* first = c.make();
    host.app.navigator()->replaceAll(first, Navigator::Transition::None);
    BackHost::settle();
    EXPECT_FALSE(first->topBar()->isVisible());

    host.app.navigator()->replaceAll(host.root = new Page, Navigator::Transition::None);
    PlaceholderPage* page = c.make();
    host.push(page);
    ASSERT_TRUE(page->topBar()->isVisible());
    auto* title = page->findChild<QLabel*>(QStringLiteral("placeholderTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), c.title);
    const QImage shot = page->grab().toImage();
    testsupport::renderToPng(page, QStringLiteral("placeholder_%1").arg(c.dark ? "dark" : "light"));
    // The title is drawn in the page's text colour on the page background.
    const QColor ink = LuxColors::current().text();
    const QRect tr(title->mapTo(page, QPoint()), title->size());
    int inked = 0;
    for (int y = tr.top(); y <= tr.bottom(); ++y)
      for (int x = tr.left(); x <= tr.right(); ++x)
        if (testsupport::near(shot.pixel(x, y), ink, 40)) ++inked;
    EXPECT_GT(inked, 30);
    EXPECT_TRUE(
        testsupport::near(shot.pixel(page->width() - 4, page->height() - 4), AppColors::current().bg(), 2));
    auto* back = page->findChild<LuxIconButton*>(QStringLiteral("backButton"));
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    EXPECT_TRUE(testsupport::pumpUntil([&]() { return host.app.navigator()->top() == host.root.data(); }));
  }
}
