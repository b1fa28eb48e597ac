/*
 * Builds an account page with two flows confirmed by a mailed code: moving to a new e-mail address
 * and deleting the account. The typed text, code, sent and busy flags and countdowns live in the
 * screen's members, while cards are thrown away and rebuilt from them, so state must be set before
 * a rebuild. Each request marks its flow busy, rebuilds the card, awaits the server, checks that
 * the page still exists, then rebuilds and shows the reply's message. A ticker drives both resend
 * countdowns, and a theme change rebuilds the whole tree. Deletion ends by clearing the user's
 * local data and session.
 */
#include "settings_screen.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "screens/start/auth_screen.h"
#include "services/account_security_api.h"
#include "services/api_service.h"
#include "services/audio_player_service.h"
#include "services/cart_service.h"
#include "services/download_service.h"
#include "services/session.h"
#include "theme/app_theme.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"

namespace {

// A flat text button ("ফিরে যান", "আবার কোড পাঠান").
class SetTextButton : public TapOn<QLabel> {
 public:
  SetTextButton(const QString& text, const QColor& colour, std::function<void()> onTap)
      : TapOn<QLabel>(text) {
    setOnTap(std::move(onTap));
    // Plain text keeps characters such as < in a label from being read as markup.
    setTextFormat(Qt::PlainText);
    setFont(luxTextFont(13, 700));
    setStyleSheet(colourRule(colour));
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(6, 6, 6, 6);
  }
};

// The account card's mark: a mail glyph on a white disc.
class AccountMark : public QWidget {
 public:
  AccountMark() { setFixedSize(46, 46); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(rect()));
    drawIcon(p, QRectF(rect()), QStringLiteral("mail"), QColor::fromRgba(0xFF5B4BFF), 24);
  }
};

// The account card's fixed violet gradient.
class AccountPanel : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor::fromRgba(0xFF2A1F6B));
    g.setColorAt(1, QColor::fromRgba(0xFF4B2A8F));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), 24, 24);
  }
};

// The frame of the e-mail and deletion cards.
class CardFrame : public QWidget {
 public:
  CardFrame(const LuxColors& c, bool danger) : c_(c), danger_(danger) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole stroke inside the
    // widget; without it the outer half would be clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (c_.isDark) {
      // In the dark theme the fill is the same for both kinds of card, and only the border tells a
      // danger card apart.
      p.setBrush(c_.glass());
    } else {
      QLinearGradient g(r.topLeft(), r.bottomRight());
      g.setColorAt(0, Qt::white);
      g.setColorAt(1, QColor::fromRgba(danger_ ? 0xFFFFF0F4 : 0xFFF3F0FF));
      p.setBrush(g);
    }
    p.setPen(QPen(danger_ ? withAlphaPct(c_.pink(), 35) : c_.border(), 1));
    p.drawRoundedRect(r, 24, 24);
  }

 private:
  // Held by value, so a card waiting for deletion still paints with its own palette after the
  // screen has switched to another.
  LuxColors c_;
  bool danger_;
};

// A two-colour tile with a white icon.
class IconTile : public QWidget {
 public:
  IconTile(QColor a, QColor b, const QString& icon) : a_(a), b_(b), icon_(icon) { setFixedSize(42, 42); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, a_);
    g.setColorAt(1, b_);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), 13, 13);
    drawIcon(p, QRectF(rect()), icon_, Qt::white, 21);
  }

 private:
  QColor a_, b_;
  QString icon_;
};

