#pragma once
// The sheet in which a reader proposes a passage of a book as the line of the day: the passage to
// shorten, under whose name it shows (the book's author, the reader, or a typed name) and the
// proposal. Opened from the reader's selection tools and from the lines page's cards.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "theme/app_theme.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class BusyArc;

// Shows the sheet over the page; true only when it closed after a successful proposal.
QCoro::Task<bool> showAddQuoteSheet(const QWidget* page, QString author, QString passage, qint64 storyId,
                                    QString storyTitle);

class AddQuoteSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 560;
  static constexpr double kHandleWidth = 40, kHandleHeight = 4;
  static constexpr double kTopRadius = 20;
  static constexpr int kMaxUnits = 600;  // UTF-16 units of the trimmed line
  static constexpr qint64 kDoneSnackMs = 4000;
  static inline const QString kTitle =
      QStringLiteral("✒️ আজকের এক লাইনে যোগ করবেন?");
  static inline const QString kWhoseName = QStringLiteral("কার নামে দেখাবে?");
  static inline const QString kNameHint = QStringLiteral("নামটা লিখুন");
  static inline const QString kDecline = QStringLiteral("থাক, দরকার নেই");
  static inline const QString kSubmit = QStringLiteral("✒️ হ্যাঁ, যোগ করুন");
  static inline const QString kEmpty = QStringLiteral("লাইনটা ফাঁকা রাখা যাবে না");
  static inline const QString kTooLong =
      QStringLiteral("লাইনটা একটু বড় হয়ে গেছে — ছোট করে নিন (সর্বোচ্চ ৬০০ অক্ষর)");
  static inline const QString kNoName = QStringLiteral("যে নামে দেখাতে চান সেটা লিখুন");
  static inline const QString kDone =
      QStringLiteral("✒️ আজকের এক লাইনে যোগ হয়েছে! ") +
      QStringLiteral("সিরিয়াল অনুযায়ী হোমে দেখানো হবে।");
  static inline const QString kFailed = QStringLiteral("যোগ করা যায়নি।");
  static inline const QString kAuthorMode = QStringLiteral("author");
  static inline const QString kSelfMode = QStringLiteral("self");
  static inline const QString kCustomMode = QStringLiteral("custom");

  AddQuoteSheet(qint64 storyId, QString title, QString author, QString text, QWidget* parent = nullptr);

  // The signed-in user's name; "আমার নাম" without a user record or with no name in it.
  static QString _myName();
  // "দরকার হলে এখানেই কেটে ছোট করে নিতে পারেন (" + the words of the text in Bengali digits + " শব্দ)".
  static QString wordCountLine(const QString& text);
  // Checks the line and the name, then proposes; closes the sheet with true on success.
  QCoro::Task<> _submit();
  // One row of the name modes; a tap makes its key the mode.
  QWidget* _modeTile(const AppColors& colors, const QString& key, const QString& title,
                     const QString& subtitle);
  void setNameMode(const QString& key);

  const QString& nameMode() const { return nameMode_; }
  bool isBusy() const { return busy_; }
  QTextEdit* lineField() const { return text_; }
  // Shown only in the custom mode.
  QLineEdit* nameField() const { return name_; }
  QLabel* countLine() const { return count_; }
  QWidget* tile(const QString& key) const;
  QString tileTitle(const QString& key) const;
  QPushButton* declineButton() const { return decline_; }
  QPushButton* submitButton() const { return submit_; }
  BusyArc* spinner() const { return spinner_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void fillModes();
  void showBusy();
  void fitLineField();
  void snack(const QString& text, qint64 ms);
  // Asks the overlay to size the sheet again once the current event is over.
  void refit();
  // Still on screen: a closed sheet's scrim is hidden at once and deleted later.
  bool stillOpen() const;

  const qint64 storyId_;
  const QString author_;
  AppColors colors_;
  QString nameMode_ = kAuthorMode;
  bool busy_ = false;
  QWidget* body_ = nullptr;
  QTextEdit* text_ = nullptr;
  QLabel* count_ = nullptr;
  QVBoxLayout* modes_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* decline_ = nullptr;
  QPushButton* submit_ = nullptr;
  BusyArc* spinner_ = nullptr;
  bool refitQueued_ = false;
};
