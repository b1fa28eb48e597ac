#pragma once
// The transaction-id check box of the payment verification centre: a field for a few letters of a
// TxID, a name or an e-mail, the suggestions it finds among the loaded rows and the chip of a picked
// id. The field is made once and kept while the page lives in its section: only the chip and the
// suggestions around it are made anew, so typing keeps focus, caret and input method.
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "core/json.h"
#include "core/ui/kept_text_line.h"
#include "widgets/lux/lux_ui.h"

class QAction;
class QVBoxLayout;

namespace purchase_check {

// The field: its placeholder is drawn in the text face, smaller and without the id's spacing.
class TxField : public QLineEdit {
  Q_OBJECT
 public:
  TxField(const LuxColors& c, QWidget* parent = nullptr);
  const QString& hint() const { return hint_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  LuxColors c_;
  QString hint_;
  // The hint cut to the last width it was drawn in, and its layout: the caret's blink repaints the
  // empty field.
  double hintWidth_ = -1;
  QString hintCut_;
  KeptTextLine hintLine_;
};

// A transaction id in one line of monospace with one run marked.
class TxHighlight : public QWidget {
  Q_OBJECT
 public:
  TxHighlight(const LuxColors& c, const QString& txid, std::optional<std::pair<qsizetype, qsizetype>> mark,
              QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  // Another id and its mark in place.
  void setText(const QString& txid, std::optional<std::pair<qsizetype, qsizetype>> mark);
  void setMark(std::optional<std::pair<qsizetype, qsizetype>> mark);
  // The marked letters as stored ("" when nothing is marked).
  QString markedText() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors c_;
  QString text_;
  std::optional<std::pair<qsizetype, qsizetype>> mark_;
};

class TxCheckBox : public QWidget {
  Q_OBJECT
 public:
  struct Handlers {
    std::function<void(const QString& text)> edited;  // a change by the user
    std::function<void()> cleared;                    // the field's clear button or the chip's cross
    std::function<void(const Json& row)> picked;      // a suggestion row
    std::function<void()> focusChanged;
  };
  TxCheckBox(const LuxColors& c, const QString& text, Handlers handlers, QWidget* parent = nullptr);

  // Shows the chip of the picked id (none when empty) and the suggestions.
  void present(const QString& exactTx, const QList<Json>& suggestions);
  // Makes the suggestions' frame and its rows, hidden, so that the first key only fills them. The
  // box asks for it in a turn after it is made.
  void prepare();
  // Puts a text into the field without it counting as the user's change.
  void setText(const QString& text);

  TxField* field() const { return field_; }
  QAction* clearAction() const { return clear_; }
  QWidget* chip() const { return chip_; }
  QWidget* chipCross() const { return chipCross_; }
  // The suggestion rows shown now, in order (none while nothing is found: the rows wait hidden).
  QList<QWidget*> rows() const;
  bool focused() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void syncClear();
  // The suggestions' frame, empty and hidden.
  void makeList();
  QWidget* suggestionRow(const Json& row, bool first);
  // A row shows this purchase, its id marked for the typed text.
  void fillRow(QWidget* row, const Json& purchase);

  LuxColors c_;
  Handlers h_;
  TxField* field_;
  QAction* clear_;
  QVBoxLayout* extras_;
  QPointer<QWidget> chip_;
  QPointer<QWidget> chipCross_;
  QPointer<QWidget> list_;
  QString chipTx_;                 // the id chip_ shows
  QList<Json> shown_;              // the suggestions shown, in order
  QList<QPointer<QWidget>> rows_;  // their rows
  QList<QPointer<QWidget>> idle_;  // rows hidden in the frame until a longer list needs them
};

}  // namespace purchase_check
