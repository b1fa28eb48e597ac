#pragma once
// The payment kit: the pieces both payment pages are built from, in the same order (a hero card
// with the covers and the amount, three numbered steps, a pay bar), the payee card of the second
// step and the order-submitted dialog. Everything draws with the indigo kit's palette. Only the
// hero and the payee card hold state of their own; the pages change the other pieces in place.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

class QLabel;
class QLineEdit;
class LuxCountUp;
class LuxGradientButton;
class LuxLoop;
class LuxShownTween;
class AnimDriver;

namespace luxpay {
inline const QColor kBkash = QColor::fromRgba(0xFFE2136E);
inline const QColor kNagad = QColor::fromRgba(0xFFF6921E);
}  // namespace luxpay

// One entry of the vertical list of steps: a numbered gradient circle at the left, joined to the
// next step's circle by a fading line (not after the last), and at the right the title, the hint
// (when given) and the step's content.
class LuxPayStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kCircle = 30;
  LuxPayStep(const LuxColors& colors, int number, const QString& title, const QString& hint, QWidget* child,
             bool last, QWidget* parent = nullptr);
  // Shows or leaves out the hint line ("" leaves it out).
  void setHint(const QString& hint);
  QString hint() const;
  bool showsHint() const;
  QString title() const;
  int number() const { return number_; }
  bool isLast() const { return last_; }
  QWidget* child() const { return child_; }
  // The circle's box in the step.
  QRectF circleBox() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  int number_;
  bool last_;
  QLabel* title_;
  QLabel* hint_;
  QPointer<QWidget> child_;
};

// One selectable payment method. Not enabled: drawn at 40 % and deaf to taps, selected or not.
// A change of selection blends the look over 240 ms; the end mark swaps with a 250-ms scale.
class LuxMethodTile : public TapWidget {
  Q_OBJECT
 public:
  LuxMethodTile(const LuxColors& colors, const QString& label, const QString& note, const QColor& colour,
                bool selected, bool enabled, std::function<void()> onTap, QWidget* parent = nullptr);
  void setSelected(bool selected);
  void setEnabledTile(bool enabled);
  bool isSelected() const { return selected_; }
  bool isEnabledTile() const { return enabled_; }
  const QString& label() const { return label_; }
  const QString& note() const { return note_; }
  QColor colour() const { return colour_; }
  double drawnOpacity() const { return enabled_ ? 1.0 : 0.4; }
  // The card's fill and border drawn right now (blended while the selection changes).
  QColor fillNow() const;
  QColor borderNow() const;
  // The first user-perceived character of the label, shown in the coloured square.
  static QString firstCharacter(const QString& label);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool tapHits(QPoint pos) const override { return enabled_ && rect().contains(pos); }
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void fire();
  LuxColors colors_;
  QString label_;
  QString note_;
  QColor colour_;
  bool selected_;
  bool enabled_;
  LuxShownTween* look_;  // 0 = plain, 1 = selected
  LuxShownTween* mark_;  // the end mark's scale after a swap
};

// The TxID input: one bold, letter-spaced line with a receipt icon, a filled box whose outline
// turns to the accent while focused; every edit reports the new text.
class LuxTxidField : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kHint = QStringLiteral("যেমন: 8N7A2K9X1B");
  // The page owns the text; the field edits it and reports every change.
  LuxTxidField(const LuxColors& colors, QLineEdit* edit, std::function<void(const QString&)> onChanged,
               QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QColor outlineNow() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  LuxColors colors_;
  QLineEdit* edit_;
};

// A teal-tinted card with a shield-and-check icon and a note beside it.
class LuxPayNote : public QWidget {
  Q_OBJECT
 public:
  LuxPayNote(const LuxColors& colors, const QString& text, QWidget* parent = nullptr);
  QString text() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QLabel* label_;
};

