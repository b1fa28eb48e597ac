#pragma once
// Account settings: the e-mail and password account the member signs in with, changing the sign-in
// e-mail and deleting the account, each confirmed by a six-digit code the service mails. The two
// cards are independent: each has its own step, code, busy flag and 60-second resend wait.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class ClockTimer;
class ScrollList;

// Six code boxes over one hidden digits-only field: at most six digits, anything else dropped, a
// seventh refused; the box after the last digit is the current one.
class OtpBoxes : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDigits = 6;
  OtpBoxes(const LuxColors& colors, const QString& code, std::function<void(const QString&)> onChange,
           bool danger, QWidget* parent = nullptr);
  QString code() const;
  QLineEdit* field() const { return field_; }
  // The digits of text, and what a field holding `before` keeps when it is given `text`.
  static QString accept(const QString& before, const QString& text);
  QColor accent() const { return accent_; }
  QRectF boxRect(int i) const;
  QSize sizeHint() const override { return {6 * 44 + 5 * 8, 54}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  LuxColors colors_;
  QColor accent_;
  QLineEdit* field_;
  QString last_;
  bool askedFocus_ = false;
  std::function<void(const QString&)> onChange_;
};

class SettingsScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 640;
  static constexpr int kWaitSeconds = 60;
  static inline const QString kBadEmail = QStringLiteral("সঠিক ইমেইল ঠিকানা লিখুন");
  static inline const QString kNeedCode = QStringLiteral("৬ ঘরের কোডটি দিন");

  SettingsScreen();
  ~SettingsScreen() override;

  // Trimmed and lower-cased; nullopt when it is not an address by the page's pattern.
  static std::optional<QString> cleanEmail(const QString& typed);

  QCoro::Task<> _sendEmailCode();
  QCoro::Task<> _confirmEmail();
  QCoro::Task<> _sendDeleteCode();
  QCoro::Task<> _confirmDelete();

  // ---- state (tests) ----
  bool emailSent() const { return emailSent_; }
  bool emailBusy() const { return emailBusy_; }
  int emailWait() const { return emailWait_; }
  QString emailSentTo() const { return emailSentTo_; }
  QString emailText() const { return emailText_; }
  QString emailCode() const { return emailCode_; }
  bool deleteSent() const { return deleteSent_; }
  bool deleteBusy() const { return deleteBusy_; }
  int deleteWait() const { return deleteWait_; }
  QString deleteSentTo() const { return deleteSentTo_; }
  QString deleteCode() const { return deleteCode_; }
  ClockTimer* ticker() const { return ticker_; }
  QWidget* emailCard() const { return emailCard_; }
  QWidget* deleteCard() const { return deleteCard_; }
  QWidget* accountCard() const { return accountCard_; }
  // The resend row's text of a card: the wait, or the resend button's label.
  QString resendText(bool deletion) const;
  QLineEdit* emailField() const { return emailField_; }
  OtpBoxes* codeBoxes(bool deletion) const { return deletion ? deleteBoxes_ : emailBoxes_; }

 private:
  void buildAll();
  void rebuildAccount();
  void rebuildEmail();
  void rebuildDelete();
  void tick();
  void updateResend();
  void snack(const QString& text);
  QWidget* replace(QWidget* old, QWidget* fresh);
  QWidget* resendRow(bool deletion);

  LuxColors colors_;
  bool emailSent_ = false;
  bool emailBusy_ = false;
  int emailWait_ = 0;
  QString emailSentTo_;
  QString emailText_;
  QString emailCode_;
  bool deleteSent_ = false;
  bool deleteBusy_ = false;
  int deleteWait_ = 0;
  QString deleteSentTo_;
  QString deleteCode_;
  ClockTimer* ticker_;
  QWidget* root_ = nullptr;
  ScrollList* list_ = nullptr;
  QWidget* column_ = nullptr;
  QPointer<QWidget> accountCard_;
  QPointer<QWidget> emailCard_;
  QPointer<QWidget> deleteCard_;
  QPointer<QLineEdit> emailField_;
  QPointer<OtpBoxes> emailBoxes_;
  QPointer<OtpBoxes> deleteBoxes_;
  QPointer<QLabel> emailResend_;
  QPointer<QLabel> deleteResend_;
  QPointer<QWidget> emailResendButton_;
  QPointer<QWidget> deleteResendButton_;
};
