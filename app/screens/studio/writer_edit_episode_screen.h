#pragma once
// The revision page of one episode: the writer corrects its text and sends it back into review, with
// an optional message for the reviewer. For a story's first episode the page also carries the story's
// fields and its pricing mode. Closes with true once the episode was saved (even when the message or
// the pricing was then refused: the snack bar says so); the back button leaves without a result,
// asking first when something was changed.
#include <QPointer>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QLineEdit;
class LuxGradientButton;
class PuSwitch;
class StoryDropdown;
class StoryFormFrame;
class StoryPricingEditor;
class StudioInputField;
class SubmissionAreaField;

class WriterEditEpisodeScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;

  WriterEditEpisodeScreen(Json episode, std::optional<Json> story, QWidget* parent = nullptr);
  const Json episode;
  const std::optional<Json> story;

  // The number 1 in `sort_order` marks the story's first episode.
  bool _isFirstEpisode() const { return first_; }
  bool showsStoryFields() const { return storyForm_; }
  QString reviewComment() const;
  bool hasChanges() const;
  QCoro::Task<> _handleResubmit();
  QCoro::Task<bool> confirmLeave() override;

  // ---- what is shown ----
  QLabel* captionLabel() const { return caption_; }
  QLabel* wordCountLabel() const { return words_; }
  SubmissionAreaField* contentField() const { return content_; }
  SubmissionAreaField* messageField() const { return message_; }
  QLineEdit* titleField() const;
  QLineEdit* referralField() const;
  QLineEdit* authorNameField() const;
  SubmissionAreaField* authorBioField() const { return authorBio_; }
  SubmissionAreaField* summaryField() const { return summary_; }
  SubmissionAreaField* coreIdeaField() const { return coreIdea_; }
  StoryDropdown* typeDrop() const;
  StoryDropdown* genreDrop() const;
  StoryDropdown* subGenreDrop() const;
  PuSwitch* seriesSwitch() const;
  StoryPricingEditor* pricingEditor() const;
  LuxGradientButton* submitButton() const { return submit_; }
  bool isSubmitting() const { return submitting_; }
  const QString& chosenType() const { return type_; }
  const QString& chosenGenre() const { return genre_; }
  const std::optional<QString>& chosenSubGenre() const { return subGenre_; }
  const QString& pricingMode() const { return mode_; }

 private:
  void build();
  QWidget* storySections();
  void rebuildChoices();
  void rebuildPricing();
  void updateWordCount();
  void snack(const QString& text, qint64 ms);
  void setSubmitting(bool on);

  LuxColors colors_;
  bool first_ = false;
  bool storyForm_ = false;  // the first episode with its story's record: the story sections show
  QString type_, genre_;
  std::optional<QString> subGenre_;
  bool serial_ = false, seriesOn_ = false;
  QString mode_, originalMode_;
  bool submitting_ = false;

  StoryFormFrame* frame_ = nullptr;
  QLabel* caption_ = nullptr;
  QLabel* words_ = nullptr;
  QString subtitle_;
  SubmissionAreaField* content_ = nullptr;
  SubmissionAreaField* message_ = nullptr;
  StudioInputField* referral_ = nullptr;
  StudioInputField* authorName_ = nullptr;
  SubmissionAreaField* authorBio_ = nullptr;
  StudioInputField* title_ = nullptr;
  SubmissionAreaField* summary_ = nullptr;
  SubmissionAreaField* coreIdea_ = nullptr;
  QWidget* choicesHost_ = nullptr;
  QWidget* pricingHost_ = nullptr;
  QPointer<StoryDropdown> typeDrop_, genreDrop_, subGenreDrop_;
  QPointer<PuSwitch> series_;
  QPointer<StoryPricingEditor> pricing_;
  LuxGradientButton* submit_ = nullptr;
  // What the page opened with, for the leave question.
  QStringList initialTexts_;
};
