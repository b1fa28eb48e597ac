#pragma once
// The story page's middle band, between the main buttons and the reviews: the quick tiles (cart,
// save, review, share), the staff tools (cover, formats, the exclusive switch), and the statistics
// card, the sample banner and the folding summary. Built anew from the page state at each rebuild;
// the page owns one StoryQuickTiles and one StoryStaffTools.
#include <QObject>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QWidget;
class StoryDetailScreen;
class StoryDetailState;

// The row of quick tiles and the save toggle behind its tile.
class StoryQuickTiles : public QObject {
  Q_OBJECT
 public:
  explicit StoryQuickTiles(StoryDetailScreen* page);
  StoryDetailState* state() const;

  QWidget* _quickGrid();
  QCoro::Task<> _handleSaveToggle();

 private:
  QWidget* _quickTile(const LuxColors& colors, const QString& icon, const QString& label,
                      std::function<void()> action, bool active = false);
  QWidget* _cartTile();

  StoryDetailScreen* page_;
};

// The staff's tools on a story: the exclusive switch, changing the cover and the book formats.
class StoryStaffTools : public QObject {
  Q_OBJECT
 public:
  explicit StoryStaffTools(StoryDetailScreen* page);
  StoryDetailState* state() const;

  QWidget* _exclusiveControl();
  QWidget* _staffTools();
  QCoro::Task<> _toggleExclusive(bool value);
  QCoro::Task<> _changeCover();
  QCoro::Task<> _openFormatEditor();

 private:
  StoryDetailScreen* page_;
};

namespace story_band {

inline constexpr int kSummaryFold = 160;  // UTF-16 units a summary shows whole
inline constexpr int kSummaryLines = 4;
inline constexpr int kSummaryMs = 320;

// Month name and Bengali year of approved_at, else created_at, as written; "—" for neither.
QString publishedLabel(const Json& story);
// Publication month, pages, publisher, language and kind in a glass row.
QWidget* statsCard(const LuxColors& colors, const StoryDetailState* st);
// The invitation to read the first pages of a locked book; a tap calls onTap.
QWidget* sampleBanner(const LuxColors& colors, std::function<void()> onTap);
// The summary under its title, folded to four lines when long, with its fold toggle.
QWidget* summaryCard(const LuxColors& colors, StoryDetailState* st);

}  // namespace story_band
