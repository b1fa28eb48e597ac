// The marketing console's automation list and its one-off campaigns (mail_admin.php). The campaigns
// live for the run: a draft, a scheduled one, one on its way, a finished one with failures and a
// stopped one. A campaign sent now goes out at the next look at the list.
#include <QDateTime>
#include <cmath>

#include "audience.h"
#include "endpoints.h"
#include "mail_sample.h"

namespace sample {
namespace {

// Parsed anew for each flow list reply, so the text must stay valid JSON: a slip here shows only
// at run time, as a parse error.
const char* const kMailFlowGroups = R"([
  {"key": "nurture", "label": "নতুন পাঠক", "en": "Nurture", "desc": "প্রথম দিনগুলোতে পড়ার অভ্যাস গড়া", "phase": "শুরু"},
  {"key": "convert", "label": "কেনাকাটা", "en": "Convert", "desc": "কার্ট থেকে কেনা পর্যন্ত পাশে থাকা", "phase": "কেনা"},
  {"key": "loyal", "label": "নিয়মিত পাঠক", "en": "Loyal", "desc": "যাঁরা রোজ পড়েন, তাঁদের কদর", "phase": "ধরে রাখা"},
  {"key": "winback", "label": "ফিরিয়ে আনা", "en": "Win-back", "desc": "অনেক দিন না আসা পাঠককে ডাকা", "phase": "ফেরানো"},
  {"key": "season", "label": "উৎসব", "en": "Seasonal", "desc": "উৎসবের দিনে শুভেচ্ছা ও অফার", "phase": "সারা বছর"}
])";

// Each key is a placeholder the writer can put in braces, as in {name}. mailCampaignPreview
// replaces the same three, with the same sample story and writer, so a change here needs one there
// too.
const char* const kMailCampaignVars = R"([
  {"key": "name", "label": "পাঠকের নাম", "example": "রুমানা"},
  {"key": "story", "label": "শেষ পড়া গল্প", "example": "নীল দরজা"},
  {"key": "writer", "label": "প্রিয় লেখক", "example": "সাদিয়া রহমান"}
])";

// The campaigns of one run, shared by the list, store, cancel and delete handlers. Each of these
// calls mailCampaignSeed before it touches the list.
struct MailCampaignRun {
  // Set by the first seeding; while it is true the list is left as the user's actions have made
  // it.
  bool seeded = false;
  // Kept in order of insertion, not of display; mailCampaignList sorts a copy.
  Json list = Json::array();
  // The id the next new campaign gets. Seeding raises it to 6, past the seeded ids 1 to 5, so that
  // ids stay unique.
  qint64 nextId = 1;
};

// The static is built on first use and handed out by reference, so every caller changes the same
// state.
MailCampaignRun& mailCampaignRun() {
  static MailCampaignRun run;
  return run;
}

QDateTime mailCampaignNowBd() { return ledger::nowBd(); }

// Yields the same seven keys that the store and preview loops walk through; preheader, badge and
// ps start empty.
Json mailCampaignEmail(const char* subject, const char* heading, const char* body, const char* button) {
  return Json{{"subject", subject}, {"preheader", ""},  {"badge", ""}, {"heading", heading},
              {"body", body},       {"button", button}, {"ps", ""}};
}

// Builds a campaign with every count at zero, so that callers set only what differs. An hoursAgo
// above 0 dates it that many hours back, and 0 dates it now.
Json mailCampaignOf(qint64 id, const char* name, const char* status, const char* audience, const char* label,
                    Json email, qint64 hoursAgo) {
  Json c =
      Json{{"id", id},
           {"name", name},
           {"subject", email["subject"]},
           {"subject_b", ""},
           {"status", status},
           {"audience", audience},
           {"audience_label", label},
           {"scheduled_local", nullptr},
           {"exclude_days", 0},
           {"sent", 0},
           {"total", 0},
           {"opened", 0},
           {"open_rate", nullptr},
           {"clicked", 0},
           {"returned", 0},
           {"failed", 0},
           {"skipped", 0},
           {"created_by_name", "দিলরুবা ইসলাম"},
           {"created_at",
            json::of(hoursAgo > 0 ? ledger::agoStamp(QStringLiteral("campaign/%1").arg(id), hoursAgo * 3600)
                                  : mailStamp(mailCampaignNowBd()))}};
  // The e-mail's fields are laid flat on the campaign itself, not nested under a key of their own.
  // An empty e-mail leaves only a null subject, which mailCampaignStore then overwrites.
  for (auto it = email.begin(); it != email.end(); ++it) c[it.key()] = it.value();
  return c;
}

