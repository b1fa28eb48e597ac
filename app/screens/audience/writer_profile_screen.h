#pragma once
// The public page of one writer (by user id), for guests, readers and the writer alike: a hero with
// the turning ring around the portrait, the figures and the follow and biography buttons; the best
// reader review; a pinned row of four tabs (books, bestsellers, reviews, about); and a book sheet
// from which the reader opens the story page or changes the wishlist. It keeps nothing on the
// device and no load counter: replies apply in the order they arrive while the page lives. The page
// holds the state, the loads and the actions; the hero and tab row are in writer_profile_hero
// (wprofile::HeroParts), the tab bodies in writer_profile_tabs (wprofile::TabBodies), the book sheet in
// writer_profile_sheet.
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

#include "core/json.h"
#include "core/ui/anim_driver.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "screens/audience/writer_profile_sections.h"
#include "widgets/lux/lux_ui.h"

class AnimDriver;
class QVBoxLayout;
class ScrollList;
namespace wprofile {
class ProfileFadeBox;
class ProfileTabsHeader;
}  // namespace wprofile

class WriterProfileScreen : public Page {
  Q_OBJECT
 public:
  static constexpr qint64 kRingMs = 9000;
  static constexpr int kScrollToMs = 350;
  static constexpr int kTabsHeaderHeight = 56;
  static constexpr int kBodyFadeMs = 240;
  static constexpr qint64 kSnackMs = 2000;
  static constexpr qint64 kFollowerMax = qint64(1) << 30;
  static constexpr int kGridCardHeight = 262;
  static constexpr int kBottomInset = 0;  // no system inset on the desktop
  static inline const QString kTabsHeaderKey = QStringLiteral("_tabsHeaderKey");
  static inline const QString kNotFound = QStringLiteral("লেখক খুঁজে পাওয়া যায়নি");
  static inline const QString kFollowReason =
      QStringLiteral("লেখককে অনুসরণ করতে লগইন করুন — নতুন বই এলেই জানতে পারবেন।");
  static inline const QString kUnfollowed = QStringLiteral("অনুসরণ বাতিল করা হয়েছে");
  static inline const QString kWishAdded =
      QStringLiteral("উইশলিস্টে যুক্ত করা হয়েছে ❤️");
  static inline const QString kWishRemoved = QStringLiteral("উইশলিস্ট থেকে সরানো হয়েছে");
  static inline const QString kWishFailed = QStringLiteral("হয়নি");
  static inline const QString kPickABook = QStringLiteral("রিভিউ লিখতে যেকোনো একটি বই নির্বাচন করুন");

  explicit WriterProfileScreen(int writerUserId);
  ~WriterProfileScreen() override;
  int writerUserId() const { return writerUserId_; }

  // ---- loads and toggles ----
  QCoro::Task<> _loadProfile();
  QCoro::Task<> _loadWishlist();
  QCoro::Task<> _handleFollowToggle();
  QCoro::Task<> _toggleWish(Json story);
  void _share();
  // Hides any snack bar showing, then shows the text for two seconds.
  void _snack(const QString& text);

  // ---- derived values, computed afresh at each use ----
  QString _name() const;
  bool _verified() const;
  bool _managed() const;
  QString _lifespan() const;
  bool _isOwn() const;
  // Stories whose is_bestseller is exactly true, by popularity, highest first.
  QList<Json> _bestsellers() const;
  // "—" without ratings, else the average to one decimal in Bengali digits.
  static QString _ratingText(const Json& story);
  // The writer's own rating text, from the reply's rating_count and author_rating.
  QString _authorRatingText() const;
  // Sub-genre (else genre) and story type, joined by " • ".
  static QString _tagOf(const Json& story);
  // How long ago a Bangladesh-time server stamp lies, against UTC + 6 h; "" when it does not read.
  static QString _ago(const Json& stamp);
  // The first code point of a name, "?" for an empty one.
  static QString _initial(const QString& name);

  // ---- page actions ----
  void _switchTab(const QString& key, bool scroll = false);
  void _openBook(const Json& story);
  QCoro::Task<> _showBookSheet(Json story);
  void setGrid(bool grid);

  // ---- state, for the page's parts and tests ----
  bool isLoading() const { return _loading; }
  const Json& data() const { return _data; }
  const std::optional<Json>& writer() const { return _writer; }
  qint64 followers() const { return _followers; }
  bool isFollowing() const { return _following; }
  bool followBusy() const { return _followBusy; }
  const QList<Json>& stories() const { return _stories; }
  const QList<Json>& reviews() const { return _reviews; }
  const QSet<qint64>& wishIds() const { return _wishIds; }
  bool wished(const Json& story) const;
  const QString& tab() const { return _tab; }
  bool grid() const { return _grid; }
  ScrollList* list() const { return list_; }
  QWidget* tabsHeader() const;
  // The ring's clock; null until the portrait is first drawn.
  AnimDriver* ring() const { return _ring; }
  AnimDriver* ringDriver();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build();
  void buildBody(bool fade);
  void placeTabsHeader();

  int writerUserId_;
  bool _loading = true;
  Json _data = Json::object();
  std::optional<Json> _writer;
  qint64 _followers = 0;
  bool _following = false;
  bool _followBusy = false;
  QList<Json> _stories;
  QList<Json> _reviews;
  QSet<qint64> _wishIds;
  QString _tab = QStringLiteral("books");
  bool _grid = true;
  QPointer<AnimDriver> _ring;

  QVBoxLayout* root_;
  QPointer<ScrollList> list_;
  QPointer<QWidget> tabsSlot_;
  QPointer<wprofile::ProfileTabsHeader> tabsHeader_;
  QPointer<wprofile::ProfileFadeBox> bodyBox_;
  QPointer<AnimDriver> scrollAnim_;
  QString shownBodyKey_;
  wprofile::HeroParts heroParts_{this};
  wprofile::TabBodies tabBodies_{this};
};
