/*
 * Runs the profile page as one widget tree that build() throws away and makes again, with a member
 * view while a session is signed in and a guest view otherwise. The loads are coroutines: each
 * puts its reply into the page's fields and calls markNeedsBuild(), which folds the requests of
 * one event-loop turn into a single build(). Only the scroll offset, the reading sections and the
 * followers section pass from the old tree to the new one. The role text picks the workspace
 * entries from fixed tables, and menu rows create their page when tapped. After a wait, a
 * coroutine checks its PageGuard before it touches the page again.
 */
#include "profile_screen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "build_settings.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "platform/platform.h"
#include "screens/admin/admin_cover_watermark_screen.h"
#include "screens/admin/admin_dashboard_screen.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/admin/admin_pd_authors_screen.h"
#include "screens/admin/email_export_screen.h"
#include "screens/admin/user_management_screen.h"
#include "screens/audience/writer_insights_screen.h"
#include "screens/audience/writer_sales_screen.h"
#include "screens/audience/writer_verification_screen.h"
#include "screens/audio_studio/audiobook_studio_screen.h"
#include "screens/community/social_summaries_screen.h"
#include "screens/community/social_write_list_screen.h"
#include "screens/community/submit_quote_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/formats/book_format_list_screen.h"
#include "screens/marketing/mail_gallery_screen.h"
#include "screens/marketing/marketing_images_screen.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "screens/profile/about_screen.h"
#include "screens/profile/member_card.h"
#include "widgets/people/profile_lux.h"
#include "screens/profile/reading_goal.h"
#include "screens/profile/settings_screen.h"
#include "screens/programmes/admin_quotes_screen.h"
#include "screens/programmes/admin_reader_prizes_screen.h"
#include "screens/programmes/admin_referral_screen.h"
#include "screens/programmes/admin_writer_contest_screen.h"
#include "screens/purchase/cart_screen.h"
#include "screens/reports/staff_work_report_screen.h"
#include "screens/reports/work_report_screen.h"
#include "screens/review/editor_tasks_screen.h"
#include "screens/review/pricing_screen.h"
#include "screens/review/story_review_screen.h"
#include "screens/rewards/reader_rank_screen.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/rewards/writer_contest_screen.h"
#include "screens/rewards/writer_referral_screen.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/shell/main_navigation_screen.h"
#include "screens/start/auth_screen.h"
#include "screens/start/onboarding_screen.h"
#include "screens/studio/story_submission_screen.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "services/api_service.h"
#include "services/app_links.h"
#include "services/audio_player_service.h"
#include "services/contest_api.h"
#include "services/nav_requests.h"
#include "services/profile_api.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "theme/app_theme.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/colour_label.h"
#include "widgets/share/app_links_sheet.h"
#include "core/ui/toast.h"
#include "core/ui/weak_reload.h"

namespace pb = profile_blocks;

namespace {

const QColor kLogoutRed = QColor::fromRgba(0xFFFF5252);

// An entry that pushes a page made with these arguments.
template <typename P, typename... A>
WorkspaceEntry pageEntry(const char* label, const char* icon, const char* page, A... args) {
  // The arguments are kept twice: as QVariants in args, so that an entry can be inspected without
  // creating its page, and by copy in make, which returns a new page on every call. The arguments
  // are taken by value, so a literal 0 is stored as an int and false as a bool.
  WorkspaceEntry e;
  e.label = QString::fromUtf8(label);
  e.icon = QString::fromLatin1(icon);
  e.page = QString::fromLatin1(page);
  e.args = QVariantList{QVariant::fromValue(args)...};
  e.make = [args...]() -> QWidget* { return new P(args...); };
  return e;
}

// Works on its own copy of the entry, so a pageEntry() result can be wrapped directly in the
// table. A glyph matters only for an entry that ends up as a tile; entries without one fall back
// to their icon.
WorkspaceEntry withGlyph(WorkspaceEntry e, PGlyph g) {
  e.glyph = g;
  return e;
}

// Pairs an entry with its audience: adminOnly true keeps it from a sub-admin, while false shows it
// to both roles. workspaceEntries() does the filtering.
struct StaffEntry {
  WorkspaceEntry entry;
  bool adminOnly;
};

// The order here is the order on the page, and the workspace turns its first four entries into
// tiles. Those four are not adminOnly, so admin and sub-admin see the same tiles. Six of the 26
// entries are adminOnly, which leaves a sub-admin with 20. An adminOnly entry placed among the
// first four would shift the sub-admin's tiles.
QList<StaffEntry> staffList() {
  const QString none;
  return {
      {pageEntry<AdminDashboardScreen>("অ্যাডমিন প্যানেল", "admin_panel_settings", "AdminDashboardScreen"),
       false},
      {pageEntry<AdminPurchasesScreen>("পেমেন্ট যাচাই কেন্দ্র (TxID)", "verified_user", "AdminPurchasesScreen"),
       false},
      {pageEntry<StoryReviewScreen>("গল্প পর্যালোচনা", "checklist", "StoryReviewScreen"), false},
      {pageEntry<AudiobookStudioScreen>("অডিও বুক স্টুডিও", "headphones", "AudiobookStudioScreen"), false},
      {pageEntry<AdminCoverWatermarkScreen>("কভারে ভেলুমান নাম (ডিজাইন ও অবস্থান)", "branding_watermark",
                                            "AdminCoverWatermarkScreen"),
       false},
      {pageEntry<WriterDashboardScreen>("লেখক ড্যাশবোর্ড (গল্প জমা দিন)", "edit", "WriterDashboardScreen"),
       true},
      {pageEntry<AdminPdAuthorsScreen>("পাবলিক ডোমেইন লেখক (চিরায়ত সাহিত্য)", "history_edu",
                                       "AdminPdAuthorsScreen"),
       false},
      {pageEntry<BookFormatListScreen>("বইয়ের সাজসজ্জা (প্রথম পাতা · বোল্ড · রং)", "auto_fix_high",
                                       "BookFormatListScreen", false),
       true},
      {pageEntry<AdminSalesReportScreen>("বিক্রয় প্রতিবেদন", "payments", "AdminSalesReportScreen", 0), false},
      {pageEntry<PricingScreen>("গল্পের মূল্য ঠিক করুন", "sell", "PricingScreen"), false},
      {pageEntry<UserManagementScreen>("ইউজার ও রোল ব্যবস্থাপনা", "people", "UserManagementScreen"), true},
      {pageEntry<WriterVerificationScreen>("লেখক ভেরিফিকেশন (নীল টিক)", "verified",
                                           "WriterVerificationScreen"),
       true},
      {pageEntry<AdminNotificationsScreen>("নোটিফিকেশন (স্বয়ংক্রিয়, পাঠানো ও লগ)", "notifications_active",
                                           "AdminNotificationsScreen", none, none, 0),
       false},
      {pageEntry<AdminQuotesScreen>("আজকের এক লাইন ম্যানেজমেন্ট", "format_quote", "AdminQuotesScreen"), false},
      {pageEntry<AdminReaderPrizesScreen>("পাঠক পুরস্কার (র্যাংকের উপহার)", "card_giftcard",
                                          "AdminReaderPrizesScreen"),
       false},
      {pageEntry<StaffWorkReportScreen>("কর্মীদের কাজের রিপোর্ট", "bar_chart", "StaffWorkReportScreen"), false},
      {pageEntry<WorkReportScreen>("কাজের রিপোর্ট (সাপ্তাহিক · মাসিক · বার্ষিক)", "checklist",
                                   "WorkReportScreen"),
       false},
      {pageEntry<AdminWriterContestScreen>("লেখক প্রতিযোগিতা ব্যবস্থাপনা", "emoji_events",
                                           "AdminWriterContestScreen"),
       false},
      {pageEntry<AdminReferralScreen>("লেখক রেফারেল ব্যবস্থাপনা", "group_add", "AdminReferralScreen"), false},
      {pageEntry<CrmScreen>("CRM — পাঠক ও পড়ার বিশ্লেষণ", "insights", "CrmScreen"), false},
      {pageEntry<MarketingLeadScreen>("মার্কেটিং লিড (ইমেইল ও ক্যাম্পেইন)", "campaign", "MarketingLeadScreen", 0,
                                      none, none, none),
       false},
      {pageEntry<MarketingImagesScreen>("মার্কেটিং ইমেজ (কভার ডাউনলোড)", "photo_library",
                                        "MarketingImagesScreen"),
       false},
      {pageEntry<EmailExportScreen>("ইমেইল ডাউনলোড (পাঠক · লেখক · কর্মী)", "mail", "EmailExportScreen"), true},
      {pageEntry<MailGalleryScreen>("ইমেইলের প্রিভিউ (কোন ইমেইল দেখতে কেমন)", "drafts", "MailGalleryScreen"),
       true},
      {pageEntry<SocialWriteListScreen>("সোশ্যাল সামারি লিখুন", "edit_note", "SocialWriteListScreen"), false},
      {pageEntry<SocialSummariesScreen>("পোস্টের জন্য সামারি দেখুন", "campaign", "SocialSummariesScreen"),
       false},
  };
}

// The refresh icon that turns with the page's spin while a reload runs.
class SpinningIcon : public QWidget {
 public:
  // The driver belongs to the page, not to this icon, and outlives the rebuilds. A new icon made
  // in the middle of a reload therefore picks up the turn at the angle the old one had reached.
  SpinningIcon(AnimDriver* spin, const QColor& colour, QWidget* parent)
      : QWidget(parent), spin_(spin), colour_(colour) {
    // The icon covers the whole button, so without this it would take the taps meant for the
    // button beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // Rotation works about the painter's origin, so the centre is moved there first and moved back
    // afterwards. A driver value of 0.25 gives a quarter turn of 90 degrees; without the two moves
    // the icon would swing around the top left corner.
    p.translate(c);
    p.rotate(360.0 * (spin_ ? spin_->value() : 0.0));
    p.translate(-c);
    drawIcon(p, QRectF(rect()), QStringLiteral("refresh"), colour_, 20);
  }

