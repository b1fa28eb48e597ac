#pragma once
// The headings and row labels of the work checklist's sections, shared by the form and its PDF.
// Rows are positional: label i names row i of its section. "{in}" stands for the period's
// "in this" words (PeriodWords::inThis); fill it with checklistLabel().
#include <QString>
#include <QStringList>

namespace wc {

inline const QString kS1Title = QStringLiteral("১. ফেসবুক কনটেন্ট ও পাঠক আকর্ষণ");
inline const QString kS2Title = QStringLiteral("২. পোস্ট ও মার্কেটিংয়ের মান যাচাই");
inline const QString kS3Title = QStringLiteral("৩. গল্প প্রকাশ ও লেখক সংগ্রহ");
inline const QString kS4Title = QStringLiteral("৪. লেখকদের পেছনে সময়ের হিসাব");
inline const QString kS5Title = QStringLiteral("৫. পাঠক বৃদ্ধি ও পড়ার কার্যক্রম");
inline const QString kS6Title = QStringLiteral("৬. নির্দিষ্ট গল্পের মার্কেটিং ও ফলাফল");
inline const QString kS7Title = QStringLiteral("৭. প্রয়োজনীয় কাজের বাইরে কী করা হয়েছে?");

inline const QStringList kS1Rows = {
    QStringLiteral("সাধারণ গল্প/পাঠ-আকর্ষণ পোস্ট"),
    QStringLiteral("পোস্টের জন্য ইমেজ তৈরি"),
    QStringLiteral("“আজকের এক লাইন” পোস্ট"),
    QStringLiteral("পাঠকদের গল্প পড়তে উৎসাহিত করা পোস্ট"),
    QStringLiteral("ভেলুমানের ফিচার নিয়ে পোস্ট"),
    QStringLiteral("নির্দিষ্ট গল্পের মার্কেটিং পোস্ট/ক্যাম্পেইন"),
    QStringLiteral("লেখক/লেখিকার গল্প বা পরিচিতি নিয়ে পোস্ট"),
    QStringLiteral("অন্যান্য ফেসবুক পোস্ট"),
};
inline const QStringList kS2Rows = {
    QStringLiteral("“আজকের এক লাইন” প্রকাশ করা হয়েছে"),
    QStringLiteral("পোস্টে পাঠকের জন্য স্পষ্ট মূল্য/উপকার আছে"),
    QStringLiteral("পোস্ট পাঠককে গল্প পড়তে উৎসাহিত করে"),
    QStringLiteral("পোস্টে গল্প/ফিচার সম্পর্কে আকর্ষণীয় ও পরিষ্কার তথ্য আছে"),
    QStringLiteral("প্রয়োজনীয় ইমেজ সময়মতো তৈরি হয়েছে"),
    QStringLiteral("পোস্টের পর ফলাফল/প্রতিক্রিয়া দেখা হয়েছে"),
};
inline const QStringList kS3Rows = {
    QStringLiteral("{in} আপলোড করা গল্প"),
    QStringLiteral("রিভিউয়ের জন্য আসা গল্প"),
    QStringLiteral("মান যাচাইয়ে উত্তীর্ণ গল্প"),
    QStringLiteral("যেসব লেখকের সঙ্গে কথা বলা হয়েছে"),
    QStringLiteral("নতুন লেখক হিসেবে যুক্ত হয়েছেন"),
    QStringLiteral("সম্পূর্ণ/সঠিক নথিপত্র জমা দিয়েছেন"),
    QStringLiteral("নির্দেশনা বুঝে সঠিকভাবে গল্প জমা দিয়েছেন"),
};
// The auto figures that stand for the actuals of s3 rows 0 to 2 and of the three s5 rows.
inline const char* const kS3AutoKeys[] = {"stories_approved", "stories_new", "reviewed_stories"};
inline const char* const kS5AutoKeys[] = {"new_users", "active_readers", "regular_readers"};
inline const QStringList kS4Rows = {
    QStringLiteral("নতুন লেখককে নির্দেশনা বোঝানো"),
    QStringLiteral("একই নির্দেশনা বারবার বোঝানো"),
    QStringLiteral("অসম্পূর্ণ/নিয়ম না-মেনে জমা দেওয়া গল্প সামলানো"),
    QStringLiteral("লেখকের নথিপত্র সংগ্রহ/যাচাই"),
    QStringLiteral("গল্প রিভিউ ও মান যাচাই"),
    QStringLiteral("অন্যান্য লেখক-সম্পর্কিত কাজ"),
};
inline const QStringList kS5Rows = {
    QStringLiteral("নতুন পাঠক/নতুন অ্যাকাউন্ট"),
    QStringLiteral("{in} অন্তত একটি গল্প পড়েছেন"),
    QStringLiteral("আগের সময়কাল থেকেও ফিরে এসে পড়েছেন (নিয়মিত পাঠক)"),
};
inline const QStringList kS8Questions = {
    QStringLiteral("লক্ষ্য ছিল, কিন্তু করা হয়নি—সবচেয়ে গুরুত্বপূর্ণ কাজ"),
    QStringLiteral("সময় নষ্ট করেছে এমন প্রধান কারণ"),
    QStringLiteral("কোন কাজ বাদ/কমালে সময় বাঁচবে"),
    QStringLiteral("কোন কাজের নিয়ম/টেমপ্লেট বানালে বারবার বুঝাতে হবে না"),
    QStringLiteral("এই সময়ের বদলে কোন দরকারি কাজ করা যেত"),
};
// The next-period decision by its index (the checklist's `decision`).
inline const QStringList kDecisions = {
    QStringLiteral("আগের মতো চালু"),
    QStringLiteral("পরিবর্তন দরকার"),
    QStringLiteral("কিছু কাজ বন্ধ/কমাতে হবে"),
};

// "৮. মাসিক অপচয় নির্ণয়" from the period's adjective.
inline QString s8Title(const QString& adjective) {
  return QStringLiteral("৮. ") + adjective + QStringLiteral(" অপচয় নির্ণয়");
}

// A row label with "{in}" filled.
inline QString checklistLabel(const QString& label, const QString& inThis) {
  QString out = label;
  return out.replace(QStringLiteral("{in}"), inThis);
}

}  // namespace wc
