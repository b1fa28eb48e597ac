/*
 * Builds the labels, the pick list and the status line from plain arguments and keeps nothing
 * between calls. personLabel names a colleague both on the selector and in the list, so the two
 * agree. A pick leaves peopleList as the value handed to OverlayHost::close, with 0 standing for
 * the own checklist.
 */
#include "screens/reports/work_checklist_header.h"

#include <QFontMetricsF>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/fonts.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "screens/reports/work_checklist_widgets.h"
#include "widgets/lux/lux_page_parts.h"

namespace checklist_header {
namespace {
QString roleLabel(const QString& role) {
  if (role == QLatin1String("admin")) return QStringLiteral("অ্যাডমিন");
  if (role == QLatin1String("sub_admin")) return QStringLiteral("সাব-অ্যাডমিন");
  // A role other than these two is shown as stored.
  return role;
}
}  // namespace

QString personLabel(const Json& person) {
  return asText(json::at(person, "name")) + QStringLiteral(" (") +
         roleLabel(asText(json::at(person, "role"))) + u')';
}

QString whoseName(const QList<Json>& people, qint64 myUserId, qint64 targetUserId) {
  QString shown;
  // The whole list is walked, so of two entries with the same id the later one gives the name. The
  // own id never matches, which leaves the result empty for it.
  for (const Json& p : people) {
    const qint64 id = asText(json::at(p, "user_id")).trimmed().toLongLong();
    if (id != myUserId && id == targetUserId) shown = personLabel(p);
  }
  return shown;
}

QWidget* peopleList(const AppColors& c, const QList<Json>& people, qint64 myUserId, qint64 selected,
                    const QString& mine) {
  auto* card = new LuxTintBox(c.card(), QColor(), 16);
  card->setObjectName(QStringLiteral("peopleList"));
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(10, 12, 10, 12);
  lay->setSpacing(2);
  // The own entry is at index 0, so its button is named person0 and colleagues start at person1.
  QList<std::pair<QString, qint64>> items{{mine, 0}};
  for (const Json& p : people) {
    // An id that does not read as a whole number counts as 0.
    bool ok = false;
    const qint64 id = asText(json::at(p, "user_id")).trimmed().toLongLong(&ok);
    if ((ok ? id : 0) == myUserId) continue;
    items.append({personLabel(p), ok ? id : 0});
  }
  for (int i = 0; i < items.size(); ++i) {
    const auto& [label, id] = items[i];
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("person%1").arg(i));
    b->setProperty("personId", id);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(fonts::textPx(14, id == selected ? 700 : 500));
    // The font is set before this line because the text is cut to 300 pixels by that font's
    // widths; the tooltip keeps the full label.
    b->setText(QFontMetricsF(b->font()).elidedText(label, Qt::ElideRight, 300));
    b->setToolTip(label);
    b->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:8px;"
                       "padding:10px 14px;text-align:left}"
                       "QPushButton:hover{background:%3}")
            .arg(
                (id == selected ? c.gold() : c.text()).name(QColor::HexArgb),
                (id == selected ? withAlphaPct(c.gold(), 12) : QColor(Qt::transparent)).name(QColor::HexArgb),
                withAlphaPct(c.gold(), 8).name(QColor::HexArgb)));
    // A plain copy for the click handler, which runs after the local items list is gone.
    const qint64 value = id;
    QObject::connect(b, &QPushButton::clicked, card, [card, value]() { OverlayHost::close(card, value); });
    lay->addWidget(b);
  }
  return card;
}

std::pair<QString, QColor> statusText(const Status& s, const StatusColours& colours) {
  // The order of the checks decides the text: for a colleague's checklist dirty is not looked at,
  // and for the own one dirty goes before saved, so a saved checklist edited again reads as
  // unsaved.
  if (!s.mine) {
    // A colleague who saved nothing for the period filled nothing in: no filler to name.
    if (!s.saved) return {QStringLiteral("🆕 এই সময়কালের চেকলিস্ট এখনও পূরণ করা হয়নি"), colours.muted};
    QString t = QStringLiteral("👁️ শুধু দেখা যাবে — ") + s.fillerName +
                QStringLiteral("-এর চেকলিস্ট");
    // At most the first 16 characters of the stamp are shown.
    if (!s.updatedAt.isEmpty()) t += QStringLiteral(" (সর্বশেষ সেভ: ") + s.updatedAt.left(16) + u')';
    return {t, colours.blue};
  }
  if (s.dirty)
    return {
        QStringLiteral(
            "✏️ সংরক্ষণ করা হয়নি — নিচে \"সংরক্ষণ "
            "করুন\" "
            "চাপুন"),
        colours.amber};
  if (s.saved) {
    QString t = QStringLiteral("✅ সংরক্ষিত");
    if (!s.updatedAt.isEmpty()) t += QStringLiteral(" (") + s.updatedAt.left(16) + u')';
    return {t, colours.green};
  }
  return {QStringLiteral("🆕 এই সময়কালের চেকলিস্ট এখনও পূরণ করা হয়নি"), colours.muted};
}
}  // namespace checklist_header
