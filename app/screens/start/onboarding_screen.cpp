/*
 * Builds and runs the first-run pages: a backdrop behind a centred column with the header, the
 * slide pager, the dots, the buttons and a footer. Taps on the dots and the back and continue
 * buttons ask the pager to animate; its currentChanged signal then reaches onPageChanged, which
 * stores the page and refreshes every label through applyTexts. bn_ selects the language, and
 * changing it has the pager build its slides again. The pictures and the backdrop come from
 * replaceable factories, with plain placeholders when those give nothing. Finishing either pops
 * the screen on a replay or records the done flag and moves to the main navigation.
 */
#include "onboarding_screen.h"
#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "onboarding_glyphs.h"
#include "onboarding_text.h"
#include "onboarding_widgets.h"
#include "services/brand_media.h"
#include "widgets/brand_art.h"
#include "splash_route.h"

namespace {

using onboarding::G;
using onboarding::ParaStyle;
using onboarding::ParaText;
using onboarding::textFont;

constexpr int kMaxColumn = 560;

// In these pairs index 0 is English and 1 Bengali, the index applyTexts derives from bn_.
const QString kName[2] = {QStringLiteral("Vellumo"), QStringLiteral("ভেলুমান")};
// Holds the other language's name on purpose: the button shows what a tap switches to.
const QString kSwitch[2] = {QStringLiteral("বাংলা"), QStringLiteral("English")};
const QString kSkip[2] = {QStringLiteral("Skip"), QStringLiteral("এড়িয়ে যান")};
const QString kContinue[2] = {QStringLiteral("Continue"), QStringLiteral("পরবর্তী")};
const QString kStart[2] = {QStringLiteral("Start Exploring"), QStringLiteral("পড়া শুরু করুন")};
const QString kFooter[2] = {QStringLiteral("No login or account required"),
                            QStringLiteral("কোনো লগইন বা অ্যাকাউন্টের প্রয়োজন নেই")};

// The brand icon fitted into 34 by 34, its corners rounded to 9.
class BrandTile : public QWidget {
 public:
  explicit BrandTile(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedSize(34, 34);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The size in device pixels, so the icon stays sharp on dense screens: a ratio of 1.5 asks for
    // 51.
    const int px = int(std::ceil(34 * devicePixelRatioF()));
    // Loads again when the wanted width changes, for instance on a screen with another scale. A
    // null image has width 0, so a failed load is tried again at the next paint.
    if (icon_.width() != px) icon_ = splash::loadAsset(splash::kBrandIconAsset, px);
    if (icon_.isNull()) return;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 9, 9);
    p.setClipPath(clip);
    QSizeF s = QSizeF(icon_.size()) / icon_.devicePixelRatio();
    // Fits the icon without distorting it: 68 by 51 becomes 34 by 25.5, and the next line then
    // centres it with 4.25 above and below.
    s.scale(QSizeF(34, 34), Qt::KeepAspectRatio);
    p.drawImage(QRectF((34 - s.width()) / 2, (34 - s.height()) / 2, s.width(), s.height()), icon_);
  }

 private:
  QImage icon_;
};

// Stand-in for an illustration until the art is installed: a soft card with the slide's mark,
// of the illustration's own size.
class ArtPlaceholder : public QWidget {
 public:
  ArtPlaceholder(const OnboardingArtContext& c, QWidget* parent = nullptr)
      : QWidget(parent), slide_(c.slide) {
    setAttribute(Qt::WA_TranslucentBackground);
    const double s = c.size;
    QSizeF size;
    // Each slide has its own proportions, so the layout keeps the room the real picture would
    // take. With s = 300, slide 2 gives 335 by 262 and the default case 345 by 315.
    switch (c.slide) {
      case 0:
        size = {s, s};
        break;
      case 1:
        size = {1.25 * s, s};
        break;
      case 2:
        size = {1.05 * s + 20, 0.62 * s + 76};
        break;
      default:
        size = {1.15 * s, 0.55 * s + 150};
        break;
    }
    size_ = QSize(int(std::lround(size.width())), int(std::lround(size.height())));
    resize(size_);
  }
  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(6, 6, -6, -6);
    p.setPen(QPen(withAlphaPct(argb(onboarding::kBrand), 12), 1));
    p.setBrush(withAlphaPct(Qt::white, 45));
    p.drawRoundedRect(box, 28, 28);
    // In slide order. The index is clamped where it is used, so one past the end shows the last
    // mark, in line with the default case in the constructor.
    static const G marks[4] = {G::book, G::quill, G::aa, G::shield};
    const double g = std::min(box.width(), box.height()) * 0.3;
    onboarding::paintGlyph(p, QRectF(box.center().x() - g / 2, box.center().y() - g / 2, g, g),
                           marks[std::clamp(slide_, 0, 3)], withAlphaPct(argb(onboarding::kBrand), 45),
                           withAlphaPct(argb(0xFFC9963A), 60));
  }

 private:
  int slide_;
  QSize size_;
};

