#pragma once
// One public-domain author: edited, or created when none is given; the author's stories with their
// review status, a new story in the author's name, and delete for an author without stories. In
// pick mode it closes, after a successful save, with the stored record as its JSON text (a QString);
// in every other case without a result.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class CommSwitch;
class PdAvatar;
class QLabel;
class QVBoxLayout;
class StudioFoil;
class StudioGoldButton;
class StudioInputField;
class SubmissionAreaField;

class PdAuthorEditorScreen : public Page {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxPhotoBytes = 3'145'728;
  static constexpr int kMaxWidth = 640;

  PdAuthorEditorScreen(std::optional<Json> author_, bool pickMode_);

  const std::optional<Json> author;
  const bool pickMode;

  // A story's review status as its chip shows it.
  struct StatusLook {
    QString label;
    QColor colour;
  };
  static StatusLook statusLook(const QString& status, const LuxColors& colors);

  // The record's id; 0 for a new author.
  qint64 _id() const;
  QCoro::Task<> _loadFull();
  QCoro::Task<> _save();
  QCoro::Task<> _pickPhoto();
  QCoro::Task<> _delete();
  QCoro::Task<> _submitStory();
  QCoro::Task<> _openStory(Json story);
  QCoro::Task<> _openProfile();

  const std::optional<Json>& record() const { return record_; }
  const QList<Json>& stories() const { return stories_; }
  bool isSaving() const { return saving_; }
  bool isLoadingStories() const { return loadingStories_; }
  bool isVerifiedOn() const { return verified_; }
  const std::optional<QByteArray>& photo() const { return photo_; }
  const QString& photoName() const { return photoName_; }
  StudioFoil* titleLabel() const { return title_; }
  StudioInputField* nameField() const { return nameField_; }
  StudioInputField* lifeField() const { return lifeField_; }
  SubmissionAreaField* bioField() const { return bioField_; }
  CommSwitch* verifiedSwitch() const { return switch_; }
  StudioGoldButton* saveButton() const { return saveButton_; }
  PdAvatar* avatar() const { return avatar_; }
  // The eye and delete actions of the bar (null while absent).
  QWidget* profileAction() const { return eye_; }
  QWidget* deleteAction() const { return delete_; }

 private:
  void rebuild();
  void refreshBar();
  void refreshAvatar();
  void refreshStories();
  QWidget* _label(const QString& text);
  QWidget* _storyRow(const Json& story);
  void snack(const QString& text);

  LuxColors colors_;
  std::optional<Json> record_;
  QList<Json> stories_;
  std::optional<QByteArray> photo_;
  QString photoName_ = QStringLiteral("author.jpg");
  bool saving_ = false;
  InFlight deleting_;
  bool loadingStories_ = false;
  QString name_, life_, bio_;
  bool verified_ = false;

  StudioFoil* title_ = nullptr;
  QWidget* barActionsBox_ = nullptr;
  QPointer<QWidget> eye_;
  QPointer<QWidget> delete_;
  QWidget* avatarBox_ = nullptr;
  PdAvatar* avatar_ = nullptr;
  StudioInputField* nameField_ = nullptr;
  StudioInputField* lifeField_ = nullptr;
  SubmissionAreaField* bioField_ = nullptr;
  CommSwitch* switch_ = nullptr;
  StudioGoldButton* saveButton_ = nullptr;
  QWidget* storiesBox_ = nullptr;
};
