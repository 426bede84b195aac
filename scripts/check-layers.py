#!/usr/bin/env python3
"""Fails when an include of src/ points up the layers or the folders include each other in a loop.

The layers, from the bottom: common <- storage <- app <- output <- the subsystems (users, lifecycle,
masterdata, vouchers, books, reports) <- shell and cli. A subsystem may include another subsystem's
headers as long as no loop of folders forms. Code outside a ui/ folder never includes a header of a
ui/ folder. The printing folders (*/print/) may include Qt Gui headers but never Qt Widgets or Qt
PrintSupport; the core (outside ui/, print/ and cli/) includes none of these three modules and no
header of a print/ folder.

    python3 scripts/check-layers.py [SRC_DIR]
"""
import glob
import os
import re
import sys

RANKS = {'common': 0, 'storage': 1, 'app': 2, 'output': 3, 'shell': 9, 'cli': 9}
SUBSYSTEM = 5
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
QT_INCLUDE = re.compile(r'\s*#\s*include\s*<(Q[A-Za-z0-9_]*)>')
WINDOW_MODULES = ('QtWidgets', 'QtPrintSupport')


def qt_modules():
    """Which Qt module each class header belongs to, for the modules the layers care about."""
    modules = {}
    for base in glob.glob('/usr/include/*/qt6') + ['/usr/include/qt6']:
        for module in ('QtGui',) + WINDOW_MODULES:
            folder = os.path.join(base, module)
            if os.path.isdir(folder):
                for name in os.listdir(folder):
                    modules.setdefault(name, module)
    return modules


def rank(folder):
    return RANKS.get(folder, SUBSYSTEM)


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'src')
    problems = []
    edges = {}
    modules = qt_modules()
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            folder = rel.split(os.sep)[0]
            in_ui = '/ui/' in '/' + rel.replace(os.sep, '/')
            in_print = '/print/' in '/' + rel.replace(os.sep, '/')
            in_core = not in_ui and not in_print and folder != 'cli'
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    q = QT_INCLUDE.match(line)
                    if q and not in_ui:
                        module = modules.get(q.group(1))
                        where = f'{rel}:{number}: includes <{q.group(1)}>'
                        if module in WINDOW_MODULES:
                            problems.append(f'{where}: a {module} header outside ui/')
                        elif module == 'QtGui' and in_core:
                            problems.append(f'{where}: a QtGui header in the core (only print/ and ui/ may)')
                    m = INCLUDE.match(line)
                    if not m or not os.path.exists(os.path.join(src, m.group(1))):
                        continue
                    target = m.group(1)
                    other = target.split('/')[0]
                    where = f'{rel}:{number}: includes "{target}"'
                    if not in_ui and '/ui/' in '/' + target:
                        problems.append(f'{where}: a window header outside ui/')
                    if in_core and '/print/' in '/' + target:
                        problems.append(f'{where}: a printing header in the core')
                    if other == folder:
                        continue
                    if rank(other) > rank(folder) or (rank(folder) == 9 and rank(other) == 9):
                        problems.append(f'{where}: {other} is above {folder}')
                    edges.setdefault(folder, set()).add(other)
    # Loops among folders (subsystems include each other only one way).
    state = {}

    def visit(node, trail):
        state[node] = 'open'
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 'open':
                loop = trail[trail.index(nxt):] + [nxt]
                problems.append('folders include each other in a loop: ' + ' -> '.join(loop))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = 'done'

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) break the layers', file=sys.stderr)
        return 1
    print('includes point down the layers; no folder loop')
    return 0


if __name__ == '__main__':
    sys.exit(main())
