#pragma once
// The drop-down of texts the story forms use for type, genre and sub-genre: each option shown as its
// own text, the hint in muted text while nothing is chosen. Only a choice the user makes is
// reported; setting the options from the form reports nothing.
#include <QAbstractButton>
#include <QComboBox>
#include <functional>
#include <optional>

#include "widgets/lux/lux_ui.h"

struct StoryDropdownLook {
  QColor text;
  QColor muted;
  QColor fill;
  QColor border;
  QColor focus;
  QColor popupFill;
  double radius = 14;
};

class StoryDropdown : public QComboBox {
  Q_OBJECT
 public:
  StoryDropdown(const StoryDropdownLook& look, const QStringList& options,
                const std::optional<QString>& current, std::function<void(const QString&)> onChosen,
                const QString& hint = {}, QWidget* parent = nullptr);
  // The chosen text, or nothing while the hint shows.
  std::optional<QString> value() const;
  QStringList options() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::function<void(const QString&)> onChosen_;
  QColor arrow_;
};

// A choice chip of the story forms: filled with the studio gradient and white text (weight 800)
// when chosen, else the surface with a hairline and the primary text (weight 600).
class StoryChoiceChip : public QAbstractButton {
  Q_OBJECT
 public:
  StoryChoiceChip(const LuxColors& colors, const QString& label, bool chosen, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool chosen() const { return chosen_; }
  // The type chips' look: the glass fill when not chosen, the kit's glow under the chosen one, and a
  // 220 ms move from how the chip looked before (`wasChosen`).
  void setGlowingLook(bool wasChosen);
  // How far the chosen look is shown, 0 to 1.
  double chosenAmount() const;
  static constexpr int kGlowSide = 4, kGlowBelow = 10;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  bool chosen_;
  bool was_;
  bool glowing_ = false;
  class AnimDriver* blend_ = nullptr;
};
