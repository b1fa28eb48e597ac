#pragma once
// "আজকের এক লাইন": a member proposes a line of the day by finding its story, writing the line and,
// if wished, the name it shows under; below, the member's own lines, waiting (and correctable) or
// shown on their day with the reactions they got.
#include <QAction>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QBoxLayout>
#include <QVBoxLayout>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class SearchPause;

class SubmitQuoteScreen : public Page {
  Q_OBJECT
 public:
  static constexpr qint64 kSearchPauseMs = 400;
  static constexpr int kMaxWidth = 760;
  static constexpr int kResultsMax = 200;
  static constexpr qint64 kCheckSnackMs = 4000;
  static inline const QString kTitle = QStringLiteral("আজকের এক লাইন");
  static inline const QString kNote = QStringLiteral(
      "একদিনে একটাই লাইন হোম পেজে দেখানো হয়। একাধিক জমা পড়লে সিরিয়াল অনুযায়ী পরের দিনগুলোতে দেখানো হবে।");
  static inline const QString kNewLine = QStringLiteral("নতুন লাইন জমা দিন");
  static inline const QString kFromStory = QStringLiteral("কোন গল্প থেকে?");
  static inline const QString kStoryHint = QStringLiteral("গল্পের নাম টাইপ করুন...");
  static inline const QString kLineLabel = QStringLiteral("লাইনটা লিখুন");
  static inline const QString kLineHint =
      QStringLiteral("যেমন: \"কিছু মানুষ থাকে, যাদের কথা মনে হলেই বৃষ্টি নামে।\"");
  static inline const QString kNameLabel =
      QStringLiteral("কার নামে দেখাবে? (ঐচ্ছিক, ফাঁকা রাখলে আপনার নাম দেখাবে)");
  static inline const QString kNameHint = QStringLiteral("যেমন: গল্পের চরিত্রের নাম");
  static inline const QString kSubmit = QStringLiteral("জমা দিন");
  static inline const QString kMine = QStringLiteral("আমার জমা দেওয়া লাইন");
  static inline const QString kNoneYet = QStringLiteral("এখনো কোনো লাইন জমা দেননি");
  static inline const QString kPickStory = QStringLiteral("তালিকা থেকে একটা গল্প বেছে নিন");
  static inline const QString kWriteLine = QStringLiteral("লাইনটা লিখুন");
  static inline const QString kPending = QStringLiteral("পেন্ডিং");
  static inline const QString kFix = QStringLiteral("ঠিক করুন");
  static inline const QString kEditTitle = QStringLiteral("লাইনটা ঠিক করুন");
  static inline const QString kEditNote = QStringLiteral("সিরিয়াল অবস্থান পরিবর্তন হবে না, শুধু লেখা ঠিক হবে");
  static inline const QString kCancel = QStringLiteral("বাতিল");
  static inline const QString kSave = QStringLiteral("সংরক্ষণ করুন");

  SubmitQuoteScreen();
  ~SubmitQuoteScreen() override;

  QCoro::Task<> _loadMyQuotes();
  QCoro::Task<> _handleSubmit();
  void _onStorySearchChanged(const QString& text);
  // Makes a search result the chosen story; its title goes into the field without counting as an edit.
  void _choose(Json story);
  QCoro::Task<> _openEditDialog(Json line);
  // The state chip's text: "পেন্ডিং", or "দেখানো হয়েছে (" + shown_date + ")".
  static QString statusText(const Json& line);
  static bool isPending(const Json& line);

  bool isLoading() const { return loading_; }
  bool isSearching() const { return searching_; }
  bool isSubmitting() const { return submitting_; }
  const std::optional<Json>& chosen() const { return chosen_; }
  const QList<Json>& results() const { return results_; }
  const QList<Json>& ownLines() const { return own_; }
  QLineEdit* storyField() const { return storyField_; }
  QPlainTextEdit* lineField() const { return lineField_; }
  QLineEdit* nameField() const { return nameField_; }
  QPushButton* submitButton() const { return submit_; }
  QWidget* resultsBox() const { return resultsBox_; }
  // The line or the name field holds text not yet sent.
  bool hasTypedLine() const;
  QCoro::Task<bool> confirmLeave() override;

 private:
  void buildUi();
  void fillResults();
  void fillOwn();
  void syncSubmit();
  QWidget* ownCard(const Json& line);
  void snack(const QString& text, qint64 ms = kCheckSnackMs);

  AppColors colors_;
  bool loading_ = true;
  bool searching_ = false;
  bool submitting_ = false;
  InFlight editing_;  // lines whose edit is asked or out
  std::optional<Json> chosen_;
  QList<Json> results_;
  QList<Json> own_;
  int searchSeq_ = 0;
  SearchPause* searchPause_ = nullptr;
  QString pendingSearch_;
  QPointer<QLineEdit> storyField_;
  QPointer<QAction> check_;
  QPointer<QPlainTextEdit> lineField_;
  QPointer<QLineEdit> nameField_;
  QPointer<QPushButton> submit_;
  QPointer<QWidget> spinner_;
  QPointer<QWidget> resultsBox_;
  QPointer<QBoxLayout> resultsList_;
  QPointer<QVBoxLayout> ownList_;
};
