#pragma once
// The small player strip under every page while an audiobook is open: progress, cover, title, the
// chapter or author, play or pause and close. A tap elsewhere on the strip opens the player page.
// It takes no space while no audiobook is open.
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class LuxGlass;

class AudioMiniBar : public QWidget {
  Q_OBJECT
 public:
  // The main navigation's form: it pads the strip itself; the palette follows the mode.
  explicit AudioMiniBar(int outerSpacing = 0, QWidget* parent = nullptr);
  AudioMiniBar(const LuxColors& colors, QMargins padding, QWidget* parent = nullptr);
  // "অধ্যায় ৩ · <title>" for a chaptered book, else the author.
  static QString subline();
  LuxGlass* card() const;
  QLabel* subLabel() const { return sub_; }
  QWidget* playButton() const { return play_; }
  QWidget* closeButton() const { return close_; }
  QWidget* spinner() const { return spinner_; }
  QWidget* progressLine() const { return line_; }
  // The share of the progress line filled now.
  static double progressShare();

 private:
  void rebuild();
  void refreshSub();
  void refreshPlay();
  void openPlayer();
  bool followMode_;
  LuxColors colors_;
  QMargins padding_;
  QPointer<LuxGlass> card_;
  QPointer<QLabel> sub_;
  QPointer<QWidget> subRow_;
  QPointer<QWidget> play_;
  QPointer<QWidget> spinner_;
  QPointer<QWidget> close_;
  QPointer<QWidget> line_;
  QPointer<QWidget> playSlot_;
};
