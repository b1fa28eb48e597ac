#pragma once
// The payment verification centre's cards: a purchase with its buttons, a deleted record, the
// transaction-id row, the status pill, the wallet chip, the action buttons, the filter chips and
// the section switch.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "core/ui/kept_text_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/press_pick.h"

class QLabel;

namespace purchase_check {

// The monospace face of transaction ids, bold, with extra letter spacing.
QFont txFont(double size, double spacing);

// A rounded pill with a status's label in its colour.
class StatusPill : public QWidget {
  Q_OBJECT
 public:
  StatusPill(const LuxColors& c, const QString& label, const QColor& colour, bool small,
             QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QColor colour() const { return colour_; }
  // Another label and colour in place (a kept row showing another purchase).
  void setLook(const LuxColors& c, const QString& label, const QColor& colour);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor colour_, fill_, border_, ink_;
  bool small_;
  KeptTextLine line_;
};

// The status table's pill (absent statuses are the caller's to resolve).
StatusPill* _statusPill(const LuxColors& c, const QString& status, bool small = false);
// The same pill showing another status.
void _restatus(StatusPill* pill, const LuxColors& c, const QString& status);

// The wallet's colour: bKash pink, Nagad orange, else the accent.
QColor methodColour(const LuxColors& c, const QString& method);
// The wallet exactly as stored ("—" when empty) in a small chip of its colour.
QWidget* _method(const LuxColors& c, const QString& method);

// A labelled action button: filled (gradient, white label) or tinted.
class ActionButton : public LuxInk {
  Q_OBJECT
 public:
  ActionButton(const LuxColors& c, const QString& label, const QColor& colour, bool filled,
               std::function<void()> onTap, QWidget* parent = nullptr);
  const QString& label() const { return label_; }
  bool isFilled() const { return filled_; }
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors c_;
  QString label_;
  QColor colour_;
  bool filled_;
  // The label cut to the last width it was drawn in, and its layout.
  double cutWidth_ = -1;
  QString cut_;
  KeptTextLine line_;
};
ActionButton* _btn(const LuxColors& c, const QString& label, const QColor& colour,
                   std::function<void()> onTap, bool filled);

// The transaction id on the raised fill, the warning badge from two uses on, and the copy button.
QWidget* _txRow(const LuxColors& c, const QString& txid, int dup, std::function<void()> onCopy);

struct CardActions {
  std::function<void(const QString& action)> act;  // "verify" or "revoke"
  std::function<void()> remove;
  std::function<void()> copy;
};
// One purchase: stripe and pill of its status, title, buyer, price, wallet, time, id, order line and
// the buttons its status allows.
QWidget* _card(const LuxColors& c, const Json& row, int dup, int orderCount, const QDateTime& nowBd,
               CardActions actions);
// One deleted record, dimmed and without buttons.
QWidget* _deletedCard(const LuxColors& c, const Json& row, const QDateTime& nowBd,
                      std::function<void()> onCopy);
// A card kept across a reload (its row unchanged): its "how long ago" texts as at nowBd.
void _retime(QWidget* card, const Json& row, const QDateTime& nowBd);

// The six filter chips with their counts, in a row that scrolls sideways.
QWidget* _filters(const LuxColors& c, const QString& selected, const Json& stats, qsizetype purchaseCount,
                  std::function<void(const QString& key)> onPick);
// The same row showing another filter and other counts, in place (its sideways place kept).
void _refilter(QWidget* filters, const QString& selected, const Json& stats, qsizetype purchaseCount);

// The three sections (books, public domain, audio) side by side, each with its pending badge.
class SectionSwitch : public QWidget {
  Q_OBJECT
 public:
  struct Segment {
    QString key;
    QString label;
    QString icon;
    qint64 pending = 0;
  };
  SectionSwitch(const LuxColors& c, QList<Segment> segments, const QString& selected,
                std::function<void(const QString& key)> onPick, QWidget* parent = nullptr);
  const QList<Segment>& segments() const { return segments_; }
  const QString& selected() const { return selected_; }
  QRect segmentRect(int index) const;
  // The badge text of a segment ("" without one).
  QString badgeText(int index) const;
  QSize sizeHint() const override { return {360, 74}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors c_;
  QList<Segment> segments_;
  QString selected_;
  std::function<void(const QString&)> onPick_;
  PressPick pick_;
};

}  // namespace purchase_check
