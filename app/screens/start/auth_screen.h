#pragma once
// The page on which a guest signs in: the Google bar (not available on the desktop; it says so)
// and, folded under it, e-mail and password of an existing account. A successful sign-in
// replaces the whole page stack by the main navigation.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/ui/page.h"

class QLabel;
class QLineEdit;
class QAction;
class QScrollArea;
class Icon;
class Messenger;
namespace auth {
class Backdrop;
class Logo;
class GoogleButton;
class SignInButton;
class TextButton;
class BackButton;
class Fold;
}  // namespace auth

class AuthScreen : public Page {
  Q_OBJECT
 public:
  // isSignUp only chooses the title.
  explicit AuthScreen(bool isSignUp = false, QWidget* parent = nullptr);
  ~AuthScreen() override;

  const bool isSignUp;

  bool googleBusy() const { return _googleBusy; }
  bool showEmail() const { return _showEmail; }
  bool emailBusy() const { return _emailBusy; }
  bool obscure() const { return _obscure; }

  // Said once after a sign-in whose token only lives in memory (no secret store on the machine).
  static inline const QString kForThisRunOnlyText =
      QStringLiteral("এই কম্পিউটারে নিরাপদ চাবিঘর নেই — অ্যাপ বন্ধ করলে আবার লগইন করতে হবে");
  static constexpr int kForThisRunOnlyMs = 8000;

  // The page that follows a sign-in: the shell's main navigation, or a blank page until it exists.
  static QWidget* makeHome();
  // Opens a web page in the external browser; unparsable addresses and failed launches are ignored.
  static void _open(const QString& url);

  void paintBeyondSides(QPainter& p, const QRectF& page) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QCoro::Task<> _emailLogin();
  QCoro::Task<> _google();
  void _goHome();
  static void _tellIfForThisRunOnly(Messenger* m);
  void _back();
  void _toggleEmail();
  void _toggleObscure();
  // An underlined link in the accent colour (rich text of the legal line).
  static QString _link(bool dark, const QString& label, const QString& url);
  // Still shown in its navigator (not closed and not waiting for deletion).
  bool isOpen() const;
  void applyTheme();
  QWidget* buildMiddle();
  QWidget* buildEmailSection();

  bool _googleBusy = false;
  bool _showEmail = false;
  bool _emailBusy = false;
  bool _obscure = true;
  bool followForm_ = false;  // the form is unfolding: keep it in view

  auth::Backdrop* backdrop_;
  QScrollArea* scroll_;
  QWidget* content_;
  auth::BackButton* back_;
  QLabel* header_;
  QLabel* title_;
  QLabel* subtitle_;
  auth::GoogleButton* google_;
  Icon* shield_;
  QLabel* shieldText_;
  auth::TextButton* toggle_;
  auth::Fold* fold_;
  QWidget* card_;
  QLineEdit* _email;
  QLineEdit* _password;
  QAction* emailIcon_;
  QAction* lockIcon_;
  QAction* eye_;
  auth::SignInButton* signIn_;
  QLabel* note_;
  QLabel* legal_;
};