 private:
  QPointer<AnimDriver> spin_;
  QColor colour_;
};

// The reload button: the kit's icon button with the turning icon over it.
class ReloadButton : public LuxIconButton {
 public:
  ReloadButton(const LuxColors& colors, AnimDriver* spin, std::function<void()> onTap)
      : LuxIconButton(colors, QString(), std::move(onTap), options()) {
    // The base class gets an empty icon name because this child draws the icon instead. The button
    // owns it through the parent argument, so there is no delete.
    icon_ = new SpinningIcon(spin, colors.text(), this);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    LuxIconButton::resizeEvent(e);
    icon_->setGeometry(rect());
  }

 private:
  // Static because it is called while the base class is still being constructed, when no member of
  // this class exists yet.
  static LuxIconButtonOptions options() {
    LuxIconButtonOptions o;
    o.size = 42;
    o.tooltip = QStringLiteral("প্রোফাইল রিলোড");
    return o;
  }
  SpinningIcon* icon_;
};

// A thin bar whose accent segment runs across and back while a reload runs.
class ReloadBar : public QWidget {
 public:
  explicit ReloadBar(const QColor& accent) : accent_(accent) {
    setFixedHeight(2);
    // The bar owns its driver and starts it at once. No stop is needed, since the bar exists only
    // in trees built while a reload runs and takes the driver with it.
    run_ = new AnimDriver(this, 1200, AnimDriver::Mode::Repeat);
    run_->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), withAlphaPct(accent_, 20));
    // The segment is 35 % of the width and travels from just outside the left edge to just outside
    // the right one. At 320 wide it is 112 long: x is −112 at value 0, 104 (centred) at 0.5 and
    // 320 at 1. It is out of sight at both ends, so a jump from 1 back to 0 does not show.
    const double w = width() * 0.35;
    const double x = -w + (width() + w) * run_->value();
    p.fillRect(QRectF(x, 0, w, height()), accent_);
  }

 private:
  QColor accent_;
  AnimDriver* run_;
};

