#pragma once
// An automation drawn as a column: what starts it, the reader journey's notification and first
// e-mail, then per step its wait, its condition and its e-mail with figures and badges, and the
// ways out. E-mail nodes open their editors; the notification node opens the push console for
// the roles that may use it.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "core/json.h"
#include "core/ui/painted_widget.h"
#include "widgets/mail_console/pu_look.h"
#include "core/ui/tap_widget.h"

// An automation's emoji on a rounded square of `side` tinted with its group's colour (the list's cards
// and the automation page's head).
class FlowEmojiSquare : public PaintedWidget {
 public:
  FlowEmojiSquare(QString emoji, QString group, int side);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString emoji_, group_;
};

// "পাঠক-যাত্রার পরের ধাপ", "কিছু ঘটলে শুরু", "নির্দিষ্ট দিনে", or empty.
QString flowTypeText(const QString& type);

class FlowChainNode : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  enum class Role { start, push, condition, mail, exit };
  struct Badge {
    QString text;
    PuTone tone;
  };
  FlowChainNode(Role role, QString icon, QString title, QString second, QList<Badge> badges, QString figures,
                bool dimmed, std::function<void()> onTap, QWidget* parent = nullptr);

  Role role() const { return role_; }
  const QString& title() const { return title_; }
  const QString& second() const { return second_; }
  QStringList badgeTexts() const;
  const QList<Badge>& badges() const { return badges_; }
  const QString& figures() const { return figures_; }
  bool isDimmed() const { return dimmed_; }
  bool isTappable() const { return hasTap(); }
  QColor roleColor() const;
  QRectF iconRect() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override { return {480, heightForWidth(480)}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QStringList secondLines(double width) const;

  Role role_;
  QString icon_, title_, second_, figures_;
  QList<Badge> badges_;
  bool dimmed_;
};

// The pill between nodes with a clock and its text.
class FlowChainWait : public PaintedWidget {
  Q_OBJECT
 public:
  explicit FlowChainWait(QString text, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

class FlowChain : public QWidget {
  Q_OBJECT
 public:
  // journey: null when the flow has none.
  FlowChain(const Json& flow, const Json& steps, const Json& journey, std::function<void(int)> onStep,
            std::function<void()> onJourney, QWidget* parent = nullptr);

  // The wait texts in order, and the nodes top to bottom.
  QStringList waitTexts() const;
  QList<FlowChainNode*> nodes() const { return nodes_; }
  // The e-mail nodes of the steps, in step order.
  QList<FlowChainNode*> stepNodes() const { return stepNodes_; }
  FlowChainNode* pushNode() const { return push_; }
  FlowChainNode* journeyNode() const { return journey_; }

 private:
  void add(QWidget* item);

  QList<FlowChainNode*> nodes_;
  QList<FlowChainNode*> stepNodes_;
  QList<FlowChainWait*> waits_;
  FlowChainNode* push_ = nullptr;
  FlowChainNode* journey_ = nullptr;
  int items_ = 0;
};
