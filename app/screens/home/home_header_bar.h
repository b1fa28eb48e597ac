#pragma once
// The home's header: the avatar (it opens the drawer), the greeting and the name, the streak chip,
// the sign-in button or the bell, the bag, and under them the search field.
#include <QObject>

class HomeScreen;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;

class HomeHeaderBar : public QObject {
 public:
  // Builds into header, a widget of the page.
  HomeHeaderBar(HomeScreen* page, QWidget* header);

  // Builds the header anew in the page's look; the search field keeps its text.
  void build();
  // Changes only the streak chip: the rest (the field the reader may be typing in) stays as it is.
  void showStreak();
  // Shows or hides the field's clear button.
  void showClear(bool shown);
  // Empties the field without a search and takes the focus from it.
  void clearField();
  QLineEdit* searchField() const { return search_; }

 private:
  HomeScreen* page_;
  QVBoxLayout* lay_;
  QHBoxLayout* streakSlot_ = nullptr;  // holds the streak chip, changed without a rebuild
  QLineEdit* search_ = nullptr;
  QWidget* clear_ = nullptr;
};
