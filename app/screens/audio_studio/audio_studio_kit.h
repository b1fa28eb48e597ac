#pragma once
// What every page of the audiobook studio shares: the status labels and colours, the snack bar
// that queues behind the one showing, the tinted chips, the filled input, the switch row, the
// titled section card and the story picker sheet.
#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class StudioTintChip;

class Icon;

namespace abstudio {

// "খসড়া", "প্রকাশিত", "লুকানো", or the status word itself.
QString _statusLabel(const QString& status);
// Accent for a draft and for any unknown word, green when published, muted when hidden.
QColor _statusColor(const LuxColors& c, const QString& status);
// A snack bar that waits behind the one showing instead of hiding it.
void _toast(const QWidget* context, const QString& text);
// A stadium label tinted with one colour (fill 13 %, border 35 %, 11 px extra bold text).
StudioTintChip* _chip(const QString& text, const QColor& colour);
StudioTintChip* _statusChip(const LuxColors& c, const QString& status);

struct InputOptions {
  QString hint{};
  QString prefix{};      // text before the input, such as "৳ "
  QString prefixIcon{};  // a Material icon before the input
  int lines = 1;         // above 1: a text area of that many visible lines
};

// A filled field (surface2, radius 14, no line) with its label above: a one-line edit or, with
// more lines, a text area.
class StudioField : public QWidget {
  Q_OBJECT
 public:
  StudioField(const LuxColors& c, const QString& label, InputOptions options = {}, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QPlainTextEdit* area() const { return area_; }
  QString text() const;
  // Another text; the same one changes nothing (the caret stays where the person left it).
  void setText(const QString& text);
  // Another look (a theme change) for the same field, its text and caret kept.
  void setColors(const LuxColors& c);
  QLabel* label() const { return label_; }
  // A widget shown after the text (a spinner while searching).
  void setTrailing(QWidget* w);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_;
  QLabel* label_;
  QWidget* box_;
  Icon* prefixIcon_ = nullptr;
  QLabel* prefix_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPlainTextEdit* area_ = nullptr;
  QPointer<QWidget> trailing_;
};
StudioField* _input(const LuxColors& c, const QString& label, InputOptions options = {});

// Title (14 bold), optional sub text (12 muted) and the switch; a toggle calls onChange.
QWidget* _switchRow(const LuxColors& c, std::function<void(bool)> onChange, const QString& title, bool value,
                    const QString& sub = {});
// A glass card (radius 22, 14 inside, shadow) with the emoji and the serif title over the content,
// and 14 pixels below it.
QWidget* _section(const LuxColors& c, const QString& emoji, const QString& title, QWidget* content);

// A studio form page: a column without margins whose top bar starts with the back arrow; the page
// adds its title to the bar and the bar to the column.
struct FormFrame {
  QWidget* page;
  QVBoxLayout* col;
  QHBoxLayout* bar;
};
FormFrame _formFrame(const LuxColors& c, QWidget* owner);
// The form's clear scroll area, without a sideways bar.
QScrollArea* _formScroll(const LuxColors& c);
// The sheet in which staff choose a book of the catalogue: a search at every keystroke, where only
// the newest reply counts; with onlyWithoutAudio, books that have an audiobook are left out.
// Closes with the chosen row's JSON text.
class StoryPicker : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kOpenShare = 0.80;
  static constexpr double kFullShare = 0.95;
  static constexpr int kRowsPerStep = 30;
  StoryPicker(const LuxColors& c, bool onlyWithoutAudio, const QString& title, QWidget* parent = nullptr);

  QCoro::Task<> _search();
  void pick(const Json& row);
  bool isLoading() const { return loading_; }
  const QList<Json>& rows() const { return rows_; }
  QLineEdit* searchEdit() const;
  int searches() const { return seq_; }
  QWidget* rowWidget(int i) const { return rowWidgets_.value(i); }
  int madeRows() const { return int(rowWidgets_.size()); }
  // The share of the height the sheet takes now; set within the open and the full share.
  double share() const;
  void setShare(double share);
  QWidget* handle() const { return handle_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void rebuild();
  void addRows();
  QWidget* row(const Json& story);
  LuxColors c_;
  bool onlyWithoutAudio_;
  bool loading_ = true;
  QList<Json> rows_;
  int seq_ = 0;
  StudioField* search_;
  QScrollArea* scroll_;
  QWidget* body_;
  QVBoxLayout* bodyLay_;
  QList<QWidget*> rowWidgets_;
  QWidget* handle_ = nullptr;
  // A drag from the sheet's top (handle and title): where it started and the share then.
  std::optional<double> dragStartY_;
  double dragStartShare_ = kOpenShare;
};

// Shows the picker and answers the chosen story row, or nothing when it was dismissed.
QCoro::Task<std::optional<Json>> pickStory(const QWidget* context, const LuxColors& c, bool onlyWithoutAudio,
                                           const QString& title);

// "৳" + price in Bengali digits when `pricing_type` is "পেইড", else "ফ্রি".
QString bookPriceLabel(const Json& row);

}  // namespace abstudio
