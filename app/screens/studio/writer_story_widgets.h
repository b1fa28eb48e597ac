#pragma once
// The writer's story page's own pieces: the body that sets its two groups side by side from 860
// pixels wide, the deadline note of a revision, and the dialog that confirms the exclusivity answer.
#include <QWidget>
#include <optional>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QVBoxLayout;

// Two groups: side by side (the left one 320 wide, gap 20) from kWide pixels of width, else the left
// one above the right one.
class StoryDetailBody : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWide = 860;
  static constexpr int kLeftWidth = 320;
  static constexpr int kGap = 20;
  static constexpr int kSide = 16;
  static constexpr int kBottom = 32;
  explicit StoryDetailBody(QWidget* parent = nullptr);
  QVBoxLayout* leftColumn() const { return leftLay_; }
  QVBoxLayout* rightColumn() const { return rightLay_; }
  QWidget* left() const { return left_; }
  QWidget* right() const { return right_; }
  static bool sideBySide(int width) { return width >= kWide; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  static int groupHeight(const QWidget* g, int w);
  QWidget* left_;
  QWidget* right_;
  QVBoxLayout* leftLay_;
  QVBoxLayout* rightLay_;
};

// What a revision's deadline note says: the sign, the bold part, the rest, and its colour.
struct DeadlineNote {
  QString sign;
  QString bold;
  QString rest;
  QColor colour;
  QString text() const { return bold + rest; }
};
// None without a readable days-left value.
std::optional<DeadlineNote> deadlineNoteOf(const Json& episode, bool dark);
// The note drawn: the sign in its colour, the bold part and the rest.
QWidget* deadlineNoteWidget(const LuxColors& colors, const DeadlineNote& note);

// The confirmation of an exclusivity answer; closes with true for "হ্যাঁ, নিশ্চিত", false for
// "আবার দেখি".
class ExclusiveConfirmCard : public QWidget {
  Q_OBJECT
 public:
  ExclusiveConfirmCard(const LuxColors& colors, bool yes, QWidget* parent = nullptr);
  static QString bodyText(bool yes);
  QWidget* confirmButton() const { return confirm_; }
  QWidget* backButton() const { return back_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QWidget* confirm_;
  QWidget* back_;
};