// The pale-pink danger button with the delete-forever icon; a spinner while busy.
class DangerButton : public LuxInk {
 public:
  // The busy state is fixed at construction, so showing or ending the spinner takes a new button;
  // rebuildDelete makes one on each change.
  DangerButton(const LuxColors& c, const QString& label, bool busy, std::function<void()> onTap)
      : c_(c), label_(label), busy_(busy) {
    setFixedHeight(50);
    // A busy button gets no tap handler at all, so it cannot start a second request.
    if (!busy) setTap(std::move(onTap));
    spin_ = new AnimDriver(this, 900, AnimDriver::Mode::Repeat);
    if (busy) spin_->start();
  }
  bool isBusy() const { return busy_; }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    // Uses the same corner radius as the outline drawn in paintEvent, so the two must change
    // together.
    path.addRoundedRect(QRectF(rect()), 16, 16);
    return path;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlphaPct(c_.pink(), 55), 1));
    p.setBrush(withAlphaPct(c_.pink(), c_.isDark ? 14 : 8));
    p.drawRoundedRect(r, 16, 16);
    paintInk(p, c_.pink());
    if (busy_) {
      QPen pen(c_.pink(), 2.2);
      pen.setCapStyle(Qt::RoundCap);
      p.setPen(pen);
      // drawArc counts in sixteenths of a degree, with 0 at three o'clock and negative angles
      // running clockwise. At value 0.25 the start is -1440, or -90 degrees, which is six o'clock.
      // The 270-degree sweep leaves a quarter open, so the turning can be seen.
      p.drawArc(QRectF(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18), int(-360 * 16 * spin_->value()),
                270 * 16);
      return;
    }
    const QFont f = luxTextFont(14, 700);
    const double tw = QFontMetricsF(f).horizontalAdvance(label_);
    // Centres icon, gap and label as one group. With a width of 300 and a label of 120, the group
    // is 148 wide, so the icon starts at 76 and the text at 104.
    const double x = (width() - (20 + 8 + tw)) / 2;
    drawIcon(p, QRectF(x, 0, 20, height()), QStringLiteral("delete_forever"), c_.pink(), 20);
    p.setFont(f);
    p.setPen(c_.pink());
    // The 2 extra pixels give the measured text some slack, so rounding does not cut its last
    // glyph.
    p.drawText(QRectF(x + 28, 0, tw + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
  }

 private:
  LuxColors c_;
  QString label_;
  bool busy_;
  AnimDriver* spin_;
};

// Draws the glyph at double density: 40 by 40 real pixels with a ratio of 2 make a canvas of 20 by
// 20 logical units, which is the space the drawing call uses.
QIcon mailIcon(const QColor& colour) {
  QPixmap pm(40, 40);
  pm.setDevicePixelRatio(2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  drawIcon(p, QRectF(0, 0, 20, 20), QStringLiteral("mail"), colour, 18);
  // The painter has to let go of the pixmap before it is copied into the icon.
  p.end();
  return QIcon(pm);
}

QWidget* infoLine(const LuxColors& c, const QString& icon, const QString& text) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  // Pinned to the top, so the icon stays beside the first line when the text takes several.
  h->addWidget(new Icon(icon, 16, c.textSoft()), 0, Qt::AlignTop);
  h->addWidget(colourLabel(text, luxTextFont(12.5), c.textSoft(), true), 1);
  return w;
}

QWidget* sentNote(const LuxColors& c, const QString& sentTo) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("sentNote"));
  const QColor g = c.green();
  // The id selector limits the rule to the box itself; a bare declaration would also give the
  // child labels the tint and rounded corners. The alpha runs to 255, so 36 is about 14 percent
  // and 26 about 10.
  box->setStyleSheet(QStringLiteral("#sentNote{background: rgba(%1,%2,%3,%4); border-radius: 14px;}")
                         .arg(g.red())
                         .arg(g.green())
                         .arg(g.blue())
                         .arg(c.isDark ? 36 : 26));
  // Has Qt paint the style sheet's background on this plain widget.
  box->setAttribute(Qt::WA_StyledBackground);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(12, 10, 12, 10);
  h->setSpacing(10);
  h->addWidget(new Icon(QStringLiteral("mark_email_unread"), 20, g), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  auto* head =
      colourLabel(QStringLiteral("কোড পাঠানো হয়েছে: ") + sentTo, luxTextFont(12.5, 700), c.text(), true);
  head->setObjectName(QStringLiteral("sentTo"));
  col->addWidget(head);
  col->addWidget(colourLabel(QStringLiteral("ইনবক্সে না পেলে স্প্যাম ফোল্ডার দেখুন। কোড কাউকে জানাবেন না।"),
                             luxTextFont(12), c.textSoft(), true));
  h->addLayout(col, 1);
  return box;
}

