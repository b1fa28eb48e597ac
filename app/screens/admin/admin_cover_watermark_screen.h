#pragma once
// The product-name mark on book covers: how many covers carry it, the default design, and a
// searchable, filterable, paged list of books with each one's mode and state. A tap opens the
// editor; when it reports a change, the count, the design and the list load again.
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/json.h"
#include "screens/admin/admin_list_parts.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class SearchPause;
class QLabel;
class QLineEdit;
class ScrollList;
class StudioInputField;
class WmChoice;

class AdminCoverWatermarkScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kSearchPauseMs = 350;
  static constexpr int kMaxWidth = 760;

  AdminCoverWatermarkScreen();
  ~AdminCoverWatermarkScreen() override;

  QCoro::Task<> _load(bool reset = false);
  QCoro::Task<> _loadMeta();
  QCoro::Task<> _open(std::optional<Json> book);

  bool isLoading() const { return listed_.loading; }
  const QList<Json>& books() const { return listed_.records; }
  const std::optional<Json>& settingsReply() const { return settings_; }
  bool hasMore() const { return listed_.hasMore; }
  qint64 total() const { return listed_.total; }
  const QString& filter() const { return filter_; }
  const QString& query() const { return query_; }
  const std::optional<QString>& errorText() const { return listed_.error; }
  QLineEdit* searchEdit() const;
  QLabel* countLine() const { return count_; }
  QLabel* statusLine() const { return status_; }
  WmChoice* chip(int i) const { return chips_.value(i); }
  QWidget* defaultsCard() const { return defaults_; }
  QWidget* rowWidget(int i) const { return rows_.value(i); }
  QWidget* moreButton() const { return more_; }

 private:
  void restyle();
  void rebuild();
  void updateHeader();
  QWidget* _defaultsCard();
  QWidget* _row(const Json& book);
  QWidget* _tag(const QString& text, const QColor& colour);

  LuxColors colors_;
  AdminListRows listed_;
  std::optional<Json> settings_;
  QString query_;
  QString filter_ = QStringLiteral("all");
  SearchPause* pause_ = nullptr;

  StudioInputField* search_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* status_ = nullptr;
  ScrollList* list_ = nullptr;
  QList<WmChoice*> chips_;
  QWidget* defaults_ = nullptr;
  QList<QWidget*> rows_;
  QPointer<QWidget> more_;
};
