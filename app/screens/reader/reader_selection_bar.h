#pragma once
// The small bar that stands by a selection on the reader's page: save it as a line, mark it in one
// of the six highlight colours, take a highlight it touches away, propose it as the day's line and
// copy it. It only reports taps; the reader acts.
#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

#include "core/ui/hover_button.h"

class QBoxLayout;

// One colour of the bar: a filled disc named by its colour's Bengali name.
class ReaderColourDot : public HoverButton {
  Q_OBJECT
 public:
  ReaderColourDot(const QString& key, const QColor& colour, const QString& name, QWidget* parent = nullptr);
  const QString& key() const { return key_; }
  QSize sizeHint() const override { return {30, 30}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString key_;
  QColor colour_;
};

// A text tool of the bar, with its icon before it.
class ReaderBarButton : public HoverButton {
  Q_OBJECT
 public:
  ReaderBarButton(const QString& icon, const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
};

class ReaderSelectionBar : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kSave = QStringLiteral("লাইন সেভ করুন");
  static inline const QString kClear = QStringLiteral("হাইলাইট মুছুন");
  static inline const QString kPropose = QStringLiteral("এক লাইনে যোগ");
  static inline const QString kCopy = QStringLiteral("কপি");
  static constexpr int kRadius = 14;
  static constexpr int kPadding = 8;

  explicit ReaderSelectionBar(QWidget* parent = nullptr);

  // "হাইলাইট মুছুন" only for a selection that touches a highlight.
  void setClearable(bool on);
  // One row where it fits in `width`, else the colours above the other tools.
  void fitTo(int width);

  QAbstractButton* saveButton() const { return save_; }
  QAbstractButton* clearButton() const { return clear_; }
  QAbstractButton* proposeButton() const { return propose_; }
  QAbstractButton* copyButton() const { return copy_; }
  // In the order of the highlight colours.
  const QList<ReaderColourDot*>& colourDots() const { return dots_; }
  ReaderColourDot* colourDot(const QString& key) const;

 signals:
  void saveRequested();
  void colourChosen(const QString& key);
  void clearRequested();
  void proposeRequested();
  void copyRequested();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QBoxLayout* rows_;
  ReaderBarButton* save_;
  ReaderBarButton* clear_;
  ReaderBarButton* propose_;
  ReaderBarButton* copy_;
  QList<ReaderColourDot*> dots_;
};