// The card: the icon tile, title and subtitle, then the children.
QWidget* card(const LuxColors& c, QWidget* body, QColor a, QColor b, const QString& icon,
              const QString& title, const QString& subtitle, bool danger = false) {
  auto* frame = new CardFrame(c, danger);
  auto* col = new QVBoxLayout(frame);
  col->setContentsMargins(18, 18, 18, 18);
  col->setSpacing(14);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(new IconTile(a, b, icon), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  const QColor titleColour = danger ? c.pink() : c.text();
  texts->addWidget(colourLabel(title, luxSerif(titleColour, 16.5, {.weight = 800}).font(), titleColour));
  texts->addWidget(colourLabel(subtitle, luxTextFont(12), c.textMuted(), true));
  head->addLayout(texts, 1);
  col->addLayout(head);
  // The layout makes the frame the parent of the body, so the caller hands over ownership and
  // keeps only the returned frame.
  col->addWidget(body);
  return frame;
}

}  // namespace

// ---- code boxes -------------------------------------------------------------------------------------

OtpBoxes::OtpBoxes(const LuxColors& colors, const QString& code, std::function<void(const QString&)> onChange,
                   bool danger, QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      accent_(danger ? colors.pink() : colors.gradColors().value(0, colors.accent())),
      onChange_(std::move(onChange)) {
  setMinimumHeight(54);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A real line edit takes the keys, pasting and the on-screen keyboard, while paintEvent draws
  // the digits from last_.
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("codeField"));
  field_->setInputMethodHints(Qt::ImhDigitsOnly);
  // Drawn by the boxes: the field itself shows nothing, not even its cursor.
  field_->setStyleSheet(
      QStringLiteral("QLineEdit{background: transparent; border: none; color: transparent; "
                     "selection-background-color: transparent; selection-color: transparent;}"));
  field_->setCursor(Qt::PointingHandCursor);
  QPalette pal = field_->palette();
  pal.setColor(QPalette::Text, Qt::transparent);
  field_->setPalette(pal);
  field_->setCursorMoveStyle(Qt::VisualMoveStyle);
  // The starting code passes through the same filter as typing, so last_ holds nothing but digits,
  // six at most. The text is set before the signal is connected, so restoring a code does not call
  // onChange_.
  last_ = accept(QString(), code);
  field_->setText(last_);
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString kept = accept(last_, text);
    if (kept != text) {
      // Writing the filtered text back would emit textChanged again and re-enter this handler, so
      // signals are blocked for that one call.
      const QSignalBlocker block(field_);
      field_->setText(kept);
    }
    // A refused key, such as a letter, leaves the code as it was, so there is nothing to repaint
    // or report.
    if (kept == last_) return;
    last_ = kept;
    update();
    if (onChange_) onChange_(kept);
  });
  field_->installEventFilter(this);
}

// Turns the field's raw text into the code to keep, given the code held before. With "12" held,
// "12a3" gives "123". With nothing held, a paste of "1234 5678" gives "123456". With "123456"
// held, typing a 9 in front gives back "123456", where plain truncation would push out the last
// digit.
QString OtpBoxes::accept(const QString& before, const QString& text) {
  // Only ASCII 0 to 9 are collected; digits of other scripts are dropped just as letters are.
  QString digits;
  for (QChar ch : text)
    if (ch >= u'0' && ch <= u'9') digits += ch;
  // A field already full refuses more; a longer paste keeps its first six digits.
  if (before.size() >= kDigits && digits.size() > kDigits) return before;
  return digits.left(kDigits);
}

QString OtpBoxes::code() const { return last_; }

// Spreads six boxes of 44 over the width with a gap of at least 4. At a width of 344 the boxes
// take 264, the other 80 make five gaps of 16, and box 2 starts at 120. paintEvent asks here for
// each box, so the geometry is kept in one place.
QRectF OtpBoxes::boxRect(int i) const {
  const double w = 44, h = 54;
  const double gap = std::max(4.0, (width() - kDigits * w) / (kDigits - 1));
  const double total = kDigits * w + (kDigits - 1) * gap;
  const double x0 = std::max(0.0, (width() - total) / 2);
  return QRectF(x0 + i * (w + gap), 0, w, h);
}

// The field takes the keys but shows nothing: it sits out of sight, and a tap on the boxes focuses it.
void OtpBoxes::resizeEvent(QResizeEvent*) { field_->setGeometry(-200, 0, 100, height()); }

