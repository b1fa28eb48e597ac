#pragma once
// Staff correction of a submitted story under review: the author block, title and summary, type,
// genre and sub-genre, the serial and series flags and the first episode's text. Price and core idea
// are not changed here. Closes with true after a successful save; the back arrow leaves without a
// result, asking first when something was changed.
#include <QPointer>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PuSwitch;
class StoryDropdown;

class EditSubmissionScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;

  explicit EditSubmissionScreen(Json submission, QWidget* parent = nullptr);
  const Json submission;

  // The story id read loosely; below 1 nothing is sent.
  qint64 storyId() const;
  bool hasChanges() const;
  QCoro::Task<> _handleSave();
  QCoro::Task<bool> confirmLeave() override;

  const QString& storyType() const { return _storyType; }
  const QString& genre() const { return _genre; }
  const std::optional<QString>& subGenre() const { return _subGenre; }
  bool isSerial() const { return _isSerial; }
  bool isSeries() const { return _isSeries; }
  bool isSaving() const { return _saving; }

  QLineEdit* authorNameField() const { return _authorNameController; }
  QLineEdit* referralField() const { return _referralController; }
  QPlainTextEdit* authorBioField() const { return _authorBioController; }
  QLineEdit* titleField() const { return _storyTitleController; }
  QPlainTextEdit* summaryField() const { return _summaryController; }
  QPlainTextEdit* episodeField() const { return _firstEpisodeController; }
  StoryDropdown* typeDrop() const;
  StoryDropdown* genreDrop() const;
  StoryDropdown* subGenreDrop() const;
  PuSwitch* serialSwitch() const;
  PuSwitch* seriesSwitch() const;
  QPushButton* saveButton() const { return save_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void build();
  void rebuildChoices();
  void setSaving(bool on);
  QStringList texts() const;

  AppColors colors_;
  QString _storyType, _genre;
  std::optional<QString> _subGenre;
  bool _isSerial = false, _isSeries = false;
  bool _saving = false;
  QLineEdit* _referralController = nullptr;
  QLineEdit* _authorNameController = nullptr;
  QPlainTextEdit* _authorBioController = nullptr;
  QLineEdit* _storyTitleController = nullptr;
  QPlainTextEdit* _summaryController = nullptr;
  QPlainTextEdit* _firstEpisodeController = nullptr;
  QWidget* choicesHost_ = nullptr;
  QPointer<StoryDropdown> typeDrop_, genreDrop_, subGenreDrop_;
  PuSwitch* serial_ = nullptr;
  PuSwitch* series_ = nullptr;
  QPushButton* save_ = nullptr;
  QWidget* saveRing_ = nullptr;
  QStringList initialTexts_;
};
