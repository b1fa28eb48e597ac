// Feeds a dozen sample pushes of our own into the program's notification store, through the same
// background handler a push service would call, so the inbox has something to show on a desktop
// that receives no pushes. Ids are fixed: a second run stores nothing new.
#include <QCoreApplication>
#include <QDateTime>

#include "core/json.h"
#include "services/notification_service.h"

namespace {

struct SamplePush {
  const char* id;
  const char* title;
  const char* body;
  qint64 minutesAgo;
  std::initializer_list<std::pair<const char*, const char*>> data;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication core(argc, argv);
  // The program's own data folder (its name is the program's).
  QCoreApplication::setApplicationName(QStringLiteral("vellumo_app"));
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const qint64 day = 24 * 60;
  // Oldest first: each new one goes to the top of the list.
  const SamplePush pushes[] = {
      {"sample-01", "🏆  অভিনন্দন  !", "আপনি এ মাসের সেরা পাঠকদের তালিকায় আছেন", 14 * day, {}},
      {"sample-02", "👀 কে দেখছে?", "আপনার প্রোফাইল এ সপ্তাহে ৪০ বার দেখা হয়েছে", 10 * day, {}},
      {"sample-03", "শুভেচ্ছা", "ভেলুমোর সঙ্গে থাকার জন্য ধন্যবাদ", 8 * day, {}},
      {"sample-04", "📊 সাপ্তাহিক হিসাব", "এই সপ্তাহে আপনি ৫ ঘণ্টা পড়েছেন", 5 * day, {{"type", "stats"}}},
      {"sample-05", "সাবস্ক্রিপশন চালু হয়েছে", "প্রিমিয়াম সদস্যপদ এখন সক্রিয়", 4 * day, {{"type", "subscription"}}},
      {"sample-06", "অডিও গল্প এসেছে", "রাতে শুনুন নতুন অডিও গল্প", 3 * day, {}},
      {"sample-07", "পেমেন্ট সফল", "আপনার অর্ডার নিশ্চিত হয়েছে", 2 * day, {}},
      {"sample-08", "ঘুমের আগে", "আজ রাতের গল্প তৈরি, পেমেন্ট লাগবে না", day + 60, {{"icon", "moon"}}},
      {"sample-09", "💬 নতুন মন্তব্য", "আপনার লেখায় একজন পাঠক মন্তব্য করেছেন", day - 60, {}},
      {"sample-10", "🔥 টানা ৭ দিন!", "পড়ার ধারা বজায় রাখুন", 180, {}},
      {"sample-11", "✍️ লেখক ডাকছেন", "প্রিয় লেখকের নতুন লেখা পড়ুন", 45, {}},
      {"sample-12",
       "🎉  নতুন পর্ব  !",
       "‘মেঘের দেশে অভিযান’ গল্পের নতুন পর্ব প্রকাশিত হয়েছে",
       2,
       {{"type", "story"}, {"story_id", "120"}}},
  };
  for (const SamplePush& p : pushes) {
    PushMessage m;
    m.notification = PushMessage::Notification{QString::fromUtf8(p.title), QString::fromUtf8(p.body)};
    for (const auto& [k, v] : p.data) m.data[k] = v;
    m.messageId = QString::fromLatin1(p.id);
    m.sentTimeMs = now - p.minutesAgo * 60'000;
    vellumoBackgroundHandler(m);
  }
  return 0;
}
