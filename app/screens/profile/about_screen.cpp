#include "about_screen.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/colour_label.h"
#include "core/ui/tap_widget.h"

namespace {

constexpr QRgb kAboutBg = 0xFF070B18;
constexpr QRgb kViolet = 0xFF7C4DFF;
constexpr QRgb kBlue = 0xFF448AFF;
constexpr QRgb kCyan = 0xFF22D3EE;
constexpr QRgb kPink = 0xFFFF6FB5;
constexpr QRgb kGold = 0xFFFFC857;

QColor whiteAt(double pct) { return withAlphaPct(Qt::white, pct); }

}  // namespace

namespace about {

// Fades its block in and lifts it from 18 % of its own height below, by one step of the entrance.
class Reveal : public QWidget {
 public:
  Reveal(QWidget* child, int index, AnimDriver* enter) : child_(child), index_(index), enter_(enter) {
    child_->setParent(this);
    fade_ = new QGraphicsOpacityEffect(child_);
    child_->setGraphicsEffect(fade_);
    enter_->watch(this, [this]() { apply(); });
    apply();
  }
  double value() const { return AboutScreen::stepValue(index_, enter_ ? enter_->peek() : 1.0); }
  double opacity() const { return fade_->opacity(); }
  double drop() const { return (1 - value()) * 0.18 * height(); }
  QWidget* child() const { return child_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    if (child_->hasHeightForWidth()) return child_->heightForWidth(w);
    return std::max(child_->sizeHint().height(), child_->minimumHeight());
  }
  QSize sizeHint() const override { return child_->sizeHint(); }
  QSize minimumSizeHint() const override { return {0, heightForWidth(std::max(1, width()))}; }

 protected:
  void resizeEvent(QResizeEvent*) override { apply(); }
  bool event(QEvent* e) override {
    // The child is placed by hand: its new size wish passes on to the column.
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(e);
  }

 private:
  void apply() {
    const double v = value();
    fade_->setOpacity(std::clamp(v, 0.0, 1.0));
    child_->setGeometry(0, int(std::lround((1 - v) * 0.18 * height())), width(), height());
  }
  QWidget* child_;
  int index_;
  QPointer<AnimDriver> enter_;
  QGraphicsOpacityEffect* fade_;
};

// One chip of the language switch; its fill follows the selection over 220 ms.
class LangChip : public TapWidget {
 public:
  LangChip(const QString& label, bool selected, std::function<void()> onTap)
      : label_(label), selected_(selected) {
    setOnTap(std::move(onTap));
    blend_ = new AnimDriver(this, 220, AnimDriver::Mode::Once);
    from_ = to_ = selected ? 1 : 0;
    const QFontMetrics fm(luxTextFont(12, 700));
    setFixedSize(fm.horizontalAdvance(label_) + 24, fm.height() + 10);
    setCursor(Qt::PointingHandCursor);
  }
  void setSelected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    from_ = fill();
    to_ = on ? 1 : 0;
    blend_->start();
    update();
  }
  bool isSelected() const { return selected_; }
  double fill() const {
    const double v = blend_->isRunning() || blend_->value() > 0 ? blend_->value() : 1.0;
    return from_ + (to_ - from_) * curves::apply(curves::easeOut(), v);
  }
  QColor textColour() const {
    const QColor a = whiteAt(70), b = argb(kAboutBg);
    const double f = fill();
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * f, a.greenF() + (b.greenF() - a.greenF()) * f,
                            a.blueF() + (b.blueF() - a.blueF()) * f,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * f);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(Qt::white, fill()));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(luxTextFont(12, 700));
    p.setPen(textColour());
    p.drawText(r, Qt::AlignCenter, label_);
  }

 private:
  QString label_;
  bool selected_;
  AnimDriver* blend_;
  double from_ = 0;
  double to_ = 0;
};

