#pragma once
// The ledger of the reminder mails sent to writers whose stories wait with them for a revision, and
// of the test mails staff send to themselves. The service sends, tracks opens and writes the texts;
// the view only shows what it reports.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/json.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/review_ui.h"

#include <qcoro/qcorotask.h>

class QVBoxLayout;

// One entry of the log's `rows` (a copy of the JSON object) and what the view derives from it.
namespace revision_mail {
// Exactly true.
bool isTest(const Json& row);
bool ok(const Json& row);
// `opened_bd` is present and not null.
bool opened(const Json& row);
// Whether the row shows under the filter key ("all", "sent", "failed", "opened", "test").
bool passes(const Json& row, const QString& filter);
}  // namespace revision_mail

// A count of the console's strips: its reply key, its label and its colour.
struct RevisionCount {
  QString key;
  QString label;
  QColor colour;
};
// Equal boxes divided by thin upright lines, each count in Bengali digits in its colour's ink over
// its label (object names "count_<key>").
QWidget* revisionCountStrip(const RvColors& c, const Json& counts, const QList<RevisionCount>& cells);

class RevisionMailLogView : public QWidget {
  Q_OBJECT
 public:
  explicit RevisionMailLogView(const RvColors& colors, QWidget* parent = nullptr);

  QCoro::Task<> _load();
  void _toast(const QString& text);
  QList<Json> _visible() const;
  QCoro::Task<> _openRow(Json row);
  QCoro::Task<> _preview();
  QCoro::Task<> _sendTest();

  bool isLoading() const { return loading_; }
  bool isSending() const { return sending_; }
  const QString& filter() const { return filter_; }
  void setFilter(const QString& key);
  const std::optional<QString>& lastTestMessage() const { return lastTest_; }
  // The row cards in order (object name "mailRow").
  QList<QWidget*> rowCards() const;
  LuxGradientButton* testButton() const { return testButton_; }

 private:
  void rebuild();
  QWidget* _hero();
  QWidget* _stats();
  QWidget* _chip(const QString& key, const QString& label, qint64 count);
  QWidget* _row(const Json& row);
  QWidget* _statusPill(const Json& row);
  QWidget* _kv(const QString& label, const QString& value, bool copy = false);

  RvColors colors_;
  bool loading_ = true;
  bool sending_ = false;
  QList<Json> rows_;
  Json summary_ = Json::object();
  QString adminEmail_;
  bool configFound_ = true;
  QString filter_ = QStringLiteral("all");
  // The filter the chip row last showed: a new row eases from it.
  QString chipsShown_ = QStringLiteral("all");
  std::optional<QString> lastTest_;
  QVBoxLayout* lay_ = nullptr;
  QList<QPointer<QWidget>> rowCards_;
  QPointer<LuxGradientButton> testButton_;
};

// The preview of the two reminder mails, one tab per sample the service sends.
class RevisionMailPreviewSheet : public QWidget {
  Q_OBJECT
 public:
  explicit RevisionMailPreviewSheet(const RvColors& colors, QWidget* parent = nullptr);
  QCoro::Task<> load();
  bool isLoading() const { return loading_; }
  int selected() const { return selected_; }
  void select(int index);
  int sampleCount() const { return int(samples_.size()); }

 private:
  void rebuild();
  RvColors colors_;
  QList<Json> samples_;
  bool loading_ = true;
  int selected_ = 0;
  // The tab the sheet last showed chosen: a new row of tabs eases from it.
  int tabShown_ = 0;
  QVBoxLayout* body_ = nullptr;
};
