#include "splash_screen.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "onboarding_screen.h"
#include "core/ui/notification_routing.h"
#include "services/api_service.h"
#include "services/brand_media.h"
#include "services/notification_service.h"
#include "widgets/brand_art.h"
#include "splash_route.h"
#include "splash_widgets.h"
#include "vellumo_app.h"

namespace splash {

// Layers 1 to 7: the warm ground, the glow, the turned cover wall, three wave bands and the veil.
class Backdrop : public QWidget {
 public:
  Backdrop(const AnimDriver* wave, const AnimDriver* flow, QWidget* parent)
      : QWidget(parent), wave_(wave), flow_(flow), wall_(new CoverWall(SplashScreen::coverSources(), this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(wall_, &CoverWall::changed, this, qOverload<>(&QWidget::update));
  }
  CoverWall* wall() const { return wall_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double W = width(), H = height();
    const bool wide = SplashScreen::isWide(W, H);
    const QRectF page(0, 0, W, H);
    const qreal dpr = devicePixelRatioF();
    // The first frame draws the ground, the glow and the veil as one opaque picture an eighth of
    // the size, enlarged without smoothing: a window of gradients would be filled by Qt's paint
    // threads, which a busy machine starts late, and making the full stills first (two window-sized
    // images) holds it back by ~20 ms. The stills are made for the next frame; the gradients change
    // a level every few dozen pixels, so the enlarged steps do not show. (On that frame the bands'
    // left ends lie over the veil, not under it.)
    const bool quick = !paintedOnce_ && !stillsFit(dpr);
    if (!quick && !stillsFit(dpr)) buildStills(dpr);
    if (quick)
      paintEnlarged(p, rect(), smallStills(W, H));
    else
      p.drawImage(QPointF(0, 0), ground_);

    const double left = (wide ? 0.42 : 0.28) * W;
    const double right = (wide ? 1.02 : 1.06) * W;
    const QRectF wallBox(left, -0.12 * H, right - left, 1.24 * H);
    // Building the wall's columns takes longer than the rest of the page: the first frame on screen
    // goes out without them, and the wall joins on the next turn of the loop.
    if (wallReady_) {
      wall_->paint(p, wallBox, page, flow_ ? flow_->value() : 0.0, dpr);
    } else if (!wallQueued_ && window()->windowHandle() && window()->windowHandle()->isExposed()) {
      wallQueued_ = true;
      QTimer::singleShot(0, this, [this]() {
        wallReady_ = true;
        update();
      });
    }

    const double t = wave_ ? wave_->value() : 0.0;
    auto band = [&](const QRectF& box, int k) {
      p.save();
      p.translate(box.topLeft());
      paintWaveBand(p, box.size(), k, t);
      p.restore();
    };
    band(QRectF(0.36 * W, 0.30 * H, 0.64 * W, 70), 1);
    band(QRectF(0.5 * W, 0.62 * H, 0.5 * W, 56), 2);
    band(QRectF(0.4 * W, 0.86 * H, 0.5 * W, 48), 3);

    if (!quick) p.drawImage(QPointF(0, 0), veil_);
    paintedOnce_ = true;
  }

 private:
  // Layers 1 and 2 (the ground and the glow) and layer 7 (the veil) only change with the size.
  static void paintGround(QPainter& p, double W, double H) {
    const QRectF page(0, 0, W, H);
    p.save();
    QLinearGradient g(page.topLeft(), page.bottomRight());
    g.setColorAt(0, argb(0xFFFDF9F6));
    g.setColorAt(0.5, argb(0xFFFBEDE6));
    g.setColorAt(1, argb(0xFFF6DDD3));
    p.fillRect(page, g);
    const double e = 0.9 * W;
    const QRectF glowBox(1.25 * W - e, 0.1 * H, e, e);
    QRadialGradient glow(glowBox.center(), e / 2);
    glow.setColorAt(0, withAlphaPct(argb(0xFFF08A6E), 22));
    glow.setColorAt(1, withAlphaPct(argb(0xFFF08A6E), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // Not smoothed: the glow has faded to nothing at its rim, and smoothing's first use costs ~3 ms
    // of the first frame.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawEllipse(glowBox);
    p.restore();
  }
  static QRectF veilBox(double W, double H) {
    return QRectF(0, 0, (SplashScreen::isWide(W, H) ? 0.5 : 0.62) * W, H);
  }
  static void paintVeil(QPainter& p, const QRectF& veil) {
    QLinearGradient vg(veil.topLeft(), veil.topRight());
    vg.setColorAt(0, argb(0xF2FDF9F6));
    vg.setColorAt(0.55, argb(0xB3FDF9F6));
    vg.setColorAt(1, argb(0x00FDF9F6));
    p.fillRect(veil, vg);
  }
  // The stills at an eighth of the size, in fewer rows than Qt splits across its paint threads (96).
  static QImage smallStills(double W, double H) {
    const double scale = std::min(0.125, 95 / std::max(1.0, H));
    QImage small(QSize(std::max(1, int(std::ceil(W * scale))), std::max(1, int(std::ceil(H * scale)))),
                 QImage::Format_RGB32);
    QPainter q(&small);
    q.scale(double(small.width()) / std::max(1.0, W), double(small.height()) / std::max(1.0, H));
    paintGround(q, W, H);
    paintVeil(q, veilBox(W, H));
    return small;
  }
  bool stillsFit(qreal dpr) const {
    return ground_.size() == size() * dpr && ground_.devicePixelRatio() == dpr;
  }
  void buildStills(qreal dpr) {
    const double W = width(), H = height();
    const QSize px = size() * dpr;
    ground_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    ground_.setDevicePixelRatio(dpr);
    {
      QPainter p(&ground_);
      paintGround(p, W, H);
    }
    const QRectF veil = veilBox(W, H);
    veil_ = QImage(QSize(std::max(1, int(std::ceil(veil.width() * dpr))), std::max(1, px.height())),
                   QImage::Format_ARGB32_Premultiplied);
    veil_.setDevicePixelRatio(dpr);
    veil_.fill(Qt::transparent);
    QPainter p(&veil_);
    paintVeil(p, veil);
  }

  QImage ground_;
  QImage veil_;
  bool paintedOnce_ = false;
  bool wallReady_ = false;
  bool wallQueued_ = false;
  const AnimDriver* wave_;
  const AnimDriver* flow_;
  CoverWall* wall_;
};

}  // namespace splash

namespace {
constexpr qint64 kIntroMs = 900;
constexpr qint64 kWaveMs = 2400;
constexpr qint64 kFlowMs = 26'000;
constexpr qint64 kFrameWaitMs = 1500;
}  // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : Page(parent),
      intro_(new AnimDriver(this, kIntroMs, AnimDriver::Mode::Once)),
      wave_(new AnimDriver(this, kWaveMs, AnimDriver::Mode::Repeat)),
      flow_(new AnimDriver(this, kFlowMs, AnimDriver::Mode::Repeat)) {
  setObjectName(QStringLiteral("splashScreen"));
  backdrop_ = new splash::Backdrop(wave_, flow_, this);
  brand_ = new splash::BrandBlock(this);
  loader_ = new splash::Loader(this);
  brand_->setOpacity(0);
  intro_->onTick([this]() { brand_->setOpacity(curves::apply(curves::easeOut(), intro_->value())); });
  wave_->onTick([this]() { loader_->setValue(wave_->value()); });
  wave_->start();
  flow_->start();
  if (AnimDriver::animationsDisabled()) {
    brand_->setOpacity(1);
    loader_->showText();
  }

  // Only what the first frame needs runs before it, and it writes no text: the fonts, the brand's
  // intro and the loader's line, the stored session (the platform's secret store may start a
  // session bus) and the brand media wait until the splash has been painted on screen.
  backdrop_->installEventFilter(this);
  _checkLoginAndNavigate();
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* e) {
  if (watched == backdrop_ && e->type() == QEvent::Paint && !framed_) {
    const QWindow* win = window()->windowHandle();
    // An off-screen render (the host's first frame is drawn hidden) is not on screen yet.
    if (win && win->isExposed()) {
      framed_ = true;
      QTimer::singleShot(0, this, [this]() { afterFirstFrame(); });
    }
  }
  return Page::eventFilter(watched, e);
}

void SplashScreen::afterFirstFrame() {
  if (afterFrameDone_) return;
  afterFrameDone_ = true;
  fonts::registerFirstPage();
  if (loader_->isHidden()) {
    loader_->showText();
    layoutLayers();
  }
  if (!intro_->isRunning() && brand_->opacity() < 1) intro_->start();
  // The other faces on a later turn, so the intro's first step is not held back by them (and
  // whatever page follows has them, even when the splash goes first).
  QTimer::singleShot(0, qApp, []() {
    fonts::registerRest();
    BrandMedia::refresh();
  });
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::install() {
  VellumoApp::firstPageFactory() = []() -> QWidget* { return new SplashScreen; };
  NotificationRouting::install();
}

QStringList SplashScreen::coverSources() {
  QStringList out;
  for (int i = 1; i <= 12; ++i) out << QStringLiteral("asset:") + splash::splashCoverAsset(i);
  return out;
}

void SplashScreen::resizeEvent(QResizeEvent*) { layoutLayers(); }

void SplashScreen::layoutLayers() {
  const double W = width(), H = height();
  const bool wide = isWide(W, H);
  backdrop_->setGeometry(rect());
  const double left = wide ? 64 : 26;
  const double top = wide ? 64 : 0.09 * H;
  const double boxW = std::min((wide ? 0.42 : 0.64) * W, W - left - 20);
  brand_->place(QRectF(left, top, std::max(1.0, boxW), 0), wide);
  loader_->move(int(left), int(H - 34 - loader_->height()));
  brand_->raise();
  loader_->raise();
}

QCoro::Task<> SplashScreen::_checkLoginAndNavigate() {
  QPointer<SplashScreen> self(this);
  // The restore and the minimum time run together; the splash waits for both. The restore starts
  // once the splash is on screen (or, never painted, after 1.5 s at most).
  auto restore = [](QPointer<SplashScreen> s) -> QCoro::Task<bool> {
    for (qint64 waited = 0; s && !s->framed_ && waited < kFrameWaitMs; waited += 16)
      co_await Clock::delay(16);
    if (s) s->afterFirstFrame();
    try {
      co_return co_await ApiService::tryAutoLogin();
    } catch (...) {
      // A stored session that cannot be restored counts as none; the splash still moves on.
      qDebug() << "splash: the stored session could not be restored";
      co_return false;
    }
  }(self);
  co_await Clock::delay(kMinShowMs);
  co_await std::move(restore);
  const bool done = co_await OnboardingScreen::isDone();

  if (!self) co_return;
  Navigator* nav = Navigator::of(self);
  if (!nav || nav->top() != self || !nav->pages().contains(self.data())) co_return;
  QWidget* next = done ? splash::makeMainNavigation() : new OnboardingScreen(false);
  splash::replaceWithFade(nav, next, kRouteMs, curves::easeOut());
  NotificationService::markAppReady();
}
