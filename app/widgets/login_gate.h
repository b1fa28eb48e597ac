#pragma once
// Features that need an account ask here first: members pass at once, guests see a sheet inviting
// them to sign in or sign up. GuestLockView stands in for a page's content while nobody is signed
// in; GuestLockPage is the guests' library tab.
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/ui/page.h"

struct LoginGateTexts {
  QString bookTitle{};  // shown in a pill with the author when not empty
  QString author{};
  std::optional<QString> reason{};  // absent: the default invitation; given (even empty): shown as is
};

class LoginGate {
 public:
  LoginGate() = delete;
  // True at once when signed in. Otherwise shows the sheet and, once it has closed, answers
  // whether someone is signed in at that moment (so false after its sign-in buttons, which close
  // it before opening the sign-in page).
  static QCoro::Task<bool> require(const QWidget* context, LoginGateTexts texts = {});
  // Shows the login sheet over the context's page and completes when it closes.
  static QCoro::Task<> show(const QWidget* context, LoginGateTexts texts = {});
};

// A disc with the icon, the title, the message and two buttons (log in / sign up) that push the
// sign-in page above the current page. Takes the mode of the moment it is built.
class GuestLockView : public QWidget {
  Q_OBJECT
 public:
  GuestLockView(const QString& icon, const QString& title, const QString& message, QWidget* parent = nullptr);
};

// The guests' library tab: a GuestLockView on the page background, rebuilt when the mode changes.
class GuestLockPage : public Page {
  Q_OBJECT
 public:
  explicit GuestLockPage(QWidget* parent = nullptr);
  GuestLockView* view() const { return view_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  GuestLockView* view_ = nullptr;
};
