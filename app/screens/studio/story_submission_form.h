#pragma once
// The state and rules of the story submission wizard, apart from any drawing: how it starts, the
// values worked out from what was typed, the moves between the four steps with each step's rule,
// taking a cover picture and a Word document, and sending the story. The page draws it and lends it
// its snack bars and dialogs through the hooks below; every hook is optional.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/story_form_api.h"

namespace submission {
inline const QString kShortStory = QStringLiteral("ছোট গল্প");
inline const QString kNovel = QStringLiteral("উপন্যাস");
inline const QString kPoetry = QStringLiteral("কবিতা");
inline const QString kFree = QStringLiteral("ফ্রি");
inline const QString kSingleSale = QStringLiteral("একক বিক্রি");
inline const QString kSomethingWrong = QStringLiteral("কিছু একটা ভুল হয়েছে।");
inline constexpr int kSteps = 4;
inline constexpr int kSummaryMax = 500;
// The step names, for the header and the step dots.
QStringList stepNames();
// The general genres, in order.
QStringList genreList();
}  // namespace submission

class StorySubmissionForm : public QObject {
  Q_OBJECT
 public:
  // `author`: the public-domain author the story is submitted for, fixed for the whole wizard.
  StorySubmissionForm(bool fromFile, std::optional<Json> author, QObject* parent = nullptr);

  // ---- hooks of the page ----
  std::function<void()> onChanged;                         // redraw
  std::function<void(int)> onStepShown;                    // after _goTo: scroll to the top
  std::function<void(QString)> onToast;                    // a snack bar
  std::function<QCoro::Task<>(QString, QString)> onAlert;  // title, message; ends when closed
  std::function<QCoro::Task<>()> onExclusiveRequired;      // ends when closed
  std::function<QCoro::Task<>(bool published)> onSuccess;  // ends when its button closed it
  std::function<void()> onDone;                            // close with the result true
  std::function<bool()> isShown;                           // the page is still shown

  // ---- state ----
  const bool fromFile;
  const std::optional<Json> author;
  int step = 0;
  bool submitting = false;
  QString referral, authorName, authorBio, title, summary;
  std::optional<QByteArray> coverBytes;
  QString coverFileName = QStringLiteral("cover.jpg");
  QString storyType = submission::kShortStory;
  QString genre = QStringLiteral("রোমান্স");
  QList<qint64> categoryIds;
  QStringList tags;
  bool isSeries = false;
  QString pricing = submission::kFree;
  QString coreIdea, price;
  std::optional<bool> exclusive;
  QString text;
  bool _fileMode;
  bool reading = false;
  QString docTitle;
  qint64 docWords = 0, docParagraphs = 0;
  bool pd = false;
  std::optional<Json> chosenAuthor;

  // ---- derived values ----
  bool _isCurator() const;
  bool _canPd() const;
  bool _hasSavedIdentity() const;
  qint64 _pdId() const;
  qint64 _pdPrice() const;
  QStringList _availableGenres() const;
  QString _effGenre() const;
  QString _primaryCat() const;
  int _filledPct() const;
  bool singleSale() const { return pricing == submission::kSingleSale; }
  // Something was typed, or a cover or a document was taken: leaving loses it.
  bool hasInput() const;
  // Another run of the same tap is still under way (from the tap on the last step's button until
  // the sending has ended).
  bool isSending() const { return sending_; }

  // ---- moves ----
  void _goTo(int index);
  QCoro::Task<> _next();
  void back();
  QCoro::Task<> _tapStep(int target);
  QCoro::Task<bool> _validateStep(int index);

  // ---- actions ----
  void _useSavedIdentity(bool silent = false);
  void _setType(const QString& type);
  void setPd(bool on);
  void choose(Json author);
  QCoro::Task<> _pickCoverImage();
  QCoro::Task<> _pickDocx();
  static QString _titleFromFileName(const QString& fileName);
  QCoro::Task<> _handleSubmit();
  // What is sent, from the state now.
  StorySubmission _submission() const;

  // The typing-mode figures of a word count (countWords of the text): its minutes and pages.
  static qint64 minutesOf(qint64 words) { return (words + 179) / 180; }
  static qint64 pagesOf(qint64 words) { return words <= 0 ? 0 : (words + 249) / 250; }

 private:
  void changed();
  void toast(const QString& text);
  QCoro::Task<> alert(QString title, QString message);
  bool shown() const { return !isShown || isShown(); }
  bool sending_ = false;
};
