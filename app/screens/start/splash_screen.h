#pragma once
// The first page of every run. While the brand is on screen it restores a stored session and
// stays at least 2 seconds, then replaces itself for good: by the onboarding until that has been
// finished once, otherwise by the main navigation. It also starts the brand-media refresh.
// Drawn in its own light colours whatever the app's mode.
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/ui/page.h"

class AnimDriver;
namespace splash {
class BrandBlock;
class Loader;
class Backdrop;
}  // namespace splash

class SplashScreen : public Page {
  Q_OBJECT
 public:
  static constexpr qint64 kMinShowMs = 2000;
  static constexpr qint64 kRouteMs = 520;

  explicit SplashScreen(QWidget* parent = nullptr);
  ~SplashScreen() override;

  // Makes the splash the root content's first page and connects notification routing; main
  // calls it before the root content is built.
  static void install();

  // The twelve asset covers of the wall, in order.
  static QStringList coverSources();
  // Wide layout when the width is strictly greater than 0.9 × the height.
  static bool isWide(double width, double height) { return width > 0.9 * height; }

  AnimDriver* introDriver() const { return intro_; }
  AnimDriver* waveDriver() const { return wave_; }
  AnimDriver* flowDriver() const { return flow_; }
  splash::BrandBlock* brandBlock() const { return brand_; }
  splash::Loader* loader() const { return loader_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Work that waits for the first frame on screen: the remaining fonts and the brand media.
  void afterFirstFrame();
  QCoro::Task<> _checkLoginAndNavigate();
  void layoutLayers();

  AnimDriver* intro_;
  AnimDriver* wave_;
  AnimDriver* flow_;
  splash::Backdrop* backdrop_;
  splash::BrandBlock* brand_;
  splash::Loader* loader_;
  bool framed_ = false;
  bool afterFrameDone_ = false;
};