void OtpBoxes::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Focus is taken only on the first show, so hiding and showing the same boxes again does not
  // bring up the keyboard. A rebuilt card has new boxes and asks once more.
  if (askedFocus_) return;
  askedFocus_ = true;
  // Ready for typing once it is on screen.
  QPointer<QLineEdit> f = field_;
  // Waits for the event loop, since the show event is still being handled here. The card may be
  // replaced in the meantime, hence the guarded pointer and the visibility check.
  QTimer::singleShot(0, this, [f]() {
    if (f && f->isVisible()) f->setFocus();
  });
}

void OtpBoxes::mousePressEvent(QMouseEvent*) { field_->setFocus(); }

void OtpBoxes::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The count of digits held is also the index of the next box to fill. With "123", boxes 0 to 2
  // show digits and a half-strength border, box 3 has the thick border in the accent colour if the
  // field has focus, and boxes 4 and 5 are faint. With six digits no box is marked as next.
  const int n = int(last_.size());
  const bool focused = field_->hasFocus();
  const QColor faint =
      colors_.isDark ? withAlphaPct(Qt::white, 14) : withAlphaPct(QColor::fromRgba(0xFF141228), 12);
  const QFont digit = luxTextFont(24, 800);
  for (int i = 0; i < kDigits; ++i) {
    const QRectF r = boxRect(i).adjusted(1, 1, -1, -1);
    QColor border = faint;
    double width = 1.2;
    if (i < n) border = withAlphaPct(accent_, 50);
    if (i == n) {
      width = 1.8;
      border = focused ? accent_ : faint;
    }
    p.setPen(QPen(border, width));
    p.setBrush(colors_.surface2());
    p.drawRoundedRect(r, 14, 14);
    if (i < n) {
      p.setFont(digit);
      p.setPen(colors_.text());
      p.drawText(r, Qt::AlignCenter, QString(last_[i]));
    }
  }
}

// ---- the page ----------------------------------------------------------------------------------------

std::optional<QString> SettingsScreen::cleanEmail(const QString& typed) {
  const QString email = typed.trimmed().toLower();
  // Checks the shape only: one @ with text before it, a dot somewhere after it, and no spaces.
  // "a@b" fails for want of a dot. Being static, the pattern is built once.
  static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
  if (!pattern.match(email).hasMatch()) return std::nullopt;
  return email;
}

SettingsScreen::SettingsScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("SettingsScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  ticker_ = new ClockTimer(this);
  // One ticker serves both countdowns and runs for the whole life of the screen; tick returns at
  // once when neither is counting.
  connect(ticker_, &ClockTimer::timeout, this, [this]() { tick(); });
  ticker_->start(1000, true);
  buildAll();
  // Widgets take their colours when built, so a new theme needs a new tree. The typed address, the
  // codes and the current step are kept in members and come back with the rebuild.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    buildAll();
  });
}

SettingsScreen::~SettingsScreen() { ticker_->stop(); }

void SettingsScreen::snack(const QString& text) {
  pages::_toast(this, text, {.whileOpen = false, .replace = true});
}

// Swaps a card in place and returns the new one for the caller to store. Replacing the middle of
// three cards puts the new one back at index 1. With no old card, the new one goes to the end.
QWidget* SettingsScreen::replace(QWidget* old, QWidget* fresh) {
  auto* col = static_cast<QVBoxLayout*>(column_->layout());
  // The index must be read before the old card leaves the layout.
  const int at = old ? col->indexOf(old) : -1;
  if (old) {
    old->hide();
    col->removeWidget(old);
    old->setParent(nullptr);
    // Deletion is deferred because a rebuild can start in the tap handler of a button inside this
    // very card; deleting it at once would destroy the button while its handler runs.
    old->deleteLater();
  }
  if (at >= 0)
    col->insertWidget(at, fresh);
  else
    col->addWidget(fresh);
  return fresh;
}

