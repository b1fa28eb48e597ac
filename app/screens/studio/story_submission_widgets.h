#pragma once
// The submission wizard's own pieces: the choice tiles of steps 3, the cover rule chips, the paper
// page of the text preview, the small wait bar of a document being read, and a pill that may be
// tapped.
#include <QPixmap>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/lux/lux_ui.h"
#include "widgets/studio/studio_area_field.h"
#include "widgets/studio/studio_ui.h"
#include "core/ui/tap_widget.h"

class AnimDriver;
class QLabel;

// A rounded pill of a fill (or the studio gradient) with a text; a tap runs onTap when given.
class SubmissionPill : public TapWidget {
  Q_OBJECT
 public:
  SubmissionPill(const QString& text, double fontSize, QColor ink, std::optional<QColor> fill,
                 std::function<void()> onTap = {}, QWidget* parent = nullptr);
  QLabel* label() const { return label_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::optional<QColor> fill_;
  QLabel* label_;
};

// A tile of equal width: emoji, label and caption, moving between its plain and its chosen look in
// `ms` milliseconds. `gradientFill`: the chosen look is the kit gradient (price tiles), else the soft
// accent-to-pink fill with an accent border (type tiles).
class SubmissionTile : public TapWidget {
  Q_OBJECT
 public:
  struct Look {
    bool gradientFill = false;
    double emojiSize = 26;
    double labelSize = 13;
    double captionSize = 9.8;
    double chosenEmojiScale = 1.15;
  };
  SubmissionTile(const LuxColors& colors, QString emoji, QString label, QString caption, bool chosen,
                 bool wasChosen, Look look, std::function<void()> onTap, QWidget* parent = nullptr);
  // Room around the card for the glow of the chosen tile.
  static constexpr int kGlowSide = 4, kGlowBelow = 12;
  bool isChosen() const { return chosen_; }
  // The card inside the widget (the rest is the glow's room).
  QRectF cardRect() const;
  // How far the tile has moved to its present look (1 when it never moved).
  double shownLook() const;
  QColor borderColour() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool tapHits(QPoint pos) const override;

 private:
  double chosenAmount() const;
  LuxColors colors_;
  QString emoji_, label_, caption_;
  bool chosen_, was_;
  Look look_;
  AnimDriver* ease_;
};

// A cover requirement: an empty circle and muted colours until a cover is accepted, then a tick,
// green text, a faint green fill and border, moving in 260 ms.
// A part that grows in from nothing to its content's height, or a picture of a part that was there
// shrinking to nothing, in kRunMs (ease-out-cubic). The content keeps its own height throughout and
// is cut at the part's edge.
class SubmissionGrow : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kRunMs = 280;
  explicit SubmissionGrow(QWidget* content, QWidget* parent = nullptr);
  explicit SubmissionGrow(QPixmap was, QWidget* parent = nullptr);
  // How much of the content's height is shown, 0 to 1.
  double shown() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  int fullHeight(int width) const;
  QWidget* content_ = nullptr;
  QPixmap was_;
  AnimDriver* run_ = nullptr;
};

class SubmissionReqChip : public QWidget {
  Q_OBJECT
 public:
  SubmissionReqChip(const LuxColors& colors, QString label, bool ok, bool wasOk, QWidget* parent = nullptr);
  bool isOk() const { return ok_; }
  QColor fillColour() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double okAmount() const;
  LuxColors colors_;
  QString label_;
  bool ok_, was_;
  AnimDriver* ease_;
};

// The reader's paper page in fixed colours: the title, a short gold rule, the first user-perceived
// character as a large initial and the rest of the text.
class SubmissionReaderPage : public QWidget {
  Q_OBJECT
 public:
  SubmissionReaderPage(const QString& title, const QString& text, QWidget* parent = nullptr);
  QLabel* initialLabel() const { return initial_; }
  QLabel* restLabel() const { return rest_; }
  static constexpr QRgb kPaper = 0xFFFBF6EA;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QLabel* initial_;
  QLabel* rest_;
};

// An endless thin bar (160 × 4) whose accent stripe runs across a faint track.
class StudioWaitBar : public QWidget {
  Q_OBJECT
 public:
  explicit StudioWaitBar(const LuxColors& colors, QWidget* parent = nullptr);
  double phase() const;
  QSize sizeHint() const override { return {160, 4}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  AnimDriver* run_;
};
