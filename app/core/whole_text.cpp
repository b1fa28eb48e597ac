/*
 * Checks the trimmed text character by character before converting, so overflow is what remains
 * for toLongLong to reject.
 */
#include "core/whole_text.h"

std::optional<qint64> parseSignedWholeText(const QString& text) {
  const QString s = text.trimmed();
  qsizetype i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
  // Blank text and a lone sign end here, so s[0] below exists.
  if (i == s.size()) return std::nullopt;
  for (qsizetype k = i; k < s.size(); ++k)
    if (s[k] < u'0' || s[k] > u'9') return std::nullopt;
  bool ok = false;
  const qint64 n = (s[0] == u'+' ? s.mid(1) : s).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}