void SettingsScreen::buildAll() {
  // Skipped on the first build, when there is no earlier tree to remove.
  if (root_) {
    root_->hide();
    layout()->removeWidget(root_);
    root_->setParent(nullptr);
    root_->deleteLater();
  }
  // The old cards go with the old root and are not in the new column. Cleared pointers make
  // replace append the new cards instead of handling the old ones again.
  accountCard_ = emailCard_ = deleteCard_ = nullptr;
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  // Top bar.
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(12);
  auto* backButton = luxBackButton(colors_, this);
  row->addWidget(backButton);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(colourLabel(QStringLiteral("সেটিংস"),
                                luxSerif(colors_.text(), 21, {.weight = 800}).font(), colors_.text()));
  titles->addWidget(colourLabel(QStringLiteral("অ্যাকাউন্ট ও নিরাপত্তা"), luxTextFont(12), colors_.textMuted()));
  row->addLayout(titles, 1);
  v->addWidget(bar);

  // The cards, at most 640 wide, centred.
  column_ = new QWidget;
  column_->setMaximumWidth(kMaxWidth);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(16, 8, 16, 30);
  col->setSpacing(14);
  auto* centre = new QWidget;
  auto* ch = new QHBoxLayout(centre);
  ch->setContentsMargins(0, 0, 0, 0);
  ch->addStretch(0);
  ch->addWidget(column_, 1);
  ch->addStretch(0);
  list_ = new ScrollList;
  list_->addWidget(centre);
  // Scrolling puts the keyboard away.
  connect(list_, &ScrollList::offsetChanged, this, [this]() {
    if (QWidget* f = focusWidget(); f && isAncestorOf(f)) f->clearFocus();
  });
  v->addWidget(list_, 1);
  root_ = new LuxAmbient(colors_, body);
  layout()->addWidget(root_);
  // The order of these calls is the order on screen, since each card is appended to an empty
  // column.
  rebuildAccount();
  rebuildEmail();
  rebuildDelete();
}

// Reads the address from the session each time, so it must run again whenever the session's
// address may have changed.
void SettingsScreen::rebuildAccount() {
  auto* panel = new AccountPanel;
  panel->setObjectName(QStringLiteral("accountCard"));
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(18, 18, 18, 18);
  h->setSpacing(14);
  h->addWidget(new AccountMark, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  const QColor soft = withAlphaPct(Qt::white, 72);
  texts->addWidget(colourLabel(QStringLiteral("ইমেইল ও পাসওয়ার্ড দিয়ে যুক্ত"), luxTextFont(12), soft));
  // Without a signed-in user the address is simply empty.
  const QString email = sessionUser ? sessionUser->email() : QString();
  const QFont f = luxTextFont(15, 700);
  auto* address = colourLabel(QFontMetrics(f).elidedText(email, Qt::ElideRight, 420), f, Qt::white);
  address->setObjectName(QStringLiteral("accountEmail"));
  // The label may hold a shortened address, cut at 420 pixels, so the full one is kept as a
  // property.
  address->setProperty("fullText", email);
  // Ignoring the size hint keeps a long address from widening the card.
  address->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(address);
  texts->addWidget(colourLabel(QStringLiteral("এই ঠিকানা আর আপনার পাসওয়ার্ড দিয়েই প্রবেশ করেন"),
                               luxTextFont(11.5), soft, true));
  h->addLayout(texts, 1);
  h->addWidget(new Icon(QStringLiteral("verified_user"), 24, QColor::fromRgba(0xFF34D399)), 0, Qt::AlignTop);
  accountCard_ = replace(accountCard_, panel);
}

// Makes the row under the code boxes for either flow and stores its wait label and resend button
// for updateResend. The label starts empty and both are shown at first, so updateResend has to run
// after it.
QWidget* SettingsScreen::resendRow(bool deletion) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  QPointer<SettingsScreen> self(this);
  // Going back clears only the sent flag. The typed address is still in emailText_ and reappears
  // in the field, and a running countdown carries on.
  auto* back = new SetTextButton(QStringLiteral("ফিরে যান"), colors_.textSoft(), [self, deletion]() {
    if (!self) return;
    if (deletion) {
      self->deleteSent_ = false;
      self->rebuildDelete();
    } else {
      self->emailSent_ = false;
      self->rebuildEmail();
    }
  });
  back->setObjectName(QStringLiteral("backToEntry"));
  h->addWidget(back);
  h->addStretch(1);
  auto* wait = colourLabel(QString(), luxTextFont(12.5), colors_.textMuted());
  wait->setObjectName(QStringLiteral("resendWait"));
  // There is no busy check here, because updateResend disables this button while its flow has a
  // request running.
  auto* again = new SetTextButton(QStringLiteral("আবার কোড পাঠান"), colors_.accentText(), [self, deletion]() {
    if (!self) return;
    if (deletion)
      self->_sendDeleteCode();
    else
      self->_sendEmailCode();
  });
  again->setObjectName(QStringLiteral("resendButton"));
  h->addWidget(wait);
  h->addWidget(again);
  (deletion ? deleteResend_ : emailResend_) = wait;
  (deletion ? deleteResendButton_ : emailResendButton_) = again;
  return w;
}

