#pragma once
// The frame of a gold dashboard page: a bar with the back arrow, the gold title and the actions,
// over the drifting aura that holds the body, centred and at most 940 wide.
#include <QList>
#include <QPointer>

#include "core/ui/back_following.h"
#include "core/ui/page.h"

class MaxWidthColumn;

namespace crm_lux {

class LuxBackdrop;
class LuxGoldText;

class LuxPage : public BackFollowing<Page> {
  Q_OBJECT
 public:
  static constexpr int kMaxBodyWidth = 940;
  static constexpr int kBarHeight = 56;

  explicit LuxPage(const QString& title, QWidget* body = nullptr, const QList<QWidget*>& actions = {},
                   QWidget* parent = nullptr);

  void setTitle(const QString& title);
  // Replaces the body (the old one is deleted). A scroll area gets a clear viewport so the aura
  // shows through.
  void setBody(QWidget* body);
  // Replaces the actions at the right of the bar (the old ones are deleted).
  void setActions(const QList<QWidget*>& actions);

  QWidget* body() const { return body_; }
  LuxBackdrop* backdrop() const { return backdrop_; }
  LuxGoldText* titleText() const { return title_; }
  // Whether the bar shows the back arrow: the page sits above another in its navigator.
  bool showsBack() const;

 protected:
  // Called after every change of look, once the page has repainted in the new palette. Widgets
  // that were given colours of the old look (series colours, tile colours) are rebuilt here.
  virtual void lookChanged() {}

  void paintEvent(QPaintEvent*) override;
  void syncBack() override;

 private:
  class Bar;
  void goBack();

  Bar* bar_;
  LuxGoldText* title_;
  QWidget* back_;
  QWidget* actionsBox_;
  MaxWidthColumn* column_;
  LuxBackdrop* backdrop_;
  QPointer<QWidget> body_;
};

}  // namespace crm_lux
