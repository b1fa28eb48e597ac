#pragma once
// The sheet that records new referral credits for a writer: the writer (searched, or fixed by the
// opener), how many people came and who, the money per person, the day and a note, with a live
// total. It answers true once the service recorded the credits.
#include <QColor>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "screens/programmes/programme_parts.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class _AddReferralSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 600;
  static inline const QString kNoWriter = QStringLiteral("কোনো লেখক পাওয়া যায়নি");
  static inline const QString kPreviewHint = QStringLiteral("সংখ্যা লিখলে এখানে মোট হিসাব দেখাবে।");

  _AddReferralSheet(double rate, std::optional<Json> writer, QWidget* parent = nullptr);

  QCoro::Task<> _search();
  QCoro::Task<> _pickDate();
  QCoro::Task<> _save();
  // The people count typed (Bengali digits too); 0 when it is no whole number.
  qint64 _countValue() const;
  // The names split at line breaks, ",", "،" and ";", trimmed, empty pieces dropped.
  QStringList _nameList() const;
  static QStringList splitNames(const QString& text);
  // The money per person for the total line; 0 when it is no finite number.
  double amountValue() const;
  QString previewText() const;
  void chooseWriter(const std::optional<Json>& writer);

  const std::optional<Json>& writer() const { return writer_; }
  bool isPreset() const { return preset_; }
  bool isSearching() const { return searching_; }
  bool isSaving() const { return saving_; }
  bool manualCount() const { return manualCount_; }
  const QList<Json>& writers() const { return writers_; }
  const QDate& date() const { return date_; }
  QLineEdit* searchField() const { return search_; }
  QLineEdit* countField() const { return count_; }
  QPlainTextEdit* namesField() const { return names_; }
  QLineEdit* amountField() const { return amount_; }
  QLineEdit* noteField() const { return note_; }
  ProgrammeIconButton* addButton() const { return add_; }
  QLabel* preview() const { return preview_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 private:
  void _snack(const QString& text);
  void showWriterPart();
  void showWriters();
  void namesChanged();
  void syncPreview();
  void syncButton();

  bool preset_;
  std::optional<Json> writer_;
  QList<Json> writers_;
  bool searching_ = false;
  bool saving_ = false;
  bool manualCount_ = false;
  bool settingCount_ = false;
  QDate date_;
  int searchSeq_ = 0;

  QWidget* writerBox_;
  QWidget* searchBox_;
  QWidget* chosenBox_;
  QLineEdit* search_;
  QWidget* searchBusy_;
  QVBoxLayout* list_;
  QWidget* listScroll_;
  ProgrammeFitScroll* scroll_;
  QLineEdit* count_;
  QPlainTextEdit* names_;
  QLineEdit* amount_;
  QPushButton* dateButton_;
  QLineEdit* note_;
  QLabel* preview_;
  ProgrammeIconButton* add_;
};

// The one field of the referral pages: dense, filled, outlined, with a floating label and an
// optional hint, its rim gold while focused. One line, `fewest` to `most` lines, or a value shown on
// a button (the date).
ProgrammeFieldLook refFieldLook();
ProgrammeField* _dec(const QString& label, const QString& hint = {}, int fewest = 0, int most = 0);
ProgrammeField* _dec(const QString& label, QAbstractButton* value);

class LuxColors;
// Lays the page out anew in the look: its background, the old layout gone, an empty column without
// margins or gaps in its place.
QVBoxLayout* refPageColumn(QWidget* page, const LuxColors& c);
// The referral pages' top bar: back arrow, the title ("pageTitle") and the refresh button
// ("refreshButton").
QWidget* refTitleBar(const LuxColors& c, QWidget* page, const QString& title,
                     std::function<void()> onRefresh);

// The sheet over the context's page; true when credits were added, false when it was dismissed.
QCoro::Task<bool> showAddReferralSheet(const QWidget* context, double rate, std::optional<Json> writer);