// Stand-in for the moving backdrop: its still warm ground.
class BackdropPlaceholder : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, argb(0xFFFDF9F6));
    g.setColorAt(1, argb(0xFFFAEEE8));
    p.fillRect(rect(), g);
  }
};

// Waits for the cached media before asking for a refresh. It is a free function that uses nothing
// of the screen, so it may still be running after the screen has gone.
QCoro::Task<> primeBrandMedia() {
  co_await BrandMedia::loadCached();
  BrandMedia::refresh();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

OnboardingScreen::IllustrationFactory& OnboardingScreen::illustrationFactory() {
  // Returned by reference so that other code can install its own factory. It is read each time a
  // picture is built, so a change reaches only the slides built afterwards.
  static IllustrationFactory f = [](const OnboardingArtContext& c) -> QWidget* {
    return new ArtPlaceholder(c);
  };
  return f;
}

OnboardingScreen::BackdropFactory& OnboardingScreen::backdropFactory() {
  // The constructor reads this one once, so a replacement must be installed before the screen is
  // created.
  static BackdropFactory f = [](AnimDriver*, Notifier<int>&) -> QWidget* { return new BackdropPlaceholder; };
  return f;
}

// Both lists are built once and kept. They need the same slide order, since a language switch
// keeps the current index, and at least kSlideCount entries, since _slideView looks them up with
// at().
const QList<OnboardingScreen::SlideText>& OnboardingScreen::slides(bool bengali) {
  static const QList<SlideText> bn = {
      {QStringLiteral("ভেলুমান — পড়ুন ও শুনুন"), QStringLiteral("বাংলা সাহিত্যের\nঅভিজাত ডিজিটাল ভুবন"),
       QStringLiteral("গল্প, উপন্যাস ও কবিতা — পড়ুন পাতায় পাতায়, কিংবা শুনুন অডিও বুকে। কোনো অ্যাকাউন্ট ছাড়াই "
                      "এখনই শুরু করুন আপনার পাঠযাত্রা।")},
      {QStringLiteral("চিরায়ত ক্লাসিক ও ভেলুমান এক্সক্লুসিভ"),
       QStringLiteral("কালজয়ী লেখকের অমর সৃষ্টি,\nনতুন লেখকের মৌলিক গল্প"),
       QStringLiteral("পাবলিক ডোমেইনের চিরায়ত সাহিত্য আর আজকের লেখকদের এক্সক্লুসিভ পকেট উপন্যাস — এক ঠিকানায়, "
                      "ফ্রি ও প্রিমিয়াম সংগ্রহে।")},
      {QStringLiteral("আরামদায়ক রিডার ও অফলাইন"), QStringLiteral("চোখের আরামে পড়ুন,\nইন্টারনেট ছাড়াও"),
       QStringLiteral("পাতা উল্টে পড়ুন, লেখার আকার আর লাইনের ফাঁক নিজের মতো করুন, রাতে রাত মোড। যেখানে "
                      "থেমেছিলেন, পরের বার ঠিক সেখান থেকেই। বই ডাউনলোড করে অফলাইনে পড়ুন, অডিও বুকও শুনুন "
                      "অফলাইনে।")},
      {QStringLiteral("বৈধ প্রকাশনা • লেখকের সম্মান"), QStringLiteral("মৌলিক সৃষ্টি,\nলেখকের প্রতি প্রকৃত সম্মান"),
       QStringLiteral("প্রতিটি বই বৈধভাবে প্রকাশিত — লেখকের নিজের অনুমতিতে, নয়তো পাবলিক ডোমেইনের কালজয়ী "
                      "সাহিত্য। আপনার প্রতিটি কেনা সরাসরি লেখকের পাশে দাঁড়ায়।")},
  };
  static const QList<SlideText> en = {
      {QStringLiteral("VELLUMO — READ & LISTEN"),
       QStringLiteral("The Premier Digital Home\nof Bengali Literature"),
       QStringLiteral(
           "Stories, novels and poetry — read page by page, or listen as audiobooks. Start your journey "
           "now, no account needed.")},
      {QStringLiteral("CLASSICS & VELLUMO EXCLUSIVES"),
       QStringLiteral("Timeless Masters,\nFresh Original Voices"),
       QStringLiteral(
           "Public-domain classics alongside exclusive pocket novels by today's writers — in one place, "
           "free and premium.")},
      {QStringLiteral("COMFORTABLE READER & OFFLINE"),
       QStringLiteral("Easy on the Eyes,\nEven Without Internet"),
       QStringLiteral(
           "Turn pages, set text size and line spacing, switch to night mode. Pick up exactly where you "
           "left off. Download books to read offline — audiobooks play offline too.")},
      {QStringLiteral("LICENSED • AUTHORS RESPECTED"),
       QStringLiteral("Original Works,\nGenuine Respect for Authors"),
       QStringLiteral("Every title is published legitimately — with the author's own permission, or as "
                      "public-domain classics. Every purchase directly supports the writer.")},
  };
  return bengali ? bn : en;
}

double OnboardingScreen::illustrationHeight(double viewHeight) {
  // Half the view, within limits: 600 gives 300, while 400 is raised to 220 and 800 held at 340.
  return std::clamp(0.5 * viewHeight, 220.0, 340.0);
}

QCoro::Task<bool> OnboardingScreen::isDone() {
  Prefs& prefs = Prefs::main();
  // After a bad load a missing key proves nothing, so the answer is "done" and a returning reader
  // is not taken for a new one.
  if (!prefs.loadedCleanly()) co_return true;
  if (!prefs.contains(kDoneKey)) co_return false;
  // A key that is present but yields no bool also counts as done; only a stored false brings the
  // pages back.
  co_return prefs.getBool(kDoneKey).value_or(true);
}

OnboardingScreen::OnboardingScreen(bool replay, QWidget* parent)
    : Page(parent), replay(replay), t_(new AnimDriver(this, kLoopMs, AnimDriver::Mode::Repeat)) {
  setObjectName(QStringLiteral("onboardingScreen"));
  // The backdrop and the illustrations watch the loop and repaint only what moved.
  t_->setRepaintOnTick(false);
  fillGround(this, argb(0xFFFCF7F3));

  // Two fallbacks are needed: the factory itself may be empty, or it may return null. Past this
  // point backdrop_ is set, and resizeEvent relies on that.
  backdrop_ = backdropFactory() ? backdropFactory()(t_, page_) : nullptr;
  if (!backdrop_) backdrop_ = new BackdropPlaceholder;
  // Must come before the column is created: later children are stacked above earlier ones, so the
  // backdrop stays behind the content.
  backdrop_->setParent(this);
  backdrop_->setAttribute(Qt::WA_TransparentForMouseEvents);

  // The local pointer keeps the ShadowHost type, which addShadow needs further down.
  auto* column = new onboarding::ShadowHost(this);
  column_ = column;
  column_->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(20, 8, 20, 16);
  col->setSpacing(0);

  // Header: brand, language switch, skip.
  auto* head = new QHBoxLayout;
  head->setContentsMargins(0, 0, 0, 0);
  head->setSpacing(0);
  head->addWidget(new BrandTile);
  head->addSpacing(9);
  name_ = new ParaText({textFont(17, 800, true), argb(onboarding::kInk), 1.25, Qt::AlignLeft});
  name_->setHugWidth(true);
  head->addWidget(name_, 0, Qt::AlignVCenter);
  head->addStretch(1);
  QBoxLayout* lr = nullptr;
  auto* langRow = layoutBox(&lr, false, 6);
  lr->addWidget(new onboarding::Glyph(G::globe, 15));
  langText_ = new ParaText({textFont(12.5, 700), argb(onboarding::kInk), 1.2, Qt::AlignLeft});
  langText_->setHugWidth(true);
  lr->addWidget(langText_);
  lang_ = new onboarding::Pill(langRow, [this]() { _toggleLanguage(); });
  head->addWidget(lang_, 0, Qt::AlignVCenter);
  head->addSpacing(4);
  skip_ = new onboarding::SkipButton;
  skip_->setOnTap([this]() { _finish(); });
  head->addWidget(skip_, 0, Qt::AlignVCenter);
  col->addLayout(head);

  // The builder reads pager_ through _slideView, so it may run only after this assignment is
  // complete.
  pager_ = new onboarding::SlidePager(kSlideCount, [this](int i) { return _slideView(i); });
  // The pager takes all the height the other rows leave, so a change in window height lands here
  // and can alter the illustration height.
  col->addWidget(pager_, 1);

  dots_ = new onboarding::PageDots(kSlideCount, [this](int i) { _goTo(i, 380); });
  col->addWidget(dots_, 0, Qt::AlignHCenter);
  col->addSpacing(20);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  // applyTexts keeps the slot closed on page 0, where this target would be -1.
  back_ = new onboarding::BackSlot([this]() { _goTo(currentPage() - 1, 380); });
  buttons->addWidget(back_);
  primary_ = new onboarding::PrimaryButton([this]() { _next(); });
  buttons->addWidget(primary_, 1);
  col->addLayout(buttons);
  // A widget cannot paint outside its own rectangle, so the button's shadow is left to the column
  // around it.
  column->addShadow(primary_, onboarding::PrimaryButton::kRadius, &onboarding::PrimaryButton::shadow());
  col->addSpacing(14);

  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(0, 0, 0, 0);
  foot->setSpacing(0);
  foot->addStretch(1);
  foot->addWidget(new onboarding::Glyph(G::shield, 15), 0, Qt::AlignVCenter);
  foot->addSpacing(7);
  footer_ = new ParaText({textFont(12, 500), argb(onboarding::kMuted), 1.3, Qt::AlignLeft});
  footer_->setHugWidth(true);
  foot->addWidget(footer_, 0, Qt::AlignVCenter);
  foot->addStretch(1);
  col->addLayout(foot);

  connect(pager_, &onboarding::SlidePager::currentChanged, this, [this](int i) { onPageChanged(i); });
  connect(pager_, &onboarding::SlidePager::resized, this, [this]() {
    // A new view height may change the illustration height of the slides already built.
    const double h = illustrationHeight(pager_->height());
    // Pages not yet built fail the cast and are skipped; they get the right height when they are
    // made. The half-pixel tolerance avoids needless new pictures: a pager growing from 600 to
    // 600.8 moves the height from 300 to 300.4 and changes nothing. Beyond the limits of
    // illustrationHeight the height is constant, so nothing is replaced there either.
    for (int i = 0; i < kSlideCount; ++i)
      if (auto* s = qobject_cast<onboarding::Slide*>(pager_->page(i));
          s && std::abs(s->illustrationHeight() - h) > 0.5)
        s->setIllustration(_illustration(i, h), h);
  });

  // Has to follow the creation of all the widgets above, because it writes to the header, dots,
  // buttons and footer alike.
  applyTexts();
  t_->start();
  primeBrandMedia();
}

OnboardingScreen::~OnboardingScreen() {
  // The backdrop listens to page_, which dies before the children do.
  delete backdrop_;
  backdrop_ = nullptr;
}

QString OnboardingScreen::primaryLabel() const { return primary_->label(); }
QString OnboardingScreen::languageLabel() const { return langText_->text(); }
bool OnboardingScreen::skipShown() const { return skip_->shown(); }
bool OnboardingScreen::backShown() const { return back_->isOpen(); }

// The backdrop and the column are in no layout, so they are placed by hand. At a width of 1000 the
// column is 560 wide at x = 220; at 400 it fills the width.
void OnboardingScreen::resizeEvent(QResizeEvent*) {
  backdrop_->setGeometry(rect());
  const int w = std::min(kMaxColumn, width());
  column_->setGeometry((width() - w) / 2, 0, w, height());
}

// Every picture gets the same t_, so all of them move on one clock. An empty factory or a null
// result falls back to the placeholder, so callers can count on a widget.
QWidget* OnboardingScreen::_illustration(int index, double size) {
  const OnboardingArtContext c{t_, index, size, bn_};
  QWidget* w = illustrationFactory() ? illustrationFactory()(c) : nullptr;
  return w ? w : new ArtPlaceholder(c);
}

// Builds one slide for the pager in the current language and at the current height. The pager must
// already have its final bn_ when it asks, since the texts are copied into the slide here and
// applyTexts does not touch them.
QWidget* OnboardingScreen::_slideView(int index) {
  auto* s = new onboarding::Slide(index);
  const SlideText& text = slides(bn_).at(std::clamp(index, 0, kSlideCount - 1));
  s->setTexts(text.kicker, text.title, text.body);
  const double h = illustrationHeight(pager_->height());
  s->setIllustration(_illustration(index, h), h);
  return s;
}

// The one place that sets what depends on the language or the page, so it must run after a change
// to either. On the last page the skip button goes and the main button changes from continue to
// start.
void OnboardingScreen::applyTexts() {
  const int l = bn_ ? 1 : 0;
  const bool last = currentPage() >= kSlideCount - 1;
  name_->setText(kName[l]);
  langText_->setText(kSwitch[l]);
  skip_->setText(kSkip[l]);
  primary_->setLabel(last ? kStart[l] : kContinue[l]);
  footer_->setText(kFooter[l]);
  skip_->setShown(!last);
  back_->setOpen(currentPage() > 0);
  dots_->setCurrent(currentPage());
}

void OnboardingScreen::onPageChanged(int index) {
  // The backdrop factory was handed this notifier, so setting it is how the backdrop learns of the
  // new page.
  page_.set(index);
  applyTexts();
}

void OnboardingScreen::_toggleLanguage() {
  // Flipped before the rebuild, because _slideView picks its texts by bn_.
  bn_ = !bn_;
  // Slides are built again in the new language; the current slide stays.
  pager_->rebuild();
  applyTexts();
}

// Only starts the movement. Labels and dots follow when the pager reports the new page, so a swipe
// and a tap take the same path.
void OnboardingScreen::_goTo(int page, qint64 ms) { pager_->animateTo(page, ms); }

void OnboardingScreen::_next() {
  if (currentPage() < kSlideCount - 1)
    _goTo(currentPage() + 1, 460);
  else
    _finish();
}

QCoro::Task<> OnboardingScreen::_finish() {
  // Turns null when the screen is destroyed, which lets the later steps notice it instead of
  // touching a dead object.
  QPointer<OnboardingScreen> self(this);
  if (replay) {
    // Pops only while this screen is on top, so a second tap cannot remove the page beneath. A
    // replay leaves the stored flag alone.
    if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop();
    co_return;
  }
  // A failing write is ignored: the user still moves on, and sees the onboarding again next time.
  Prefs::main().setBool(kDoneKey, true);
  if (!self) co_return;
  Navigator* nav = Navigator::of(self);
  // The same guard for the first run: once another page is on top, a repeated tap ends here and
  // does not open the main navigation twice.
  if (!nav || nav->top() != self) co_return;
  splash::replaceWithFade(nav, splash::makeMainNavigation(), kRouteMs, QEasingCurve(QEasingCurve::Linear));
}
