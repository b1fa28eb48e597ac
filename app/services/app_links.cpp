/*
 * Builds the public links to the store page and to an author's page, wraps them in Bengali share
 * texts, and opens the store page outside the app. Both share builders put their link into the
 * content twice: alone, and at the end of the text to send. No state is kept, so the calls need no
 * order.
 */
#include "app_links.h"

#include <QUrl>

#include "build_settings.h"
#include "platform/platform.h"
#include "services/net_client.h"

QString AppLinks::storePage() { return QString::fromUtf8(BuildSettings::storePage); }

QString AppLinks::author(const Json& userId) {
  // An id of 12 ends the link with "?id=12", while a text such as "1&x=2" becomes "1%26x%3D2" and
  // stays one value.
  return NetClient::apiUrl(QStringLiteral("author.php")) + QStringLiteral("?id=") +
         QString::fromLatin1(QUrl::toPercentEncoding(textForm(userId)));
}

QString AppLinks::authorShareText(const QString& name, const Json& userId) {
  return QStringLiteral("✍️ ") + name +
         QStringLiteral(" — Vellumo-এ পড়ুন\nতাঁর গল্পগুলো পড়তে ও ফলো করতে লিংকে ঢুকুন:\n") + author(userId);
}

ShareContent AppLinks::authorShare(const QString& name, bool isOwn, const Json& userId) {
  const QString link = author(userId);
  // The own-page texts speak in the first person, so the name is not used in this branch.
  if (isOwn) {
    return {
        QStringLiteral("আমার প্রোফাইল-লিংক"),
        QStringLiteral("এই লিংক ফেসবুকে শেয়ার করুন — পাঠকরা আপনার সব গল্প দেখতে পাবে এবং অ্যাপে এসে আপনাকে "
                       "ফলো করতে পারবে।"),
        link,
        QStringLiteral(
            "✍️ আমার গল্পগুলো Vellumo-এ পড়ুন ও আমাকে "
            "ফলো "
            "করুন:\n") +
            link};
  }
  return {name + QStringLiteral("-এর প্রোফাইল-লিংক"),
          QStringLiteral("লেখকের এই লিংক ফেসবুকে বা বন্ধুদের কাছে শেয়ার করুন।"), link,
          authorShareText(name, userId)};
}

ShareContent AppLinks::appShare() {
  const QString link = storePage();
  return {QStringLiteral("Vellumo অ্যাপের লিংক"),
          QStringLiteral("এই লিংক ফেসবুক, হোয়াটসঅ্যাপ বা বন্ধুদের কাছে শেয়ার করুন — তারা সরাসরি Play Store থেকে "
                         "অ্যাপ নামাতে পারবে।"),
          link,
          QStringLiteral("📖 Vellumo — বাংলা গল্প, উপন্যাস ও কবিতার অ্যাপ।\nগল্প পড়ুন, নিজেও লিখুন!\n\n📲 ডাউনলোড "
                         "করুন:\n") +
              link};
}

QCoro::Task<bool> AppLinks::openPlayStore() {
  try {
    const auto launcher = Platform::urlLauncher();
    if (!launcher) co_return false;
    // Strict mode makes a malformed address invalid instead of repairing it, so the check below
    // can refuse it.
    const QUrl url(storePage(), QUrl::StrictMode);
    if (!url.isValid() || !launcher->canLaunch(url)) co_return false;
    co_return launcher->launch(url);
  } catch (...) {
    co_return false;
  }
}
