/*
 * Turns fetched rows into a text, Word, Excel or CSV file, saves it, and builds the buttons, card
 * and page layout of the e-mail lists. emailListUsers takes the rows out of a reply, saveEmailRows
 * checks them and reports the outcome, and emailFileBytes filters and encodes them. The keys of
 * emailFormats tie the parts together: a key names its button, is what onDownload receives, and
 * selects the encoding and the file extension.
 */
#include "email_list_card.h"

#include <QByteArrayView>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/bn_text.h"
#include "core/files.h"
#include "core/ui/busy_arc.h"
#include "core/ui/flow_layout.h"
#include "core/ui/layouts.h"
#include "core/ui/save_bytes.h"
#include "services/api_reply.h"
#include "services/email_only_files.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_back_row.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

namespace email_list_card {
const QString kSaveTitle = QStringLiteral("ফাইলটা কোথায় সেভ করবেন?");
const QString kCancelled = QStringLiteral("সেভ করা বাতিল হয়েছে।");
}  // namespace email_list_card

const QList<EmailFormat>& emailFormats() {
  // Built once on first use, so callers may keep the returned reference.
  static const QList<EmailFormat> f{
      {QStringLiteral("txt"), QStringLiteral("Text (.txt)"), QStringLiteral("description")},
      {QStringLiteral("docx"), QStringLiteral("Word (.docx)"), QStringLiteral("article")},
      {QStringLiteral("xls"), QStringLiteral("Excel (.xls)"), QStringLiteral("table_chart")},
      {QStringLiteral("csv"), QStringLiteral("CSV (.csv)"), QStringLiteral("grid_on")},
  };
  return f;
}

QByteArray emailCsv(const QByteArray& txt) {
  if (txt.isEmpty()) return {};
  QList<QByteArray> lines = txt.split('\n');
  for (QByteArray& line : lines) {
    // Drops the CR of a CRLF ending; otherwise it would end up inside the quotes or be doubled by
    // the join below.
    if (line.endsWith('\r')) line.chop(1);
    // The apostrophe goes in before the quoting so that it lands inside the quotes: =a,b becomes
    // '=a,b and then "'=a,b".
    if (!line.isEmpty() && QByteArrayView("=+-@").contains(line.front())) line.prepend('\'');
    if (line.contains(',') || line.contains('"')) {
      // Inner quotes are doubled before the outer pair is added, or the outer pair would be
      // doubled too: a"b becomes "a""b".
      line.replace("\"", "\"\"");
      line = '"' + line + '"';
    }
  }
  // A line ending at the end of txt leaves an empty last element, which the join turns back into a
  // final CRLF.
  return lines.join("\r\n");
}

Json emailExportRows(const Json& rows) {
  Json out = Json::array();
  for (const Json& row : asList(rows)) {
    const Json& email = json::at(row, "email");
    // Trimmed for the test only: a break at either end does not drop the row, one inside the
    // address does.
    const QString text = textFormOrEmpty(email).trimmed();
    if (text.contains(u'\n') || text.contains(u'\r')) continue;
    out.push_back(row);
  }
  return out;
}

QByteArray emailFileBytes(const Json& rows, const QString& format) {
  // Filtering ahead of the choice gives every format the same rows; the CSV is then made from the
  // text file's bytes, not from the rows.
  const Json clean = emailExportRows(rows);
  if (format == QLatin1String("docx")) return EmailOnlyFiles::docx(clean);
  if (format == QLatin1String("xls")) return EmailOnlyFiles::xls(clean);
  if (format == QLatin1String("csv")) return emailCsv(EmailOnlyFiles::txt(clean));
  return EmailOnlyFiles::txt(clean);
}

std::optional<Json> emailListUsers(const ApiReply& reply, const std::function<void(const QString&)>& toast) {
  // The users value is passed on unchecked; saveEmailRows tests its shape before using it.
  if (reply.success()) return json::at(reply.data, "users");
  const QString message = reply.message();
  toast(message.isEmpty() ? QStringLiteral("তালিকা আনা যায়নি।") : message);
  return std::nullopt;
}

