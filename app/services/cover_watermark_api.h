#pragma once
// The product-name mark on book covers: the default design (style, position, size), each book's own
// choice and mode, previews rendered by the service, and the one-time run over all books. Every
// operation posts to one endpoint; a reply that is no JSON object gives the offline failure reply.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class CoverWatermarkApi {
 public:
  CoverWatermarkApi() = delete;

  // One page of books of a filter ("all", "on", "exclusive", "pd") matching q, from `offset` on.
  static QCoro::Task<ApiReply> list(QString filter, qint64 offset, QString q);
  // `settings` (the default design), `styles`, `positions`, `active_count`.
  static QCoro::Task<ApiReply> settings();
  // `image`: a cover with the mark, in Base64. No size: the service uses the default design's.
  static QCoro::Task<ApiReply> preview(QString pos, std::optional<qint64> size, qint64 storyId,
                                       QString style);
  // A book's mode and own choice; empty pos or style: the book follows the default design.
  static QCoro::Task<ApiReply> set(qint64 storyId, QString mode, QString pos, QString style);
  static QCoro::Task<ApiReply> saveSettings(QString pos, qint64 size, QString style);
  // Applies the rules to every book already on the platform.
  static QCoro::Task<ApiReply> syncAll();

  // The six position keys, top row first, left to right.
  static const QStringList& positionKeys();
  static inline const QString kFallbackPos = QStringLiteral("bottom_right");
  static inline const QString kFallbackStyle = QStringLiteral("wm1");

 private:
  static QCoro::Task<ApiReply> _post(Json fields);
  static QString _offline();
};

// Lookups over a settings reply (possibly absent): the label of a position or style, the key itself
// when none matches; a style's sample picture, "" when none matches.
QString _posLabel(const Json* settingsReply, const QString& key);
QString _styleLabel(const Json* settingsReply, const QString& key);
QString _styleUrl(const Json* settingsReply, const QString& key);
