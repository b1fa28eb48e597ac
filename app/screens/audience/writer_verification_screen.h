#pragma once
// The staff page that gives and takes writers' blue tick: counts, a search that waits for a pause
// in typing, three filter chips and one card per writer with a switch. A switch asks first, then
// sends the change; the list shows the new state only after the quiet reload that follows.
#include <QAbstractButton>
#include <QPointer>

#include "core/json.h"
#include "core/ui/flat_switch.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class WriterVerificationScreenState;

// The writer card's switch: shows the stored state and only reports taps.
class VerifySwitch : public FlatSwitch {
  Q_OBJECT
 public:
  static constexpr quint32 kBlue = 0xFF3B9BF5;
  explicit VerifySwitch(bool on, QWidget* parent = nullptr);
  bool isOn() const { return on_; }

 protected:
  bool shownOn() const override { return on_; }

 private:
  bool on_;
};

class WriterVerificationScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;
  static inline const QString kTitle = QStringLiteral("লেখক ভেরিফিকেশন");

  WriterVerificationScreen();

  WriterVerificationScreenState* state() const { return state_; }
  // Asks, then sends the change; completes when done (at once when declined).
  QCoro::Task<> _confirmAndToggle(Json writer, bool verified);
  // Sends the change and reloads quietly; nothing for an entry without a usable id or one in flight.
  QCoro::Task<> _toggle(Json writer, bool verified);

  QLineEdit* searchEdit() const { return search_; }
  QToolButton* refreshButton() const { return refresh_; }
  QAbstractButton* chip(const QString& key) const;
  // The text of the counts box.
  QString infoText() const;
  // The card and switch of a writer shown now (null when not shown).
  QWidget* cardOf(qint64 id) const;
  VerifySwitch* switchOf(qint64 id) const;
  // The card's outline colour.
  static QColor outlineOf(const AppColors& c, const Json& writer);

 private:
  // The title bar, counts, search and chips in the current look (the search field moved in).
  void buildFrame();
  void rebuild();
  void _body();
  QWidget* writerCard(const Json& writer);

  AppColors colors_;
  WriterVerificationScreenState* state_;
  QWidget* column_;
  QLabel* info_;
  QLineEdit* search_;
  QToolButton* refresh_;
  QList<QAbstractButton*> chips_;
  QPointer<QWidget> body_;
  QVBoxLayout* bodyHolder_;
};
