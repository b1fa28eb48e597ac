#pragma once
// The first-run introduction: four slides (kicker, serif title, body, animated illustration)
// over a softly moving backdrop, in Bengali with an English variant. Finishing the first-run
// form stores "vellumo_onboarding_v2_done" and fades to the main navigation; finishing a replay
// only closes the page. Drawn in its own warm light colours whatever the app's mode.
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/notifier.h"
#include "core/ui/page.h"

class AnimDriver;
namespace onboarding {
class Pill;
class SkipButton;
class PrimaryButton;
class PageDots;
class BackSlot;
class SlidePager;
class Slide;
class ParaText;
}  // namespace onboarding

// What a slide's illustration is given. Illustrations read `t` (0 to 1 in 12 s, repeating) when
// they paint; every tick of it repaints the whole page, so they need no tick handler of their own
// (and must not install one: the page owns the driver).
struct OnboardingArtContext {
  AnimDriver* t = nullptr;
  int slide = 0;        // 0 orbit hero, 1 author gallery, 2 reader showcase, 3 honour seal
  double size = 0;      // the illustration height h of the slide
  bool bengali = true;  // texts inside the illustration follow the page's language
};

class OnboardingScreen : public Page {
  Q_OBJECT
 public:
  struct SlideText {
    QString kicker, title, body;
  };
  static constexpr int kSlideCount = 4;
  static constexpr qint64 kLoopMs = 12'000;
  static constexpr qint64 kRouteMs = 480;
  static inline const QString kDoneKey = QStringLiteral("vellumo_onboarding_v2_done");

  // replay: opened again from the profile page (closing only pops it).
  explicit OnboardingScreen(bool replay = false, QWidget* parent = nullptr);
  ~OnboardingScreen() override;
  const bool replay;

  // Whether the first-run onboarding was finished; a store that cannot be read, or a flag that
  // is not a boolean, counts as done so that a broken store never traps the user here.
  static QCoro::Task<bool> isDone();

  // The illustration of a slide; the art code installs its builder, a placeholder of the right
  // size stands in until then.
  using IllustrationFactory = std::function<QWidget*(const OnboardingArtContext&)>;
  static IllustrationFactory& illustrationFactory();
  // The page backdrop, filling the page behind the column. `slide` holds the current slide index
  // for as long as the page lives (listen with the backdrop as receiver).
  using BackdropFactory = std::function<QWidget*(AnimDriver* t, Notifier<int>& slide)>;
  static BackdropFactory& backdropFactory();

  static const QList<SlideText>& slides(bool bengali);
  // Illustration height for a slide view Hv high: half of it, kept within 220 to 340.
  static double illustrationHeight(double viewHeight);

  int currentPage() const { return page_.value(); }
  bool isBengali() const { return bn_; }
  AnimDriver* driver() const { return t_; }
  QString primaryLabel() const;
  QString languageLabel() const;
  bool skipShown() const;
  bool backShown() const;
  onboarding::SlidePager* pager() const { return pager_; }
  onboarding::PageDots* dots() const { return dots_; }
  onboarding::PrimaryButton* primaryButton() const { return primary_; }
  onboarding::SkipButton* skipButton() const { return skip_; }
  onboarding::Pill* languagePill() const { return lang_; }
  onboarding::BackSlot* backSlot() const { return back_; }

  // The page's actions, as its controls trigger them.
  void _next();
  QCoro::Task<> _finish();
  void _toggleLanguage();
  void _goTo(int page, qint64 ms);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* _slideView(int index);
  QWidget* _illustration(int index, double size);
  void onPageChanged(int index);
  void applyTexts();

  Notifier<int> page_{0};
  bool bn_ = true;
  AnimDriver* t_;
  QWidget* backdrop_;
  QWidget* column_;
  onboarding::ParaText* name_;
  onboarding::Pill* lang_;
  onboarding::ParaText* langText_;
  onboarding::SkipButton* skip_;
  onboarding::SlidePager* pager_;
  onboarding::PageDots* dots_;
  onboarding::BackSlot* back_;
  onboarding::PrimaryButton* primary_;
  onboarding::ParaText* footer_;
};
