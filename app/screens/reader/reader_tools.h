#pragma once
// The reader's tools sheet: text size, line spacing, paper, night mode and the way to the saved
// lines. Each change is handed to the reader at once; the sheet stays open.
#include <QAbstractButton>
#include <QWidget>
#include <functional>

#include "core/ui/flat_switch.h"
#include "services/reader_memory.h"

class QLabel;
class QSlider;

// Three lines drawn at one of the line spacings.
class ReaderLineChoice : public QAbstractButton {
  Q_OBJECT
 public:
  ReaderLineChoice(int step, QWidget* parent = nullptr);
  int step() const { return step_; }
  QSize sizeHint() const override { return {72, 44}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int step_;
};

// A rounded chip with a text, filled when chosen.
class ReaderChip : public QAbstractButton {
  Q_OBJECT
 public:
  ReaderChip(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// An on/off switch.
class ReaderToolsSheet : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kTextSize = QStringLiteral("লেখার আকার");
  static inline const QString kLineGap = QStringLiteral("লাইনের ফাঁক");
  static inline const QString kDay = QStringLiteral("সাদা");
  static inline const QString kSepia = QStringLiteral("সেপিয়া");
  static inline const QString kNight = QStringLiteral("রাত মোড");
  static inline const QString kMyLines = QStringLiteral("আমার প্রিয় লাইন");

  struct Actions {
    std::function<void(ReaderLook)> look;
    std::function<void(bool)> night;
    std::function<void()> myLines;
  };
  ReaderToolsSheet(ReaderLook look, bool night, Actions actions, QWidget* parent = nullptr);

  QSlider* fontSlider() const { return slider_; }
  ReaderLineChoice* lineChoice(int step) const { return lines_.value(step); }
  ReaderChip* dayChip() const { return day_; }
  ReaderChip* sepiaChip() const { return sepia_; }
  FlatSwitch* nightSwitch() const { return night_; }
  QAbstractButton* myLinesRow() const { return myLines_; }
  void setActions(Actions actions) { actions_ = std::move(actions); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void restyle();
  void changed();
  ReaderLook look_;
  Actions actions_;
  QSlider* slider_;
  QList<ReaderLineChoice*> lines_;
  ReaderChip* day_;
  ReaderChip* sepia_;
  FlatSwitch* night_;
  QAbstractButton* myLines_;
  QList<QLabel*> labels_;
};
