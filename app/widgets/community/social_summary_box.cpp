#include "widgets/community/social_summary_box.h"

#include <QVBoxLayout>

#include "widgets/colour_label.h"
#include "widgets/rv/rv_widgets.h"

SocialSummaryBox::SocialSummaryBox(qint64 storyId, bool showTitle, bool showPosted, bool reviewLook,
                                   QWidget* parent)
    : QWidget(parent), storyId_(storyId), reviewLook_(reviewLook) {
  Q_UNUSED(showTitle);
  Q_UNUSED(showPosted);
  setObjectName(QStringLiteral("socialSummaryBox"));
  setAttribute(Qt::WA_TranslucentBackground);
  const RvColors c = RvColors::current();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* card = new RvBox(rvGlass(c));
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(15, 15, 15, 15);
  cl->setSpacing(8);
  cl->addWidget(new RvCardHead(c, QStringLiteral("সোশ্যাল মিডিয়া সারাংশ"), QStringLiteral("📣")));
  cl->addWidget(
      colourLabel(QStringLiteral("এই অংশটি শিগগিরই আসছে।"), luxTextFont(12.5), c.textMuted(), true));
  lay->addWidget(card);
}
