#pragma once
// The exclusivity pieces of the studio: the yes/no chooser, the locked answer with its change-request
// mail, the dialog that stops a writer who has not chosen, their shared strip, rule chips, explained
// options and lock note; and the card of a reviewer's revision message.
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

class QLabel;
class QPainter;

// An ordered list of (label, allowed) pairs.
using ExclusiveRules = QList<QPair<QString, bool>>;

namespace studio {
ExclusiveRules exclusiveRules();
ExclusiveRules openRules();
// The support address of the build.
QString supportAddress();
// The texts of an option: emoji, title and explanation.
struct ExclusiveOptionText {
  QString emoji, title, explanation;
};
ExclusiveOptionText exclusiveOptionText(bool yes);

// A wrapping run of allowed/not-allowed chips; `onDark` draws them for a dark card in either mode.
QWidget* _ruleChips(const LuxColors& colors, const ExclusiveRules& rules, bool onDark = false);
// One option explained: title, text and its rules on a faint tint.
QWidget* _explainRow(const LuxColors& colors, const QString& emoji, const QString& title, const QString& text,
                     const QColor& tint, const ExclusiveRules& rules);
// The amber note that the choice is made once.
QWidget* _lockNote(const LuxColors& colors);
}  // namespace studio

// The strip that says what exclusive means.
QWidget* exclusiveMeaningStrip(const LuxColors& colors);

// One option card of the chooser.
class ExclusiveOption : public TapWidget {
  Q_OBJECT
 public:
  // `previous`: the value shown before this one; the card then moves from its old look in 220 ms.
  ExclusiveOption(const LuxColors& colors, bool yes, std::optional<bool> value,
                  std::function<void(bool)> onTap, std::optional<std::optional<bool>> previous = std::nullopt,
                  QWidget* parent = nullptr);
  bool yes() const { return yes_; }
  bool isChosen() const { return chosen_; }
  bool isLit() const { return chosen_ && yes_; }
  QColor cardFill() const { return fillOf(chosen_); }  // the flat fill (none when lit: the depth gradient)
  QColor cardBorder() const { return borderOf(chosen_); }
  double borderWidth() const { return chosen_ ? 1.6 : 1.0; }
  // How far the card has moved to its present look (1 when it never moved).
  double shownLook() const;
  QWidget* tick() const { return tick_; }
  QWidget* optionDisc() const { return disc_; }
  QWidget* chips() const { return chips_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fillOf(bool chosen) const;
  QColor borderOf(bool chosen) const;
  void paintCard(QPainter& p, bool chosen, double opacity) const;
  LuxColors colors_;
  bool yes_;
  bool chosen_;
  bool wasChosen_;
  class AnimDriver* look_ = nullptr;
  QWidget* tick_;
  QWidget* disc_;
  QWidget* chips_;
};

// The yes/no chooser: it shows `value` as given and reports every tap, the chosen option's too.
class ExclusiveChoice : public QWidget {
  Q_OBJECT
 public:
  ExclusiveChoice(const LuxColors& colors, std::optional<bool> value, std::function<void(bool)> onChanged,
                  QWidget* parent = nullptr);
  // Shows another value (the caller's new pending answer).
  void setValue(std::optional<bool> value);
  std::optional<bool> value() const { return value_; }
  ExclusiveOption* option(bool yes) const { return yes ? yes_ : no_; }

 private:
  void build();
  LuxColors colors_;
  std::optional<bool> value_;
  std::optional<bool> shown_;  // what the options were built for
  std::function<void(bool)> onChanged_;
  class QVBoxLayout* lay_;
  ExclusiveOption* yes_ = nullptr;
  ExclusiveOption* no_ = nullptr;
};

// The fixed answer: what it allows, that it cannot be changed here, and a chip that mails support.
class ExclusiveLockedCard : public QWidget {
  Q_OBJECT
 public:
  ExclusiveLockedCard(const LuxColors& colors, bool exclusive, QString storyTitle, QWidget* parent = nullptr);
  // The change-request mail: subject and body percent-encoded as URI components.
  static QUrl mailLink(const QString& storyTitle, bool exclusive);
  // Hands the mail to the mail program; when none takes it, the address goes to the clipboard and,
  // while the card is still shown, a snack bar names it.
  void _mail();
  QWidget* mailChip() const { return mailChip_; }
  bool isExclusive() const { return exclusive_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  bool exclusive_;
  QString storyTitle_;
  QWidget* mailChip_;
};

// The dialog that asks for a choice before sending; completes when it closes (by its button or by a
// tap beside it), with no answer.
QCoro::Task<> showExclusiveRequiredDialog(const QWidget* context, const LuxColors& colors);

// The card of a reviewer's revision message.
class StudioRevisionCard : public QWidget {
  Q_OBJECT
 public:
  StudioRevisionCard(const LuxColors& colors, const QString& comment, std::optional<QString> subtitle,
                     QString title, QWidget* footer = nullptr, QWidget* parent = nullptr);
  // What the card shows: the trimmed comment or its stand-in, the subtitle or the default line.
  static QString shownComment(const QString& comment);
  static QString shownSubtitle(const std::optional<QString>& subtitle);
  QLabel* messageLabel() const { return message_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  QColor ink() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QLabel* message_;
  QLabel* subtitle_;
};
