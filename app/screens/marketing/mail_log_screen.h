#pragma once
// The marketing e-mails of the last 60 days: all of them, or one automation's, one campaign's or one
// reader's, with kind and status filters, the "opened" switch and a search over the loaded rows.
// Also the reader row the marketing pages share and the opener of a reader's CRM profile.
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/kept_column.h"
#include "core/ui/scroll_list.h"
#include "services/mail_api.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_frame.h"
#include "widgets/mail_console/pu_widgets.h"

class QTimer;
class QVBoxLayout;
class ScrollList;

// The CRM period of a reader opened today: 29 calendar days back to today, "YYYY-MM-DD" each.
std::pair<QString, QString> openReaderPeriod(QDate today);
// Opens the reader's CRM profile over the 30 days ending today (local date).
void openReader(const QWidget* context, qint64 userId);

// How one page's reader rows differ from the plain row.
struct PersonRowLook {
  // A person icon in the avatar in place of the name's first letter.
  bool personIcon = false;
  // An empty `name` stays empty; only a missing or null one becomes "পাঠক #id".
  bool keepEmptyName = false;
  // More under the subtitle (the row takes it over).
  QWidget* below = nullptr;
};

// One reader in a marketing list: the avatar's initial, the name (or "পাঠক #id"), a subtitle of at
// most two lines and a trailing part; a press opens the reader only for ids from 1.
class _PersonRow : public PuInk {
  Q_OBJECT
 public:
  _PersonRow(const Json& row, const QString& subtitle, bool last, QWidget* trailing = nullptr,
             PersonRowLook look = {}, QWidget* parent = nullptr);
  static qint64 userIdOf(const Json& row);
  static QString nameOf(const Json& row, bool keepEmptyName = false);
  qint64 userId() const { return userId_; }
  const QString& name() const { return name_; }
  const QString& initial() const { return initial_; }
  QString subtitle() const;
  bool isLast() const { return last_; }
  // The last row of a list draws no line under it.
  void setLast(bool last);
  QWidget* trailing() const { return trailing_; }
  QWidget* below() const { return below_; }
  bool hasPersonIcon() const { return personIcon_; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  qint64 userId_;
  QString name_;
  QString initial_;
  bool last_;
  bool personIcon_;
  PuLabel* subtitle_;
  QWidget* trailing_;
  QWidget* below_;
};

// A log row's status word and tone, from its status and whether it was opened and clicked.
struct MailLogStatus {
  QString word;
  PuTone tone;
};
MailLogStatus mailLogStatus(const Json& row);

class MailLogBody : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxRows = 250;
  static inline const QString kNothing = QStringLiteral("শেষ ৬০ দিনে কিছু নেই");

  MailLogBody(QString flow, qint64 campaignId, qint64 userId, QWidget* parent = nullptr);

  QCoro::Task<> _load();

  const QString& flow() const { return flow_; }
  qint64 campaignId() const { return campaignId_; }
  qint64 userId() const { return userId_; }

  bool scoped() const;
  MailLogFilter filter() const;
  // The row passes the (trimmed, lower-cased) search over name, e-mail and subject.
  static bool passes(const Json& row, const QString& query);
  static QString subtitleOf(const Json& row);

  bool isLoading() const { return loading_; }
  const QList<Json>& rows() const { return rows_; }
  QList<Json> shownRows() const;
  const QString& statusFilter() const { return status_; }
  const QString& kindGroup() const { return kindGroup_; }
  bool openedOnly() const { return opened_; }

  void setKindGroup(const QString& key);
  void setStatus(const QString& key);
  void toggleOpened();

  PuField* searchField() const { return search_; }
  ScrollList* list() const { return list_; }
  QList<PuChip*> kindChips() const { return kindChips_; }
  QList<PuChip*> statusChips() const { return statusChips_; }
  PuChip* openedChip() const { return openedChip_; }
  // The rows let in now, top to bottom (made if the list had not come near them yet).
  QList<_PersonRow*> personRows() const;
  KeptColumn* rowColumn() const { return column_; }

 private:
  void build();
  // Shows the state: the chips' choice, the spinner or the rows, and lets in the rows the search finds.
  void rebuild();
  // Before a reply's rows replace the shown ones: the made rows and the rows they were made of.
  void keepMadeRows();
  void fillRows();
  void filterRows();
  QWidget* makeRow(int index);
  int rowHeight(int width);
  void onSearchChanged();

  QString flow_;
  qint64 campaignId_;
  qint64 userId_;
  bool loading_ = true;
  bool loaded_ = false;
  QList<Json> rows_;
  QString status_;
  QString kindGroup_;
  bool opened_ = false;
  // The filters of the rows on screen (the starting ones before any).
  struct Shown {
    QString kindGroup;
    QString status;
    bool opened = false;
  } shown_;
  QString query_;
  int loadSeq_ = 0;
  PuTextController* searchText_;
  QPointer<PuField> search_;
  QPointer<ScrollList> list_;
  QVBoxLayout* lay_;
  QList<PuChip*> kindChips_;
  QList<PuChip*> statusChips_;
  PuChip* openedChip_ = nullptr;
  QWidget* stateBox_ = nullptr;
  QPointer<QWidget> spinner_;
  QPointer<QWidget> card_;
  QWidget* rowsBox_ = nullptr;  // the card's column: the empty line, then the rows
  QPointer<QWidget> empty_;
  // Each row's searched text, lower-cased once per load (empty: not made yet).
  QStringList hay_;
  QTimer* hayLater_;
  const QString& hayOf(int index);
  QPointer<KeptColumn> column_;
  // Rows made for the last rows shown; a reply's row equal to one of them takes it over.
  struct MadeRow {
    KeptColumn::Item* item;
    Json row;
  };
  QList<MadeRow> made_;
  // The rows the column holds (a load's rows are made lazily, once).
  int rowsSerial_ = 0;
  int filledSerial_ = -1;
  // One row measured per width, kept across loads: the room of the rows not made yet.
  KeptColumn::Sample sample_;
};

class MailLogScreen : public PuPage {
  Q_OBJECT
 public:
  MailLogScreen(QString flow, qint64 campaignId, qint64 userId, const QString& title);
  MailLogBody* logBody() const { return log_; }
  // The scope and title the opener gave.
  const QString& flow() const { return log_->flow(); }
  qint64 campaignId() const { return log_->campaignId(); }
  qint64 userId() const { return log_->userId(); }
  const QString& title() const { return title_; }

 private:
  MailLogBody* log_;
  QString title_;
};
