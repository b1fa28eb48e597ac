#pragma once
// What a writer sent about a story, for staff reviewing one of its episodes: the writer's latest
// change note, then a card of the story's id, type, genres, flags, price, author, dates, referral
// code and its texts. Read-only; its code and texts can be selected and copied. Each build reads the
// record afresh.
#include <QList>
#include <QString>
#include <QWidget>

#include "core/json.h"
#include "widgets/review/review_ui.h"

class StoryInfoCard : public QWidget {
  Q_OBJECT
 public:
  // How a cell's value is coloured.
  enum class Tone { accent, muted, main, badge };
  struct Cell {
    QString label;
    QString value;  // for the price: the badge's text
    Tone tone = Tone::main;
  };
  struct TextBox {
    QString label;
    QString text;
  };

  StoryInfoCard(const RvColors& colors, const Json& episode, QWidget* parent = nullptr);

  // The change banner's title, or empty when there is no note.
  static QString changeTitle(const Json& episode);
  // The grid's cells, in order.
  static QList<Cell> cells(const Json& episode);
  // The text boxes that are shown, in order.
  static QList<TextBox> textBoxes(const Json& episode);
  // "ID: #" and the story id in Bengali digits.
  static QString idText(const Json& episode);
};
