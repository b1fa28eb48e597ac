// A page's snack bar: by default said only while the page stands on its navigator; a page whose
// messages may outlive it says them anyway; `replace` puts the new text up at once, `waitTurn` queues
// it behind the bar showing, `floating` lifts it off the edges, and the time is the page's own.
#include <QWidget>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "core/ui/toast.h"

TEST(PageToast, OptionsSayWhetherWhenAndHowTheBarShows) {
  testsupport::Isolation iso;
  VellumoApp app;
  app.resize(500, 700);
  app.show();
  auto* page = new Page;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settle();
  Messenger* m = app.messenger();
  QWidget closed;  // on no navigator, as a page after it closed

  pages::_toast(&closed, QStringLiteral("late"));
  EXPECT_FALSE(m->isShowing()) << "said after the page closed";
  pages::_toast(&closed, QStringLiteral("late anyway"), {.whileOpen = false, .ms = 1500});
  EXPECT_EQ(m->currentText(), QStringLiteral("late anyway"));
  EXPECT_EQ(m->currentDuration(), 1500);

  pages::_toast(page, QStringLiteral("first"));
  EXPECT_EQ(m->currentText(), QStringLiteral("first"));
  EXPECT_EQ(m->currentDuration(), Messenger::kDefaultMs);
  pages::_toast(page, QStringLiteral("second"), {.waitTurn = true});
  EXPECT_EQ(m->currentText(), QStringLiteral("first"));
  EXPECT_EQ(m->waitingCount(), 1);
  pages::_toast(page, QStringLiteral("third"), {.replace = true});
  EXPECT_EQ(m->currentText(), QStringLiteral("third"));
  EXPECT_FALSE(m->isFloating());
  pages::_toast(page, QStringLiteral("lifted"), {.floating = true});
  EXPECT_EQ(m->currentText(), QStringLiteral("lifted"));
  EXPECT_TRUE(m->isFloating()) << "a console's bar is a card off the edges";
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}
