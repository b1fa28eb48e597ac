#pragma once
// The standings of one writer contest.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminContestDetailScreen : public PlaceholderPage {
 public:
  explicit AdminContestDetailScreen(qint64 contestId)
      : PlaceholderPage(QStringLiteral("AdminContestDetailScreen")), contestId(contestId) {}
  const qint64 contestId;
};
