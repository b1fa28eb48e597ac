#pragma once
// The social team's list of written summaries: read one, copy it into a Facebook post, mark the
// story posted (or take the mark back). Cards open to the whole summary and stay open across
// reloads, filter changes and searches.
#include <QSet>

#include "core/in_flight.h"
#include "screens/community/social_list_frame.h"

class SocialSummariesScreen : public SocialListFrame {
  Q_OBJECT
 public:
  static inline const QString kCopied = QStringLiteral("সামারি কপি হয়েছে — এখন ফেসবুকে পেস্ট করুন।");
  static constexpr qint64 kCopiedMs = 4000;
  static constexpr int kCollapsedLines = 5;

  SocialSummariesScreen();

  static bool isPosted(const Json& item);
  // "লেখক: … · genre · পেইড/ফ্রি · প্রকাশিত/এখনো প্রকাশিত নয়".
  static QString metaText(const Json& item);
  // Opens or closes the card's summary; the set outlives reloads.
  void toggleExpanded(const Json& item);
  bool isExpanded(const Json& item) const;
  const QSet<QString>& expanded() const { return expanded_; }
  // Puts the summary alone on the clipboard.
  void _copy(const Json& item);
  // Asks the service to flip the posted mark; a success reloads quietly.
  QCoro::Task<> _togglePosted(Json item);

 protected:
  QCoro::Task<ApiReply> request(QString filter, qint64 page, QString search) override;
  QWidget* card(const Json& item) override;

 private:
  QSet<QString> expanded_;
  // Stories whose mark is out or not yet reloaded: the mark moves only with the reload.
  InFlight marking_;
};
