#pragma once
// The taxonomy of the catalogue: book categories, a story's categories and tags, tag
// suggestions and the staff's category administration; and the run's copy of the category list.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// A book category. `autoKind` is the service's `auto` (a C++ keyword): empty for a category
// staff fill by hand, "pd" for public-domain books, "type:" and a story type for one story type.
struct TaxCategory {
  qint64 id = 0;
  QString name;
  QString icon;
  std::array<quint32, 2> colors{0xFF6B5638u, 0xFF1A140Cu};
  qint64 count = 0;
  QString autoKind;
  bool active = true;

  static constexpr quint32 kColor1 = 0xFF6B5638u;
  static constexpr quint32 kColor2 = 0xFF1A140Cu;

  // From a category entry of a reply (or of a story record's `categories`); never fails.
  static TaxCategory fromJson(const Json& v);
  // "#RRGGBB" (any "#" removed, at most eight hex digits, no sign) as an opaque colour; a text that
  // does not read as one gives the fallback.
  static quint32 _hex(const QString& text, quint32 fallback);
};

// Named parameters of TaxonomyApi::categories.
struct CategoriesQuery {
  bool all = false;      // staff list with switched-off categories; never cached
  bool refresh = false;  // ask even when the list is cached
};

class TaxonomyApi {
 public:
  TaxonomyApi() = delete;

  // The last successful plain category list; absent until then and after a staff change.
  static inline std::optional<QList<TaxCategory>> cache;
  // The catalogue's number of books as last reported.
  static inline qint64 totalBooks = 0;

  // The category list: the cache when present (unless `refresh` or `all`), else the service's;
  // a failure answers the cache or an empty list.
  static QCoro::Task<QList<TaxCategory>> categories(CategoriesQuery query = {});
  // A story's categories and tags (`categories`, `tags`).
  static QCoro::Task<ApiReply> storyGet(qint64 storyId);
  // Saves a story's categories (the first is its primary one) and tags (`message`, `genre`).
  static QCoro::Task<ApiReply> storySave(qint64 storyId, QList<qint64> categoryIds, QStringList tags);
  // Tag names suggested for the typed text; empty on any failure.
  static QCoro::Task<QStringList> suggestTags(QString query);
  // Staff changes; a success drops the cache so the next plain list is asked for again.
  // `fields`: id (only when editing), name, icon, color1, color2, is_active, auto.
  static QCoro::Task<ApiReply> adminSave(Json fields);
  static QCoro::Task<ApiReply> adminDelete(qint64 id, bool force = false);
  static QCoro::Task<ApiReply> adminOrder(QList<qint64> ids);

  // {token, ...params} to the endpoint: the reply object; other JSON {success: false}; no answer
  // or no JSON {success: false, message: the offline text without the network hint}.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json params);

  static void resetForTests();
};