// A seeded campaign's reach: those of its audience an e-mail reaches now.
qint64 mailReach(SampleContext& ctx, const char* spec) {
  return sampleAudience(ctx, QString::fromUtf8(spec)).mail;
}

// Fills the list once with ids 1 to 5, one for each stage of a campaign's life. Reach is counted
// at this moment, so the seeded figures stay fixed for the rest of the run.
void mailCampaignSeed(SampleContext& ctx) {
  MailCampaignRun& run = mailCampaignRun();
  if (run.seeded) return;
  run.seeded = true;
  Json& l = run.list;
  l = Json::array();
  const QDateTime now = mailCampaignNowBd();
  Json draft = mailCampaignOf(5, "ডিসেম্বর রহস্য-সপ্তাহ", "draft", "seg:active", "সক্রিয় পাঠক",
                              mailCampaignEmail("{name}, শীতের রাতে সাতটি রহস্য", "রহস্য-সপ্তাহ শুরু",
                                                "সাত দিনে সাতটি রহস্যগল্প — প্রথমটি আজ রাতে।", "এখনই পড়ুন"),
                              5);
  draft["subject_b"] = "এই সপ্তাহে সাতটি নতুন রহস্য";
  l.push_back(draft);
  Json scheduled =
      mailCampaignOf(4, "বিজয় দিবসের গল্প", "scheduled", "all", "সবাই",
                     mailCampaignEmail("বিজয়ের গল্প — ১৬ ডিসেম্বরের বিশেষ সংকলন", "বিজয় দিবসের সংকলন",
                                       "মুক্তিযুদ্ধের দশটি গল্প, এক জায়গায়।", "সংকলন দেখুন"),
                     20);
  // Always three days after the day of seeding, as plain local text without a zone.
  scheduled["scheduled_local"] =
      json::of(now.addDays(3).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 19:30"));
  scheduled["exclude_days"] = 3;
  l.push_back(scheduled);
  // Has no _goes marker, so mailCampaignList never finishes it and it stays a third of the way
  // through until someone cancels it.
  Json sending = mailCampaignOf(3, "নতুন অডিওবই", "sending", "seg:paying", "বই কিনেছেন",
                                mailCampaignEmail("নতুন অডিওবই এসেছে — শুনে দেখুন", "কানে শুনুন গল্প",
                                                  "তিনটি নতুন অডিওবই, প্রথম অধ্যায় বিনা মূল্যে।", "শুনুন"),
                                30);
  {
    // Whole-number division rounds down: a total of 100 gives 33 sent and 9 opened, then 2 clicked
    // and 1 returned.
    const qint64 total = mailReach(ctx, "seg:paying"), sent = total / 3, opened = sent * 28 / 100;
    sending["total"] = total;
    sending["sent"] = sent;
    sending["opened"] = opened;
    // Scaling by 1000 before rounding and by 10 after keeps one decimal: 9 of 33 gives 273, then
    // 27.3. With nothing sent the rate is 0.0, which avoids dividing by zero.
    sending["open_rate"] = sent ? std::round(opened * 1000.0 / sent) / 10.0 : 0.0;
    sending["clicked"] = opened / 4;
    sending["returned"] = opened / 6;
  }
  l.push_back(sending);
  Json done = mailCampaignOf(1, "পহেলা বৈশাখের অফার", "done", "all", "সবাই",
                             mailCampaignEmail("বৈশাখী ছাড় — সব ই-বুকে ২৫%", "শুভ নববর্ষ",
                                               "নতুন বছরে নতুন বই — সব ই-বুকে ২৫% ছাড়, তিন দিন।", "অফার দেখুন"),
                             24 * 40);
  done["subject_b"] = "নববর্ষে আপনার জন্য ২৫% ছাড়";
  {
    // Failed and sent always add up to the total: 120 gives 2 failed, 118 sent and 47 opened, a
    // rate of 39.8. Below 50 addresses nobody fails.
    const qint64 total = mailReach(ctx, "all"), failed = total / 50, sent = total - failed,
                 opened = sent * 2 / 5;
    done["total"] = total;
    done["sent"] = sent;
    done["opened"] = opened;
    done["open_rate"] = sent ? std::round(opened * 1000.0 / sent) / 10.0 : 0.0;
    done["clicked"] = opened / 5;
    done["returned"] = opened / 3;
    done["failed"] = failed;
    done["skipped"] = 0;
  }
  done["exclude_days"] = 7;
  // The open rates of the two subjects are fixed figures, not derived from the counts above.
  done["ab"] = Json{{"A", {{"open_rate", 37.9}}}, {"B", {{"open_rate", 42.6}}}};
  l.push_back(done);
  // Stopped halfway: a total of 9 gives 4 sent and 1 opened, a rate of 25.0. Its name is empty, so
  // the list has an unnamed campaign to show as well.
  Json cancelled = mailCampaignOf(2, "", "cancelled", "tag:ভিআইপি", "ভিআইপি",
                                  mailCampaignEmail("কবিতার মাস — প্রতিদিন একটি কবিতা", "কবিতার মাস",
                                                    "এ মাসে প্রতিদিন সকালে একটি কবিতা।", "কবিতা পড়ুন"),
                                  24 * 12);
  {
    const qint64 total = mailReach(ctx, "tag:ভিআইপি"), sent = total / 2, opened = sent / 3;
    cancelled["total"] = total;
    cancelled["sent"] = sent;
    cancelled["opened"] = opened;
    cancelled["open_rate"] = sent ? std::round(opened * 1000.0 / sent) / 10.0 : 0.0;
    cancelled["clicked"] = 0;
    cancelled["returned"] = 0;
    cancelled["skipped"] = 0;
  }
  l.push_back(cancelled);
  run.nextId = 6;
}

// The pointer leads into the stored list, so changes through it last. Adding or erasing a campaign
// can invalidate it; use it before either. An unknown id gives null.
Json* mailCampaignById(qint64 id) {
  for (Json& c : mailCampaignRun().list)
    if (asInt(json::at(c, "id")) == id) return &c;
  return nullptr;
}

// What a campaign sent now has done by the next look: every address reached but a few.
void mailCampaignFinish(Json& c) {
  // A total of 100 gives 2 failed, 98 sent, 39 opened, 8 clicked and 12 returned. The rate is set
  // to a flat 40.0 to match the two fifths, not computed from the rounded count.
  const qint64 total = asInt(json::at(c, "total"));
  const qint64 failed = total / 40;
  c["status"] = "done";
  c["sent"] = total - failed;
  c["failed"] = failed;
  c["opened"] = (total - failed) * 2 / 5;
  c["open_rate"] = total - failed > 0 ? 40.0 : 0.0;
  c["clicked"] = (total - failed) / 12;
  c["returned"] = (total - failed) / 8;
}

// Reading the list also moves it on: campaigns sent now are finished first, so this same reply
// already shows them as done.
SampleReply mailCampaignList(SampleContext& ctx, const Json& user) {
  mailCampaignSeed(ctx);
  Json& list = mailCampaignRun().list;
  for (Json& c : list) {
    // Both conditions matter: the seeded campaign is sending without the marker, and must stay so.
    if (asText(json::at(c, "status")) != u"sending" || !isTruthy(json::at(c, "_goes"))) continue;
    c.erase("_goes");
    mailCampaignFinish(c);
  }
  // A copy, so that sorting and removing the marker leave the stored list alone.
  Json shown = list;
  // Highest id first, which puts the newest on top: the seeds, stored as 5, 4, 3, 1, 2, come out
  // as 5 to 1.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Json& a, const Json& b) { return asInt(a["id"]) > asInt(b["id"]); });
  for (Json& c : shown) c.erase("_goes");
  return SampleReply::ok(Json{{"campaigns", shown},
                              {"run_emails", 40},
                              {"vars", Json::parse(kMailCampaignVars)},
                              {"me_email", json::at(user, "email")}});
}

// Serves both saving and sending. The checks that can refuse come before any change, then the
// fields are written the same way for both, and only a send goes on to set the total and a new
// status.
SampleReply mailCampaignStore(SampleContext& ctx, const Json& body, const Json& user, bool send) {
  mailCampaignSeed(ctx);
  MailCampaignRun& run = mailCampaignRun();
  const Json& email = json::at(body, "email");
  // A send needs the three texts; nothing is stored when they are missing.
  if (send && (asText(json::at(email, "subject")).trimmed().isEmpty() ||
               asText(json::at(email, "heading")).trimmed().isEmpty() ||
               asText(json::at(email, "body")).trimmed().isEmpty()))
    return SampleReply::fail(QStringLiteral("বিষয়, শিরোনাম ও মূল লেখা — তিনটাই লাগবে"));
  const qint64 id = asInt(json::at(body, "id"));
  Json* c = nullptr;
  // A positive id edits that campaign; otherwise a new one is made.
  if (id > 0) {
    c = mailCampaignById(id);
    if (!c) return SampleReply::fail(QStringLiteral("এই ক্যাম্পেইন নেই।"));
    // Only a draft can be changed or sent, so a campaign cannot be sent twice.
    if (asText(json::at(*c, "status")) != u"draft")
      return SampleReply::fail(QStringLiteral("শুরু হয়ে যাওয়া ক্যাম্পেইন আর বদলানো যায় না।"));
  } else {
    // The first new campaign gets id 6. The pointer is taken after push_back, since growing the
    // list may move its elements.
    run.list.push_back(mailCampaignOf(run.nextId++, "", "draft", "all", "সবাই", Json::object(), 0));
    c = &run.list.back();
    (*c)["created_by_name"] = json::at(user, "name");
  }
  QString audience = asText(json::at(body, "audience"));
  if (audience.isEmpty()) audience = QStringLiteral("all");
  // The audience's name and reach as the picker tells them.
  const SampleReply reach = mailAudience(ctx, Json{{"audience", json::of(audience)}});
  (*c)["name"] = json::of(asText(json::at(body, "name")));
  (*c)["audience"] = json::of(audience);
  (*c)["audience_label"] = json::of(asText(json::at(reach.body, "label")));
  for (const char* key : {"subject", "preheader", "badge", "heading", "body", "button", "ps"})
    (*c)[key] = json::of(asText(json::at(email, key)));
  (*c)["subject_b"] = json::of(asText(json::at(body, "subject_b")));
  // Kept as the text that came in, also on a draft; empty means no set time.
  const QString at = asText(json::at(body, "scheduled_at"));
  (*c)["scheduled_local"] = at.isEmpty() ? Json(nullptr) : json::of(at);
  (*c)["exclude_days"] = asInt(json::at(body, "exclude_days"));
  const qint64 storedId = asInt((*c)["id"]);
  // A draft stops here with its total untouched; the audience is counted into it only on a send.
  if (!send) return SampleReply::ok(Json{{"id", storedId}}, QStringLiteral("খসড়া রাখা হয়েছে।"));
  (*c)["total"] = asInt(json::at(reach.body, "count"));
  // A campaign with a set time gets no _goes marker, so the next look at the list leaves it
  // scheduled. One without goes to sending with the marker, and that look finishes it.
  if (!at.isEmpty()) {
    (*c)["status"] = "scheduled";
    return SampleReply::ok(Json{{"id", storedId}}, QStringLiteral("সময়সূচিতে রাখা হয়েছে।"));
  }
  (*c)["status"] = "sending";
  (*c)["_goes"] = true;
  return SampleReply::ok(Json{{"id", storedId}}, QStringLiteral("পাঠানো শুরু হয়েছে।"));
}

// Counts stay as they stood: a campaign sent now and stopped before the next look keeps its total,
// with 0 sent.
SampleReply mailCampaignCancel(SampleContext& ctx, const Json& body) {
  mailCampaignSeed(ctx);
  Json* c = mailCampaignById(asInt(json::at(body, "id")));
  if (!c) return SampleReply::fail(QStringLiteral("এই ক্যাম্পেইন নেই।"));
  const QString status = asText(json::at(*c, "status"));
  if (status != u"scheduled" && status != u"queued" && status != u"sending")
    return SampleReply::fail(QStringLiteral("এই ক্যাম্পেইন আর থামানো যায় না।"));
  (*c)["status"] = "cancelled";
  // Without the marker nothing is left pending on the stopped campaign; erasing a key that is
  // absent does no harm.
  c->erase("_goes");
  return SampleReply::ok(Json::object(), QStringLiteral("বাকিটা থামানো হয়েছে।"));
}

SampleReply mailCampaignDelete(SampleContext& ctx, const Json& body) {
  mailCampaignSeed(ctx);
  Json& list = mailCampaignRun().list;
  const qint64 id = asInt(json::at(body, "id"));
  // Walks the list itself instead of using mailCampaignById, because erase needs an iterator.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (asInt(json::at(*it, "id")) != id) continue;
    if (asText(json::at(*it, "status")) != u"draft")
      return SampleReply::fail(QStringLiteral("শুধু খসড়া মোছা যায়।"));
    // Erasing invalidates the iterator, so the function must return at once and not go on with the
    // loop.
    list.erase(it);
    return SampleReply::ok(Json::object(), QStringLiteral("খসড়া মুছে ফেলা হয়েছে।"));
  }
  return SampleReply::fail(QStringLiteral("এই ক্যাম্পেইন নেই।"));
}

