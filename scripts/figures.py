#!/usr/bin/env python3
"""Copies the figures that tests and benchmarks wrote into their build folders
into the docs, where a person reviews and commits them.

    python3 scripts/figures.py                 show what would change (a diff)
    python3 scripts/figures.py --write-docs    change the docs

A fragment build-*/figures/<id>.md replaces the lines between
"<!-- figures:<id> begin -->" and "<!-- figures:<id> end -->" in docs/*.md or
README.md. A fragment without its block, a block in two places, an id
written by two build folders or a block left open stops it before anything
is written.
"""
import argparse
import difflib
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MARKER = re.compile(r"^<!-- figures:(?P<id>[A-Za-z0-9_.-]+) (?P<edge>begin|end) -->$")


class FiguresError(Exception):
    pass


def fragments():
    """{id: path} of every fragment in a build folder."""
    found = {}
    for path in sorted(ROOT.glob("build-*/figures/*.md")):
        fid = path.stem
        if fid in found:
            raise FiguresError(f"figures '{fid}' written twice: {found[fid].relative_to(ROOT)} "
                               f"and {path.relative_to(ROOT)}")
        found[fid] = path
    return found


def blocks(doc, lines):
    """{id: (begin line index, end line index)} of the blocks in one file."""
    found = {}
    open_id = None
    for index, line in enumerate(lines):
        match = MARKER.match(line)
        if not match:
            continue
        fid, edge = match["id"], match["edge"]
        if edge == "begin":
            if open_id is not None:
                raise FiguresError(f"{doc}:{index + 1}: block '{fid}' begins inside block '{open_id}'")
            if fid in found:
                raise FiguresError(f"{doc}:{index + 1}: block '{fid}' is there twice")
            open_id, begin = fid, index
        else:
            if fid != open_id:
                raise FiguresError(f"{doc}:{index + 1}: end of block '{fid}' that is not open")
            found[fid] = (begin, index)
            open_id = None
    if open_id is not None:
        raise FiguresError(f"{doc}: block '{open_id}' has no end")
    return found


def plan():
    """[(doc, old text, new text)] for every doc a fragment changes."""
    docs = sorted(ROOT.glob("docs/*.md")) + [ROOT / "README.md"]
    texts = {doc: doc.read_text(encoding="utf-8") for doc in docs}
    where = {}
    for doc, text in texts.items():
        for fid, span in blocks(doc.relative_to(ROOT), text.splitlines(keepends=True)).items():
            if fid in where:
                raise FiguresError(f"block '{fid}' is in {where[fid][0].relative_to(ROOT)} "
                                   f"and in {doc.relative_to(ROOT)}")
            where[fid] = (doc, span)

    new_lines = {doc: text.splitlines(keepends=True) for doc, text in texts.items()}
    found = fragments()
    # From the bottom up, so that earlier blocks keep their line numbers.
    for fid, (doc, (begin, end)) in sorted(where.items(), key=lambda item: -item[1][1][0]):
        if fid in found:
            body = found.pop(fid).read_text(encoding="utf-8").rstrip("\n") + "\n"
            new_lines[doc][begin + 1:end] = body.splitlines(keepends=True)
    if found:
        raise FiguresError("no block for " + ", ".join(
            f"'{fid}' ({path.relative_to(ROOT)})" for fid, path in found.items()))
    return [(doc, texts[doc], "".join(new_lines[doc]))
            for doc in docs if "".join(new_lines[doc]) != texts[doc]]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--write-docs", action="store_true", help="change the docs")
    args = parser.parse_args()
    try:
        changes = plan()
    except FiguresError as error:
        sys.exit(f"figures.py: {error}")
    for doc, old, new in changes:
        name = str(doc.relative_to(ROOT))
        if args.write_docs:
            doc.write_text(new, encoding="utf-8")
            print(f"written: {name}")
        else:
            sys.stdout.writelines(difflib.unified_diff(
                old.splitlines(keepends=True), new.splitlines(keepends=True), name, name))
    if not changes:
        print("figures.py: the docs already hold every figure")


if __name__ == "__main__":
    main()