QCoro::Task<> saveEmailRows(QPointer<QWidget> context, Json rows, QString base, QString format,
                            QString emptyText, std::function<void(const QString&)> toast) {
  // The references point at the coroutine's own parameters, which live in its frame, so they hold
  // across the await. The context is tested at each call, since the page may close while the save
  // is pending.
  const auto say = [&context, &toast](const QString& text) {
    if (context) toast(text);
  };
  // Tested before emptiness, so a value that is no array is reported as a broken list. An empty
  // array passes this test and gets emptyText below.
  if (!rows.is_array() ||
      !std::all_of(rows.begin(), rows.end(), [](const Json& r) { return r.is_object(); })) {
    say(QStringLiteral("ফাইল বানানো যায়নি: ") + QStringLiteral("তালিকাটা ঠিকমতো আসেনি।"));
    co_return;
  }
  if (rows.empty()) {
    say(emptyText);
    co_return;
  }
  const QString ext =
      format == QLatin1String("txt") || format == QLatin1String("docx") || format == QLatin1String("xls")
          ? format
          : QStringLiteral("csv");
  // The staff role in the name is service data: the name may need shortening.
  const QString name = files::fitName(base + QLatin1Char('.') + ext);
  // Takes ext, not format: for an unknown format emailFileBytes would fall back to plain text,
  // while the file is named .csv.
  const QByteArray bytes = emailFileBytes(rows, ext);
  QString label = ext;
  for (const EmailFormat& f : emailFormats())
    if (f.key == ext) label = f.label;
  const QString title = email_list_card::kSaveTitle;
  // The arguments are named locals for the reason given at saveEmailRowsOn; context.data() is only
  // a plain pointer.
  const SavedBytes saved = co_await saveBytesAs(context.data(), title, name, ext, label, bytes);
  if (saved.outcome == SavedBytes::Outcome::Cancelled)
    say(email_list_card::kCancelled);
  else if (saved.outcome == SavedBytes::Outcome::Failed)
    say(QStringLiteral("ফাইল বানানো যায়নি: ") + saved.error);
  else
    say(QStringLiteral("✅ ") + toBn(qint64(rows.size())) + QStringLiteral("টি ইমেইলের ফাইল সেভ হয়েছে: ") +
        name);
}

void addEmailButtons(QVBoxLayout* col, const LuxColors& colors, const EmailButtons& b) {
  const auto button = [&](const QString& key, const QString& label, const QString& icon,
                          std::function<void()> run, std::optional<QColor> colour) {
    LuxGhostButtonOptions o;
    o.icon = icon;
    o.height = b.height;
    o.colour = colour;
    // The key must match the caller's busy string exactly: list "a" with format "csv" is running
    // when busy is "a|csv".
    const bool running = b.busy == b.list + QLatin1Char('|') + key;
    if (running) o.leading = shortBusyArc(colour.value_or(colors.text()), b.arcPx, 2.2);
    // When not enabled, onTap stays unset, which is what keeps the button from reacting.
    if (b.enabled) o.onTap = std::move(run);
    auto* button = new LuxGhostButton(colors, label, o);
    button->setObjectName(b.namePrefix + b.list + QLatin1Char('_') + key);
    // busyProperty has no default in EmailButtons, so the caller must set it before this call.
    button->setProperty(b.busyProperty, running);
    return button;
  };
  auto* buttons = new QWidget;
  auto* flow = new FlowLayout(buttons, 8, 8);
  for (const EmailFormat& f : emailFormats()) {
    const QString fk = f.key;
    // Copied along with the key, because the tap runs long after b and the loop variable are gone.
    const auto onDownload = b.onDownload;
    flow->addWidget(button(
        f.key, f.label, f.icon,
        [onDownload, fk]() {
          if (onDownload) onDownload(fk);
        },
        std::nullopt));
  }
  col->addWidget(buttons);
  col->addWidget(button(QStringLiteral("copy"), QStringLiteral("সব ইমেইল কপি করুন (কমা দিয়ে)"),
                        QStringLiteral("content_copy"), b.onCopy, b.copyColour),
                 0, Qt::AlignLeft);
}

QWidget* emailListCard(const LuxColors& colors, QWidget* content, const QString& name) {
  LuxGlassOptions o;
  o.padding = QMargins(16, 14, 16, 14);
  o.radius = 18;
  auto* card = new LuxGlass(colors, content, o);
  card->setObjectName(name);
  return card;
}

void rebuildEmailPage(QWidget* page, const LuxColors& colors, const QString& title, double titleSize,
                      QPointer<QScrollArea>& scroll, const std::function<void(QHBoxLayout*)>& addActions,
                      const std::function<QWidget*()>& body) {
  // The page must already have a QVBoxLayout as its layout; the cast does not check it.
  auto* lay = static_cast<QVBoxLayout*>(page->layout());
  // Read before the column is emptied, while the old scroll area still stands; a first build has
  // none and starts at 0.
  const int scrolled = scroll ? scroll->verticalScrollBar()->value() : 0;
  clearLayout(lay);
  // Cleared so that the test at the end sees only an area set by body, not the old one.
  scroll = nullptr;

  QHBoxLayout* header = luxBackRow(colors, page);
  QLabel* heading =
      colourLabel(title, luxSerif(colors.text(), titleSize, {.weight = 800}).font(), colors.text());
  heading->setObjectName(QStringLiteral("headerTitle"));
  // The title takes the spare width, which pushes whatever addActions appends to the far end of
  // the row.
  header->addWidget(heading, 1);
  addActions(header);
  lay->addLayout(header);
  lay->addWidget(body(), 1);
  if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
}