// One automation as the list shows it, from its full record.
Json mailFlowSummary(const Json& d) {
  const Json& f = json::at(d, "flow");
  const Json& stats = json::at(d, "stats");
  bool customized = false;
  // One customized step is enough to mark the whole automation, and so is a non-empty updated_by
  // on the flow.
  for (const Json& s : asList(json::at(d, "steps"))) customized |= isTruthy(json::at(s, "customized"));
  customized |= !asText(json::at(f, "updated_by")).isEmpty();
  Json s = Json::object();
  for (const char* key : {"kind", "group", "label", "emoji", "trigger", "goal", "enabled"})
    s[key] = json::at(f, key);
  s["emails"] = asList(json::at(d, "steps")).size();
  const Json& j = json::at(d, "journey");
  // Only push_on is passed on, and an automation without a journey object gets no journey key at
  // all.
  if (j.is_object()) s["journey"] = Json{{"push_on", json::at(j, "push_on")}};
  s["from"] = json::at(f, "from");
  for (const char* key : {"active", "sent", "entered", "open_rate", "click_rate", "goal_rate"})
    s[key] = json::at(stats, key);
  s["customized"] = customized;
  return s;
}

// Reads the automations as they stand now and needs no campaign seeding.
SampleReply mailFlowList() {
  Json flows = Json::array();
  for (const auto& [kind, d] : mailFlows().items()) flows.push_back(mailFlowSummary(d));
  return SampleReply::ok(Json{{"groups", Json::parse(kMailFlowGroups)}, {"flows", flows}});
}

