#pragma once
// The staff page of the monthly reader prizes and of the reader rank switch: whether readers see
// the month's prizes, how many places win, the heading and note, and per place a title, details and
// an optional picture.
#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "screens/programmes/programme_parts.h"
#include "widgets/lux/lux_ui.h"

class NetImage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

class AdminReaderPrizesScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kPlaces = 10;
  static constexpr int kMaxWidth = 820;
  static inline const QString kTitle = QStringLiteral("🎁 পাঠক পুরস্কার");

  AdminReaderPrizesScreen();
  ~AdminReaderPrizesScreen() override;

  QCoro::Task<> _load();
  QCoro::Task<> _save();
  QCoro::Task<> _toggleRank(bool on);
  QCoro::Task<> _pickImage(int index);
  QCoro::Task<bool> _onWillPop();
  QCoro::Task<bool> confirmLeave() override { return _onWillPop(); }

  // The save button's label for the state.
  static QString saveLabel(bool saving, bool changed);
  // "ℹ️ ৪ম থেকে ১০ম পর্যন্ত …" for a count below ten; empty at ten.
  static QString infoLine(int winners);
  // The file name an upload sends for a picked path and name.
  static QString uploadName(const QString& path, const QString& name);

  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  bool isSaving() const { return saving_; }
  bool isChanged() const { return changed_; }
  bool isEnabled() const { return enabled_; }
  bool rankEnabled() const { return rankEnabled_; }
  bool rankBusy() const { return rankBusy_; }
  int winners() const { return winners_; }
  int uploading() const { return uploading_; }
  QLineEdit* headingField() const { return heading_; }
  QPlainTextEdit* noteField() const { return note_; }
  QLineEdit* titleField(int i) const { return titles_.at(size_t(i)); }
  QPlainTextEdit* detailsField(int i) const { return details_.at(size_t(i)); }
  const QString& imageUrl(int i) const { return images_.at(size_t(i)); }
  QWidget* card(int i) const { return cards_.at(size_t(i)); }
  QPushButton* pickButton(int i) const { return picks_.at(size_t(i)); }
  QPushButton* saveButton() const { return saveButton_; }
  // The save bar's icon and its ring, one of which shows.
  QWidget* saveIcon() const;
  QWidget* saveRing() const;
  // The card's picture, when it has an address.
  NetImage* picture(int i) const;
  ProgrammeSwitch* rankSwitch() const { return rankSwitch_; }
  ProgrammeSwitch* showSwitch() const { return showSwitch_; }
  QList<QAbstractButton*> winnerButtons() const { return winnerButtons_; }

 private:
  void buildUi();
  QWidget* _form();
  QWidget* _box(QWidget* content);
  QWidget* _rankSwitchBox();
  QWidget* _showBox();
  QWidget* _winnersBox();
  QWidget* _headingBox();
  QWidget* _prizeCard(int index);
  // A field's label and hint: a one-line field, or one of `fewest` to `most` lines.
  ProgrammeField* _dec(const QString& label, const QString& hint, int fewest = 0, int most = 0);
  ProgrammeFieldLook fieldLook() const;
  void markChanged();
  void refresh();
  void refreshCard(int index);
  void showState();

  LuxColors colors_;
  bool loading_ = true;
  std::optional<QString> error_;
  bool saving_ = false;
  bool changed_ = false;
  int edits_ = 0;  // edits so far: a save clears the changed flag only when none came meanwhile
  bool enabled_ = false;
  bool rankEnabled_ = true;
  bool rankBusy_ = false;
  int winners_ = 3;
  int uploading_ = -1;
  bool filling_ = false;  // fields filled by a load are no edits

  QLineEdit* heading_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  std::array<QLineEdit*, kPlaces> titles_{};
  std::array<QPlainTextEdit*, kPlaces> details_{};
  std::array<QString, kPlaces> images_{};
  std::array<QWidget*, kPlaces> cards_{};
  std::array<QPushButton*, kPlaces> picks_{};
  std::array<QPushButton*, kPlaces> removes_{};
  std::array<QWidget*, kPlaces> pictures_{};

  QStackedLayout* stack_ = nullptr;
  QLabel* errorText_ = nullptr;
  QWidget* saveBar_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  ProgrammeSwitch* rankSwitch_ = nullptr;
  QWidget* rankRing_ = nullptr;
  QLabel* rankText_ = nullptr;
  ProgrammeSwitch* showSwitch_ = nullptr;
  QLabel* showText_ = nullptr;
  QList<QAbstractButton*> winnerButtons_;
  QLabel* info_ = nullptr;
};
