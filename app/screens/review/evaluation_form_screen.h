#pragma once
// The evaluation form of an episode before it goes to the content manager: a score with a short
// reason for each of the five criteria, the word count, whether the content is paid and the
// reviewer's note, sent with the final review. Closes with true once the service took it; the
// back button leaves without a result.
#include <QList>
#include <QPointer>

#include "core/json.h"
#include "core/ui/page.h"
#include "screens/review/pricing_policy.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class EvaluationFormScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 820;

  EvaluationFormScreen(Json episode, bool mandatory, QWidget* parent = nullptr);
  const Json episode;
  const bool mandatory;

  const ScoreList& scores() const { return _scores; }
  bool paid() const { return _paid; }
  bool isSubmitting() const { return _submitting; }
  // The note as it is sent: the reason lines, an empty line and the note; or the note alone.
  QString composedNote() const;
  QCoro::Task<> _submit();

  // ---- what is shown ----
  QPlainTextEdit* reasonField(int i) const { return _reasons.value(i); }
  QLineEdit* lengthField() const { return _lengthController; }
  QPlainTextEdit* noteField() const { return _noteController; }
  QPushButton* yesButton() const { return yes_; }
  QPushButton* noButton() const { return no_; }
  QPushButton* submitButton() const { return submit_; }
  QWidget* criterionInput(int i) const;
  QLabel* bannerLabel() const { return banner_; }

 private:
  void build();
  // The inputs that outlive a build.
  QList<QWidget*> kept() const;
  void refreshSummary();
  void setScore(int i, double value);
  QPushButton* _yesNo(const QString& label, bool selected);
  QLabel* _label(const QString& text);
  QWidget* _fixed(const QString& text);
  void restyleYesNo();
  void snack(const QString& text, qint64 ms);

  LuxColors colors_;
  ScoreList _scores{};
  QList<QPlainTextEdit*> _reasons;
  bool _paid = false;
  QLineEdit* _lengthController = nullptr;
  QPlainTextEdit* _noteController = nullptr;
  bool _submitting = false;
  QWidget* scoresHost_ = nullptr;
  QPointer<QWidget> summary_;
  QPointer<QScrollArea> scroll_;
  QList<QPointer<QWidget>> inputs_;
  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;
  QPushButton* submit_ = nullptr;
  QLabel* banner_ = nullptr;
};
