#pragma once
// The home's side drawer (the avatar opens it): the brand, the app's version, the privacy note,
// the about page, rating the app and the three web links.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class HomeScreen;

class HomeDrawer : public QObject {
 public:
  explicit HomeDrawer(HomeScreen* page);

  void open();
  void close();
  QWidget* drawer() const { return drawer_; }
  // The drawer's list for the current state (entries in order).
  QWidget* _buildDrawer();
  // Closes the drawer (when open) and shows the privacy note.
  QCoro::Task<> _showInfoDialog();
  // Closes the drawer and opens an absolute web address outside the app, when the launcher can.
  QCoro::Task<> _openWebLink(QString url);
  QCoro::Task<> _rateApp();

 private:
  HomeScreen* page_;
  QPointer<QWidget> drawer_;
};
