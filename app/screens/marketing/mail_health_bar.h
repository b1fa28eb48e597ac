#pragma once
// The mail channel's state as a card: configured or not, the last send, a failing send and whether the
// service's scheduled job runs. Drawn from the `mail` object of the dashboard or the settings reply.
#include <QString>

#include "core/json.h"
#include "widgets/mail_console/pu_widgets.h"

class MailHealthBar : public PuCard {
  Q_OBJECT
 public:
  static constexpr qint64 kCronMinutes = 25;  // the job counts as running up to this age

  explicit MailHealthBar(const Json& mail, QWidget* parent = nullptr);
  const Json& mail() const { return mail_; }

  // `config_found` exactly true.
  static bool configured(const Json& mail);
  // The last error's stamp is set and later than the last send (the stamps' fixed form sorts by time).
  static bool failing(const Json& mail);
  // `cron_minutes_ago` present and at most 25.
  static bool cronRunning(const Json& mail);
  // The sender, the age of the last send and the scheduled job's state.
  static QString detailLine(const Json& mail);

  PuBadge* badge() const { return badge_; }
  PuLabel* headline() const { return headline_; }
  PuLabel* detail() const { return detail_; }
  // Null unless failing (configured or not).
  PuLabel* errorLine() const { return error_; }
  // Null unless not configured.
  PuNote* setupNote() const { return setup_; }

 private:
  Json mail_;
  PuBadge* badge_ = nullptr;
  PuLabel* headline_ = nullptr;
  PuLabel* detail_ = nullptr;
  PuLabel* error_ = nullptr;
  PuNote* setup_ = nullptr;
};
