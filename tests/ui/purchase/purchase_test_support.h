#pragma once
// Shared set-up of the purchase page tests: the app window, a page pushed with its result kept,
// snack-bar reading, clicks and typing, tracker events, and renders cut to the window.
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "services/cart_service.h"
#include "services/crm_tracker.h"
#include "services/session.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace purchasetest {

inline void settle(int rounds = 8) { testsupport::settleAndReap(rounds); }

inline void click(QWidget* w) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  settle();
}

inline void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  settle();
}

// The result of a pushed page: done once it was popped or removed.
struct PushResult {
  bool done = false;
  QVariant value;
};

inline std::shared_ptr<PushResult> pushPage(Navigator* nav, QWidget* page) {
  auto r = std::make_shared<PushResult>();
  [](Navigator* n, QWidget* p, std::shared_ptr<PushResult> out) -> QCoro::Task<> {
    out->value = co_await n->push(p, Navigator::Transition::None);
    out->done = true;
  }(nav, page, r);
  settle();
  return r;
}

// Tracker events queued so far, as (name, meta, story id).
struct SeenEvent {
  QString name, meta;
  qint64 story = 0;
  qint64 value = 0;
};
inline QList<SeenEvent> trackerEvents(const QString& name) {
  QList<SeenEvent> out;
  for (const auto& e : CrmTracker::_queue)
    if (asText(json::at(*e, "e")) == name)
      out << SeenEvent{name, asText(json::at(*e, "meta")), asInt(json::at(*e, "sid")),
                       asInt(json::at(*e, "v"))};
  return out;
}

// An app window with a blank page at the root.
struct AppWindow {
  std::unique_ptr<VellumoApp> app;
  QPointer<Page> root;
  explicit AppWindow(int w = 600, int h = 1000) {
    app = std::make_unique<VellumoApp>();
    app->resize(w, h);
    app->show();
    root = new Page;
    app->navigator()->replaceAll(root, Navigator::Transition::None);
    settle();
  }
  ~AppWindow() {
    app->overlays()->closeAll();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    settle();
  }
  Navigator* nav() const { return app->navigator(); }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  QImage shot(const QString& name) const {
    app->repaint();
    const QImage img = app->grab().toImage();
    testsupport::renderToPng(app.get(), name);
    return img;
  }
};

inline void signInAs(qint64 id) {
  sessionToken = QStringLiteral("tok-purchase");
  sessionUser = SessionUser(Json{{"id", id}, {"name", "পাঠক"}, {"role", "reader"}});
}

inline void signOut() {
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace purchasetest