// Shows either the countdown or the resend button for each flow, never both. At 5 seconds the
// label is visible and the button hidden; at 0 they change places. A flow with no row is skipped.
void SettingsScreen::updateResend() {
  const auto apply = [this](QLabel* wait, QWidget* button, int seconds, bool busy) {
    if (!wait || !button) return;
    wait->setVisible(seconds > 0);
    wait->setText(QStringLiteral("আবার পাঠানো যাবে ") + luxBn(seconds) + QStringLiteral(" সেকেন্ড পর"));
    button->setVisible(seconds <= 0);
    button->setEnabled(!busy);
  };
  apply(emailResend_, emailResendButton_, emailWait_, emailBusy_);
  apply(deleteResend_, deleteResendButton_, deleteWait_, deleteBusy_);
}

// Gives the text of whichever of the two widgets the countdown makes visible, or an empty string
// when the flow has no row.
QString SettingsScreen::resendText(bool deletion) const {
  QLabel* wait = deletion ? deleteResend_ : emailResend_;
  auto* button = qobject_cast<QLabel*>(deletion ? deleteResendButton_ : emailResendButton_);
  if (!wait || !button) return {};
  return (deletion ? deleteWait_ : emailWait_) > 0 ? wait->text() : button->text();
}

// Builds the card for the current step: address entry while emailSent_ is false, code entry once
// it is true. It reads everything from members, so callers set those first.
void SettingsScreen::rebuildEmail() {
  QPointer<SettingsScreen> self(this);
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);
  // Both pointers refer to widgets of the card being replaced, and only the one belonging to the
  // current step is set again below.
  emailField_ = nullptr;
  emailBoxes_ = nullptr;
  LuxGradientButtonOptions o;
  o.height = 52;
  o.busy = emailBusy_;
  if (!emailSent_) {
    auto* field = new QLineEdit(emailText_);
    field->setObjectName(QStringLiteral("emailField"));
    field->setPlaceholderText(QStringLiteral("নতুন ইমেইল ঠিকানা"));
    field->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    field->setFont(luxTextFont(14.5));
    field->setMinimumHeight(48);
    field->addAction(mailIcon(colors_.textMuted()), QLineEdit::LeadingPosition);
    field->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:14px;"
                       "padding:0 10px;} QLineEdit:focus{border:1.5px solid %4;}")
            .arg(colors_.surface2().name(QColor::HexArgb), colors_.text().name(QColor::HexArgb),
                 colors_.border2().name(QColor::HexArgb), colors_.accent().name(QColor::HexArgb)));
    // Copies each edit into the member, so the text survives the rebuild that shows the busy
    // button.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& t) { emailText_ = t; });
    // Enter bypasses the button, so it needs its own busy check to avoid a second request.
    connect(field, &QLineEdit::returnPressed, this, [this]() {
      if (!emailBusy_) _sendEmailCode();
    });
    emailField_ = field;
    v->addWidget(field);
    v->addWidget(
        infoLine(colors_, QStringLiteral("info"),
                 QStringLiteral("যে ইমেইল দিয়ে এখন থেকে প্রবেশ করবেন সেটাই দিন। কোড যাবে নতুন ঠিকানায় — "
                                "কোড দিলেই বদল সম্পন্ন হবে।")));
    o.onTap = [self]() {
      if (self && !self->emailBusy_) self->_sendEmailCode();
    };
    auto* send = new LuxGradientButton(colors_, QStringLiteral("যাচাই-কোড পাঠান"), o);
    send->setObjectName(QStringLiteral("sendEmailCode"));
    v->addWidget(send);
  } else {
    v->addWidget(sentNote(colors_, emailSentTo_));
    // Starts from the saved code and reports edits back to it, so a wrong code stays in the boxes
    // to be corrected after a failed attempt.
    emailBoxes_ = new OtpBoxes(
        colors_, emailCode_, [this](const QString& c) { emailCode_ = c; }, false);
    v->addWidget(emailBoxes_);
    o.onTap = [self]() {
      if (self && !self->emailBusy_) self->_confirmEmail();
    };
    auto* confirm = new LuxGradientButton(colors_, QStringLiteral("নিশ্চিত করুন"), o);
    confirm->setObjectName(QStringLiteral("confirmEmail"));
    v->addWidget(confirm);
    v->addWidget(resendRow(false));
  }
  QWidget* c =
      card(colors_, body, colors_.teal(), colors_.accent(), QStringLiteral("alternate_email"),
           QStringLiteral("ইমেইল পরিবর্তন"), QStringLiteral("নতুন ঠিকানায় যেতে চাইলে — আপনার সবকিছু একই থাকবে"));
  c->setObjectName(QStringLiteral("emailCard"));
  emailCard_ = replace(emailCard_, c);
  // A rebuilt row knows nothing of the countdown, so it is brought up to date here and not left
  // until the next tick.
  updateResend();
}

