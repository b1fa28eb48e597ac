#pragma once
// The sections of the writer profile: the hero with the tab row, and the bodies of the four tabs
// (books, bestsellers, reviews, about) with their book and review cards. They read the page's state
// through its accessors and call its actions; the page (writer_profile_screen) lays them out.
#include <QList>
#include <QString>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QWidget;
class WriterProfileScreen;

namespace wprofile {

// The hero (bar, ringed portrait, name, lines, figures, follow and biography buttons), the best
// review's spotlight and the row of tab chips; in writer_profile_hero.
class HeroParts {
 public:
  explicit HeroParts(WriterProfileScreen* page);
  QWidget* hero(const LuxColors& c);
  QWidget* spotlight(const LuxColors& c, const Json& review);
  QWidget* tabs(const LuxColors& c);

 private:
  QWidget* followButton(const LuxColors& c);
  QWidget* bioButton(const LuxColors& c);

  WriterProfileScreen* page_;
  bool followLookWas_ = false;  // the follow button's last look, which a new one blends from
};

// The tab bodies; in writer_profile_tabs.
class TabBodies {
 public:
  explicit TabBodies(WriterProfileScreen* page);
  // The body of the page's current tab.
  QWidget* build(const LuxColors& c);

 private:
  QWidget* _emptyCard(const LuxColors& c, const QString& text);
  QWidget* _booksTab(const LuxColors& c);
  QWidget* _bestsellerTab(const LuxColors& c);
  QWidget* _reviewsTab(const LuxColors& c);
  QWidget* _aboutTab(const LuxColors& c);
  QWidget* _booksList(const LuxColors& c, const QList<Json>& stories);
  QWidget* _booksGrid(const LuxColors& c, const QList<Json>& stories);
  QWidget* _stripCard(const LuxColors& c, const Json& story);
  QWidget* _gridCard(const LuxColors& c, const Json& story);
  QWidget* _listRow(const LuxColors& c, const Json& story);
  QWidget* _reviewCard(const LuxColors& c, const Json& review);

  WriterProfileScreen* page_;
  bool gridLookWas_ = true;  // the view switch's last look, which a new one blends from
};

}  // namespace wprofile
