#pragma once
// What the tests of the story forms share: a choice made in a drop-down the way a person makes it
// (open it, move to the option, Enter), the texts of a drop-down, and the fields of a multipart
// request by name.
#include <QAbstractItemView>
#include <QComboBox>
#include <QRegularExpression>
#include <QTest>

#include "services/net_test_support.h"
#include "support/test_support.h"

namespace storyforms {

inline void choose(QComboBox* box, const QString& text) {
  ASSERT_TRUE(box);
  const int row = box->findText(text);
  ASSERT_GE(row, 0) << text.toStdString();
  box->setFocus();
  box->showPopup();
  testsupport::settle();
  QAbstractItemView* view = box->view();
  view->setCurrentIndex(view->model()->index(row, 0));
  QTest::keyClick(view, Qt::Key_Return);
  testsupport::settle();
}

inline QStringList itemsOf(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// The multipart fields of a request in their order: name and value.
inline QList<QPair<QString, QString>> formFields(const FakeRequest& r) {
  static const QRegularExpression re(QStringLiteral("name=\"([^\"]*)\""));
  QList<QPair<QString, QString>> out;
  for (const auto& p : nettest::multipartParts(r))
    out << qMakePair(re.match(QString::fromUtf8(p.disposition)).captured(1), QString::fromUtf8(p.body));
  return out;
}

inline QString formValue(const FakeRequest& r, const QString& name) {
  for (const auto& [k, v] : formFields(r))
    if (k == name) return v;
  return QStringLiteral("<absent>");
}

inline Json bodyOf(const FakeRequest& r) { return json::parse(r.body).value_or(Json()); }

inline QStringList keysOf(const Json& j) {
  QStringList out;
  for (auto it = j.begin(); it != j.end(); ++it) out << QString::fromStdString(it.key());
  return out;
}

}  // namespace storyforms
