#pragma once
// What the e-mail list cards share (the admin's export page and the CRM's reader lists): the file
// formats and the bytes of each, saving fetched rows as a file, and the card's format and copy
// buttons.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/json.h"

struct ApiReply;
class LuxColors;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

struct EmailFormat {
  QString key;
  QString label;
  QString icon;
};
// txt, docx, xls and csv, in the order the buttons show them.
const QList<EmailFormat>& emailFormats();

// The bytes of a format for the rows (an unknown format is the text file).
QByteArray emailFileBytes(const Json& rows, const QString& format);
// A CSV of the text file's lines: a line a spreadsheet would run as a formula (=, +, -, @) gets a
// leading apostrophe, and a line holding a comma or a double quote is quoted; any other line
// stays as it is, so ordinary lists equal the text file byte for byte.
QByteArray emailCsv(const QByteArray& txt);
// The rows whose address holds no line break: such an address would become two lines of a file.
Json emailExportRows(const Json& rows);
// Offers fetched `rows` as the file `base` + "." + format (an unknown format is csv) and says how it
// went through `toast`: not a list of records, nobody (`emptyText`), cancelled, failed or saved.
// Nothing is said once `context` is gone.
QCoro::Task<> saveEmailRows(QPointer<QWidget> context, Json rows, QString base, QString format,
                            QString emptyText, std::function<void(const QString&)> toast);
// What a page says through its own toast(text), while it lives.
template <typename Page>
std::function<void(const QString&)> ownToastOf(QPointer<Page> page) {
  return [page](const QString& text) {
    if (page) page->toast(text);
  };
}
// The same for a page that says it through its own toast(text), while it lives.
template <typename Page>
QCoro::Task<> saveEmailRowsOn(QPointer<Page> page, Json rows, QString base, QString format,
                              QString emptyText) {
  // Named before the await: g++ 12 destroys a temporary made inside a co_await expression twice.
  const std::function<void(const QString&)> say = ownToastOf(page);
  const QPointer<QWidget> context(page.data());
  co_await saveEmailRows(context, std::move(rows), std::move(base), std::move(format), std::move(emptyText),
                         say);
}
// The `users` of a list's reply. A failed reply gives nothing and says the service's message, or
// "তালিকা আনা যায়নি।" without one, through `toast`.
std::optional<Json> emailListUsers(const ApiReply& reply, const std::function<void(const QString&)>& toast);

// A rebuild of an e-mail list page's column: emptied, then its top row (back button, the serif
// title at titleSize, what addActions puts after it) over what body() makes, which sets `scroll`
// to its scroll area; that area comes back at the old one's offset.
void rebuildEmailPage(QWidget* page, const LuxColors& colors, const QString& title, double titleSize,
                      QPointer<QScrollArea>& scroll, const std::function<void(QHBoxLayout*)>& addActions,
                      const std::function<QWidget*()>& body);

// The buttons of one list's card: one per format in a wrapping row, then "copy all" on its own
// line. The button of the running job (`busy` is "<list>|<format>" or "<list>|copy") shows a
// short busy arc in place of its icon; without `enabled` none reacts.
struct EmailButtons {
  QString list;
  QString busy;
  bool enabled = false;
  double height = 40;
  int arcPx = 18;
  QColor copyColour;
  QString namePrefix;        // buttons are named prefix + list + "_" + format (or "copy")
  const char* busyProperty;  // a property telling whether the button's job runs
  std::function<void(const QString& format)> onDownload = {};
  std::function<void()> onCopy = {};

  // The jobs are the page's own _download(list, format) and _copy(list), run while it lives.
  template <typename Page>
  EmailButtons& runOn(Page* page) {
    const QPointer<Page> self(page);
    const QString of = list;
    onDownload = [self, of](const QString& format) {
      if (self) self->_download(of, format);
    };
    onCopy = [self, of]() {
      if (self) self->_copy(of);
    };
    return *this;
  }
};
void addEmailButtons(QVBoxLayout* col, const LuxColors& colors, const EmailButtons& buttons);
// The glass card of one list round its content (16 px at the sides, 14 above and under, radius 18).
QWidget* emailListCard(const LuxColors& colors, QWidget* content, const QString& name);