// Works like rebuildEmail but on the deletion members, so the two flows can be at different steps
// and be busy independently.
void SettingsScreen::rebuildDelete() {
  QPointer<SettingsScreen> self(this);
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);
  // Stays null during the first step, which has no boxes.
  deleteBoxes_ = nullptr;
  if (!deleteSent_) {
    v->addWidget(
        infoLine(colors_, QStringLiteral("delete"),
                 QStringLiteral("মুছে যাবে: আপনার নাম, ছবি, ইমেইল, লাইব্রেরি, হাইলাইট, সেভ করা লাইন ও পড়ার "
                                "ইতিহাস।")));
    v->addWidget(
        infoLine(colors_, QStringLiteral("receipt_long"),
                 QStringLiteral("কেনাকাটার হিসাব আইন ও হিসাবরক্ষার জন্য নাম-পরিচয় ছাড়া থেকে যায়। লেখক হলে "
                                "প্রকাশিত বই থাকে, যাতে যাঁরা কিনেছেন তাঁরা পড়তে পারেন।")));
    auto* send = new DangerButton(colors_, QStringLiteral("মুছে ফেলার কোড পাঠান"), deleteBusy_, [self]() {
      if (self && !self->deleteBusy_) self->_sendDeleteCode();
    });
    send->setObjectName(QStringLiteral("sendDeleteCode"));
    v->addWidget(send);
  } else {
    v->addWidget(sentNote(colors_, deleteSentTo_));
    deleteBoxes_ = new OtpBoxes(
        colors_, deleteCode_, [this](const QString& c) { deleteCode_ = c; }, true);
    v->addWidget(deleteBoxes_);
    auto* confirm =
        new DangerButton(colors_, QStringLiteral("অ্যাকাউন্ট স্থায়ীভাবে মুছে ফেলুন"), deleteBusy_, [self]() {
          if (self && !self->deleteBusy_) self->_confirmDelete();
        });
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    v->addWidget(confirm);
    v->addWidget(resendRow(true));
  }
  QWidget* c =
      card(colors_, body, colors_.pink(), QColor::fromRgba(0xFFE5402A), QStringLiteral("warning"),
           QStringLiteral("অ্যাকাউন্ট মুছে ফেলুন"), QStringLiteral("এই কাজটি স্থায়ী এবং ফেরানো যাবে না"), true);
  c->setObjectName(QStringLiteral("deleteCard"));
  deleteCard_ = replace(deleteCard_, c);
  updateResend();
}

void SettingsScreen::tick() {
  // With both countdowns at zero there is nothing to redraw.
  if (emailWait_ <= 0 && deleteWait_ <= 0) return;
  // Each countdown stops at zero by itself. From 2, two ticks bring it to 0, and that second tick
  // shows the resend button.
  if (emailWait_ > 0) --emailWait_;
  if (deleteWait_ > 0) --deleteWait_;
  updateResend();
}

// ---- actions -----------------------------------------------------------------------------------------

