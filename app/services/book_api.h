#pragma once
// The book-level endpoints of the purchase flow: a locked book's preview, the cart checkout, the
// staff's whole-order review and the offline book download.
#include <QList>
#include <QString>
#include <map>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class BookApi {
 public:
  BookApi() = delete;

  // The last successful preview of each story, for the run.
  static inline std::map<qint64, ApiReply> _previewCache;

  // get_book_preview.php {story_id}: `preview`, `is_cut`, `episode_title`, `episode_subtitle`.
  // A successful reply is kept and answered again without a request.
  static QCoro::Task<ApiReply> preview(qint64 storyId);
  // submit_cart_purchase.php {story_ids, payment_method, txid, expected_total}: `bought`,
  // `skipped`, `price_changed`.
  static QCoro::Task<ApiReply> cartCheckout(qint64 expectedTotal, QString paymentMethod,
                                            QList<qint64> storyIds, QString txid);
  // review_purchase.php {purchase_id, action, whole_order: true}.
  static QCoro::Task<ApiReply> reviewOrder(QString action, qint64 purchaseId);
  // get_book_download.php {story_id}: the whole book.
  static QCoro::Task<ApiReply> download(qint64 storyId);

  // {token, ...params} to the endpoint. A JSON object is answered as it came; other JSON gives
  // "সার্ভারের উত্তর বোঝা যায়নি।"; no answer or no JSON the offline text with the network hint.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json params);
};
