#pragma once
// The built-in guide of the staff communication tools as fixed data: sixteen sections of questions
// and answers about the reader CRM, its figures, the notification section, the reader journeys,
// the e-mail marketing console, the one-time e-mail setup, privacy and troubleshooting. Kept in
// code so that a change of wording shows up as a change of source.
#include <QList>
#include <QString>

namespace crm {

struct _GuideItem {
  QString question;
  QString answer;
};

struct _Sec {
  QString title;
  QString icon;  // a Material icon name
  QList<_GuideItem> items;
};

// The sections in their order.
const QList<_Sec>& crmGuideCatalogue();

}  // namespace crm