// The logout button: red accent at 8 % with a 30 % border, icon and label centred.
class LogoutButton : public LuxInk {
 public:
  explicit LogoutButton(std::function<void()> onTap) {
    setFixedHeight(52);
    setTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The ripple's outline uses the same radius of 18 as the painted button; change both together,
  // or the ink will not match the corners.
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 18, 18);
    return path;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the one-pixel border in the middle of the pixel row, so it is
    // neither blurred nor cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlphaPct(kLogoutRed, 30), 1));
    p.setBrush(withAlphaPct(kLogoutRed, 8));
    p.drawRoundedRect(r, 18, 18);
    // Painted after the background and before icon and text, so the ripple tints the fill but does
    // not cover the label.
    paintInk(p, kLogoutRed);
    const QFont f = luxTextFont(14.5, 700);
    const QString text = QStringLiteral("লগআউট");
    const double tw = QFontMetricsF(f).horizontalAdvance(text);
    // Icon 19, gap 8 and the text are centred as one block. With a text 53 wide on a 320 button
    // the block is 80, so the icon starts at 120 and the text at 120 + 27 = 147. The text box gets
    // 2 pixels more than measured, so that rounding does not clip the last letter.
    const double total = 19 + 8 + tw;
    const double x = (width() - total) / 2;
    drawIcon(p, QRectF(x, 0, 19, height()), QStringLiteral("logout"), kLogoutRed, 19);
    p.setFont(f);
    p.setPen(kLogoutRed);
    p.drawText(QRectF(x + 27, 0, tw + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
};

// The guest badge: a full-circle sweep ring around a disc with the person icon.
class GuestBadge : public QWidget {
 public:
  explicit GuestBadge(const LuxColors& colors) : colors_(colors) { setFixedSize(104, 104); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QList<QColor> ring = colors_.gradColors();
    // The first colour is added again at the end so that the sweep closes on the colour it began
    // with; otherwise a hard seam would show where the circle meets itself. The accent stands in
    // when the gradient list is empty.
    ring << colors_.teal() << colors_.gradColors().value(0, colors_.accent());
    p.setPen(Qt::NoPen);
    p.setBrush(sweepGradient(r.center(), evenStops(ring)));
    p.drawEllipse(r);
    // Three circles lie on top of each other: the ring's at 104 pixels, a background-coloured one
    // at 98 and the inner disc at 92. What stays visible is a ring 3 pixels wide and a gap of 3
    // pixels.
    const QRectF disc = r.adjusted(3, 3, -3, -3);
    p.setBrush(colors_.bg());
    p.drawEllipse(disc);
    p.setBrush(QColor::fromRgba(colors_.isDark ? 0xFF1B1840 : 0xFFEDEAFF));
    p.drawEllipse(disc.adjusted(3, 3, -3, -3));
    drawIcon(p, disc, QStringLiteral("person_outline"), colors_.accentText(), 46);
  }

 private:
  LuxColors colors_;
};

// The "গেস্ট মোড" pill: shown, never tapped.
class GuestPill : public QWidget {
 public:
  explicit GuestPill(const LuxColors& colors) : colors_(colors) {
    // The fixed size comes from the same font that paintEvent() uses, plus 12 pixels on each side
    // and 6 above and below. Change the font in both places, or the text will no longer fit the
    // pill.
    const QFontMetrics fm(luxTextFont(12));
    setFixedSize(fm.horizontalAdvance(text()) + 24, fm.height() + 12);
  }
  static QString text() { return QStringLiteral("গেস্ট মোড"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(colors_.border(), 1));
    p.setBrush(colors_.glass());
    // The radius is held to half the height, so the ends become at most half circles, whatever
    // height the font gives.
    p.drawRoundedRect(r, std::min(20.0, r.height() / 2), std::min(20.0, r.height() / 2));
    p.setFont(luxTextFont(12));
    p.setPen(colors_.textSoft());
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  LuxColors colors_;
};

// The page's body: the glow band fixed behind the top, the list over it.
class ProfileBody : public QWidget {
 public:
  ProfileBody(QWidget* band, QWidget* list) : band_(band), list_(list) {
    // Setting the parent makes the body the owner of both widgets. The list is raised afterwards
    // because it has to scroll over the band, which stays where it is.
    band_->setParent(this);
    band_->setAttribute(Qt::WA_TransparentForMouseEvents);
    list_->setParent(this);
    list_->raise();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Laid out by hand, without a layout, because the two widgets overlap: the band keeps its
    // height of 330 while the list takes the whole body.
    band_->setGeometry(0, 0, width(), 330);
    list_->setGeometry(rect());
  }

 private:
  QWidget* band_;
  QWidget* list_;
};

// The edit-name sheet: closes with the trimmed name, or stays open on an empty one.
class EditNameSheet : public QWidget {
 public:
  EditNameSheet(const LuxColors& colors, const QString& name) : colors_(colors) {
    setObjectName(QStringLiteral("editNameSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 12, 22, 22);
    col->setSpacing(0);
    col->addWidget(luxSheetHandle(colors), 0, Qt::AlignHCenter);
    col->addSpacing(16);
    col->addWidget(colourLabel(QStringLiteral("প্রোফাইল তথ্য পরিবর্তন"), luxSerif(colors.text(), 19).font(),
                               colors.text()));
    col->addSpacing(14);
    col->addWidget(colourLabel(QStringLiteral("আপনার নাম"), luxTextFont(12.5, 600), colors.textSoft()));
    col->addSpacing(6);
    field_ = new QLineEdit(name);
    field_->setObjectName(QStringLiteral("nameField"));
    field_->setFont(luxTextFont(15));
    field_->setMinimumHeight(46);
    // HexArgb keeps the alpha of the theme colours in the style sheet; the default form of name()
    // would drop it and turn a translucent border solid.
    field_->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:14px;"
                       "padding:0 12px;}")
            .arg(colors.surface2().name(QColor::HexArgb), colors.text().name(QColor::HexArgb),
                 colors.border2().name(QColor::HexArgb)));
    col->addWidget(field_);
    col->addSpacing(18);
    LuxGradientButtonOptions o;
    o.height = 48;
    // The button and the Enter key both end in save(), so the rule about empty names applies to
    // both.
    o.onTap = [this]() { save(); };
    save_ = new LuxGradientButton(colors, QStringLiteral("পরিবর্তন সংরক্ষণ করুন"), o);
    save_->setObjectName(QStringLiteral("saveNameButton"));
    col->addWidget(save_);
    connect(field_, &QLineEdit::returnPressed, this, [this]() { save(); });
    // The sheet is not on screen yet while its constructor runs, so the focus is asked for on the
    // next turn of the event loop. With the field as context object the call is dropped if the
    // sheet has gone by then.
    QTimer::singleShot(0, field_, [f = field_]() { f->setFocus(); });
  }
  void save() {
    // A name typed as "  abc  " closes the sheet with "abc"; one made of spaces only becomes empty
    // and leaves the sheet open without a message. A result from here is therefore never an empty
    // name.
    const QString name = field_->text().trimmed();
    if (name.isEmpty()) return;
    OverlayHost::close(this, name);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle reaches 26 pixels below the widget, as far as its corner radius. On a sheet
    // 300 high it ends at 326 and its lower corners begin to curve at 300, so only the top corners
    // look round and no border line shows along the bottom.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 26);
    p.setPen(QPen(withAlphaPct(colors_.accent(), 35), 1));
    p.setBrush(colors_.surface());
    p.drawRoundedRect(r, 26, 26);
  }

 private:
  LuxColors colors_;
  QLineEdit* field_;
  LuxGradientButton* save_;
};

}  // namespace

// ---- tables ----------------------------------------------------------------------------------------

QString ProfileScreen::roleText() {
  // Without a session, or without a role in the user data, the answer is "reader". Callers can
  // compare the text directly and need no null check.
  if (!sessionUser) return QStringLiteral("reader");
  const Json& role = json::at(sessionUser->data, "role");
  return asText(role, QStringLiteral("reader"));
}

// A code without an entry comes back unchanged, so a role the table does not know still shows as
// text; "reader" is one of these.
QString ProfileScreen::_roleLabel(const QString& code) {
  static const QHash<QString, QString> labels = {
      {QStringLiteral("writer"), QStringLiteral("✍️ Writer")},
      {QStringLiteral("reviewer"), QStringLiteral("🔍 Reviewer")},
      {QStringLiteral("editor"), QStringLiteral("🧑\u200d💻 Editor")},
      {QStringLiteral("content_manager"), QStringLiteral("📋 Content Manager")},
      {QStringLiteral("moderator"), QStringLiteral("🛡️ Moderator")},
      {QStringLiteral("social_media"), QStringLiteral("📣 Social Media Content Creator")},
      {QStringLiteral("pd_curator"), QStringLiteral("📜 চিরায়ত কিউরেটর")},
      {QStringLiteral("sub_admin"), QStringLiteral("🔑 Sub-admin")},
      {QStringLiteral("admin"), QStringLiteral("👑 Admin")},
  };
  return labels.value(code, code);
}

// Each role that gets entries from workspaceEntries() has a title here. A new role needs a branch
// there and a line here, or its workspace appears with an empty title. The moderator has a label
// but neither a title nor entries, so no workspace is shown for it.
QString ProfileScreen::workspaceTitle(const QString& role) {
  static const QHash<QString, QString> titles = {
      {QStringLiteral("admin"), QStringLiteral("👑 অ্যাডমিনের কাজ")},
      {QStringLiteral("sub_admin"), QStringLiteral("🔑 সাব-অ্যাডমিনের কাজ")},
      {QStringLiteral("writer"), QStringLiteral("✍️ লেখকের কাজ")},
      {QStringLiteral("content_manager"), QStringLiteral("📋 কনটেন্ট ম্যানেজারের কাজ")},
      {QStringLiteral("reviewer"), QStringLiteral("🔍 রিভিউয়ারের কাজ")},
      {QStringLiteral("pd_curator"), QStringLiteral("📜 চিরায়ত কিউরেটরের কাজ")},
      {QStringLiteral("editor"), QStringLiteral("🧑\u200d💻 এডিটরের কাজ")},
      {QStringLiteral("social_media"), QStringLiteral("📣 সোশ্যাল মিডিয়ার কাজ")},
  };
  return titles.value(role);
}

// Returns the entries in display order, and an empty list for a role without a workspace, which
// makes _memberView() leave out the whole section. contestVisible counts only for a writer.
QList<WorkspaceEntry> ProfileScreen::workspaceEntries(const QString& role, bool contestVisible) {
  QList<WorkspaceEntry> out;
  if (role == QLatin1String("admin") || role == QLatin1String("sub_admin")) {
    const bool admin = role == QLatin1String("admin");
    for (const StaffEntry& s : staffList())
      if (admin || !s.adminOnly) out << s.entry;
  } else if (role == QLatin1String("writer")) {
    out << withGlyph(
        pageEntry<WriterDashboardScreen>("লেখা ও প্রকাশনা কেন্দ্র", "edit", "WriterDashboardScreen"),
        PGlyph::studio);
    out << withGlyph(
        pageEntry<WriterInsightsScreen>("পাঠক-সাড়া ও পারফরম্যান্স", "insights", "WriterInsightsScreen", 0),
        PGlyph::insight);
    out << withGlyph(pageEntry<WriterSalesScreen>("বিক্রয় ও আয়ের হিসাব", "payments", "WriterSalesScreen"),
                     PGlyph::ledger);
    // With the contest shown, the four tiles are dashboard, insights, sales and contest, and
    // referral moves into the card below. Without it, referral becomes the fourth tile. That is
    // why all five carry a glyph.
    if (contestVisible)
      out << withGlyph(
          pageEntry<WriterContestScreen>("লেখক প্রতিযোগিতা", "emoji_events", "WriterContestScreen"),
          PGlyph::trophy);
    out << withGlyph(
        pageEntry<WriterReferralScreen>("রেফারেল ও আমন্ত্রণ আয়", "group_add", "WriterReferralScreen"),
        PGlyph::referral);
    // This entry has an action instead of a page, so make stays empty and _memberView() calls the
    // action with the page as context. It is last and at least four entries stand before it, so it
    // lands in the menu card and needs no glyph.
    WorkspaceEntry share;
    share.label = QStringLiteral("আমার প্রোফাইল-লিংক শেয়ার করুন");
    share.icon = QStringLiteral("share");
    share.action = [](QWidget* context) {
      // The session is read when the row is tapped, not when the tree is built, so a name changed
      // in between is the one shared. A session that has ended gives an empty object instead of a
      // null access.
      const Json user = sessionUser ? sessionUser->data : Json::object();
      shareAuthorPage(context, asText(json::at(user, "name")), true, json::at(user, "id"));
    };
    out << share;
  } else if (role == QLatin1String("content_manager")) {
    out << pageEntry<StoryReviewScreen>("গল্প পর্যালোচনা", "checklist", "StoryReviewScreen");
    out << pageEntry<AudiobookStudioScreen>("অডিও বুক স্টুডিও (আপলোড ও প্রকাশ)", "headphones",
                                            "AudiobookStudioScreen");
    out << pageEntry<AdminCoverWatermarkScreen>("কভারে ভেলুমান নাম (ডিজাইন ও অবস্থান)", "branding_watermark",
                                                "AdminCoverWatermarkScreen");
    out << pageEntry<MarketingLeadScreen>("মার্কেটিং লিড (ইমেইল ও ক্যাম্পেইন)", "campaign",
                                          "MarketingLeadScreen", 0, QString(), QString(), QString());
    out << pageEntry<CrmScreen>("CRM — পাঠক ও পড়ার বিশ্লেষণ", "insights", "CrmScreen");
    out << pageEntry<MarketingImagesScreen>("মার্কেটিং ইমেজ (কভার ডাউনলোড)", "photo_library",
                                            "MarketingImagesScreen");
  } else if (role == QLatin1String("reviewer")) {
    out << pageEntry<StoryReviewScreen>("গল্প পর্যালোচনা", "checklist", "StoryReviewScreen");
    out << pageEntry<AudiobookStudioScreen>("অডিও বুক — শুনে মতামত", "headphones", "AudiobookStudioScreen");
    out << pageEntry<SocialWriteListScreen>("সোশ্যাল সামারি লিখুন (ফেসবুক পোস্টের জন্য)", "edit_note",
                                            "SocialWriteListScreen");
  } else if (role == QLatin1String("pd_curator")) {
    out << pageEntry<AdminPdAuthorsScreen>("পাবলিক ডোমেইন লেখক (যোগ ও সম্পাদনা)", "history_edu",
                                           "AdminPdAuthorsScreen");
    // Written out instead of using pageEntry() because the two forms of the second argument
    // differ: the constructor takes std::nullopt, while args records it as an empty QVariant. Keep
    // both lines in step when the arguments change.
    WorkspaceEntry submit;
    submit.label = QStringLiteral("চিরায়ত গল্প জমা দিন (সরাসরি প্রকাশ)");
    submit.icon = QStringLiteral("post_add");
    submit.page = QStringLiteral("StorySubmissionScreen");
    submit.args = QVariantList{false, QVariant()};
    submit.make = []() -> QWidget* { return new StorySubmissionScreen(false, std::nullopt); };
    out << submit;
    out << pageEntry<BookFormatListScreen>("চিরায়ত গল্পের সাজসজ্জা", "auto_fix_high", "BookFormatListScreen",
                                           true);
  } else if (role == QLatin1String("editor")) {
    out << pageEntry<EditorTasksScreen>("আমার এডিটের কাজ", "edit_note", "EditorTasksScreen");
    out << pageEntry<BookFormatListScreen>("বইয়ের সাজসজ্জা (প্রথম পাতা · বোল্ড · রং)", "auto_fix_high",
                                           "BookFormatListScreen", false);
  } else if (role == QLatin1String("social_media")) {
    out << pageEntry<SocialSummariesScreen>("পোস্টের জন্য সামারি দেখুন", "campaign", "SocialSummariesScreen");
  }
  return out;
}

// ---- life cycle --------------------------------------------------------------------------------------

ProfileScreen::ProfileScreen() {
  setObjectName(QStringLiteral("ProfileScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // The cached values fill the first build, so the page does not start blank; _loadStats()
  // replaces them as its replies arrive.
  summary_ = ProfileApi::cachedSummary;
  monthRank_ = ProfileApi::cachedMonthRank;
  // The driver is a child of the page rather than of the tree, because each build makes a new
  // reload button that has to share the running spin.
  spin_ = new AnimDriver(this, kSpinMs, AnimDriver::Mode::Repeat);
  // The widgets keep their own copy of the colours from construction, so a change of theme needs a
  // new tree and not just a repaint.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { markNeedsBuild(); });
  // Must come before build(). A QCoro task runs at once up to its first real wait, so a reload
  // that is still waiting has already set reloading_, and the first tree shows its bar. The build
  // request it queued is cleared by build(), and its timer then finds nothing to do.
  start();
  build();
}

ProfileScreen::~ProfileScreen() {
  ++alive_;
  spin_->stop();
}

void ProfileScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  // A queued build is done right away when the page appears, so it does not show the old tree
  // first. The timer that is still pending sees buildQueued_ false and does nothing.
  if (buildQueued_) build();
}

// Runs once; a second call would register the listener twice. A guest gets the version and the
// rank listener but none of the loads, which all need a member.
void ProfileScreen::start() {
  if (started_) return;
  started_ = true;
  version_ = QCoreApplication::applicationVersion();
  ProfileApi::rankEnabled.listen(this, [this](const bool&) { markNeedsBuild(); });
  if (!isSignedIn()) return;
  _loadFollowerInfoIfWriter();
  // Silent, as nobody asked for this reload: it speaks up only when the role has changed.
  // _loadStats() is started separately below because a silent reload leaves it out.
  _reloadProfile(true);
  _checkContest();
  _loadStats();
}

bool ProfileScreen::_rankOn() const { return ProfileApi::rankEnabled.value(); }

// Five calls in one turn lead to one build: the first sets the flag and starts the timer, the
// other four return. Fields may therefore still be set after this call, as long as that happens
// before control goes back to the event loop. The page is the timer's context, so nothing fires
// once it has been destroyed.
void ProfileScreen::markNeedsBuild() {
  if (buildQueued_) return;
  buildQueued_ = true;
  // One build for the replies of one turn; never inside the tap that asked for it.
  QTimer::singleShot(0, this, [this]() {
    if (buildQueued_) build();
  });
}

void ProfileScreen::showSnack(const QString& text, qint64 ms) {
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

// The page's result is not used. Dropping the returned task does not cancel it; a QCoro coroutine
// runs on to its end by itself.
void ProfileScreen::openPage(QWidget* page) { pb::push(this, page); }

void ProfileScreen::build() {
  buildQueued_ = false;
  ++builds_;
  const bool dark = ThemeNotifier::isDarkMode.value();
  const LuxColors colors(dark);
  // Read from the old list before it is retired and given to the new one at the end, so a rebuild
  // does not throw the reader back to the top. The first build has no list and starts at 0.
  const int offset = list_ ? list_->offset() : 0;
  // The goal sections keep their selected day across builds.
  if (reading_) {
    // Hidden before it loses its parent, since a Qt widget without a parent counts as a window of
    // its own. Detaching must come before root_ is retired, or the section would be deleted
    // together with the old tree.
    reading_->hide();
    reading_->setParent(nullptr);
  }
  if (followers_) {
    followers_->hide();
    followers_->setParent(nullptr);
  }
  if (root_) {
    // Out of the tree at once; deleted later, as a tap in it may still be running.
    layout()->removeWidget(root_);
    retireWidget(root_);
  }
  menus_.clear();
  // These point into the tree just retired. The view sets again only what it creates: a guest
  // build leaves them all null, progress_ is set only during a reload and workspace_ only for a
  // role with entries.
  reloadButton_ = settingsButton_ = logoutButton_ = progress_ = workspace_ = nullptr;
  card_ = nullptr;

  // Decided once per build, so the view, the kept sections and the pull to refresh below all
  // follow the same answer.
  member_ = isSignedIn();
  QWidget* content = member_ ? _memberView(colors, dark) : _guestView(colors, dark);
  // The guest view does not take the two kept sections back. They were detached above and have no
  // parent left that would free them, so it has to happen here.
  if (!member_ && reading_) reading_->deleteLater();
  if (!member_ && followers_) followers_->deleteLater();

  list_ = new ScrollList;
  list_->setIndicatorColour(colors.accent());
  if (member_) {
    // Guests have nothing to reload and get no pull to refresh. The false means not silent, so a
    // pull reports its outcome just like the reload button.
    list_->setOnRefresh(weakReload(this, &ProfileScreen::_reloadProfile, false));
  }
  list_->addWidget(content);
  auto* body = new ProfileBody(pb::mesh(colors), list_);
  root_ = new LuxAmbient(colors, body);
  layout()->addWidget(root_);
  // Comes after the new list has been filled and put into the page; an empty list would have
  // nothing to scroll.
  list_->setOffset(offset);
  // Set once the first tree stands. Later builds leave out the LuxRise wrappers, as the entrance
  // would otherwise play again with every reply that arrives.
  entered_ = true;
}

MemberCard* ProfileScreen::memberCard() const { return card_; }

ReadingSections* ProfileScreen::readingSections() const { return reading_; }

QString ProfileScreen::versionTextShown() const { return pb::versionLine(version_); }

// ---- member view -------------------------------------------------------------------------------------

QList<MenuRow> ProfileScreen::readerMenu() {
  QPointer<ProfileScreen> self(this);
  // Wraps a factory into a tap handler, so the page is created at the tap and not with every
  // rebuild of the menu. The guarded pointer turns the handler into a no-op if this page no longer
  // exists.
  auto push = [self](std::function<QWidget*()> make) {
    return [self, make]() {
      if (self) self->openPage(make());
    };
  };
  QList<MenuRow> rows;
  rows << MenuRow{QStringLiteral("local_fire_department"), QStringLiteral("পড়ার পরিসংখ্যান ও চ্যালেঞ্জ"),
                  push([]() { return new ReadingStatsScreen; })};
  if (_rankOn()) {
    MenuRow rank{QStringLiteral("emoji_events"), QStringLiteral("পাঠক র্যাংক (কে কত সময় পড়েছেন)"),
                 push([]() { return new ReaderRankScreen; })};
    // The badge appears only when a rank is known: a rank of 7 gives "#" followed by the text
    // vlBn() makes of 7. With ranks on but no rank loaded, the row stays without a badge.
    if (monthRank_) rank.badge = QStringLiteral("#") + vlBn(*monthRank_);
    rows << rank;
  }
  rows << MenuRow{QStringLiteral("format_quote"), QStringLiteral("আজকের এক লাইন জমা দিন"),
                  push([]() { return new SubmitQuoteScreen; })};
  rows << MenuRow{QStringLiteral("bookmark"), QStringLiteral("আমার সেভ ও হাইলাইট করা লাইন"),
                  push([]() { return PageRoutes::make(PageRoute::myLines); })};
  return rows;
}

QList<MenuRow> ProfileScreen::accountMenu() {
  QPointer<ProfileScreen> self(this);
  auto push = [self](std::function<QWidget*()> make) {
    return [self, make]() {
      if (self) self->openPage(make());
    };
  };
  QList<MenuRow> rows;
  // The two library rows do not push a page: they send a request with 0 for the bought books and 1
  // for the downloads. They do not use this page at all, so they need no guarded pointer.
  rows << MenuRow{QStringLiteral("collections_bookmark"), QStringLiteral("কেনা বই ও উইশলিস্ট"),
                  []() { NavRequests::openLibrary(0); }};
  rows << MenuRow{QStringLiteral("offline_pin"), QStringLiteral("ডাউনলোড করা বই (অফলাইন)"),
                  []() { NavRequests::openLibrary(1); }};
  rows << MenuRow{QStringLiteral("shopping_cart"), QStringLiteral("আমার কার্ট"),
                  push([]() { return new CartScreen; })};
  rows << MenuRow{QStringLiteral("sync"), QStringLiteral("প্রোফাইল রিলোড (নতুন রোল/অনুমতি আনুন)"), [self]() {
                    if (self) self->_reloadProfile(false);
                  }};
  rows << MenuRow{QStringLiteral("campaign"), QStringLiteral("অ্যাপের লিংক শেয়ার করুন"), [self]() {
                    if (self) shareAppPage(self);
                  }};
  rows << MenuRow{QStringLiteral("settings"), QStringLiteral("সেটিংস ও সাহায্য"),
                  push([]() { return new SettingsScreen; })};
  rows << MenuRow{QStringLiteral("auto_awesome"), QStringLiteral("অ্যাপ পরিচিতি (শুরুর ৪ ধাপ)"),
                  push([]() { return new OnboardingScreen(true); })};
  return rows;
}

QWidget* ProfileScreen::_memberView(const LuxColors& colors, bool dark) {
  QPointer<ProfileScreen> self(this);
  const QString role = roleText();
  // A copy, empty when there is no session, so the card is filled from one state of the user
  // throughout this build.
  const Json user = sessionUser ? sessionUser->data : Json::object();

  auto* view = new QWidget;
  auto* col = new QVBoxLayout(view);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // 1. Top row.
  auto* reload = new ReloadButton(colors, spin_, [self]() {
    if (self) self->_reloadProfile(false);
  });
  reload->setObjectName(QStringLiteral("reloadButton"));
  LuxIconButtonOptions gearOpts;
  gearOpts.size = 42;
  gearOpts.tooltip = QStringLiteral("সেটিংস ও সাহায্য");
  auto* gear = new LuxIconButton(
      colors, QStringLiteral("settings"),
      [self]() {
        if (self) self->openPage(new SettingsScreen);
      },
      gearOpts);
  gear->setObjectName(QStringLiteral("settingsButton"));
  reloadButton_ = reload;
  settingsButton_ = gear;
  col->addWidget(pb::topActions(colors, {reload, gear}));

  // 2. Reload progress.
  if (reloading_) {
    auto* holder = new QWidget;
    auto* h = new QVBoxLayout(holder);
    h->setContentsMargins(20, 10, 20, 0);
    auto* bar = new ReloadBar(colors.accent());
    bar->setObjectName(QStringLiteral("reloadBar"));
    h->addWidget(bar);
    progress_ = bar;
    col->addWidget(holder);
  }

  // 3. Member card.
  col->addSpacing(14);
  MemberCardInput in;
  in.user = user;
  in.role = role;
  // The same two roles as in _loadFollowerInfoIfWriter(); a role added in only one place would
  // show a section without its count or load a count that is not shown.
  in.showFollowers = role == QLatin1String("writer") || role == QLatin1String("admin");
  in.summary = summary_;
  in.goal = dailyGoal_;
  in.uploading = uploadingPicture_;
  in.followerCount = followerCount_;
  // The kept section is used again only while the role still shows followers and the theme is the
  // one it was made in, as its colours were fixed then. It can be deleted at once, because build()
  // has already taken it out of the old tree.
  if (followers_ && (!in.showFollowers || followersDark_ != dark)) delete followers_.data();
  in.followers = followers_;
  in.onAvatar = [self]() {
    if (self) self->_handleChangeProfilePicture();
  };
  in.onEditName = [self]() {
    if (self) self->_showEditNameSheet();
  };
  in.onFollowers = [self]() {
    if (self) self->openPage(PageRoutes::make(PageRoute::myFollowers));
  };
  in.onBooks = []() { NavRequests::openLibraryCertificates(); };
  in.onStats = [self]() {
    if (self) self->openPage(new ReadingStatsScreen);
  };
  card_ = new MemberCard(colors, in);
  // Takes back the section the card actually uses, so that the next build can detach it in time;
  // followersDark_ records the theme that goes with it.
  followers_ = card_->followers();
  followersDark_ = dark;
  // The cast gives both branches one type, since a MemberCard* and a LuxRise* do not convert to
  // each other.
  col->addWidget(entered_ ? static_cast<QWidget*>(card_) : new LuxRise(card_, 0));

  // 4. The rest, inset 20.
  auto* rest = new QWidget;
  auto* r = new QVBoxLayout(rest);
  r->setContentsMargins(20, 0, 20, 0);
  r->setSpacing(0);
  const QList<WorkspaceEntry> entries = workspaceEntries(role, contestVisible_);
  if (!entries.isEmpty()) {
    QList<MenuRow> rows;
    for (const WorkspaceEntry& e : entries) {
      MenuRow row{e.icon, e.label, {}, std::nullopt, e.glyph};
      // An entry has either a make or an action. The factory is copied into the handler because
      // entries is gone by the time of the tap.
      if (e.make) {
        auto make = e.make;
        row.onTap = [self, make]() {
          if (self) self->openPage(make());
        };
      } else {
        auto action = e.action;
        row.onTap = [self, action]() {
          if (self && action) action(self);
        };
      }
      rows << row;
    }
    r->addSpacing(26);
    workspace_ = pb::workspace(colors, workspaceTitle(role), rows);
    workspace_->setObjectName(QStringLiteral("workspace"));
    r->addWidget(workspace_);
  }
  r->addSpacing(26);
  // Created on the first member build only; later ones pass in new figures, which leaves the
  // reader's choice inside the section as it was.
  if (!reading_) {
    reading_ = new ReadingSections(summary_, dailyGoal_);
    reading_->onGoal([self](int goal) {
      if (!self) return;
      // A goal chosen in the section goes to the field and straight to the card, without a
      // rebuild. The field matters too: the next build hands dailyGoal_ back to the section and
      // would otherwise undo the choice.
      self->dailyGoal_ = goal;
      if (self->card_) self->card_->setGoal(goal);
    });
  } else {
    reading_->setSummary(summary_);
    reading_->setGoal(dailyGoal_);
  }
  r->addWidget(reading_);
  // Needed because build() hid the section explicitly, and Qt does not show such a child again
  // along with its parent.
  reading_->show();
  r->addSpacing(14);
  r->addWidget(pb::themeCard(colors, dark));
  r->addSpacing(26);
  // The page keeps the rows it shows: for a member, index 0 is the reader menu and index 1 the
  // account menu; for a guest there is only index 0.
  menus_ << readerMenu();
  r->addWidget(pb::menuGroup(colors, QStringLiteral("সাধারণ ও পাঠক কার্যক্রম"), menus_.last()));
  r->addSpacing(22);
  menus_ << accountMenu();
  r->addWidget(pb::menuGroup(colors, QStringLiteral("লাইব্রেরি ও অ্যাকাউন্ট"), menus_.last()));
  r->addSpacing(22);
  auto* logout = new LogoutButton([self]() {
    if (self) self->_handleLogout();
  });
  logout->setObjectName(QStringLiteral("logoutButton"));
  logoutButton_ = logout;
  r->addWidget(logout);
  r->addSpacing(18);
  r->addWidget(pb::versionText(colors, version_));
  r->addSpacing(28);
  col->addWidget(rest);
  return view;
}

// ---- guest view --------------------------------------------------------------------------------------

QList<MenuRow> ProfileScreen::guestMenu() {
  // As in the member menus, the handlers look the page up through the guarded pointer and create
  // their target page only when tapped.
  QPointer<ProfileScreen> self(this);
  QList<MenuRow> rows;
  rows << MenuRow{QStringLiteral("campaign"), QStringLiteral("অ্যাপের লিংক শেয়ার করুন"), [self]() {
                    if (self) shareAppPage(self);
                  }};
  rows << MenuRow{QStringLiteral("shopping_cart"), QStringLiteral("আমার কার্ট"), [self]() {
                    if (self) self->openPage(new CartScreen);
                  }};
  rows << MenuRow{QStringLiteral("info"), QStringLiteral("আমাদের সম্পর্কে ও সাহায্য"), [self]() {
                    if (self) self->openPage(new AboutScreen);
                  }};
  rows << MenuRow{QStringLiteral("auto_awesome"), QStringLiteral("অ্যাপ পরিচিতি (শুরুর ৪ ধাপ)"), [self]() {
                    if (self) self->openPage(new OnboardingScreen(true));
                  }};
  rows << MenuRow{QStringLiteral("privacy_tip"), QStringLiteral("গোপনীয়তা নীতি"), []() {
                    // A launcher that is missing or refuses shows nothing.
                    if (auto launcher = Platform::urlLauncher())
                      launcher->launch(QUrl(QString::fromUtf8(BuildSettings::privacyUrl)));
                  }};
  return rows;
}

QWidget* ProfileScreen::_guestView(const LuxColors& colors, bool dark) {
  QPointer<ProfileScreen> self(this);
  auto* view = new QWidget;
  auto* col = new QVBoxLayout(view);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* pill = new GuestPill(colors);
  pill->setObjectName(QStringLiteral("guestPill"));
  col->addWidget(pb::topActions(colors, {pill}));
  col->addSpacing(26);

  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("guestCard"));
  auto* c = new QVBoxLayout(card);
  c->setContentsMargins(40, 0, 40, 0);
  c->setSpacing(0);
  c->addWidget(new GuestBadge(colors), 0, Qt::AlignHCenter);
  c->addSpacing(14);
  auto* title = colourLabel(QStringLiteral("অতিথি পাঠক"), luxSerif(colors.text(), 25, {.weight = 800}).font(),
                            colors.text());
  title->setAlignment(Qt::AlignHCenter);
  c->addWidget(title);
  c->addSpacing(6);
  auto* line = colourLabel(
      QStringLiteral("আপনার পড়ার পরিসংখ্যান, টানা ধারা, হাইলাইট এবং কেনা বই সংরক্ষণ করতে লগইন করুন।"),
      luxTextFont(13), colors.textSoft());
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignHCenter);
  c->addWidget(line);
  // On the first build the card, the buttons and the theme card rise in with the positions 0, 1
  // and 2 from top to bottom. Later builds add them directly.
  col->addWidget(entered_ ? card : static_cast<QWidget*>(new LuxRise(card, 0)));
  col->addSpacing(20);

  auto* buttons = new QWidget;
  auto* b = new QHBoxLayout(buttons);
  b->setContentsMargins(20, 0, 20, 0);
  b->setSpacing(10);
  LuxGradientButtonOptions signIn;
  signIn.icon = QStringLiteral("login");
  signIn.height = 50;
  signIn.fontSize = 15;
  signIn.onTap = [self]() {
    if (self) self->openPage(new AuthScreen(false));
  };
  auto* signInButton = new LuxGradientButton(colors, QStringLiteral("লগইন করুন"), signIn);
  signInButton->setObjectName(QStringLiteral("signInButton"));
  LuxGhostButtonOptions signUp;
  signUp.icon = QStringLiteral("person_add");
  signUp.height = 50;
  signUp.onTap = [self]() {
    if (self) self->openPage(new AuthScreen(true));
  };
  auto* signUpButton = new LuxGhostButton(colors, QStringLiteral("সাইনআপ"), signUp);
  signUpButton->setObjectName(QStringLiteral("signUpButton"));
  // Equal stretch shares the row evenly as long as both labels fit: on a page 360 wide, 360 − 40
  // for the margins − 10 for the gap leaves 310, or 155 for each button.
  b->addWidget(signInButton, 1);
  b->addWidget(signUpButton, 1);
  col->addWidget(entered_ ? buttons : static_cast<QWidget*>(new LuxRise(buttons, 1)));
  col->addSpacing(22);

  auto* rest = new QWidget;
  auto* r = new QVBoxLayout(rest);
  r->setContentsMargins(20, 0, 20, 0);
  r->setSpacing(0);
  QWidget* theme = pb::themeCard(colors, dark);
  r->addWidget(entered_ ? theme : static_cast<QWidget*>(new LuxRise(theme, 2)));
  r->addSpacing(22);
  menus_ << guestMenu();
  r->addWidget(pb::menuGroup(colors, QStringLiteral("সাধারণ"), menus_.last()));
  r->addSpacing(18);
  r->addWidget(pb::versionText(colors, version_));
  r->addSpacing(28);
  col->addWidget(rest);
  return view;
}

// ---- loads -------------------------------------------------------------------------------------------

QCoro::Task<> ProfileScreen::_loadStats() {
  const PageGuard guard(this);
  const int goal = co_await ProfileApi::dailyGoal();
  if (!guard) co_return;
  dailyGoal_ = goal;
  markNeedsBuild();
  const ApiReply summary = co_await ProfileApi::summary();
  if (!guard) co_return;
  // A failed summary keeps the one already shown, cached or loaded, and the rank is still fetched.
  if (summary.success()) {
    summary_ = summary.data;
    markNeedsBuild();
  }
  // Read after the summary has arrived, so a switch changed during the wait counts. With ranks
  // off, the old rank is dropped; otherwise its badge would come back once ranks are switched on.
  if (ProfileApi::rankEnabled.value()) {
    const std::optional<qint64> rank = co_await ProfileApi::monthRank();
    if (!guard) co_return;
    monthRank_ = rank;
  } else {
    monthRank_.reset();
  }
  markNeedsBuild();
}

QCoro::Task<> ProfileScreen::_checkContest() {
  const PageGuard guard(this);
  // Only a writer causes a request. For other roles the flag is cleared locally, which covers a
  // member who has just lost the writer role. A build is asked for only when the answer differs
  // from what is shown.
  if (roleText() == QLatin1String("writer")) {
    const bool visible = co_await ContestApi::isVisible();
    if (!guard) co_return;
    if (visible != contestVisible_) {
      contestVisible_ = visible;
      markNeedsBuild();
    }
  } else if (contestVisible_) {
    contestVisible_ = false;
    markNeedsBuild();
  }
}

QCoro::Task<> ProfileScreen::_reloadProfile(bool silent) {
  // One reload at a time, whether it comes from the start, the button, the menu or a pull. The
  // flag is set before the first wait, so a second call cannot slip in between.
  if (reloading_) co_return;
  const PageGuard guard(this);
  reloading_ = true;
  spin_->start();
  markNeedsBuild();
  const ApiReply r = co_await WorkflowApi::refreshProfile();
  if (!guard) co_return;
  spin_->stop();
  // Stopping alone would leave the icon at whatever angle it had reached; 0 sets it upright again.
  spin_->setValue(0);
  reloading_ = false;
  markNeedsBuild();
  if (r.success()) {
    // These run on their own and are not waited for. Followers and contest depend on the role,
    // which this reload may have changed, so both are checked again even when silent.
    _loadFollowerInfoIfWriter();
    _checkContest();
    if (!silent) _loadStats();
    const Json& changed = r["changed_role"];
    const bool roleChanged = isTrue(changed);
    // The outcomes: silent with the same role says nothing, silent with a new role names it, and a
    // reload the member asked for reports either the new role or that all is up to date.
    if (silent && !roleChanged) co_return;
    showSnack(roleChanged ? kRoleChanged + _roleLabel(asText(r["new_role"])) : kSynced,
              Messenger::kDefaultMs);
  } else if (!silent) {
    // The reply's own message comes first and the fixed text is used when it is empty. A silent
    // failure shows nothing and leaves the page with what it had.
    const QString message = r.message();
    showSnack(message.isEmpty() ? kReloadFailed : message, Messenger::kDefaultMs);
  }
}

QCoro::Task<> ProfileScreen::_loadFollowerInfoIfWriter() {
  const QString role = roleText();
  if (role != QLatin1String("writer") && role != QLatin1String("admin")) co_return;
  // The request needs the member's id, so without a session or an id there is nothing to load and
  // the count stays as it is.
  if (!sessionUser || json::at(sessionUser->data, "id").is_null()) co_return;
  const PageGuard guard(this);
  const ApiReply r = co_await ApiService::getWriterProfile(asInt(json::at(sessionUser->data, "id")));
  if (!guard) co_return;
  // Asking before the count is set is fine here: the build runs from a timer, after this function
  // has finished, and so sees the new number.
  markNeedsBuild();
  if (r.success()) followerCount_ = wholeNumberOf(r["follower_count"]);
}

// ---- account ----------------------------------------------------------------------------------------

QCoro::Task<> ProfileScreen::_handleLogout() {
  const PageGuard guard(this);
  const bool yes = co_await askConfirm(
      this, QStringLiteral("লগআউট করবেন?"),
      QStringLiteral("আবার পড়তে চাইলে লগইন করতে হবে। ফোনে ডাউনলোড করা বই এই অ্যাকাউন্টে থেকে যাবে।"),
      QStringLiteral("লগআউট"), QStringLiteral("না"), true);
  // A no ends here with nothing changed. After a yes the guard is deliberately not consulted until
  // the session is cleared, so a confirmed logout is completed even if the page closes meanwhile.
  if (!yes) co_return;
  // The previous member's book must not play on for the next person (its streams carry their token).
  co_await AudioPlayerService::I().close();
  co_await ApiService::clearSession();
  // The summary and rank caches belong to the member who is leaving. A page created after this
  // would otherwise show those figures in its first build.
  ProfileApi::clearCaches();
  if (!guard) co_return;
  // Navigator and messenger are both looked up before replaceAll(), which takes this page off the
  // stack; afterwards a lookup starting from it could no longer be relied on.
  Navigator* nav = Navigator::of(this);
  Messenger* messenger = Messenger::of(this);
  if (!nav) co_return;
  nav->replaceAll(new MainNavigationScreen);
  if (messenger) messenger->show(kLoggedOut, 4000);
}

QCoro::Task<> ProfileScreen::_showEditNameSheet() {
  // The ticket is held until the coroutine ends, through the open sheet and the request that
  // follows. A second tap in that time gets none and returns, so two sheets cannot lie on top of
  // each other.
  const InFlight::Ticket ticket = renaming_.take();
  if (!ticket) co_return;
  const PageGuard guard(this);
  const QString name = sessionUser ? asText(json::at(sessionUser->data, "name")) : QString();
  auto* sheet = new EditNameSheet(LuxColors::current(), name);
  const QVariant result = co_await showSheet(this, sheet);
  // An invalid result means the sheet was closed without saving, so no request is sent.
  if (!guard || !result.isValid()) co_return;
  const ApiReply r = co_await ApiService::updateProfileName(result.toString());
  if (!guard) co_return;
  // The reply's message is shown for success and failure alike; only a success goes on to store
  // the user and rebuild the card from the session.
  showSnack(r.message(), Messenger::kDefaultMs);
  if (!r.success()) co_return;
  WorkflowApi::persistCurrentUser();
  markNeedsBuild();
}

QCoro::Task<> ProfileScreen::_handleChangeProfilePicture() {
  if (uploadingPicture_) co_return;
  const PageGuard guard(this);
  const auto selector = Platform::fileSelector();
  if (!selector) co_return;
  // No size limit: the picture goes as it is.
  const std::optional<PickedImage> picked = co_await selector->pickImage(ImagePickOptions{0, 0, 80});
  // The flag is checked again because it is not yet set while the picker is open. If two pickers
  // were opened, the first picture chosen starts the upload and a second one chosen during it is
  // dropped. A cancelled choice also ends here, without a message.
  if (!guard || !picked || uploadingPicture_) co_return;
  uploadingPicture_ = true;
  markNeedsBuild();
  const ApiReply r = co_await ApiService::uploadProfilePicture(picked->path);
  if (!guard) co_return;
  // Cleared before the reply is examined, so the card leaves its uploading state after a failure
  // too and another attempt is possible.
  uploadingPicture_ = false;
  markNeedsBuild();
  showSnack(r.message(), Messenger::kDefaultMs);
  if (!r.success()) co_return;
  WorkflowApi::persistCurrentUser();
  markNeedsBuild();
}