// The description card: a violet-to-cyan bar, the title and the body; a new language cross-fades in
// over 300 ms.
class TextCard : public QWidget {
 public:
  TextCard(const AboutScreen::Texts& t) : now_(t), before_(t) {
    fade_ = new AnimDriver(this, 300, AnimDriver::Mode::Once);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  void setTexts(const AboutScreen::Texts& t) {
    if (t.title == now_.title) return;
    before_ = now_;
    now_ = t;
    fade_->start();
    updateGeometry();
    update();
  }
  const AboutScreen::Texts& texts() const { return now_; }
  double mix() const { return fade_->isRunning() || fade_->value() > 0 ? fade_->value() : 1.0; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return int(std::ceil(contentHeight(now_, w))) + 44; }
  QSize sizeHint() const override { return {360, heightForWidth(360)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, whiteAt(10));
    g.setColorAt(1, whiteAt(3));
    p.setPen(QPen(whiteAt(14), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 26, 26);
    const double m = mix();
    if (m < 1) paintTexts(p, before_, 1 - m);
    paintTexts(p, now_, m);
  }

 private:
  static QFont titleFont() { return luxTextFont(18, 700); }
  static QFont bodyFont() { return luxTextFont(15); }
  static double contentHeight(const AboutScreen::Texts& t, int w) {
    const double inner = std::max(10, w - 44);
    const WrappedText title = wrapText(t.title, titleFont(), inner - 14);
    const WrappedText body = wrapText(t.body, bodyFont(), inner, 1.8);
    return std::max(22.0, title.size().height()) + 16 + body.size().height();
  }
  void paintTexts(QPainter& p, const AboutScreen::Texts& t, double opacity) {
    p.save();
    p.setOpacity(opacity);
    const double inner = width() - 44;
    const WrappedText title = wrapText(t.title, titleFont(), inner - 14);
    const double titleH = std::max(22.0, title.size().height());
    QLinearGradient bar(0, 22, 0, 44);
    bar.setColorAt(0, argb(kViolet));
    bar.setColorAt(1, argb(kCyan));
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    p.drawRoundedRect(QRectF(22, 22 + (titleH - 22) / 2, 4, 22), 2, 2);
    drawWrappedText(p, title, titleFont(), Qt::white, QPointF(36, 22 + (titleH - title.size().height()) / 2),
                    inner - 14);
    const WrappedText body = wrapText(t.body, bodyFont(), inner, 1.8);
    drawWrappedText(p, body, bodyFont(), whiteAt(70), QPointF(22, 22 + titleH + 16), inner);
    p.restore();
  }
  AboutScreen::Texts now_;
  AboutScreen::Texts before_;
  AnimDriver* fade_;
};

// A feature tile: the icon in a tinted circle over its text, the text cross-fading over 250 ms.
class FeatureTile : public QWidget {
 public:
  FeatureTile(const QString& icon, QRgb colour, const QString& text)
      : icon_(icon), colour_(argb(colour)), text_(text), before_(text) {
    fade_ = new AnimDriver(this, 250, AnimDriver::Mode::Once);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  void setText(const QString& t) {
    if (t == text_) return;
    before_ = text_;
    text_ = t;
    fade_->start();
    updateGeometry();
    update();
  }
  const QString& text() const { return text_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    return int(
        std::ceil(18 + 46 + 12 + wrapText(text_, font(), std::max(10, w - 20), 1.3).size().height() + 18));
  }
  QSize sizeHint() const override { return {160, heightForWidth(160)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(whiteAt(10), 1));
    p.setBrush(whiteAt(5));
    p.drawRoundedRect(r, 20, 20);
    const QRectF circle(width() / 2.0 - 23, 18, 46, 46);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(colour_, 16));
    p.drawEllipse(circle);
    drawIcon(p, circle, icon_, colour_, 24);
    const double m = fade_->isRunning() || fade_->value() > 0 ? fade_->value() : 1.0;
    if (m < 1) paintText(p, before_, 1 - m);
    paintText(p, text_, m);
  }

 private:
  static QFont font() { return luxTextFont(13, 600); }
  void paintText(QPainter& p, const QString& t, double opacity) {
    p.save();
    p.setOpacity(opacity);
    const WrappedText w = wrapText(t, font(), width() - 20, 1.3);
    drawWrappedText(p, w, font(), Qt::white, QPointF(10, 18 + 46 + 12), width() - 20, Qt::AlignHCenter);
    p.restore();
  }
  QString icon_;
  QColor colour_;
  QString text_;
  QString before_;
  AnimDriver* fade_;
};

// The logo: glows, a turning sweep ring, the page-coloured gap and the book disc, floating up and down.
class Logo : public QWidget {
 public:
  // Room around the 160-pixel logo for its glows, which reach far past it.
  static constexpr int kRoom = 60;
  Logo(AnimDriver* floating, AnimDriver* spin) : float_(floating), spin_(spin) {
    setFixedHeight(160 + 2 * kRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QPointF centre() const { return QPointF(width() / 2.0, kRoom + 80 - lift()); }
  double lift() const { return 10 * curves::apply(curves::easeInOut(), float_ ? float_->value() : 0); }
  double turn() const { return spin_ ? spin_->value() : 0; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    const auto circle = [&c](double d) { return QRectF(c.x() - d / 2, c.y() - d / 2, d, d); };
    paintBoxShadows(p, circle(150), 75,
                    {BoxShadow{withAlphaPct(argb(kViolet), 55), {}, 50, 2},
                     BoxShadow{withAlphaPct(argb(kCyan), 25), {}, 70, 6}});
    QConicalGradient ring = sweepGradient(
        c, evenStops({argb(kViolet), argb(kBlue), argb(kCyan), argb(kPink), argb(kViolet)}), 360.0 * turn());
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(circle(146));
    p.setBrush(argb(kAboutBg));
    p.drawEllipse(circle(138));
    const QRectF disc = circle(118);
    QLinearGradient g(disc.topLeft(), disc.bottomRight());
    g.setColorAt(0, argb(kViolet));
    g.setColorAt(1, argb(kBlue));
    p.setBrush(g);
    p.drawEllipse(disc);
    drawIcon(p, disc, QStringLiteral("menu_book"), Qt::white, 58);
  }

 private:
  QPointer<AnimDriver> float_;
  QPointer<AnimDriver> spin_;
};

// "Vellumo" in its gradient, the ornament and the slogan.
class NameBlock : public QWidget {
 public:
  NameBlock() { setFixedHeight(64 + 16 + 30); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont name = luxTextFont(44, 900);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    const QString text = QStringLiteral("Vellumo");
    const double w = QFontMetricsF(name).horizontalAdvance(text);
    const QRectF box((width() - w) / 2, 0, w, 64);
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.5, argb(0xFFCBB8FF));
    g.setColorAt(1, argb(kCyan));
    drawGradientText(p, box, Qt::AlignCenter, text, name, g);
    const double y = 64 + 6;
    const double cx = width() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(whiteAt(24));
    p.drawRect(QRectF(cx - 3 - 8 - 34, y, 34, 1.5));
    p.drawRect(QRectF(cx + 3 + 8, y, 34, 1.5));
    p.setBrush(argb(kCyan));
    p.drawEllipse(QRectF(cx - 3, y + 0.75 - 3, 6, 6));
    p.setFont(luxTextFont(17, 600));
    p.setPen(argb(0xFFB8C7FF));
    p.drawText(QRectF(0, y + 12, width(), 30), Qt::AlignCenter, AboutScreen::kSlogan);
  }
};

// The footer line: the heart beside the text, centred, the text wrapping when narrow.
class FooterLine : public QWidget {
 public:
  explicit FooterLine(const QString& text) : text_(text) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  void setText(const QString& t) {
    text_ = t;
    updateGeometry();
    update();
  }
  const QString& text() const { return text_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return int(std::ceil(layoutAt(w).size().height())); }
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const WrappedText t = layoutAt(width());
    const double tw = t.size().width();
    const double x = (width() - (16 + 8 + tw)) / 2;
    drawIcon(p, QRectF(x, 0, 16, std::min(20.0, t.lineBox)), QStringLiteral("favorite"), argb(kPink), 16);
    drawWrappedText(p, t, font(), whiteAt(60), QPointF(x + 24, 0), tw, Qt::AlignHCenter);
  }

 private:
  static QFont font() { return luxTextFont(13); }
  WrappedText layoutAt(int w) const { return wrapText(text_, font(), std::max(20, w - 24)); }
  QString text_;
};

// The bar's back control: closes the page.
class BackControl : public TapWidget {
 public:
  BackControl() {
    setOnTap([this]() {
      if (Navigator* nav = Navigator::of(this)) nav->maybePop();
    });
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawIcon(p, QRectF(rect()), QStringLiteral("arrow_back"), Qt::white, 24);
  }
};

}  // namespace about

const AboutScreen::Texts& AboutScreen::texts(bool bengali) {
  static const Texts bn{
      QStringLiteral("বইপ্রেমীদের নতুন দুনিয়া"),
      QStringLiteral(
          "বই পড়া শুধুই একটা অভ্যাস নয়, এটা একটা অনুভূতি। আর সেই অনুভূতিকে এক ছাদের নিচে আনতেই "
          "Vellumo-এর জন্ম।\n\nপছন্দের বই খুঁজে নিন, নিজের পার্সোনাল লাইব্রেরি সাজিয়ে রাখুন, কিংবা নতুন "
          "বইয়ের জগতে হারিয়ে যান এক ক্লিকেই। সেরা ইউজার ইন্টারফেস আর দারুণ সব ফিচারের মেলবন্ধনে প্রতিটা "
          "পাতা উল্টানো হবে আরও জাদুকরী।"),
      QStringLiteral("বই খুঁজুন"),
      QStringLiteral("পার্সোনাল লাইব্রেরি"),
      QStringLiteral("বাংলা বইয়ের জগত"),
      QStringLiteral("যেকোনো সময় পড়ুন"),
      QStringLiteral("বাংলা পাঠকদের জন্য ভালোবাসায় তৈরি"),
  };
  static const Texts en{
      QStringLiteral("Reimagining Your Reading Experience"),
      QStringLiteral(
          "Vellumo isn't just another book app; it's a universe crafted for book lovers. We took the "
          "best ideas from top platforms, stripped away the clutter, and built a sleek, intuitive "
          "space where stories come alive.\n\nDiscover your next favorite read, organize your "
          "personal bookshelf, or dive deep into captivating chapters, anytime, anywhere."),
      QStringLiteral("Discover books"),
      QStringLiteral("Personal library"),
      QStringLiteral("Bangla books"),
      QStringLiteral("Read anytime"),
      QStringLiteral("Made with love for Bangla readers"),
  };
  return bengali ? bn : en;
}

double AboutScreen::stepValue(int i, double t) {
  const double begin = 0.12 * i;
  const double end = std::min(begin + 0.4, 1.0);
  const double local = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
  return curves::apply(curves::easeOutCubic(), local);
}

AboutScreen::AboutScreen() {
  setObjectName(QStringLiteral("AboutScreen"));
  enter_ = new AnimDriver(this, kEnterMs, AnimDriver::Mode::Once);
  float_ = new AnimDriver(this, kFloatMs, AnimDriver::Mode::Reverse);
  spin_ = new AnimDriver(this, kSpinMs, AnimDriver::Mode::Repeat);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  // Top bar: back, the centred title, the language switch.
  bar_ = new QWidget;
  bar_->setFixedHeight(56);
  auto* back = new about::BackControl;
  back->setObjectName(QStringLiteral("aboutBack"));
  auto* title = colourLabel(QStringLiteral("About"), luxTextFont(16, 600), Qt::white);
  title->setAlignment(Qt::AlignCenter);
  auto* sw = new QWidget;
  sw->setObjectName(QStringLiteral("aboutLangSwitch"));
  sw->setStyleSheet(
      QStringLiteral("#aboutLangSwitch{background: rgba(255,255,255,20); border: 1px solid "
                     "rgba(255,255,255,31); border-radius: 16px;}"));
  sw->setAttribute(Qt::WA_StyledBackground);
  auto* swl = new QHBoxLayout(sw);
  swl->setContentsMargins(3, 3, 3, 3);
  swl->setSpacing(0);
  QPointer<AboutScreen> self(this);
  bnChip_ = new about::LangChip(QStringLiteral("বাংলা"), true, [self]() {
    if (self) self->setBengali(true);
  });
  enChip_ = new about::LangChip(QStringLiteral("EN"), false, [self]() {
    if (self) self->setBengali(false);
  });
  swl->addWidget(bnChip_);
  swl->addWidget(enChip_);
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(8, 0, 16, 0);
  row->addWidget(back);
  row->addWidget(title, 1);
  row->addWidget(sw);
  lay->addWidget(bar_);

  // The six blocks, each revealed by its own step.
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("aboutContent"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(22, 24 - about::Logo::kRoom + 10, 22, 32);
  col->setSpacing(0);
  const Texts& t = texts(true);
  logo_ = new about::Logo(float_, spin_);
  QWidget* logoRow = logo_;
  card_ = new about::TextCard(t);
  features_ = {new about::FeatureTile(QStringLiteral("search"), kCyan, t.f1),
               new about::FeatureTile(QStringLiteral("collections_bookmark"), kViolet, t.f2),
               new about::FeatureTile(QStringLiteral("translate"), kPink, t.f3),
               new about::FeatureTile(QStringLiteral("nights_stay"), kGold, t.f4)};
  const auto featureRow = [](about::FeatureTile* a, about::FeatureTile* b) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(a, 1);
    h->addWidget(b, 1);
    return w;
  };
  auto* footer = new QWidget;
  auto* fcol = new QVBoxLayout(footer);
  fcol->setContentsMargins(0, 0, 0, 0);
  fcol->setSpacing(10);
  footer_ = new about::FooterLine(t.footer);
  footer_->setObjectName(QStringLiteral("aboutFooter"));
  fcol->addWidget(footer_);
  auto* version = colourLabel(kVersion, luxTextFont(12), whiteAt(30));
  version->setObjectName(QStringLiteral("aboutVersion"));
  version->setAlignment(Qt::AlignHCenter);
  fcol->addWidget(version);

  // The logo's canvas already holds room for its glows beyond the 28 gap.
  const QList<QPair<QWidget*, int>> blocks = {{logoRow, 0},
                                              {new about::NameBlock, 30},
                                              {card_, 18},
                                              {featureRow(features_[0], features_[1]), 12},
                                              {featureRow(features_[2], features_[3]), 36},
                                              {footer, 0}};
  for (int i = 0; i < blocks.size(); ++i) {
    auto* r = new about::Reveal(blocks[i].first, i, enter_);
    reveals_ << r;
    col->addWidget(r);
    if (blocks[i].second) col->addSpacing(blocks[i].second);
  }
  list_ = new ScrollList;
  list_->addWidget(content);
  lay->addWidget(list_, 1);

  enter_->start();
  float_->start();
  spin_->start();
}

AboutScreen::~AboutScreen() {
  enter_->stop();
  float_->stop();
  spin_->stop();
}

QString AboutScreen::footerText() const { return footer_->text(); }

double AboutScreen::revealValue(int i) const { return reveals_.value(i) ? reveals_[i]->value() : 0; }

QWidget* AboutScreen::chip(bool bengali) const { return bengali ? bnChip_ : enChip_; }

bool AboutScreen::chipSelected(bool bengali) const { return (bengali ? bnChip_ : enChip_)->isSelected(); }

QString AboutScreen::cardTitle() const { return card_->texts().title; }

QStringList AboutScreen::featureTexts() const {
  QStringList out;
  for (auto* f : features_) out << f->text();
  return out;
}

QList<QWidget*> AboutScreen::featureTiles() const {
  QList<QWidget*> out;
  for (auto* f : features_) out << f;
  return out;
}

QWidget* AboutScreen::card() const { return card_; }

QWidget* AboutScreen::logo() const { return logo_; }

void AboutScreen::setBengali(bool on) {
  bnChip_->setSelected(on);
  enChip_->setSelected(!on);
  if (on == bengali_) return;
  bengali_ = on;
  const Texts& t = texts(on);
  card_->setTexts(t);
  const QStringList names{t.f1, t.f2, t.f3, t.f4};
  for (int i = 0; i < features_.size(); ++i) features_[i]->setText(names[i]);
  footer_->setText(t.footer);
  // New texts take new heights: the blocks lay out again.
  for (auto* r : reveals_) r->updateGeometry();
}

void AboutScreen::resizeEvent(QResizeEvent* e) { Page::resizeEvent(e); }

void AboutScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), argb(kAboutBg));
  // Three still glows: violet top left, blue right, pink bottom left.
  const auto orb = [&p](QRgb colour, const QRectF& box) {
    QRadialGradient g(box.center(), box.width() / 2);
    g.setColorAt(0, withAlphaPct(argb(colour), 30));
    g.setColorAt(1, withAlphaPct(argb(colour), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(box);
  };
  orb(kViolet, QRectF(-100, -120, 320, 320));
  orb(kBlue, QRectF(width() + 140 - 320, 220, 320, 320));
  orb(kPink, QRectF(-60, height() + 120 - 280, 280, 280));
}
