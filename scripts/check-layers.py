#!/usr/bin/env python3
"""Checks halvorn/'s includes and CMake links against the layer table.

The table is halvorn/LAYERS.md: which layer each folder belongs to, which
layers' folders may include each other, the family-to-family uses that are
allowed, and the exceptions still waiting for their fix. Every #include of a
source file under halvorn/ and every target_link_libraries() of a target
defined there is checked; a use against the table is printed as
"file:line: rule" and the script exits 1.

  check-layers.py [--root DIR] [--graph]

--root is the clone to check (the script's own by default); --graph prints
the folder graph, each arrow marked as allowed, named, excepted or UPWARD.
"""
import argparse
import os
import re
import sys
from collections import Counter, defaultdict

SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inl')
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Test programs sit above the program's wiring: they may use any folder.
# The back end's tests are held to the back end's rule all the same.
TEST_PARTS = ('tests', 'fuzz', 'testsupport')


class Table:
    """The rules of halvorn/LAYERS.md."""

    def __init__(self, path):
        self.layers = []            # [(name, peers_allowed)], bottom first
        self.folders = []           # [(pattern, layer index)]
        self.named = set()          # {(from unit, to unit)}
        self.exceptions = []        # [(from prefix, to prefix, line in LAYERS.md)]
        self.path = path
        section = None
        for number, line in enumerate(open(path, encoding='utf-8'), 1):
            if line.startswith('#'):
                title = line.strip('# \n').lower()
                section = ('layers' if title.startswith('layers') else
                           'folders' if title.startswith('folders') else
                           'named' if title.startswith('family-to-family') else
                           'exceptions' if title.startswith('exceptions') else None)
                continue
            if not line.startswith('|') or section is None:
                continue
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            if not cells or set(cells[0]) <= set('-: ') or cells[0].lower() in ('layer', 'folder', 'from'):
                continue
            ticks = [re.findall(r'`([^`]+)`', c) for c in cells]
            if section == 'layers':
                self.layers.append((cells[0], cells[1].lower().startswith('yes')))
            elif section == 'folders':
                names = [n for n, _ in self.layers]
                if cells[1] not in names:
                    raise SystemExit('%s:%d: unknown layer "%s"' % (path, number, cells[1]))
                for pattern in ticks[0]:
                    self.folders.append((pattern, names.index(cells[1])))
            elif section == 'named':
                for a in ticks[0]:
                    for b in ticks[1]:
                        self.named.add((a, b))
            elif section == 'exceptions':
                for a in ticks[0]:
                    for b in ticks[1]:
                        self.exceptions.append((a, b, number))
        if not self.layers or not self.folders:
            raise SystemExit('%s: no layers or folders found' % path)

    def excepted(self, src_rel, dst_rel, dst_label=None, src_alt=None):
        """The LAYERS.md lines of the exceptions that cover a use."""
        return [number for fa, fb, number in self.exceptions
                if (matches(src_rel, fa) or (src_alt and matches(src_alt, fa)))
                and (matches(dst_rel, fb) or (dst_label and dst_label == fb))]

    def unit(self, rel):
        """The folder of the table a path under halvorn/ belongs to."""
        best = None
        for pattern, layer in self.folders:
            if pattern.endswith('/*'):
                base = pattern[:-2]
                if rel.startswith(base + '/'):
                    rest = rel[len(base) + 1:].split('/')
                    if len(rest) > 1:
                        cand = (base + '/' + rest[0], layer, len(base) + 1)
                        if best is None or cand[2] > best[2]:
                            best = cand
            elif rel == pattern or rel.startswith(pattern + '/'):
                cand = (pattern, layer, len(pattern) + 2)
                if best is None or cand[2] > best[2]:
                    best = cand
        return (best[0], best[1]) if best else (None, None)

    def verdict(self, src_rel, dst_rel, dst_label=None, src_alt=None):
        """None when allowed, else the rule broken; 'exception' when listed."""
        a, la = self.unit(src_rel)
        b, lb = self.unit(dst_rel)
        if a is None or b is None or a == b:
            return None, a, b
        if self.excepted(src_rel, dst_rel, dst_label, src_alt):
            return 'exception', a, b
        if (a, b) in self.named:
            return None, a, b
        if lb < la:
            return None, a, b
        if lb == la and self.layers[la][1]:
            return None, a, b
        la_name, lb_name = self.layers[la][0], self.layers[lb][0]
        if lb == la:
            return ('%s (%s) may not use %s (%s): folders of that layer stay apart '
                    'unless LAYERS.md names the use' % (a, la_name, b, lb_name)), a, b
        return '%s (%s) may not use %s (%s), a higher layer' % (a, la_name, b, lb_name), a, b


def matches(rel, prefix):
    return rel == prefix or rel.startswith(prefix.rstrip('/') + '/')


def is_test(rel):
    parts = rel.split('/')
    return any(p in TEST_PARTS for p in parts[:-1])


def resolve(root, halvorn, rel_file, text):
    """The file under halvorn/ an include names, or None (system, SDK, Qt)."""
    here = os.path.dirname(os.path.join(halvorn, rel_file))
    # The back end's own files name its folders from halvorn/console.
    roots = (halvorn, os.path.join(halvorn, 'console'))
    if rel_file.startswith('console/'):
        roots = roots[::-1]
    for base in (here,) + roots:
        cand = os.path.normpath(os.path.join(base, text))
        if os.path.isfile(cand):
            rel = os.path.relpath(cand, halvorn)
            return None if rel.startswith('..') else rel
    return None


