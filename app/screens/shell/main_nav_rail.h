#pragma once
// Private widgets of the main navigation frame's wide layout: the side rail with its header, the
// tabs and work items, and the user footer with the theme switch.
#include <QAbstractButton>
#include <QImage>
#include <QWidget>
#include <vector>

#include "core/ui/painted_widget.h"
#include "main_nav_widgets.h"
#include "work_items.h"

class QScrollArea;

// What the footer shows of the session user.
struct RailUser {
  QString name;        // trimmed; empty for guests
  QString roleLabel;   // Bengali name of the role
  QString pictureUrl;  // text form of profile_picture_url; empty when none
  bool operator==(const RailUser&) const = default;
};

// One rail entry: a rounded surface with the glyph tile and the label.
class MainNavSideEntry : public PaintedWidget {
  Q_OBJECT
 public:
  MainNavSideEntry(int index, NavItem item, bool selected, QWidget* parent = nullptr);
  int index() const { return index_; }
  const NavItem& item() const { return item_; }
  bool isSelected() const { return tile_->isOn(); }
  void setSelected(bool selected);
  QRectF tileRect() const;
  // The tile's shadows, in this entry's coordinates (painted by the list below the entries).
  void paintShadow(QPainter& p) const;
  QSize sizeHint() const override;

 signals:
  void tapped(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  int index_;
  NavItem item_;
  NavTween* tile_;
  bool pressed_ = false;
};

// The scrolling content of the rail: tabs, the work-item heading, section captions and entries.
class MainNavRailList : public PaintedWidget {
  Q_OBJECT
 public:
  MainNavRailList(const std::vector<NavItem>& tabs, const std::vector<WorkItem>& items, int selected,
                  QWidget* parent = nullptr);
  // "কর্মক্ষেত্র", or "আমার জায়গা" when only reading tools are listed.
  static QString blockTitle(const std::vector<WorkItem>& items);
  std::vector<MainNavSideEntry*> entries() const { return entries_; }
  QStringList captions() const { return captions_; }
  QString heading() const { return heading_; }

 signals:
  void entryTapped(int index);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<MainNavSideEntry*> entries_;
  QStringList captions_;
  QString heading_;
};

// The user's picture in a gold ring, or the initial of the name.
class MainNavAvatar : public QWidget {
  Q_OBJECT
 public:
  MainNavAvatar(const QString& name, const QString& url, QWidget* parent = nullptr);
  const QString& initial() const { return initial_; }
  bool hasPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString initial_;
  QImage picture_;
};

// The theme switch: dark_mode while light, light_mode while dark.
class MainNavThemeButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit MainNavThemeButton(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void refresh();
};

class MainNavUserFooter : public PaintedWidget {
  Q_OBJECT
 public:
  MainNavUserFooter(const RailUser& user, QWidget* parent = nullptr);
  QString shownName() const { return name_; }
  QString shownRole() const { return role_; }
  MainNavAvatar* avatar() const { return avatar_; }
  MainNavThemeButton* themeButton() const { return theme_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QRectF textBox() const;
  QString name_;
  QString role_;
  MainNavAvatar* avatar_;
  MainNavThemeButton* theme_;
};

// The side rail: header, scrolling list and user footer on the card colour.
class MainNavRail : public PaintedWidget {
  Q_OBJECT
 public:
  MainNavRail(const std::vector<NavItem>& tabs, const std::vector<WorkItem>& items, const RailUser& user,
              int selected, QWidget* parent = nullptr);
  void setSelected(int index);
  MainNavRailList* list() const { return list_; }
  MainNavUserFooter* footer() const { return footer_; }
  QScrollArea* scrollArea() const { return scroll_; }

 signals:
  void entryTapped(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  void styleScrollBar();
  MainNavRailList* list_;
  MainNavUserFooter* footer_;
  QScrollArea* scroll_;
  QImage logo_;
};