// The floating bottom bar of the payment pages: "পরিশোধ করবেন" over the amount, and the gradient
// pay button with a lock. Without a pay action the button is at half opacity and inert; busy, it
// shows the kit's spinner and takes no taps.
class LuxPayBar : public QWidget {
  Q_OBJECT
 public:
  LuxPayBar(const LuxColors& colors, qint64 amount, const QString& label, bool busy,
            std::function<void()> onPay, QWidget* parent = nullptr);
  void setAmount(qint64 amount);
  void setBusy(bool busy);
  void setOnPay(std::function<void()> onPay);
  qint64 amount() const { return amount_; }
  QString amountText() const;
  LuxGradientButton* button() const { return button_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  qint64 amount_;
  QLabel* amountLabel_;
  LuxGradientButton* button_;
};

// The order summary at the top of a payment page: up to four covers fanned out (the first on top,
// turned 6° anticlockwise, each next one 5° further clockwise, a little smaller, further right and
// lower), the order's texts in white with the amount counting up, over an indigo-violet-plum card
// whose gradient sways and whose two glows drift once every 8 seconds.
class LuxPayHero : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kLoopMs = 8000;
  static constexpr int kMaxCovers = 4;
  static constexpr int kCoverCacheWidth = 240;
  LuxPayHero(const LuxColors& colors, const QList<Json>& covers, qint64 amount, const QString& title,
             const QString& subtitle, QWidget* parent = nullptr);
  void setAmount(qint64 amount);
  // The angle in degrees of the cover at index i of the fan (negative = anticlockwise).
  static double coverAngle(int i) { return -6.0 + 5.0 * i; }
  int shownCovers() const;
  QString title() const;
  bool showsSubtitle() const;
  QString subtitle() const;
  LuxCountUp* amountLabel() const { return amount_; }
  // The 8-s loop; made at the first build, gone with the hero.
  LuxLoop* loop() const { return loop_; }
  QWidget* backgroundLayer() const { return background_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* background_;
  QWidget* fan_;
  QString title_;
  QString subtitle_;
  LuxCountUp* amount_;
  LuxLoop* loop_;
};

// The payee card of the second step: what to send where, with the number in a box tinted with the
// method colour and a copy pill; the number goes to the clipboard without its space and the pill
// reads "কপি হয়েছে" in green for two seconds.
class LuxPayNumber : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kCopiedMs = 2000;
  static constexpr qint64 kPillMs = 220;
  static inline const QString kCopy = QStringLiteral("কপি");
  static inline const QString kCopied = QStringLiteral("কপি হয়েছে");
  LuxPayNumber(const LuxColors& colors, const QString& payeeNumber, qint64 amount, const QString& methodName,
               const QColor& methodColour, QWidget* parent = nullptr);
  // The pages switch the method and amount in place.
  void setMethod(const QString& methodName, const QColor& methodColour);
  void setAmount(qint64 amount);

  // The instruction's runs in order: method name, " অ্যাপে "Send Money" দিয়ে ", the bold amount,
  // " পাঠান এই নম্বরে:".
  QStringList instructionRuns() const;
  int boldRun() const { return 2; }
  QString instructionText() const;
  // Five digits, a space and the rest; five characters or fewer unchanged.
  static QString displayNumber(const QString& number);
  QString shownNumber() const;
  QColor boxFill() const;
  QColor boxBorder() const;
  QColor methodColour() const { return colour_; }
  QString methodName() const { return method_; }
  bool copied() const { return copied_; }
  QString pillText() const;
  QColor pillFillNow() const;
  QWidget* copyPill() const { return pill_; }
  QWidget* numberBox() const { return box_; }
  QLabel* numberLabel() const { return number_; }
  static QString warningText();

  // Puts the number on the clipboard, then marks it copied for two seconds.
  QCoro::Task<> _copy();

 private:
  void refresh();
  LuxColors colors_;
  QString payee_;
  qint64 amount_;
  QString method_;
  QColor colour_;
  bool copied_ = false;
  QWidget* instruction_;
  QWidget* box_;
  QLabel* number_;
  QWidget* pill_;
  LuxShownTween* pillBlend_;  // 0 = method colour, 1 = green
};

// The order-submitted dialog over the page of `context`, in the mode of the moment of the call;
// completes when it has been closed (its button, or a tap on the scrim).
QCoro::Task<> luxPaySuccess(QWidget* context);
