#pragma once
// Reading records of the signed-in reader. For now only the certificate list the library counts.
#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class ReadingApi {
 public:
  ReadingApi() = delete;
  // POST get_my_certificates.php {token}: `success` and the list `certificates`; any failure gives
  // the failure reply.
  static QCoro::Task<ApiReply> getMyCertificates();
};