QCoro::Task<> SettingsScreen::_sendEmailCode() {
  // A resend comes through here too, and uses the address still held in emailText_ although its
  // field is no longer on screen.
  const std::optional<QString> email = cleanEmail(emailText_);
  if (!email) {
    snack(kBadEmail);
    co_return;
  }
  // The user can leave while the request runs. Once the await returns, members may be touched only
  // if the guard still holds.
  const PageGuard guard(this);
  emailBusy_ = true;
  // A QCoro task runs at once up to its first suspension, so the busy button is in place before
  // the tap handler returns.
  rebuildEmail();
  const ApiReply r = co_await AccountSecurityApi::sendEmailOtp(*email);
  if (!guard) co_return;
  emailBusy_ = false;
  // On failure the step does not change, so the rebuild shows the same form again with its text
  // and without the spinner.
  if (r.success()) {
    emailSent_ = true;
    const Json& to = r["sent_to"];
    emailSentTo_ = asText(to, *email);
    emailWait_ = kWaitSeconds;
    // A code typed for an earlier message is dropped. This must come before the rebuild, which
    // fills the boxes from this member.
    emailCode_.clear();
  }
  rebuildEmail();
  snack(r.message());
}

QCoro::Task<> SettingsScreen::_confirmEmail() {
  // The boxes pass on digits only, so checking the length is enough.
  if (emailCode_.size() != OtpBoxes::kDigits) {
    snack(kNeedCode);
    co_return;
  }
  const PageGuard guard(this);
  emailBusy_ = true;
  rebuildEmail();
  const ApiReply r = co_await AccountSecurityApi::confirmEmail(emailCode_);
  if (!guard) co_return;
  emailBusy_ = false;
  if (r.success()) {
    // Back to the entry step with both texts empty, so the card is ready for another change.
    emailSent_ = false;
    emailText_.clear();
    emailCode_.clear();
    // The account card shows the session's address, so it is rebuilt to pick up what the session
    // holds after the change.
    rebuildAccount();
  }
  rebuildEmail();
  snack(r.message());
}

// Takes no input, as the request names no address; the one shown in the note comes from the reply.
QCoro::Task<> SettingsScreen::_sendDeleteCode() {
  const PageGuard guard(this);
  deleteBusy_ = true;
  rebuildDelete();
  const ApiReply r = co_await AccountSecurityApi::sendDeleteOtp();
  if (!guard) co_return;
  deleteBusy_ = false;
  if (r.success()) {
    deleteSent_ = true;
    deleteSentTo_ = asText(r["sent_to"]);
    deleteWait_ = kWaitSeconds;
    deleteCode_.clear();
  }
  rebuildDelete();
  snack(r.message());
}

QCoro::Task<> SettingsScreen::_confirmDelete() {
  // An incomplete code is turned down before the confirmation question is asked.
  if (deleteCode_.size() != OtpBoxes::kDigits) {
    snack(kNeedCode);
    co_return;
  }
  // Made before the dialog, since the page can also go away while the question is open.
  const PageGuard guard(this);
  const bool yes = co_await askConfirm(
      this, QStringLiteral("একদম নিশ্চিত?"),
      QStringLiteral("আপনার প্রোফাইল, লাইব্রেরি, হাইলাইট ও পড়ার ইতিহাস মুছে যাবে, অ্যাকাউন্ট আর খোলা যাবে না। এটা "
                     "ফেরানো যাবে না।"),
      QStringLiteral("হ্যাঁ, মুছে ফেলুন"), QStringLiteral("না, থাক"), true);
  // Declining changes nothing: the typed code stays and the flow was not yet marked busy.
  if (!guard || !yes) co_return;
  deleteBusy_ = true;
  rebuildDelete();
  // A copy, because the rebuilt boxes can still be edited and would change deleteCode_ while the
  // request runs.
  const QString code = deleteCode_;
  const ApiReply r = co_await AccountSecurityApi::confirmDelete(code);
  if (!guard) co_return;
  deleteBusy_ = false;
  // Only a failure rebuilds the card here. After a success the busy button, which has no tap
  // handler, is left in place during the cleanup.
  if (!r.success()) {
    rebuildDelete();
    snack(r.message());
    co_return;
  }
  // The account is gone: its player, its offline books and its cart go with the session.
  const QString user = sessionUserKey();
  co_await AudioPlayerService::I().close();
  // The guard is not checked between these steps on purpose of order: they touch no members, and
  // the user's data and session must be cleared even if the page has gone.
  DownloadService::forgetUser(user);
  CartService::forgetUser(user);
  co_await ApiService::clearSession();
  // From here on the page itself is used, so it must still exist.
  if (!guard) co_return;
  snack(r.message());
  // Replaces the whole stack, so no page of the deleted account can be reached by going back.
  if (Navigator* nav = Navigator::of(this)) nav->replaceAll(new AuthScreen(false));
}
