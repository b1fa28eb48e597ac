#pragma once
// About the app: an animated logo, the name and slogan, a description card, four feature tiles and
// a footer, in Bengali or English by two chips in the top bar. A fixed dark design whatever the
// app's mode; it reads and stores nothing, and every opening starts in Bengali.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/ui/page.h"

class AnimDriver;
class ScrollList;
class QLabel;

namespace about {
class LangChip;
class TextCard;
class FeatureTile;
class FooterLine;
class Reveal;
class Logo;
}  // namespace about

class AboutScreen : public Page {
  Q_OBJECT
 public:
  static constexpr qint64 kEnterMs = 1800;
  static constexpr qint64 kFloatMs = 3200;
  static constexpr qint64 kSpinMs = 10'000;
  static constexpr int kSteps = 6;
  static inline const QString kVersion = QStringLiteral("Version 1.0.0");
  static inline const QString kSlogan = QStringLiteral("প্রতিটি পাতায় নতুন গল্পের খোঁজ");

  struct Texts {
    QString title, body, f1, f2, f3, f4, footer;
  };
  static const Texts& texts(bool bengali);
  // Step i of the entrance at the entrance's linear value t: 0.12 i .. min(0.12 i + 0.4, 1), eased.
  static double stepValue(int i, double t);

  AboutScreen();
  ~AboutScreen() override;

  bool isBengali() const { return bengali_; }
  void setBengali(bool on);
  AnimDriver* enter() const { return enter_; }
  AnimDriver* floatDriver() const { return float_; }
  AnimDriver* spin() const { return spin_; }
  // Step i's current value, 0 to 1.
  double revealValue(int i) const;
  QWidget* chip(bool bengali) const;
  bool chipSelected(bool bengali) const;
  QString cardTitle() const;
  QStringList featureTexts() const;
  QList<QWidget*> featureTiles() const;
  QWidget* card() const;
  QString footerText() const;
  ScrollList* list() const { return list_; }
  QWidget* logo() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  bool bengali_ = true;
  AnimDriver* enter_;
  AnimDriver* float_;
  AnimDriver* spin_;
  QWidget* bar_ = nullptr;
  ScrollList* list_ = nullptr;
  about::LangChip* bnChip_ = nullptr;
  about::LangChip* enChip_ = nullptr;
  about::TextCard* card_ = nullptr;
  about::Logo* logo_ = nullptr;
  about::FooterLine* footer_ = nullptr;
  QList<about::FeatureTile*> features_;
  QList<about::Reveal*> reveals_;
};
