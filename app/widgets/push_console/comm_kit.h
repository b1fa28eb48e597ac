#pragma once
// The push console kit: the gold staff palette's buttons, link cards, fields, pills and help lines
// from which the push console is built (the CRM borrows the link card). It has no palette of its
// own: every widget paints with crm_lux::Lux of the current look and repaints when it changes.
#include <QColor>
#include <QGradientStops>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <QTextLayout>

#include "core/ui/painted_widget.h"
#include "widgets/console/console_text.h"
#include "widgets/gold/gold_tap.h"
#include "widgets/gold/gold_text.h"
#include "widgets/gold/palette.h"

class QLineEdit;
class QTextEdit;
class QTimer;
class TextLimit;

namespace crm_lux {
class LuxBadge;
class LuxPanel;
}  // namespace crm_lux

// The kit's gold gradient (selected tab, the phone mock's app tile), top-left to bottom-right.
QGradientStops commGoldStops(bool isDark);
QLinearGradient commGoldGradient(const QRectF& box, bool isDark);
// A label on the gold gradient: near-black in the dark look, cream in the light one.
QColor commOnGold(bool isDark);

// The accent colour of a notification kind; any other key is blue.
QColor commColor(const QString& kind, const crm_lux::Lux& lux);
QColor commColor(const QString& kind);
// The channel order of a reader journey mode; any other key gives "".
QString commFlowText(const QString& mode);
// The grey of a switched-off flow.
QColor commOffGrey(bool isDark);

// Painted plain text of the kit: a paragraph with a line height, optional line limit and
// alignment. The colour is read from the current look at every paint, so it follows the look.
class CommText : public PaintedWidget {
  Q_OBJECT
 public:
  using ColorOf = std::function<QColor(const crm_lux::Lux&)>;
  CommText(const QString& text, const QFont& font, ColorOf color, double lineHeight = 0, int maxLines = 0,
           QWidget* parent = nullptr);
  // A fixed colour that does not follow the look.
  CommText(const QString& text, const QFont& font, const QColor& color, double lineHeight = 0,
           int maxLines = 0, QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_.text(); }
  QColor color() const;
  void setAlignment(Qt::Alignment a);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  crm_lux::LuxText text_;
  ColorOf color_;
  Qt::Alignment align_ = Qt::AlignLeft;
};

// A Material icon in a colour of the current look.
class CommIcon : public PaintedWidget {
  Q_OBJECT
 public:
  CommIcon(const QString& name, double size, CommText::ColorOf color, QWidget* parent = nullptr);
  const QString& name() const { return name_; }
  QColor color() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString name_;
  double size_;
  CommText::ColorOf color_;
};

// A round icon button: panel fill, a gold rim, the icon in gold text, the tooltip on hover; 8 of
// space at its left.
class CommIconBtn : public crm_lux::LuxTapWidget {
  Q_OBJECT
 public:
  static constexpr int kSize = 40;
  static constexpr int kGapLeft = 8;
  CommIconBtn(const QString& icon, const QString& tooltip, std::function<void()> onTap,
              QWidget* parent = nullptr);
  const QString& icon() const { return icon_; }
  QRectF circleRect() const { return QRectF(kGapLeft, 0, kSize, kSize); }
  // Busy: a small gold spinner turns in the icon's place (the tap stays as it is).
  void setBusy(bool busy);
  bool isBusy() const { return busy_ != nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;
  bool tapHits(QPoint pos) const override;

 private:
  QString icon_;
  QWidget* busy_ = nullptr;
};

// A card that opens another page: an icon disc in the accent, the title (with a "চালু"/"বন্ধ"
// badge when a flag is given) over a text, and an arrow over the action text at the right.
class CommLinkCard : public QWidget {
  Q_OBJECT
 public:
  CommLinkCard(const QString& icon, const QString& title, const QString& text, const QColor& accent,
               const QString& action, std::function<void()> onTap, std::optional<bool> on = std::nullopt,
               QWidget* parent = nullptr);

