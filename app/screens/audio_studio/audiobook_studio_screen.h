#pragma once
// The entry page of the audiobook studio: the audiobooks the service shows this staff member,
// filtered by state, each opening its edit page; uploaders start new ones here, under an existing
// book (the story picker) or as an audio-only book (the form). The list loads again whenever a
// page it opened closes.
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class LuxIconButton;
class LuxChip;
class QLabel;
class QScrollArea;
class ScrollOffsetStore;
class QVBoxLayout;
class ScrollList;

class AudiobookStudioScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("অডিও বুক স্টুডিও");
  static inline const QString kUploaderSub = QStringLiteral("আপলোড করুন, নিজেই প্রকাশ করুন");
  static inline const QString kListenerSub = QStringLiteral("আপনাকে শুনতে পাঠানো অডিও");
  static inline const QString kNew = QStringLiteral("নতুন অডিও বুক");
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি");
  static inline const QString kCreateFailed = QStringLiteral("তৈরি করা যায়নি");
  static inline const QStringList kFilters = {QStringLiteral("all"), QStringLiteral("draft"),
                                              QStringLiteral("published"), QStringLiteral("hidden"),
                                              QStringLiteral("review")};

  AudiobookStudioScreen();

  QCoro::Task<> _load();
  QCoro::Task<> _new();
  // Opens the edit page of that audiobook, waits for it, then loads the list again.
  QCoro::Task<> _open(qint64 id);
  void setFilter(const QString& key);

  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  const QList<Json>& rows() const { return rows_; }
  bool canUpload() const { return upload_; }
  const QString& filter() const { return filter_; }
  // The rows the filter lets through, in order.
  QList<Json> shown() const;
  // The chip text of a filter key, with its count.
  QString chipText(const QString& key) const;
  // The line under a card's chips: chapters, length and price.
  static QString metaLine(const Json& row);
  // The card's price part.
  static QString priceLabel(const Json& row);
  QWidget* card(int i) const { return cards_.value(i); }
  QWidget* newButton() const { return fab_; }
  LuxChip* chip(const QString& key) const;
  ScrollList* list() const { return list_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void buildUi();
  void fillList();
  void placeFab();
  QWidget* _card(const Json& row);
  QWidget* emptyState();

  LuxColors c_;
  ScrollOffsetStore* offsets_;  // the list's place per filter
  bool loading_ = true;
  InFlight creating_;  // a new audiobook being chosen or made
  std::optional<QString> error_;
  QList<Json> rows_;
  Json summary_ = Json::object();
  bool upload_ = false;
  QString filter_ = QStringLiteral("all");
  ScrollList* list_ = nullptr;
  QPointer<QLabel> sub_;
  QPointer<LuxIconButton> back_;
  QList<QPointer<LuxChip>> chips_;
  QList<QWidget*> cards_;
  QPointer<QWidget> fab_;
  QPointer<QScrollArea> chipScroll_;
};
