#pragma once
// The mail channel's state as a card: configured or not, the last send, a failing send and whether the
// service's scheduled job runs. Drawn from the `mail` object of the dashboard or the settings reply.
// For now an empty card stands in for it.
#include <QWidget>

#include "core/json.h"

class MailHealthBar : public QWidget {
 public:
  explicit MailHealthBar(const Json& mail, QWidget* parent = nullptr) : QWidget(parent), mail_(mail) {}
  const Json& mail() const { return mail_; }

 private:
  Json mail_;
};
