#pragma once
// Every author, 24 at a time as the reader scrolls: the three most popular in a spotlight, the
// rest in a grid, and a search that filters the authors loaded so far without asking the service.
// A failed later page keeps what is shown and offers a retry at the same offset in the footer.
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QLineEdit;

class AllAuthorsScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 24;
  static constexpr int kThreshold = 300;
  static constexpr int kMaxWidth = 1000;
  static inline const QString kFailedFirst = QStringLiteral("লেখকদের তালিকা আনা যায়নি");
  static inline const QString kNone = QStringLiteral("এখনো কোনো লেখক নেই");
  static inline const QString kNoMatch = QStringLiteral("এই নামে কোনো লেখক পাওয়া যায়নি");
  static inline const QString kAllShown = QStringLiteral("সব লেখক দেখানো হয়েছে");
  static inline const QString kFailedLater = QStringLiteral("সংযোগ করা যাচ্ছে না");
  static inline const QString kRetry = QStringLiteral("আবার চেষ্টা");

  AllAuthorsScreen();

  // Asks for the next page and applies it; answers whether the list may go on asking by itself.
  QCoro::Task<bool> _loadMore();
  // Whether a name matches a search text: Latin letters without regard to case, all else as is.
  static bool matches(const QString& name, const QString& search);
  static GridGeometry gridAt(int width);

  const Json& authors() const { return authors_; }
  bool isLoading() const { return loading_; }
  bool hasMore() const { return hasMore_; }
  bool hasError() const { return error_; }
  bool laterFailed() const { return laterFailed_; }
  const QString& searchText() const { return search_; }
  // The authors of the spotlight and of the grid at this moment.
  const Json& spotlight() const { return spot_; }
  const Json& gridList() const { return grid_; }

  QString pillText() const;
  QLabel* pill() const { return pillLabel_; }
  QLineEdit* searchField() const { return searchField_; }
  ScrollList* list() const { return list_; }
  // The heading over the grid ("সব লেখক" or "খোঁজার ফল (n)"), or null while no author is loaded.
  QLabel* gridHeading() const { return gridHeading_; }
  // The line shown in place of the list, the no-match line or the footer line; null when absent.
  QLabel* stateText() const { return stateText_; }
  QLabel* footerText() const { return footerText_; }
  QWidget* footerRetry() const { return footerRetry_; }
  QWidget* spotlightRow() const { return spotRow_; }
  // The grid card of grid entry i when it has been made.
  QWidget* gridCard(int i) const;

 private:
  QCoro::Task<> loadAndPage();
  void buildHeader();
  void rebuild(bool full = true);
  void refilter();
  QWidget* footer();
  QWidget* _authorCard(const Json& author);
  QWidget* _spotCard(const Json& author, int position);
  QWidget* _miniStat(qint64 value, const QString& label);
  QWidget* _ringAvatar(const Json& author, double size);

  Json authors_ = Json::array();
  Json spot_ = Json::array();
  Json grid_ = Json::array();
  bool loading_ = false;
  bool hasMore_ = true;
  bool error_ = false;
  bool laterFailed_ = false;
  QString search_;
  int gridSection_ = -1;

  LuxColors colors_;
  ScrollList* list_ = nullptr;
  QLabel* pillLabel_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QPointer<QLabel> gridHeading_;
  QPointer<QLabel> stateText_;
  QPointer<QLabel> footerText_;
  QPointer<QWidget> footerRetry_;
  QPointer<QWidget> spotRow_;
};
