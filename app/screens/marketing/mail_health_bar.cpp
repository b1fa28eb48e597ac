/*
 * Judges the state of the mail channel from one JSON object and draws it as a card. The static
 * functions each answer one question from that object, and the constructor combines their answers
 * into badge, headline, detail line and the optional error and setup parts. The texts are worked
 * out once, in the constructor, so newer data needs a new card.
 */
#include "screens/marketing/mail_health_bar.h"

#include <QVBoxLayout>

#include "core/ui/flow_layout.h"
#include "screens/marketing/dash_parts.h"
#include "widgets/gold/format.h"

namespace {

QString healthErrorStamp(const Json& mail) {
  return asText(json::at(asMap(json::at(mail, "last_error")), "created_at"));
}

}  // namespace

bool MailHealthBar::configured(const Json& mail) { return isTrue(json::at(mail, "config_found")); }

bool MailHealthBar::failing(const Json& mail) {
  const QString at = healthErrorStamp(mail);
  const QString sent = asText(json::at(mail, "last_sent"));
  // The stamps are compared as text, which follows time only while their parts are zero-padded:
  // 10:00 sorts after 09:30 but would sort before 9:30. An error with no send at all counts as
  // failing; an error stamped the same as the last send does not.
  return !at.isEmpty() && (sent.isEmpty() || at > sent);
}

bool MailHealthBar::cronRunning(const Json& mail) {
  // Only a figure counts: a text that is no whole number says nothing about the job.
  const Json& m = json::at(mail, "cron_minutes_ago");
  const std::optional<qint64> minutes =
      m.is_number() ? std::optional<qint64>(crm_lux::lxN(m)) : parseWholeNumber(m);
  // An age of 25 still counts as running and 26 does not; without a usable figure the job counts
  // as not running.
  return minutes && *minutes <= kCronMinutes;
}

QString MailHealthBar::detailLine(const Json& mail) {
  QString line = asText(json::at(mail, "from_email"));
  const Json& sent = json::at(mail, "last_sent");
  // Left out when nothing was sent yet, while the job's state is added in either case.
  if (!asText(sent).isEmpty()) line += QStringLiteral(" · শেষ পাঠানো ") + crm_lux::lxAgo(sent);
  line += QStringLiteral(" · ");
  line += cronRunning(mail) ? QStringLiteral("সার্ভারের ঘড়ি চলছে")
                            : QStringLiteral("সার্ভারের ঘড়ি (Cron) চলছে না!");
  return line;
}

MailHealthBar::MailHealthBar(const Json& mail, QWidget* parent)
    : PuCard(new QWidget, {16, 14, 16, 14}, {0, 0, 0, 12}, {}, QColor(), 14, parent), mail_(mail) {
  setObjectName(QStringLiteral("MailHealthBar"));
  const bool ok = configured(mail_);
  // The badge and headline tell "not configured" first; the error line shows whenever a send failed.
  const bool failed = failing(mail_);
  // The failure reaches badge and headline only when the channel is configured. An unconfigured
  // channel with a failed send gets the "not configured" badge, yet still shows the error line and
  // the setup note below.
  const bool bad = ok && failed;
  const bool cron = cronRunning(mail_);
  auto* col = new QVBoxLayout(child());
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  if (!ok) {
    badge_ = new PuBadge(QStringLiteral("যুক্ত হয়নি"), PuTone::crit, QStringLiteral("block"));
  } else if (bad) {
    badge_ = new PuBadge(QStringLiteral("সমস্যা"), PuTone::warn, QStringLiteral("warning"));
  } else {
    badge_ = new PuBadge(QStringLiteral("চালু"), PuTone::good, QStringLiteral("check_circle"));
  }
  badge_->setObjectName(QStringLiteral("healthBadge"));
  const QString head = !ok ? QStringLiteral("ইমেইল এখনো যুক্ত হয়নি")
                       : bad ? QStringLiteral("শেষবার পাঠাতে সমস্যা হয়েছে")
                             : QStringLiteral("ইমেইল যুক্ত ও কাজ করছে");
  headline_ = new PuLabel(
      head, [](const Pu& pu) { return pu.h(14.5, {.w = 700}); }, 1);
  headline_->setObjectName(QStringLiteral("healthHeadline"));
  // cron is captured by value because the label keeps this function beyond the constructor. The
  // whole line turns critical when the job is not running, not just its last part.
  detail_ = new PuLabel(detailLine(mail_), [cron](const Pu& pu) {
    return cron ? pu.small() : pu.small(pu.toneAccent(PuTone::crit));
  });
  detail_->setObjectName(QStringLiteral("healthDetail"));
  col->addWidget(flowRow({badge_, headline_, detail_}, 10, 4, Qt::AlignLeft | Qt::AlignVCenter));
  // Uses failed rather than bad, so the reason for the error is shown even without a
  // configuration.
  if (failed) {
    const Json err = asMap(json::at(mail_, "last_error"));
    error_ = new PuLabel(
        asText(json::at(err, "error")) + QStringLiteral(" · ") + crm_lux::lxAgo(json::at(err, "created_at")),
        [](const Pu& pu) { return pu.small(pu.toneInk(PuTone::warn)); });
    error_->setObjectName(QStringLiteral("healthError"));
    col->addWidget(error_);
  }
  if (!ok) {
    setup_ = new PuNote(
        QStringLiteral("চালু করতে: সার্ভারে public_html-এর বাইরে vellumo_private ফোল্ডারে mail_config.php রাখুন। "
                       "পাসওয়ার্ড আপনি নিজে লিখবেন — অ্যাপে বা কাউকে পাঠাতে হবে না। বিস্তারিত গাইডে।"),
        QStringLiteral("info"), PuTone::primary);
    setup_->setObjectName(QStringLiteral("healthSetup"));
    col->addSpacing(4);
    col->addWidget(setup_);
  }
}
