#pragma once
// The log of the push notifications the service sent by itself in the last 30 days: all of them, one
// kind's or one reader's, with a local search. A row leads to its reader's CRM profile. Replies are
// applied while the page lives, newest load only; a failed reload keeps the rows on screen.
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/gold/gold_page.h"
#include "core/ui/tap_widget.h"

class ScrollList;

namespace crm_lux {
class LuxSearch;
}

// One sent notification: the reader, the text, and whether the phone got it.
class NotifyLogCard : public TapWidget {
  Q_OBJECT
 public:
  NotifyLogCard(const Json& row, std::function<void()> onTap, QWidget* parent = nullptr);
  const Json& row() const { return row_; }
  QColor accent() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override { return {420, heightForWidth(420)}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Json row_;
};

class NotifyLogScreen : public crm_lux::LuxPage {
  Q_OBJECT
 public:
  static constexpr int kMaxRows = 200;
  static inline const QString kNothing = QStringLiteral("শেষ ৩০ দিনে কিছু নেই");

  NotifyLogScreen(QString kind, QString title, qint64 readerId);

  QCoro::Task<> _load();

  // The row passes the (trimmed, lower-cased) search over name, title and body.
  static bool passes(const Json& row, const QString& search);
  static bool reached(const Json& row);
  static QString readerLine(const Json& row);
  static QString smallLine(const Json& row);
  // The CRM period of a tap: 29 days before today to today, as year-month-day texts.
  static std::pair<QString, QString> periodEnding(QDate today);

  bool isLoading() const { return loading_; }
  const QList<Json>& rows() const { return rows_; }
  // The rows shown now: the first 200 that pass the search.
  QList<Json> shownRows() const;
  const QString& searchText() const { return search_; }
  ScrollList* list() const;
  crm_lux::LuxSearch* searchField() const;
  QList<NotifyLogCard*> cards() const;
  void openReader(const Json& row);

 private:
  void rebuild(bool stagger);
  void onSearch(const QString& text);

  QString kind_;
  qint64 readerId_;
  bool loading_ = true;
  QList<Json> rows_;
  QString search_;
  QPointer<ScrollList> list_;
  QPointer<crm_lux::LuxSearch> field_;
};
