/*
 * Carries a bookmark tap through its waits: the row's id is checked, the login gate is passed, the
 * toggle is requested and the outcome is shown as a toast. The row is taken by value, so it stays
 * alive in the coroutine across those waits.
 */
#include "browse_saved_toggle.h"

#include <QPointer>
#include <QWidget>

#include "core/ui/toast.h"
#include "services/browse_api.h"
#include "widgets/login_gate.h"

namespace {
const QString kReason =
    QStringLiteral("পছন্দের বই \"পরে পড়ব\" তালিকায় রাখতে লগইন করুন — যেকোনো ডিভাইস থেকে লাইব্রেরিতে পাবেন।");
const QString kSaved = QStringLiteral("লাইব্রেরির \"পরে পড়ব\"-তে রাখা হয়েছে ✨");
const QString kRemoved = QStringLiteral("\"পরে পড়ব\" থেকে সরানো হয়েছে");
const QString kNotSaved = QStringLiteral("সংরক্ষণ করা যায়নি");
constexpr qint64 kSnackMs = 2000;
}  // namespace

QCoro::Task<> toggleBrowseSaved(QWidget* context, Json row) {
  // The widget may be destroyed during a wait; this pointer then turns null and only the toast is
  // dropped, not the request.
  QPointer<QWidget> ctx(context);
  const qint64 id = browseIdOf(row);
  if (id <= 0) co_return;
  LoginGateTexts texts;
  texts.bookTitle = asText(json::at(row, "story_title"));
  texts.author = asText(json::at(row, "author_name"));
  texts.reason = kReason;
  // False also after the sheet's own sign-in buttons: the tap does not go on by itself.
  if (!co_await LoginGate::require(context, texts)) co_return;
  const ApiReply r = co_await BrowseSaved::_toggle(id);
  if (!ctx) co_return;
  if (r.success()) {
    const Json& s = r["saved"];
    pages::_toast(ctx, isTrue(s) ? kSaved : kRemoved, {.whileOpen = false, .replace = true, .ms = kSnackMs});
  } else {
    // The reply's own message goes first; the fixed text fills in when it is empty.
    const QString message = r.message();
    pages::_toast(ctx, message.isEmpty() ? kNotSaved : message, {.whileOpen = false});
  }
}
