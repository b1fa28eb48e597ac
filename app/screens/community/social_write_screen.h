#pragma once
// The write page of one story: its first episode to read, in a numbered box that scrolls by
// itself, and beside it (from 1000 pixels) or below it the story's social-media summary editor.
// It never closes itself; the back action leaves it.
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class NumberedStoryBox;
class SocialSummaryBox;
class SwsStorySlot;

class SocialWriteScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 1000;
  static constexpr int kNarrowStoryHeight = 340;
  static constexpr int kSideWidth = 470;
  static constexpr int kGap = 18;
  static constexpr int kNarrowMaxWidth = 900;
  static inline const QString kNoEpisode = QStringLiteral("এই গল্পের পর্ব পাওয়া যায়নি।");
  static inline const QString kLoadFailed = QStringLiteral("গল্প আনা যায়নি।");

  explicit SocialWriteScreen(Json item);
  ~SocialWriteScreen() override;

  // Loads the first episode's text (at opening and from the retry button).
  QCoro::Task<> _load();

  const Json& item() const { return item_; }
  bool isLoading() const { return loading_; }
  const QString& error() const { return error_; }
  const QString& content() const { return content_; }
  bool isWide() const { return wide_; }
  SocialSummaryBox* summaryBox() const;
  NumberedStoryBox* storyBox() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildUi();
  void fillStory();
  QWidget* metaLine();
  QWidget* hintLine();

  Json item_;
  AppColors colors_;
  bool loading_ = true;
  QString error_;
  QString content_;
  bool wide_ = false;
  bool built_ = false;
  QPointer<SocialSummaryBox> box_;
  QPointer<SwsStorySlot> slot_;
};
