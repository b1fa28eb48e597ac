#pragma once
// The writer's editor of a submitted story's information: title, summary, type, categories and tags
// (genre and sub-genre while the story's taxonomy has not arrived), the series flag, the pricing mode
// with the core idea, and the author block. Saving sends the taxonomy first, then every field; the
// page closes with true after a successful save. Leaving with a change asks first.
#include <QPointer>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QLineEdit;
class CategoryPickerField;
class LuxGradientButton;
class PuSwitch;
class StoryDropdown;
class StoryFormFrame;
class StoryPricingEditor;
class StudioInputField;
class SubmissionAreaField;
class TagInputField;

class WriterStoryInfoScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 820;

  explicit WriterStoryInfoScreen(Json story, QWidget* parent = nullptr);
  const Json story;

  qint64 storyId() const;
  bool _pdStory() const;
  QCoro::Task<> _loadTax();
  QCoro::Task<> _save();
  bool hasChanges() const;
  QCoro::Task<bool> confirmLeave() override;

  // ---- state ----
  const QString& type() const { return _type; }
  const QString& genre() const { return _genre; }
  const std::optional<QString>& subGenre() const { return _subGenre; }
  bool series() const { return _series; }
  const QString& mode() const { return _mode; }
  const QList<qint64>& categoryIds() const { return _categoryIds; }
  const QStringList& tags() const { return _tags; }
  bool taxonomyReady() const { return _taxonomyReady; }
  bool isSaving() const { return _saving; }

  // ---- what is shown ----
  QLineEdit* titleField() const;
  QLineEdit* authorNameField() const;
  QLineEdit* referralField() const;
  SubmissionAreaField* summaryField() const { return summary_; }
  SubmissionAreaField* authorBioField() const { return authorBio_; }
  SubmissionAreaField* coreIdeaField() const { return coreIdea_; }
  QList<QWidget*> typeChips() const;
  StoryDropdown* genreDrop() const;
  StoryDropdown* subGenreDrop() const;
  CategoryPickerField* categoryField() const;
  TagInputField* tagField() const;
  PuSwitch* seriesSwitch() const;
  StoryPricingEditor* pricingEditor() const;
  LuxGradientButton* saveButton() const { return save_; }

 private:
  void build();
  QWidget* coverCard();
  void rebuildTypes();
  void rebuildFallback();
  void showTaxonomy();
  void rebuildPricing();
  QWidget* _typeChips();
  void snack(const QString& text);
  void setSaving(bool on);
  QStringList texts() const;

  LuxColors colors_;
  QString _type, _genre;
  std::optional<QString> _subGenre;
  bool _series = false;
  QString _mode, _originalMode;
  QList<qint64> _categoryIds;
  QStringList _tags;
  bool _taxonomyReady = false;
  bool _saving = false;

  StoryFormFrame* frame_ = nullptr;
  StudioInputField* title_ = nullptr;
  SubmissionAreaField* summary_ = nullptr;
  StudioInputField* authorName_ = nullptr;
  StudioInputField* referral_ = nullptr;
  SubmissionAreaField* authorBio_ = nullptr;
  SubmissionAreaField* coreIdea_ = nullptr;
  QWidget* typesHost_ = nullptr;
  QWidget* fallbackHost_ = nullptr;
  QWidget* taxonomyHost_ = nullptr;
  QList<qint64> loadedIds_;
  QStringList loadedTags_;
  QWidget* pricingHost_ = nullptr;
  QList<QPointer<QWidget>> typeChips_;
  QPointer<StoryDropdown> genreDrop_, subGenreDrop_;
  QPointer<CategoryPickerField> categoryField_;
  QPointer<TagInputField> tagField_;
  QPointer<PuSwitch> series_;
  QPointer<StoryPricingEditor> pricing_;
  LuxGradientButton* save_ = nullptr;
  QStringList initialTexts_;
};
