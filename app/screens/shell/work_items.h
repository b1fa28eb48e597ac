#pragma once
// The work items of the side rail: the tools and consoles the signed-in user's role may open, plus
// the reading tools for everyone. Role gates only decide what is shown; the service decides what
// a session may do.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "widgets/icons/profile_glyph.h"

class QWidget;

// A Material icon by ligature name, from the outlined or the filled font.
struct NavIcon {
  QString name{};
  bool outlined = false;
  bool operator==(const NavIcon&) const = default;
};

// One entry of the rail or the bar: icons (outlined, and filled when selected), label and an
// optional painted glyph that replaces the icons.
struct NavItem {
  NavIcon icon{};
  NavIcon activeIcon{};
  QString label{};
  std::optional<PGlyph> glyph{};
};

struct WorkItem {
  NavItem nav;
  // Builds the page to show; called anew at every build of the frame while the item is selected.
  std::function<QWidget*()> builder;
  QString section;
  QString page;  // the class of the page it builds
};

namespace WorkSections {
inline const QString writer = QStringLiteral("লেখক");
inline const QString review = QStringLiteral("পর্যালোচনা ও কনটেন্ট");
inline const QString marketing = QStringLiteral("মার্কেটিং ও যোগাযোগ");
inline const QString sales = QStringLiteral("বিক্রয়");
inline const QString management = QStringLiteral("ব্যবস্থাপনা");
inline const QString reading = QStringLiteral("পড়া ও সংগ্রহ");
}  // namespace WorkSections

// The work items of the current session user and the current value of ProfileApi::rankEnabled.
std::vector<WorkItem> workItems();
// The same for a role text (empty for guests; compared exactly) and a rank switch value.
std::vector<WorkItem> workItemsFor(const QString& role, bool rankEnabled);
// Whether a page of this class may stand on the navigator for the role: a class some role opens from
// its work items or its profile workspace and another cannot is a staff page, open only to the roles
// that reach it; a page of any other class may stand for everyone.
bool roleMayOpenPage(const QString& role, bool rankEnabled, const QString& pageClass);
