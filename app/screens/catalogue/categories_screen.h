#pragma once
// The categories sub-tab's grid: header with the catalogue's total, a search field, group pills,
// the two biggest categories, and a three-column grid of tiles laid out at full height inside the
// browse list; each opens the category page. Also the gold card of the exclusive sub-tab and the
// gold text they share.
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/ui/painted_widget.h"
#include "services/taxonomy_api.h"
#include "widgets/lux/lux_ui.h"

class QLineEdit;
namespace browse {
class GradientPill;
}

namespace categories {
// The title style of this file: serif 20, bold, line height 1.3.
LuxTextStyle serif(const QColor& colour);
// The category's first colour.
QColor c1(const TaxCategory& c);
// Latin letters lower-cased, every other letter as it is.
QString latinLower(const QString& s);
}  // namespace categories

// Text drawn through the horizontal gold gradient (0xFFFDE68A, 0xFFD4AF37, 0xFFB48811).
class GoldText : public QWidget {
  Q_OBJECT
 public:
  GoldText(QString text, const QFont& font, double letterSpacing = 0, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QFont font_;
};
QWidget* goldText(const QString& text, const QFont& font);

class CategoryGridSection : public QWidget {
  Q_OBJECT
 public:
  struct Group {
    QString key;
    QString pill;
    QString title;
  };
  static const QList<Group>& groups();
  static inline const QString kFailedTitle = QStringLiteral("ক্যাটাগরি আনা যায়নি");
  static inline const QString kNoMatchTitle = QStringLiteral("কোনো ক্যাটাগরি খুঁজে পাওয়া যায়নি");
  static inline const QString kHint = QStringLiteral("ক্যাটাগরি খুঁজুন... (যেমন: রহস্য, ভৌতিক, উপন্যাস)");
  static constexpr int kTileHeight = 140;
  static constexpr int kGap = 12;

  explicit CategoryGridSection(const LuxColors& colors, QWidget* parent = nullptr);

  // Re-reads the categories (refresh: ask even when the list is cached).
  QCoro::Task<> reload(bool refresh = true);

  const QList<TaxCategory>& categories() const { return categories_; }
  bool isLoading() const { return loading_; }
  bool failed() const { return failed_; }
  const QString& query() const { return query_; }
  const QString& group() const { return group_; }
  void setGroup(const QString& key);
  QLineEdit* searchField() const { return search_; }
  browse::GradientPill* groupPill(const QString& key) const;

  bool _match(const TaxCategory& c) const;
  QString _groupOf(const TaxCategory& c) const;
  void _clear();

  // Derived lists.
  QList<TaxCategory> active() const;
  QList<TaxCategory> shown() const;
  QList<TaxCategory> top() const;

  // What is on screen: the two spot cards' categories, the tiles' categories, the empty block.
  QList<qint64> spotIds() const { return spotIds_; }
  QList<qint64> tileIds() const { return tileIds_; }
  QWidget* emptyBlock() const { return empty_; }
  QString emptyTitle() const;
  QWidget* emptyAction() const { return emptyAction_; }
  QWidget* tile(int i) const;
  QWidget* spinner() const { return spinner_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 private:
  void rebuild();
  QWidget* makeEmpty(const QString& title, const QString& hint, const QString& action,
                     std::function<void()> fn);

  LuxColors colors_;
  QList<TaxCategory> categories_;
  bool loading_;
  bool failed_ = false;
  QString query_;
  QString group_ = QStringLiteral("all");
  int loadSeq_ = 0;

  QLineEdit* search_;
  QWidget* totalBox_;
  QList<browse::GradientPill*> groupPills_;
  QWidget* dynamic_ = nullptr;
  class QVBoxLayout* lay_;
  QList<qint64> spotIds_;
  QList<qint64> tileIds_;
  QPointer<QWidget> empty_;
  QPointer<QWidget> emptyAction_;
  QString emptyTitle_;
  QPointer<QWidget> spinner_;
  QList<QPointer<QWidget>> tiles_;
};

// The gold card at the top of the exclusive sub-tab; its light band crosses it every 4.2 s.
class ExclusiveHero : public PaintedWidget {
  Q_OBJECT
 public:
  explicit ExclusiveHero(qint64 count, QWidget* parent = nullptr);
  qint64 count() const { return count_; }
  // The first stat box's value: the count in Bengali digits, or "✦" below 1.
  QString countText() const;
  double shine() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  qint64 count_;
  QWidget* content_;
  QWidget* crown_;
  QWidget* band_;
};
