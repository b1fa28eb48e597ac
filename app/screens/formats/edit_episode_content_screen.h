#pragma once
// Corrects the text and the subtitle of one episode (a review episode record). Closes with true
// only after the service took the correction; any other way out yields no result.
#include <QPointer>

#include "core/json.h"
#include "core/ui/page.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class LuxGradientButton;
class NumberedStoryBox;

class EditEpisodeContentScreen : public Page {
  Q_OBJECT
 public:
  explicit EditEpisodeContentScreen(Json episode, QWidget* parent = nullptr);

  QCoro::Task<bool> confirmLeave() override;

  qint64 episodeId() const { return episodeId_; }
  bool hasChanges() const;
  bool isSaving() const { return saving_; }
  bool originalShown() const;

  QLabel* titleLabel() const { return title_; }
  QLabel* storyTitleLabel() const { return storyTitle_; }
  QLineEdit* subtitleField() const { return subtitle_; }
  QPlainTextEdit* textField() const { return text_; }
  QPushButton* originalToggle() const { return toggle_; }
  NumberedStoryBox* originalBox() const { return original_; }
  LuxGradientButton* saveButton() const { return save_; }
  QWidget* backButton() const { return back_; }

  // What the save button does.
  QCoro::Task<> save();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void toggleOriginal();
  void goBack();
  void snack(const QString& text);

  qint64 episodeId_ = 0;
  QString initialSubtitle_;
  QString initialText_;
  bool saving_ = false;
  bool isDark_ = false;
  QLabel* title_ = nullptr;
  QLabel* storyTitle_ = nullptr;
  QLineEdit* subtitle_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QPushButton* toggle_ = nullptr;
  NumberedStoryBox* original_ = nullptr;
  LuxGradientButton* save_ = nullptr;
  QWidget* back_ = nullptr;
};
