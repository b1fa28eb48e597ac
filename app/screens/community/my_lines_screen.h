#pragma once
// "আমার প্রিয় লাইন": the reader's saved lines and highlights in two tabs that live side by side
// (only the chosen one shows), a count on each tab button, and above them a spotlight with one of
// the reader's own lines drawn at random from what the tabs loaded.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <random>

#include "core/json.h"
#include "core/ui/page.h"
#include "screens/community/line_spotlight.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/press_pick.h"

class LinesTab;
class LinesTabSwitch;
class QStackedLayout;
class QVBoxLayout;

class MyLinesScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;
  static constexpr qint64 kSwitchMs = 240;
  static inline const QString kTitle = QStringLiteral("আমার প্রিয় লাইন");
  static inline const QString kSubtitle = QStringLiteral("সেভ ও হাইলাইট করা — শুধু আপনিই দেখেন");
  static inline const QString kSavedTab = QStringLiteral("সেভ করা");
  static inline const QString kHighlightTab = QStringLiteral("হাইলাইট");

  // Draws an index from 0 to n − 1, uniformly.
  using RandomSource = std::function<int(int n)>;

  MyLinesScreen();

  // Tests draw from a fixed sequence.
  void setRandomSource(RandomSource source) { random_ = std::move(source); }

  // A tab's unsearched load: its count and new pool entries; a first spotlight when there is none.
  void _onLoaded(int tab, qint64 total, const QList<Json>& items);
  // A tab's delete: the entry leaves the pool (and the spotlight), the count drops by one.
  void _onRemoved(int tab, const QString& id);
  // Another pool entry than the one shown, when the pool holds two or more.
  void _nextSpot();
  void selectTab(int tab);

  int selectedTab() const { return selected_; }
  qint64 count(int tab) const { return counts_[tab == 1 ? 1 : 0]; }
  const QList<Json>& pool() const { return pool_; }
  const std::optional<Json>& spotlight() const { return spot_; }
  LinesTab* tab(int i) const { return tabs_[i == 1 ? 1 : 0]; }
  LineSpotlight* spotlightCard() const { return card_; }
  LinesTabSwitch* tabSwitch() const { return switch_; }

 private:
  void buildFrame();
  QWidget* _header();
  QWidget* _tabs();
  // Creates, updates or removes the spotlight card.
  void _spotlight();
  void placeFrame();
  int draw(int n);

  LuxColors colors_;
  int selected_ = 0;
  qint64 counts_[2] = {-1, -1};
  QList<Json> pool_;
  std::optional<Json> spot_;
  std::mt19937 engine_{std::random_device{}()};
  RandomSource random_;
  LinesTab* tabs_[2] = {nullptr, nullptr};
  QStackedLayout* stack_ = nullptr;
  QWidget* frame_ = nullptr;  // header, spotlight and switch: they scroll with the chosen tab
  QVBoxLayout* spotSlot_ = nullptr;
  QPointer<LineSpotlight> card_;
  LinesTabSwitch* switch_ = nullptr;
};

// The two-segment switch of the lines page: the chosen segment in the accent gradient with its
// glow, each label followed by its count once known; the change slides over 240 ms.
class LinesTabSwitch : public QWidget {
  Q_OBJECT
 public:
  LinesTabSwitch(const LuxColors& colors, int selected, std::function<void(int)> onSelect,
                 QWidget* parent = nullptr);
  void setSelected(int tab);
  void setCounts(qint64 saved, qint64 highlights);
  int selected() const { return selected_; }
  // The badge text of a segment: the count in Bengali digits, "" while unknown.
  QString badgeText(int tab) const;
  QRectF segmentRect(int tab) const;
  // Where the chosen fill stands now, 0 (first segment) to 1 (second).
  double slide() const;
  QSize sizeHint() const override { return {360, 64}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors colors_;
  int selected_;
  double from_ = 0;
  qint64 counts_[2] = {-1, -1};
  std::function<void(int)> onSelect_;
  class AnimDriver* move_;
  PressPick pick_;
};
