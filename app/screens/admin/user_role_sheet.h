#pragma once
// The bottom sheet that sets a user's role: the user at the top, then one option per role, the
// current one marked. Any option closes the sheet with its key (a QString) at once.
#include <QList>
#include <QWidget>

#include "core/json.h"
#include "screens/admin/user_roles.h"
#include "widgets/lux/lux_kit.h"

class UserRoleOption : public LuxInk {
  Q_OBJECT
 public:
  static constexpr int kHeight = 66;
  UserRoleOption(const LuxColors& colors, const users::RoleInfo& role, bool current,
                 std::function<void()> onTap, QWidget* parent = nullptr);
  const QString& key() const { return role_.key; }
  bool isCurrent() const { return current_; }
  QSize sizeHint() const override { return {320, kHeight}; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  users::RoleInfo role_;
  bool current_;
};

class UserRoleSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 560;
  static constexpr double kMaxHeightShare = 0.88;
  UserRoleSheet(const LuxColors& colors, const Json& row, QWidget* parent = nullptr);
  const QList<UserRoleOption*>& options() const { return options_; }
  UserRoleOption* option(const QString& key) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QWidget* handle_ = nullptr;
  QWidget* inner_;
  QList<UserRoleOption*> options_;
};
