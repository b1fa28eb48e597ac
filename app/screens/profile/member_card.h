#pragma once
// The head of the member view: the picture in today's goal ring with the streak chip, the name with
// its edit button, the role pill, the member number, the masked e-mail address, the followers card
// for writers and admins, and three statistic tiles. It keeps no state: the profile page builds it
// anew with its own values whenever they change.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json.h"
#include "widgets/lux/lux_kit.h"

class AnimDriver;
class AuthorNameWithBadge;
class FollowersLiveCard;
class LuxIconButton;
class NetImage;
class ProfileRolePill;
class QLabel;

namespace member_card {

// A summary number: its text read as a whole number; 0 for a missing summary or key, or a value that
// is not a whole number.
qint64 summaryNumber(const std::optional<Json>& summary, const char* key);
// `current` of the summary's `streak` object by the same rule (0 when `streak` is not an object).
qint64 streakOf(const std::optional<Json>& summary);
// "৫৯ মি.", "১ ঘণ্টা", "১ ঘ. ১ মি."; from 100 hours on the hours alone.
QString totalTimeLabel(qint64 minutes);
// Keeps the first one or two characters of the local part, bullets for at most five more, and the
// address from "@" on unchanged; an address without "@" or with a local part of one character stays.
QString maskEmail(const QString& email);
// "#ID: " and the id's text (0 when absent) padded with zeros to eight characters.
QString memberNumber(const Json& user);

}  // namespace member_card

// One statistic tile: the value (serif 21, in the kit gradient when accented) over its label.
class StatTile : public LuxGlass {
  Q_OBJECT
 public:
  StatTile(const LuxColors& colors, const QString& value, const QString& label, std::function<void()> onTap,
           bool accent = false, QWidget* parent = nullptr);
  const QString& value() const { return value_; }
  const QString& label() const { return label_; }
  bool accent() const { return accent_; }

 private:
  QString value_;
  QString label_;
  bool accent_;
};

// The picture (or initial) inside its 3-pixel page-coloured border, with the upload overlay.
class AvatarDisc : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSize = 100;
  AvatarDisc(const LuxColors& colors, const QString& name, const QString& pictureUrl, bool uploading,
             QWidget* parent = nullptr);
  const QString& initial() const { return initial_; }
  bool showsOverlay() const { return uploading_; }
  NetImage* picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor border_;
  QString initial_;
  bool uploading_;
  NetImage* picture_;
  QWidget* overlay_ = nullptr;
};

struct MemberCardInput {
  Json user = Json::object();
  QString role;
  bool showFollowers = false;
  std::optional<Json> summary;
  int goal = 30;
  bool uploading = false;
  qint64 followerCount = 0;
  // A followers card from an earlier card of the same page, taken over with its faces.
  FollowersLiveCard* followers = nullptr;
  std::function<void()> onAvatar;
  std::function<void()> onEditName;
  std::function<void()> onFollowers;
  std::function<void()> onBooks;
  std::function<void()> onStats;
};

class MemberCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRing = 116;
  MemberCard(const LuxColors& colors, const MemberCardInput& in, QWidget* parent = nullptr);
  // The tappable block around the ring (no taps while a picture uploads).
  LuxInk* avatarBlock() const { return avatar_; }
  LuxRing* ring() const { return ring_; }
  AvatarDisc* disc() const { return disc_; }
  // The streak chip, null when the streak is 0.
  QWidget* streakChip() const { return chip_; }
  AuthorNameWithBadge* nameWidget() const { return name_; }
  LuxIconButton* editButton() const { return edit_; }
  ProfileRolePill* rolePill() const { return pill_; }
  QLabel* idLabel() const { return id_; }
  QLabel* emailLabel() const { return email_; }
  FollowersLiveCard* followers() const { return followers_; }
  const QList<StatTile*>& tiles() const { return tiles_; }
  // A new daily goal moves the ring to today's share of it.
  void setGoal(int goal);

 private:
  qint64 todayMinutes_ = 0;
  LuxInk* avatar_ = nullptr;
  LuxRing* ring_ = nullptr;
  AvatarDisc* disc_ = nullptr;
  QWidget* chip_ = nullptr;
  AuthorNameWithBadge* name_ = nullptr;
  LuxIconButton* edit_ = nullptr;
  ProfileRolePill* pill_ = nullptr;
  QLabel* id_ = nullptr;
  QLabel* email_ = nullptr;
  FollowersLiveCard* followers_ = nullptr;
  QList<StatTile*> tiles_;
};
