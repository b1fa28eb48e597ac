#pragma once
// The staff's menu of administration tools: one tile per console page, in a fixed order, in its
// own dark look whatever the app's mode. Three entries only for role "admin"; the service still
// decides what a token may do. A list below a page width of 760 pixels, two tiles a row from there.
#include <QList>
#include <functional>

#include "core/ui/page.h"

class QScrollArea;

class AdminDashboardScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 760;
  static constexpr int kInset = 18;
  static constexpr int kGap = 12;
  static constexpr int kMaxBlock = 1100;

  struct Entry {
    QString icon, title, subtitle;
    bool adminOnly = false;
    std::function<Page*()> open;
  };
  AdminDashboardScreen();

  // The entries the signed-in user sees, in order.
  static QList<Entry> entries();
  // Role exactly "admin".
  static bool isAdmin();
  // Tile width of the wide layout for a body width.
  static int tileWidth(int width);
  // One tile: icon, title above subtitle, chevron; a click runs the action.
  QWidget* _buildMenuItem(const QString& icon, std::function<void()> action, const QString& subtitle,
                          const QString& title);
  QList<QWidget*> tiles() const { return tiles_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void rebuild();
  void place();

  QScrollArea* scroll_;
  QWidget* content_;
  QList<QWidget*> tiles_;
  bool builtForAdmin_ = false;
};
