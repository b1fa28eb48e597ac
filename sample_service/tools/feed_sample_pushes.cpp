// Feeds a dozen sample pushes of our own into the program's notification store, through the same
// background handler a push service would call, so the inbox has something to show on a desktop
// that receives no pushes. The store is the machine's, and ./run.sh signs in as the demo reader:
// the pushes are a reader's, and tell what her records say. Ids are fixed: a second run stores
// nothing new.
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
      {"sample-02", "📚 পাঠের ধারা শুরু", "আজ থেকে আবার রোজ পড়ছেন — চালিয়ে যান", 12 * day, {}},
      {"sample-03", "শুভেচ্ছা", "ভেলুমানের সঙ্গে থাকার জন্য ধন্যবাদ", 10 * day, {}},
      {"sample-04", "💬 লেখকের উত্তর", "‘শেষ ট্রেনের যাত্রী’-র রিভিউতে লেখক উত্তর দিয়েছেন", 9 * day, {}},
      {"sample-05", "পেমেন্ট যাচাই হয়েছে", "‘হারানো পাণ্ডুলিপি’ এখন আপনার লাইব্রেরিতে", 8 * day, {}},
      {"sample-06",
       "📊 সাপ্তাহিক হিসাব",
       "এই সপ্তাহের পড়ার হিসাব তৈরি — দেখে নিন",
       5 * day,
       {{"type", "stats"}}},
      {"sample-07", "অডিও গল্প এসেছে", "রাতে শুনুন নতুন অডিও গল্প", 3 * day, {}},
      {"sample-08",
       "🎓 সার্টিফিকেট পেয়েছেন",
       "‘বৃষ্টিভেজা চিঠি’ পড়া শেষ — সার্টিফিকেট লাইব্রেরিতে",
       3 * day - 60,
       {}},
      {"sample-09", "পেমেন্ট জমা হয়েছে", "‘সুন্দরবনের বাঘিনী’ যাচাইয়ের অপেক্ষায়", day - 60, {}},
      {"sample-10", "🔥 টানা ১২ দিন!", "পড়ার ধারা বজায় রাখুন", 180, {}},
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
