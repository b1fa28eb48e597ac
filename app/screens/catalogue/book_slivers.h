#pragma once
// The book part of a browse list: a feed's rows as a two-column cover grid or a list of cards with
// the paging footer, four skeletons while the first page loads, and a card with the empty text, or
// the connection message and a retry, when there is nothing to show. It fills the sections of a
// scroll list from a given index on and keeps them in step with its feed and with listMode.
#include <QObject>
#include <QPointer>

#include "core/ui/scroll_list.h"
#include "services/browse_api.h"
#include "widgets/lux/lux_ui.h"

namespace browse {

class BookSlivers : public QObject {
  Q_OBJECT
 public:
  static inline const QString kEmptyText = QStringLiteral("এখানে এখনো কোনো বই নেই");
  static inline const QString kFailedText = QStringLiteral("সংযোগ করা যাচ্ছে না");
  static inline const QString kRetryText = QStringLiteral("আবার চেষ্টা করুন");
  static inline const QString kAllShown = QStringLiteral("— সব বই দেখানো হয়েছে —");
  static constexpr int kTileHeight = 300;
  static constexpr int kListCardHeight = 172;

  enum class State { Rows, Skeletons, Message };
  enum class Footer { Spinner, Nothing, AllShown };

  // Sections from `first` on belong to the slivers; the list's paging is set to the feed's.
  BookSlivers(ScrollList* list, int first, const LuxColors& colors, QString emptyText = kEmptyText,
              QObject* parent = nullptr);

  // Shows another feed (or none); the list's sections from `first` on are built anew.
  void setFeed(Feed* feed);
  Feed* feed() const { return feed_; }
  void setColors(const LuxColors& colors);
  // Builds the sections again from the feed's state.
  void rebuild();

  State state() const { return state_; }
  Footer footer() const { return footer_; }
  bool listForm() const { return listForm_; }
  int firstSection() const { return first_; }
  // The card of row i when it has been made (grid or list form).
  class BrowseBookCard* card(int i) const;
  // The message card (empty or failed), or null.
  QWidget* message() const { return message_; }
  QWidget* footerWidget() const;

  // Two columns at every width, 20 between rows, 16 between columns, 300-high tiles, 16 at the sides.
  static GridGeometry gridAt(int width);
  static GridGeometry listAt(int width);

 private:
  void update();
  State stateNow() const;
  Footer footerNow() const;
  QWidget* makeFooter();
  QWidget* makeMessage(bool failed);

  QPointer<ScrollList> list_;
  int first_;
  LuxColors colors_;
  QString emptyText_;
  QPointer<Feed> feed_;
  State state_ = State::Skeletons;
  Footer footer_ = Footer::Nothing;
  bool listForm_ = false;
  bool built_ = false;
  QPointer<QWidget> message_;
};

}  // namespace browse
