/*
 * Lays out each newline-separated paragraph with QTextLayout, without painting, and adds up the
 * lines.
 */
#include "core/ui/wrapped_lines.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

int wrappedLineCount(const QString& text, const QFont& font, double width, double narrowest) {
  int total = 0;
  for (const QString& para : text.split(u'\n')) {
    QTextLayout layout(para, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    int n = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max(narrowest, width));
      ++n;
    }
    layout.endLayout();
    // An empty paragraph still counts as one line: "a\n\nb" on a wide box gives 1 + 1 + 1 = 3.
    total += std::max(1, n);
  }
  return std::max(1, total);
}
