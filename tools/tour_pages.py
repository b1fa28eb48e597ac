#!/usr/bin/env python3
"""Every page class of the program against what a tour opened:

    tools/tour_pages.py [TOUR_OUT]      (default build-tour/tour)

A page class is one that derives from Page (core/ui/page.h), however far down, anywhere under app/.
TOUR_OUT is the folder tools/tour.sh wrote: each role's reached.txt names the page classes that
appeared in its walk. Prints one line per class (the roles that reached it, or "-") and then the
classes no role reached; a class only others derive from is shown as a base. Exits 1 when a page
that is not a base was reached by no role.
"""
import collections
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HEAD = re.compile(r"^\s*class\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{", re.M | re.S)


def classes_under(folder):
    bases, files = collections.defaultdict(set), {}
    for d, _, names in os.walk(folder):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(d, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in HEAD.finditer(text):
                for base in m.group(2).split(","):
                    base = re.sub(r"^(public|protected|private)\s+", "", base.strip())
                    bases[m.group(1)].add(base.split("<")[0].split("::")[-1].strip())
                files.setdefault(m.group(1), os.path.relpath(path, ROOT))
    return bases, files


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-tour", "tour")
    bases, files = classes_under(os.path.join(ROOT, "app"))

    def is_page(cls, seen=frozenset()):
        return cls == "Page" or any(is_page(b, seen | {cls}) for b in bases.get(cls, ()) if b not in seen)

    pages = sorted(c for c in bases if c != "Page" and is_page(c))
    derived = {b for c in pages for b in bases[c]}
    reached = collections.defaultdict(list)
    roles = sorted(r for r in os.listdir(out) if os.path.isfile(os.path.join(out, r, "reached.txt")))
    if not roles:
        print(f"no reached.txt under {out}: run tools/tour.sh first", file=sys.stderr)
        return 2
    for role in roles:
        with open(os.path.join(out, role, "reached.txt"), encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    reached[line.strip()].append(role)
    missing = []
    for cls in pages:
        base = " (base)" if cls in derived else ""
        print(f"{cls:34} {files[cls]:58} {' '.join(reached.get(cls, ['-']))}{base}")
        if cls not in reached:
            missing.append((cls, bool(base)))
    print(f"\n{len(pages)} page classes, {len(pages) - len(missing)} reached by the roles {' '.join(roles)}")
    for cls, base in missing:
        print(f"unreached: {cls}{' (a base of other pages)' if base else ''}")
    return 1 if any(not base for _, base in missing) else 0


if __name__ == "__main__":
    sys.exit(main())
