#pragma once
// The lists of the daily line administration: the contributors with their counts, the lines by
// status, search text and (optionally) contributor with their deletion, and one contributor's page.
// Loads are numbered: only the newest first page applies, and a next page is dropped when a first
// page load began after it.
#include <QLineEdit>
#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "services/api_reply.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SearchPause;
class QVBoxLayout;
class ScrollList;

// The Bengali label of a role text; unknown roles (moderator and pd_curator among them) are readers.
QString quoteRoleName(const Json& role);

// What both lists share: the search field with its pause, the rows, the pages and the flags.
class QuoteListBase : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSearchPauseMs = 450;
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি");

  // Loads the first page, or with `more` the next one.
  QCoro::Task<> _load(bool more = false);

  const QList<Json>& rows() const { return rows_; }
  int page() const { return page_; }
  bool hasMore() const { return hasMore_; }
  bool isLoading() const { return loading_; }
  bool isLoadingMore() const { return loadingMore_; }
  const QString& error() const { return error_; }
  QLineEdit* searchField() const { return search_; }

 protected:
  QuoteListBase(const QString& hint, const QString& emptyText);
  // Builds the top part (search field and, for lines, the chips) and the list; call once.
  void build();
  virtual void addFilters(QVBoxLayout* top) { Q_UNUSED(top); }
  virtual QCoro::Task<ApiReply> request(int page, QString search) = 0;
  virtual const char* rowsKey() const = 0;
  virtual QWidget* makeRow(const Json& row) = 0;
  void refreshRows();
  void snack(const QString& text);

  QList<Json> rows_;

 private:
  QCoro::Task<> pulled();

  QString hint_, emptyText_;
  QPointer<QLineEdit> search_;
  SearchPause* pause_ = nullptr;
  ScrollList* list_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  int page_ = 0;
  bool hasMore_ = false;
  bool loading_ = true;
  bool loadingMore_ = false;
  QString error_;
  int loadSeq_ = 0;
};

// The contributors: a tap opens their lines; closing that page runs the change callback and loads
// the first page again.
class QuoteUsersTab : public QuoteListBase {
  Q_OBJECT
 public:
  static inline const QString kHint = QStringLiteral("নাম বা ইমেইল দিয়ে খুঁজুন");
  static inline const QString kEmpty = QStringLiteral("কেউ এখনো লাইন জমা দেয়নি");
  explicit QuoteUsersTab(std::function<void()> onChange);

  QCoro::Task<> _open(Json row);

 protected:
  QCoro::Task<ApiReply> request(int page, QString search) override;
  const char* rowsKey() const override { return "users"; }
  QWidget* makeRow(const Json& row) override;

 private:
  std::function<void()> onChange_;
};

// The lines of every user (0) or of one, by status.
class QuotesList : public QuoteListBase {
  Q_OBJECT
 public:
  static inline const QString kHint = QStringLiteral("লাইন, নাম বা গল্পের নাম দিয়ে খুঁজুন");
  static inline const QString kEmpty = QStringLiteral("কোনো লাইন নেই");
  QuotesList(qint64 userId, std::function<void()> onChange);

  const QString& status() const { return status_; }
  // A chip's tap: another status loads the first page, the current one does nothing.
  void _filter(const QString& status);
  QCoro::Task<> _delete(Json row);
  // A shown line whose day is the device's today.
  static bool isTodaysLine(const Json& row);

 protected:
  void addFilters(QVBoxLayout* top) override;
  QCoro::Task<ApiReply> request(int page, QString search) override;
  const char* rowsKey() const override { return "quotes"; }
  QWidget* makeRow(const Json& row) override;

 private:
  void restyleChips();
  qint64 userId_;
  std::function<void()> onChange_;
  InFlight deleting_;  // lines whose delete is asked or out
  QString status_ = QStringLiteral("all");
  QList<QPushButton*> chips_;
};

// One contributor's lines.
class AdminUserQuotesScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 920;
  AdminUserQuotesScreen(qint64 id, const QString& name);
  QuotesList* list() const { return list_; }

 private:
  void buildUi();
  qint64 id_;
  QString name_;
  QuotesList* list_ = nullptr;
};
