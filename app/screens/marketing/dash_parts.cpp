/*
 * Holds shared pieces for dashboards: taking over a reply's rows, a five-step blue scale and a
 * column layout. They don't call one another. The layout measures and places its children with the
 * same code, so the height it reports fits what it draws.
 */
#include "screens/marketing/dash_parts.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_look.h"

// Returns true when rows or error changed, and false when a failure was only shown as a toast over
// rows loaded earlier.
bool mailApplyRows(const QWidget* context, const ApiReply& reply, const char* key, QList<Json>& rows,
                   bool& loaded, std::optional<QString>& error) {
  if (reply.success()) {
    QList<Json> got;
    for (const Json& r : asList(reply[key])) got << r;
    rows = got;
    loaded = true;
    error.reset();
    return true;
  }
  const QString message = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
  if (loaded) {
    // What is shown stays: an empty list would read as "nothing there".
    puToast(context, message);
    return false;
  }
  error = message;
  return true;
}

QColor mailBlue(int i) {
  static const quint32 kDark[] = {0xFFBFD9FF, 0xFF8AB8F7, 0xFF5C98EC, 0xFF3B78D8, 0xFF2A5DB8};
  static const quint32 kLight[] = {0xFFB3D4FF, 0xFF7AB0F5, 0xFF4A8FE7, 0xFF2A6FCC, 0xFF1A4F9E};
  // An index outside the scale takes the nearest end, so 7 gives the same blue as 4.
  const int k = std::clamp(i, 0, 4);
  return QColor::fromRgba(Pu::now().isDark ? kDark[k] : kLight[k]);
}

MailColumns::MailColumns(const QList<QWidget*>& children, ColumnsFn columns, QList<int> weights, int gap,
                         QWidget* parent)
    : ArrangedBox(children, parent),
      columns_(std::move(columns)),
      weights_(std::move(weights)),
      gap_(std::max(0, gap)) {}

// A missing function or a result below 1 gives one column.
int MailColumns::columnsAt(int width) const { return std::max(1, columns_ ? columns_(width) : 1); }

// With `place` false it only computes the height.
int MailColumns::arrange(int width, bool place) const {
  const int cols = columnsAt(width);
  // The share of each place in a row.
  QList<double> share;
  double total = 0;
  for (int i = 0; i < cols; ++i) {
    // Places beyond the given weights count as 1, and negative weights as 0.
    const double w = i < weights_.size() ? std::max(0, weights_[i]) : 1;
    share << w;
    total += w;
  }
  if (total <= 0) total = 1;
  const double free = std::max(0.0, double(width - (cols - 1) * gap_));
  QList<QWidget*> shown;
  // Hidden children take no place, so the others close up.
  for (const QPointer<QWidget>& c : children_)
    if (c && !c->isHidden()) shown << c.data();
  int y = 0;
  for (int first = 0; first < shown.size(); first += cols) {
    const int n = std::min<int>(cols, int(shown.size()) - first);
    QList<QRect> boxes;
    double x = 0;
    int rowH = 0;
    for (int i = 0; i < n; ++i) {
      const double w = free * share[i] / total;
      // Rounding the edges, not the widths, avoids drift: width 100, gap 10 and three equal
      // columns give 27, 26 and 27.
      const int x1 = int(std::round(x)), x2 = int(std::round(x + w));
      QWidget* c = shown[first + i];
      const int h = c->hasHeightForWidth() ? c->heightForWidth(x2 - x1)
                                           : c->sizeHint().expandedTo(c->minimumSize()).height();
      rowH = std::max(rowH, h);
      boxes << QRect(x1, y, x2 - x1, 0);
      x += w + gap_;
    }
    // Placed only now, since all boxes in a row get the height of its tallest child.
    if (place)
      for (int i = 0; i < n; ++i) shown[first + i]->setGeometry(boxes[i].adjusted(0, 0, 0, rowH));
    y += rowH + gap_;
  }
  // Drops the gap after the last row; with no children the result is 0.
  return std::max(0, y - gap_);
}
