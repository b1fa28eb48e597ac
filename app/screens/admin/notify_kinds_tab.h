#pragma once
// The push console's automatic kinds: every kind the service sends by itself, grouped as the
// service groups them, each switched on or off at once (set back when the service refuses) and
// opened in the kind editor. The tab loads when first shown and keeps its lists while the console
// lives; a reload keeps the cards until its reply comes.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "screens/admin/notify_kind.h"
#include "services/notify_api.h"
#include "core/ui/paint_fx.h"
#include "core/ui/tap_widget.h"

class CommSwitch;
class CommText;
class QVBoxLayout;
namespace crm_lux {
class LuxRing;
}

// One kind: its emoji disc, name and badges, the who (or when) line, the week's chips, and the
// switch (or a chevron when it cannot be switched off). A tap elsewhere opens the editor.
class NotifyKindCard : public TapWidget {
  Q_OBJECT
 public:
  NotifyKindCard(const NotifyKind& kind, bool isGeneral, std::function<void(bool)> onToggle,
                 QWidget* parent = nullptr);
  void setOnOpen(std::function<void()> onOpen) { setOnTap(std::move(onOpen)); }
  // The record as shown: its `enabled` follows the switch.
  const NotifyKind& kind() const { return kind_; }
  // Shows the kind on or off (accent, disc, name and switch).
  void setOn(bool on);
  bool isOn() const { return on_; }
  QColor accent() const;
  // Null when the kind cannot be switched off.
  CommSwitch* toggle() const { return switch_; }
  bool hasChevron() const { return chevron_ != nullptr; }
  // The texts of the badges, and of the chips (label, a blank and value), in order.
  QStringList badges() const;
  QStringList chips() const;
  QString line() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  NotifyKind kind_;
  bool on_;
  QWidget* disc_ = nullptr;
  CommText* label_ = nullptr;
  CommText* line_ = nullptr;
  CommSwitch* switch_ = nullptr;
  QWidget* chevron_ = nullptr;
  QWidget* badgeRow_ = nullptr;
  QWidget* chipRow_ = nullptr;
  // The card's face as last drawn, and the colours it was drawn in.
  KeptDrawing drawn_;
  std::array<QRgb, 3> drawnLook_{};
};

class _NotifyKindsTab : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("স্বয়ংক্রিয় নোটিফিকেশন");
  explicit _NotifyKindsTab(QWidget* parent = nullptr);

  QCoro::Task<> _load();
  // Switches every entry of the record's kind at once and sets back only this change on refusal.
  QCoro::Task<> _toggle(NotifyKind record, bool on);
  // The editor for the record; a result of true reloads the list.
  QCoro::Task<> _open(NotifyKind record);

  bool isLoading() const { return loading_; }
  bool hasLoaded() const { return started_; }
  const std::optional<QString>& error() const { return error_; }
  const QList<NotifyKind>& kinds() const { return kinds_; }
  const QList<NotifyKindGroup>& groups() const { return groups_; }
  const Json& vars() const { return vars_; }
  // The header ring's figures: enabled kinds outside "general", and all of them.
  std::pair<int, int> ringCounts() const;
  // Null before the content shows.
  crm_lux::LuxRing* ring() const { return ring_; }
  QString ringText() const;
  // The cards shown, top to bottom (the general card first when there is one).
  QList<NotifyKindCard*> cards() const;
  // The section titles shown, in order.
  QStringList sectionTitles() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  QWidget* content();
  void _setOn(const QString& kind, bool on);

  bool loading_ = true;
  bool started_ = false;
  std::optional<QString> error_;
  QList<NotifyKind> kinds_;
  QList<NotifyKindGroup> groups_;
  Json vars_ = Json::array();
  QVBoxLayout* lay_;
  QPointer<QWidget> body_;
  crm_lux::LuxRing* ring_ = nullptr;  // of the content shown; null otherwise
  QPointer<CommText> ringText_;
  QList<QPointer<NotifyKindCard>> cards_;
  QStringList titles_;
  int loadSeq_ = 0;
};
