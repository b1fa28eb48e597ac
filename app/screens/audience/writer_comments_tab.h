#pragma once
// The comments tab of the writer insights page: a summary of how many reader comments the writer
// has answered, and one row per book with its comment counts; a row (or its pill of unanswered
// comments) opens the book's comments, and the tab reloads when that page closes. No load counter:
// replies apply in the order they arrive while the tab lives.
#include <QList>
#include <QPointer>
#include <QWidget>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "widgets/lux/lux_ui.h"

#include <qcoro/qcorotask.h>

class QVBoxLayout;
class ScrollList;

class WriterCommentsTab : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি");
  static constexpr int kMaxWidth = 860;

  WriterCommentsTab();

  QCoro::Task<> _load();
  // Pushes the book's comments page and reloads once it has closed.
  QCoro::Task<> _open(Json book, bool onlyUnreplied = false);
  // How long ago a Bangladesh-time server stamp lies, against UTC + 6 h ("" when it does not read).
  static QString _ago(const Json& stamp);
  // The answered share in whole percent, halves away from zero; nullopt without comments.
  static std::optional<qint64> answeredPercent(qint64 total, qint64 unreplied);

  bool isLoading() const { return loading_; }
  const QString& errorText() const { return error_; }
  const QList<Json>& books() const { return books_; }
  qint64 unrepliedTotal() const { return unreplied_; }
  qint64 total() const;
  ScrollList* list() const { return list_; }

 private:
  void build();
  QWidget* summaryCard(const LuxColors& c);
  QWidget* _bookRow(const LuxColors& c, const Json& book);

  bool loading_ = true;
  QString error_;
  QList<Json> books_;
  qint64 unreplied_ = 0;
  QVBoxLayout* root_;
  QPointer<ScrollList> list_;
};
