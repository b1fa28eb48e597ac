#pragma once
// The e-mail template gallery: the service's web page of every kind of e-mail with sample data.
// The page asks the service for a fresh short-lived link each time (on opening and on its button)
// and hands it to the system browser; only https links (http only to this machine) are opened.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/ui/page.h"
#include "widgets/lux/lux_kit_fx.h"

class LuxGradientButton;
class QLabel;

class MailGalleryScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("ইমেইলের প্রিভিউ");
  static inline const QString kBusy = QStringLiteral("ব্রাউজারে খোলা হচ্ছে…");
  static inline const QString kOpened = QStringLiteral("ব্রাউজারে খোলা হয়েছে");
  static inline const QString kRefused = QStringLiteral("খোলা যায়নি");
  static inline const QString kNoBrowser = QStringLiteral("ব্রাউজার খোলা যায়নি।");
  static inline const QString kOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");

  MailGalleryScreen();

  // Asks for a link and opens it; ignored while a request runs.
  QCoro::Task<> _open();

  bool isBusy() const { return busy_; }
  // The last outcome; none when the browser opened.
  const std::optional<QString>& message() const { return message_; }
  // The status line as shown.
  QString statusText() const;
  QLabel* statusLabel() const { return status_; }
  LuxGradientButton* button() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  void sync();

  bool busy_ = false;
  bool started_ = false;
  std::optional<QString> message_;
  QPointer<QWidget> root_;
  QPointer<QLabel> status_;
  QPointer<LuxGradientButton> button_;
};
