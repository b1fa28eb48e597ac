#pragma once
// The payment verification centre: staff compare the transaction ids of wallet payments with the
// wallet's statement and confirm, revoke or delete each purchase (a cart order as a whole), per
// section (writers' books, public-domain books, audiobooks). Lists and counts come from the service
// on every load; the page keeps nothing between runs. Only the newest load's reply is applied.
// A card is made when a filter or search first lets its row through and kept until the next load:
// a keystroke, a chip or a tile only hides and shows the cards made. With no search, the cards the
// other chips show first are made ahead between frames.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/kept_column.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page.h"
#include "screens/sales/audio_sales_panel.h"
#include "screens/sales/centre_dashboard.h"
#include "screens/sales/purchase_rows.h"
#include "screens/sales/tx_check_box.h"
#include "widgets/lux/lux_ui.h"

class QDateTime;
class QLabel;
class QTimer;
class IdleSlices;
class QVBoxLayout;
class ScrollList;

class AdminPurchasesScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 960;
  static inline const QString kLoadFailed = QStringLiteral("তালিকা আনা যায়নি।");
  // A refusal that carries no message.
  static inline const QString kActionFailed = QStringLiteral("হলো না");

  AdminPurchasesScreen();
  ~AdminPurchasesScreen() override;

  // Reloads the current section (books also for the audio section); no skeleton.
  QCoro::Task<> _load();
  // Confirms, revokes or deletes a purchase, a cart order as a whole.
  QCoro::Task<> _act(Json row, QString action);
  // Asks first, then deletes.
  QCoro::Task<> _delete(Json row);
  // A tap on a section's segment.
  void selectSection(const QString& key);
  // A tap on a filter chip.
  void setFilter(const QString& key);
  // A tap on a status tile or on the hero: that filter, and exact mode ends.
  void pickTile(const QString& key);
  // A tap on the view switch.
  void setView(const QString& view);

  QList<Json> _visible() const;
  QHash<QString, int> _txUse() const;
  QList<Json> _suggestions() const;

  bool isLoading() const { return loading_; }
  bool isBusy() const { return busy_; }
  // Whether the empty card and the cards of the other chips are still being made ahead.
  bool isMakingAhead() const;
  const QString& section() const { return section_; }
  const QString& filter() const { return filter_; }
  const QString& view() const { return view_; }
  const QString& exactTx() const { return exactTx_; }
  const QString& searchText() const { return searchText_; }
  const QList<Json>& purchases() const { return purchases_; }
  const QList<Json>& deletedRows() const { return deletedRows_; }
  const Json& stats() const { return stats_; }
  const Json& sectionPending() const { return sectionPending_; }
  const Json& dash() const { return dash_; }
  int selMonth() const { return selMonth_; }

  ScrollList* list() const { return list_; }
  purchase_check::TxCheckBox* txBox() const { return txBox_; }
  QWidget* busyLayer() const { return busyLayer_; }
  QWidget* refreshButton() const { return refresh_; }
  purchase_check::PendingHero* hero() const { return hero_; }
  purchase_check::StatGrid* statGrid() const { return tiles_; }
  AudioSalesPanel* audioPanel() const { return audioPanel_; }
  // The cards the filter and search let through (purchase and deleted ones), in order; those far
  // from the viewport are made when asked for, but not shown.
  QList<QWidget*> cards() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildFrame();
  // Everything under the header, made anew: the skeleton, or the sections with a fresh check box.
  void rebuild();
  // What follows the check box (chips, cards), and the box's chip and suggestions; the box stays.
  void redrawList();
  // The kept column under the check box: the chips, the cards made, the empty card, the end.
  void makeResults();
  // The cards of the loaded lists are made again when next shown (after a load or a rebuild).
  void dropCards();
  // A reload's lists: the cards on show whose rows came back unchanged stay (their times told
  // again), the others are made again when next shown.
  void keepCards(QList<Json> purchases, QList<Json> deleted);
  // What the cards and the search read of the loaded lists, once per load.
  void indexRows();
  // The card places, TxID uses and order sizes, from the search fields of the lists loaded.
  void indexCounts();
  // Hides and shows the cards made, making those shown for the first time in their place.
  void syncCards();
  QWidget* makeCard(const purchase_check::RowRef& ref, const QDateTime& now, int position, bool rise);
  // The row's item at position at, its card made by makeCard when it first comes near.
  KeptColumn::Item* insertCard(const purchase_check::RowRef& ref, int at, const QDateTime& now, int position,
                               bool rise);
  // The empty card a key that finds nothing shows, then, with no search, the cards each other chip
  // shows first in a viewport, made ahead one a turn and left out: a key or a tap then only lets
  // them in. Answers whether more may be left.
  bool makeChipCardsAhead();
  // The empty card's emoji under the filter.
  QString emptyEmoji() const;
  // The empty card of this look in the column, made (left out) the first time it is asked for.
  QWidget* emptyCardFor(const QString& emoji, const QString& text);
  // The room of a card not made yet, at a width.
  int cardHeight(const purchase_check::RowRef& ref, const QDateTime& now, int width);
  // Cards of one kind differ only in their texts: one measured card of the kind stands for all.
  QString kindOf(const purchase_check::RowRef& ref) const;
  // The kind as a number, read once per row and load: a chip asks it of thousands of rows.
  int kindIdOf(const purchase_check::RowRef& ref);
  // After a load, one kind of card the lists hold is measured a turn, so that a chip or a key that
  // lets a new kind in finds its room known.
  void measureAhead();
  void redraw();
  QWidget* _txBox();
  // The section switch and the section's note, made anew inside the kept top of the list.
  void fillTop();
  void onSearchEdited(const QString& text);
  void onPicked(const Json& row);
  void clearSearch();
  void copyTx(const QString& txid);
  void showBusy(bool on);
  static QString actKey(const Json& row);
  // The hero's and the tiles' numbers and selection, in place.
  void syncSummaries();

  LuxColors colors_;
  bool loading_ = true;
  bool busy_ = false;
  InFlight acts_;  // purchases (or orders) whose action is out or not yet shown
  QList<Json> purchases_;
  QList<Json> deletedRows_;
  Json stats_ = Json::object();
  QString filter_ = QStringLiteral("pending");
  QString searchText_;
  QString exactTx_;
  QString view_ = QStringLiteral("verify");
  QString switchShown_;  // the view the switch last showed: a new switch moves its fill from there
  QString section_ = QStringLiteral("books");
  Json sectionPending_ = Json::object();
  Json dash_ = Json::object();
  int selMonth_ = -1;
  bool riseNext_ = true;  // the next content after the skeleton rises in

  QVBoxLayout* body_ = nullptr;
  QPointer<ScrollList> list_;
  QPointer<QWidget> top_;
  QPointer<QWidget> head_;  // the switches and the note, made anew on each redraw
  QPointer<QWidget> heroSlot_;
  QPointer<purchase_check::PendingHero> hero_;
  QPointer<purchase_check::StatGrid> tiles_;
  QPointer<AudioSalesPanel> audioPanel_;
  QPointer<purchase_check::TxCheckBox> txBox_;
  int listFrom_ = 0;  // the list's first section after the check box
  QPointer<QWidget> results_;
  QPointer<QWidget> filtersBox_;
  QPointer<QWidget> filterRow_;  // the chips' sideways row in filtersBox_
  QString filtersKey_;           // what the chips in filtersBox_ show
  QPointer<QWidget> empty_;
  QString emptyKey_;
  QHash<QString, QPointer<QWidget>> emptyCards_;  // by emoji and text, each made once per column
  // The cards' places in the column, by place in purchases_ and deletedRows_; null until first let in.
  QVector<KeptColumn::Item*> purchaseItems_;
  QVector<KeptColumn::Item*> deletedItems_;
  QSet<const KeptColumn::Item*> madeAhead_;  // the items makeChipCardsAhead made, kept across a reload
  // One hidden card of each kind, measured for the room of the cards not made yet.
  QHash<int, QPointer<QWidget>> samples_;
  QHash<quint64, int> sampleHeights_;  // by kind and width
  QHash<QString, int> kindIds_;        // the kinds' numbers, as first seen
  QVector<int> rowKinds_;              // each purchase's kind number, -1 until read
  QTimer* measure_ = nullptr;
  IdleSlices* chipsAhead_ = nullptr;
  bool kindsListed_ = false;
  QList<purchase_check::RowRef> toMeasure_;  // a row of each kind not measured yet
  QList<purchase_check::SearchFields> purchaseFields_;
  QList<purchase_check::SearchFields> deletedFields_;
  QHash<QString, int> txUse_;
  QHash<QString, int> orderCounts_;
  bool indexed_ = false;  // the fields, counts and card places above belong to the lists loaded
  QWidget* busyLayer_ = nullptr;
  QPointer<QWidget> refresh_;
};
