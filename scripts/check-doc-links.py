#!/usr/bin/env python3
"""Fails when a document of the tree points at a file that is not there.

Checked in every tracked Markdown file: links and images ([text](target)),
and Markdown files named in backticks (`bench/MEASURED.md`), each taken
relative to the document's folder or to the tree's root. Addresses
(http:, https:, mailto:) and anchors within a page are not checked.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
NAMED_DOC = re.compile(r"`([A-Za-z0-9_./-]+\.md)`")
FENCE = re.compile(r"^\s*(```|~~~)")


def tracked_documents():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--", "*.md"],
                         check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p]


def exists(document, target):
    target = target.split("#", 1)[0]
    if not target:
        return True
    here = os.path.dirname(os.path.join(ROOT, document))
    return any(os.path.exists(os.path.normpath(os.path.join(base, target)))
               for base in (here, ROOT))


def missing_in(document):
    with open(os.path.join(ROOT, document), encoding="utf-8") as f:
        lines = f.read().splitlines()
    fenced = False
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced:
            continue
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target):
                continue
            if not exists(document, target):
                yield number, target
        for target in NAMED_DOC.findall(line):
            if not exists(document, target):
                yield number, target


def main():
    faults = [(doc, n, t) for doc in tracked_documents() for n, t in missing_in(doc)]
    for doc, n, t in faults:
        print(f"{doc}:{n}: no file at {t}", file=sys.stderr)
    if faults:
        print(f"check-doc-links: {len(faults)} link(s) to missing files", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