Json mailCampaignPreview(const Json& email, const Json& user) {
  // The part before the first space: "Ana Roy" becomes "Ana", and a name without spaces is used
  // whole.
  const QString first = asText(json::at(user, "name")).section(u' ', 0, 0);
  Json out = Json::object();
  // Works on copies of the seven e-mail fields and stores nothing, so unsaved text can be
  // previewed.
  for (const char* key : {"subject", "preheader", "badge", "heading", "body", "button", "ps"})
    out[key] = json::of(asText(json::at(email, key))
                            .replace(QStringLiteral("{name}"), first)
                            .replace(QStringLiteral("{story}"), QStringLiteral("নীল দরজা"))
                            .replace(QStringLiteral("{writer}"), QStringLiteral("সাদিয়া রহমান")));
  return out;
}

}  // namespace

// An empty result means the action is none of these, which differs from a failed reply to a known
// one.
std::optional<SampleReply> mailCampaignAction(SampleContext& ctx, const QString& action, const Json& body,
                                              const Json& user) {
  if (action == u"flows") return mailFlowList();
  if (action == u"campaigns") return mailCampaignList(ctx, user);
  if (action == u"campaign_save") return mailCampaignStore(ctx, body, user, false);
  if (action == u"campaign_send") return mailCampaignStore(ctx, body, user, true);
  if (action == u"campaign_cancel") return mailCampaignCancel(ctx, body);
  if (action == u"campaign_delete") return mailCampaignDelete(ctx, body);
  if (action == u"campaign_preview")
    return SampleReply::ok(Json{{"fields", mailCampaignPreview(json::at(body, "email"), user)}});
  if (action == u"campaign_test") {
    QString to = asText(json::at(body, "to")).trimmed();
    // A blank address falls back to the user's own, and the check below then applies to either.
    // Only a reply is made here; no campaign changes.
    if (to.isEmpty()) to = asText(json::at(user, "email"));
    if (!to.contains(u'@')) return SampleReply::fail(QStringLiteral("ঠিকানাটা ঠিক নেই।"));
    return SampleReply::ok(Json::object(), QStringLiteral("পরীক্ষার ইমেইল পাঠানো হয়েছে: ") + to);
  }
  return std::nullopt;
}

// A fresh state has seeded false, so the next campaign request builds the five samples again and
// new ids restart at 6.
void resetMailCampaignState() { mailCampaignRun() = MailCampaignRun(); }

}  // namespace sample
