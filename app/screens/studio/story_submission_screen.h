#pragma once
// The four-step wizard through which a new story reaches the platform: the author (the writer's own
// pen name, or a public-domain author), the title, cover and summary, the type, categories, tags,
// price and exclusivity, and the whole text, typed or taken from a Word file. It closes with true
// after a story was sent. The state and rules live in StorySubmissionForm; this page draws them.
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "core/json.h"
#include "core/ui/page.h"
#include "screens/studio/story_submission_form.h"
#include "widgets/lux/lux_ui.h"

class AnimDriver;
class LuxGhostButton;
class LuxGradientButton;
class LuxRing;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StudioBottomBar;
class StepVeil;
class StudioStepDots;
struct LuxTextStyle;

// How a text field of the wizard looks and what it takes.
struct SubmissionFieldOptions {
  std::optional<int> maxLength{};
  int maxLines = 1;
  QWidget* prefix = nullptr;    // shown before the text (an icon)
  QString prefixIcon{};         // or the name of an icon
  std::optional<QFont> font{};  // the text's face
  std::optional<QColor> ink{};  // the text's colour
  double letterSpacing = 0;
  int minLines = 0;  // many-line fields: at least this high (default maxLines)
  double fontSize = 14;
  double lineHeight = 1.6;
};
class StorySubmissionScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 820;

  StorySubmissionScreen(bool fromFile, std::optional<Json> author = std::nullopt);

  StorySubmissionForm& form() { return *form_; }
  const StorySubmissionForm& form() const { return *form_; }
  // Asks before a form with something in it is left.
  QCoro::Task<bool> confirmLeave() override;

  // The parts of the frame, for tests.
  QWidget* stepContent() const { return step_; }
  QScrollArea* scrollArea() const { return scroll_; }
  LuxGradientButton* mainButton() const;
  LuxGhostButton* backButton() const;
  StudioStepDots* stepDots() const;
  QLabel* stepLine() const;
  QLabel* percentLabel() const;
  LuxRing* ring() const;
  // The key of the step shown: its index and the public-domain flag joined by "-".
  QString stepKey() const;
  // How far the entering step has come in (1 when still).
  double stepEntrance() const;
  // How much of the page colour still covers the entering step (0 when none).
  double veilOpacity() const;

  // A text field of the wizard bound to one of the form's texts.
  using FieldOptions = SubmissionFieldOptions;

  QWidget* _field(QString* target, const QString& hint, FieldOptions options = {});
  // The counter of a section: "n অক্ষর", or "n / max" (amber past 0.9 × max).
  QLabel* _counterText(const std::function<int()>& count, std::optional<int> max = std::nullopt);
  static QString counterString(int count, std::optional<int> max);
  static bool counterWarns(int count, std::optional<int> max);

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build();
  void rebuildStep(bool animate);
  void placeEntrance();
  void refresh();
  void changed();
  void scrollToTop();
  QCoro::Task<> showAlert(QString title, QString message);
  QCoro::Task<> showSuccess(bool published);
  void toast(const QString& text);

  QWidget* _header();
  QWidget* _navButtons();
  QWidget* _stepBody();
  QWidget* _step1();
  QWidget* _step1Pd();
  QWidget* _whoTabs();
  QWidget* _previewCard();
  QCoro::Task<> _choosePd();
  QWidget* _step2();
  QWidget* _coverBox();
  QWidget* _reqChip(const QString& label);
  QWidget* _step3();
  QWidget* _typeTile(const QString& type, const QString& emoji, const QString& caption);
  QWidget* _priceTile(const QString& value, const QString& emoji, const QString& caption);
  QWidget* _priceExtra();
  QWidget* _label(QLabel* counter);
  QWidget* _exclusivity();
  QWidget* _step4();
  QWidget* _fileBody();
  QWidget* _typingBody();
  QWidget* _counters(const QList<QPair<QString, QString>>& figures);
  QWidget* _readerPage(const QString& title, const QString& text);
  // Redone on every change of a text (counters, previews); dropped with the step.
  void onRefresh(QWidget* owner, std::function<void()> fn);

  StorySubmissionForm* form_;
  LuxColors colors_;
  QWidget* root_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* column_ = nullptr;
  QWidget* holder_ = nullptr;
  QWidget* headerInner_ = nullptr;
  StepVeil* veil_ = nullptr;
  QVBoxLayout* columnLay_ = nullptr;
  QPointer<QWidget> step_;
  QString shownKey_;
  QPointer<StudioBottomBar> bar_;
  QPointer<LuxGradientButton> main_;
  QPointer<LuxGhostButton> prev_;
  QPointer<StudioStepDots> dots_;
  QPointer<QLabel> stepLine_;
  QPointer<QLabel> pct_;
  QPointer<LuxRing> ring_;
  AnimDriver* entrance_ = nullptr;
  AnimDriver* scrollAnim_ = nullptr;
  int scrollFrom_ = 0;
  // What the animated pieces showed before the last rebuild.
  bool coverWas_ = false;
  QString typeWas_, pricingWas_;
  QPixmap priceExtraWas_;  // the price part as it was, while the step is built anew
  std::optional<bool> exclusiveWas_;
  std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> refreshers_;
};
