#pragma once
// The work checklist form's own controls: the yes / no control, the text field, the collapsible
// section card, the person selector and the review date line. They hold no checklist data: the page
// hands each its value and a callback, and writes the checklist itself.
#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "theme/app_theme.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// One chip of the yes / no control: its label in its colour on an 18 % tint of it when selected,
// muted grey on a thin outline otherwise.
class ChecklistTriChip : public QAbstractButton {
  Q_OBJECT
 public:
  ChecklistTriChip(const QString& text, const QColor& colour, const AppColors& c, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QColor shownTextColour() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  AppColors colors_;
  bool selected_ = false;
};

// The three-state yes / no control: the label, then "✓ হ্যাঁ" and "✗ না". Tapping the unselected chip
// answers its value, tapping the selected one clears the answer.
class _Tri : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kYes = QStringLiteral("✓ হ্যাঁ");
  static inline const QString kNo = QStringLiteral("✗ না");
  static inline const QColor kYesColour = QColor(0x2E, 0x9E, 0x5B);
  static inline const QColor kNoColour = QColor(0xD6, 0x45, 0x45);

  _Tri(const AppColors& c, const QString& label, std::optional<bool> value, bool editable,
       std::function<void(std::optional<bool>)> onChange, QWidget* parent = nullptr);
  std::optional<bool> value() const { return value_; }
  void setValue(std::optional<bool> value);
  ChecklistTriChip* yesChip() const { return yes_; }
  ChecklistTriChip* noChip() const { return no_; }
  QString label() const;

 private:
  void tap(bool chipValue);
  std::optional<bool> value_;
  std::function<void(std::optional<bool>)> onChange_;
  QLabel* label_;
  ChecklistTriChip* yes_;
  ChecklistTriChip* no_;
};

// A dense, filled, outlined text field with its label floating above the text and an optional unit
// after it; the outline turns gold while focused. One line takes plain one-line input; more lines
// grow with the text up to that many, Enter starting a new line. Nothing restricts what is typed.
//
// The editor `_ctrl` is made from the initial value and never set again from outside: a field shows
// a new value only when it is made afresh, so redraws around it keep its text and cursor.
class _Txt : public QWidget {
  Q_OBJECT
 public:
  _Txt(const AppColors& c, const QString& label, const QString& value, bool editable, int lines,
       const QString& suffix, std::function<void(const QString&)> onChange, QWidget* parent = nullptr);
  QString text() const;
  const QString& label() const { return label_; }
  const QString& suffix() const { return suffix_; }
  int lines() const { return lines_; }
  // The editor: a QLineEdit for one line, else a QPlainTextEdit.
  QWidget* editor() const;
  QLineEdit* lineEdit() const { return line_; }
  QPlainTextEdit* textEdit() const { return multi_; }
  int shownLines() const;
  bool isEditable() const { return editable_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void fitHeight();
  double lineHeight() const;
  AppColors colors_;
  QString label_;
  QString suffix_;
  int lines_;
  bool editable_;
  std::function<void(const QString&)> onChange_;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  QWidget* _ctrl = nullptr;
  QLabel* unit_ = nullptr;
};

// A card of the form: the title in bold gold and an arrow, the children below while open. The
// children are made when the card first opens.
class ChecklistSection : public QWidget {
  Q_OBJECT
 public:
  ChecklistSection(const AppColors& c, const QString& title, bool open,
                   std::function<QList<QWidget*>()> children, QWidget* parent = nullptr);
  const QString& title() const { return title_; }
  bool isOpen() const { return open_; }
  void setOpen(bool open);
  QAbstractButton* header() const { return header_; }
  QWidget* body() const { return body_; }

 signals:
  void toggled(bool open);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AppColors colors_;
  QString title_;
  bool open_ = false;
  bool built_ = false;
  std::function<QList<QWidget*>()> children_;
  QAbstractButton* header_;
  QWidget* body_;
  QVBoxLayout* bodyLayout_;
};

// The full-width header card around a column (the form's header, the statistics tab's cards).
QWidget* checklistColumnCard(const AppColors& c, const QList<QWidget*>& column);

// The dropdown of people: the chosen entry's label, cut with an ellipsis, and an arrow.
class ChecklistPersonSelector : public QAbstractButton {
  Q_OBJECT
 public:
  ChecklistPersonSelector(const QString& shown, const AppColors& c, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {200, 40}; }
  QSize minimumSizeHint() const override { return {60, 40}; }
  // What the box shows after the ellipsis cut at its width.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AppColors colors_;
};

// "📅 পর্যালোচনার তারিখ: " and the date in bold; tappable only for the owner.
class ChecklistDateLine : public QAbstractButton {
  Q_OBJECT
 public:
  static inline const QString kLabel = QStringLiteral("পর্যালোচনার তারিখ: ");
  ChecklistDateLine(const QString& date, bool tappable, const AppColors& c, QWidget* parent = nullptr);
  void setDate(const QString& date);
  const QString& date() const { return date_; }
  bool isTappable() const { return tappable_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString date_;
  bool tappable_;
  AppColors colors_;
};
