#pragma once
// The month's reader prizes and the reader rank switch: read by the rank page, written by the
// staff's prize administration, and the upload of a prize picture.
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class ReaderPrizeApi {
 public:
  ReaderPrizeApi() = delete;
  // The picture upload waits this long for the response head, and as long again for any part of
  // a body that has stopped coming.
  static constexpr qint64 kUploadLimitMs = 90'000;

  // {token, ...fields in their order} to reader_prizes.php. A reply that is not an object gives
  // "সার্ভার থেকে সঠিক উত্তর আসেনি।"; a failed post the failure reply.
  static QCoro::Task<ApiReply> _post(Json fields);
  // action "get": `enabled`, `rank_enabled`, `winners_count`, `heading`, `note`, `prizes`.
  static QCoro::Task<ApiReply> get();
  // action "save": `enabled`, `winners_count`, `heading`, `note`, then `prizes` as given.
  static QCoro::Task<ApiReply> save(bool enabled, QString heading, QString note, Json prizes,
                                    int winnersCount);
  // action "set_rank": `rank_enabled`; the reply carries the switch as now stored.
  static QCoro::Task<ApiReply> setRank(bool enabled);
  // A multipart form to upload_prize_image.php: the field `token` ("" for a guest) and the file part
  // `image` under the file name. The reply's `url` is the stored picture's address.
  static QCoro::Task<ApiReply> uploadImage(QByteArray bytes, QString fileName);
};