def source_files(halvorn):
    for dirpath, dirnames, filenames in os.walk(halvorn):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith('.'))
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            yield os.path.relpath(path, halvorn), name


TARGET_RE = re.compile(r'\b(add_library|add_executable)\s*\(\s*([A-Za-z0-9_.+-]+)([^)]*)', re.S)
TEST_TARGET_RE = re.compile(r'\b(halvorn_add_gtest|halvorn_add_app_test|halvorn_add_fuzz\w*)\s*\(\s*(?:NAME\s+)?([A-Za-z0-9_.+-]+)')
LINK_RE = re.compile(r'\btarget_link_libraries\s*\(\s*([A-Za-z0-9_.+-]+)((?:[^()]|\([^()]*\))*)\)', re.S)


def cmake_targets(halvorn):
    """{target: (unit path, is test)} and [(cmake file, line, target, lib)]."""
    targets, links = {}, []
    for rel, name in source_files(halvorn):
        if name != 'CMakeLists.txt':
            continue
        text = open(os.path.join(halvorn, rel), encoding='utf-8').read()
        folder = os.path.dirname(rel)
        for m in TARGET_RE.finditer(text):
            args = m.group(3).split()
            first = next((a for a in args if re.search(r'\.(cpp|c|cc)$', a) and '$' not in a), None)
            where = os.path.normpath(os.path.join(folder, first)) if first else folder + '/CMakeLists.txt'
            targets[m.group(2)] = (where, is_test(rel))
        for m in TEST_TARGET_RE.finditer(text):
            targets[m.group(2)] = (folder + '/CMakeLists.txt', True)
        for m in LINK_RE.finditer(text):
            line = text.count('\n', 0, m.start()) + 1
            body = re.sub(r'#[^\n]*', '', m.group(2))
            for lib in body.split():
                if lib in ('PUBLIC', 'PRIVATE', 'INTERFACE') or '$' in lib or '::' in lib:
                    continue
                links.append((rel, line, m.group(1), lib))
    return targets, links


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument('--graph', action='store_true')
    args = parser.parse_args()
    halvorn = os.path.join(args.root, 'halvorn')
    table = Table(os.path.join(halvorn, 'LAYERS.md'))
    faults = []
    edges = Counter()
    kinds = defaultdict(set)
    used_exceptions = set()

    def judge(src_rel, dst_rel, where, what, label=None, test=False, src_alt=None):
        verdict, a, b = table.verdict(src_rel, dst_rel, label, src_alt)
        if a and b and a != b and not test:
            edges[(a, b)] += 1
        if verdict == 'exception':
            used_exceptions.update(table.excepted(src_rel, dst_rel, label, src_alt))
            kinds[(a, b)].add('excepted')
        elif verdict:
            if test and not src_rel.startswith('console/'):
                return
            faults.append('%s: %s: %s' % (where, what, verdict))
            kinds[(a, b)].add('UPWARD')
        elif a and b and a != b:
            kinds[(a, b)].add('named' if (a, b) in table.named else 'allowed')

    for rel, name in source_files(halvorn):
        if not name.endswith(SOURCE_SUFFIXES):
            continue
        if table.unit(rel)[0] is None:
            faults.append('halvorn/%s:1: the folder is not in LAYERS.md' % rel)
            continue
        test = is_test(rel)
        with open(os.path.join(halvorn, rel), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                dst = resolve(args.root, halvorn, rel, m.group(1))
                if dst:
                    judge(rel, dst, 'halvorn/%s:%d' % (rel, number), '#include "%s"' % m.group(1), test=test)

    targets, links = cmake_targets(halvorn)
    for cmake, line, target, lib in links:
        if target not in targets or lib not in targets:
            continue
        src, test = targets[target]
        dst, _ = targets[lib]
        judge(src, dst, 'halvorn/%s:%d' % (cmake, line), '%s links %s' % (target, lib), label=lib, test=test,
              src_alt=cmake)

    for fa, fb, number in table.exceptions:
        if number not in used_exceptions:
            faults.append('halvorn/LAYERS.md:%d: the exception %s -> %s is no longer used: remove it' % (number, fa, fb))

    if args.graph:
        names = [n for n, _ in table.layers]
        order = {}
        for pattern, layer in table.folders:
            order.setdefault(pattern.rstrip('/*'), layer)
        for (a, b), count in sorted(edges.items(), key=lambda e: (table.unit(e[0][0] + '/x')[1], e[0])):
            la, lb = table.unit(a + '/x')[1], table.unit(b + '/x')[1]
            mark = 'UPWARD' if 'UPWARD' in kinds[(a, b)] else (
                'excepted' if 'excepted' in kinds[(a, b)] else sorted(kinds[(a, b)])[0])
            print('%-28s -> %-28s %5d  %s -> %s  %s' % (a, b, count, names[la], names[lb], mark))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print('check-layers: %d use(s) against halvorn/LAYERS.md' % len(faults), file=sys.stderr)
        return 1
    if not args.graph:
        print('check-layers: every include and link follows halvorn/LAYERS.md')
    return 0


if __name__ == '__main__':
    sys.exit(main())