  crm_lux::LuxPanel* panel() const { return panel_; }
  // Null without a flag.
  crm_lux::LuxBadge* badge() const { return badge_; }
  QWidget* iconDisc() const { return disc_; }

 private:
  void rebuildBadge();

  crm_lux::LuxPanel* panel_;
  QWidget* disc_;
  QWidget* titleRow_;
  crm_lux::LuxBadge* badge_ = nullptr;
  std::optional<bool> on_;
};

// The push console's text controller: no selection (-1, -1) until a field has placed a caret.
class CommTextController : public ConsoleTextController {
 public:
  explicit CommTextController(const QString& text = {}, QObject* parent = nullptr)
      : ConsoleTextController(text, SelectionRule::noneUntilPlaced, parent) {}
};

// A text field with a floating label on a panel fill, gold-rimmed while focused; one line, or
// growing from one to `lines` lines. With a maximum it counts graphemes, refuses more and shows
// the counter. Gaining focus reports the controller.
class CommField : public PaintedWidget {
  Q_OBJECT
 public:
  using OnFocus = std::function<void(CommTextController*)>;
  CommField(CommTextController* controller, const QString& label, int lines = 1, OnFocus onFocus = {},
            std::optional<int> maxLength = std::nullopt, QWidget* parent = nullptr);

  CommTextController* controller() const { return controller_; }
  const QString& label() const { return label_; }
  int lines() const { return lines_; }
  std::optional<int> maxLength() const { return max_; }
  // The editor: a QLineEdit for one line, a QTextEdit otherwise.
  QWidget* editor() const;
  QLineEdit* lineEdit() const { return line_; }
  QTextEdit* textEdit() const { return multi_; }
  // "১২/১১০"; empty without a maximum.
  QString counterText() const;
  bool isFocused() const;
  // Whether the label sits up on the rim (focused or holding text).
  bool labelFloats() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void themeChanged() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void restyle();
  void place();
  int shownLines() const;
  int boxHeight() const;
  QFont textFont() const;
  void editorEdited();
  void pushSelection();
  void pullFromController();

  QPointer<CommTextController> controller_;
  QString label_;
  int lines_;
  OnFocus onFocus_;
  std::optional<int> max_;
  QLineEdit* line_ = nullptr;
  QTextEdit* multi_ = nullptr;
  TextLimit* limit_ = nullptr;
  QString accepted_;  // the text as last let through
  bool syncing_ = false;
};

// One run of a mixed paragraph: plain text in its own font and colour (the colour may follow the
// look). Runs are never read as markup.
struct CommRun {
  QString text;
  QFont font;
  CommText::ColorOf color;
};

// A wrapping paragraph of runs with one line height (a multiple of `basePx`); line breaks in the
// runs stay line breaks.
class CommRichText : public PaintedWidget {
  Q_OBJECT
 public:
  CommRichText(QList<CommRun> runs, double basePx, double lineHeight, QWidget* parent = nullptr);

  const QList<CommRun>& runs() const { return runs_; }
  // The runs' texts joined: what a reader sees.
  QString plainText() const;
  // At most this many lines, the last cut with an ellipsis (0: no limit).
  void setMaxLines(int lines);
  int maxLines() const { return maxLines_; }
  // The text as laid out at the current width (ending in "…" when cut), and whether it was cut.
  QString shownText() const;
  bool isClamped() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  void layoutFor(double width) const;
  double lineBox() const { return basePx_ * lineHeight_; }

  QList<CommRun> runs_;
  double basePx_;
  double lineHeight_;
  int maxLines_ = 0;
  mutable std::unique_ptr<QTextLayout> layout_;
  mutable double laidWidth_ = -1;
  mutable bool laidDark_ = false;
};

// A small pill: the label and a space in muted, then the value in the colour; 6 of space above
// and at its right.
QWidget* commMini(const QString& label, const QString& value, const QColor& color);

// A help line: the icon in gold, then the label and ": " in bold gold text and the text in ink;
// nothing (an empty box of no size) when the text is blank.
QWidget* commDoc(const QString& icon, const QString& label, const QString& text);
