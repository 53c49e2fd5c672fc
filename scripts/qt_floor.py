#!/usr/bin/env python3
"""Finds uses of Qt API newer than a floor version in compiled objects.

    python3 scripts/qt_floor.py --floor 5.11 --docs <doc folder>... <build folder>

What is newer comes from Qt's own documentation, as its HTML pages state it
("This function was introduced in Qt 5.12.", "This class was introduced in
..."). What is used comes from the symbols of the project's object files,
built without optimisation so that inline functions and templates are
emitted too: every function of Qt the code calls is one of them. Exits 1 and
lists each use found.
"""
import argparse
import html
import os
import re
import subprocess
import sys
from collections import defaultdict

FUNCTION = re.compile(
    r'<!-- \$\$\$(?P<name>[^$\[]+)(?:\[[^\]]*\])?\$\$\$(?P<sig>.*?) -->\s*'
    r'<h3 class="fn"[^>]*>(?P<head>.*?)</h3>(?P<body>.*?)(?=<!-- @@@)', re.S)
SINCE = re.compile(r'introduced in Qt (\d+)\.(\d+)')
CLASS = re.compile(r'<h1 class="title">(\w+) Class</h1>.*?This class was introduced in Qt (\d+)\.(\d+)\.', re.S)
TAG = re.compile(r'<[^>]+>')

# Qt's type names as the documentation spells them, and as symbols do.
TYPEDEFS = [(r'\bqint64\b', 'long long'), (r'\bquint64\b', 'unsigned long long'),
            (r'\bqlonglong\b', 'long long'), (r'\bqulonglong\b', 'unsigned long long'),
            (r'\buint\b', 'unsigned int'), (r'\bushort\b', 'unsigned short'),
            (r'\buchar\b', 'unsigned char'), (r'\bulong\b', 'unsigned long'),
            (r'\bqreal\b', 'double'), (r'\bqsizetype\b', 'long'),
            (r'\bQStringList\b', 'QList<QString>')]


def normal_parameters(text):
    """Parameter types only, in one spelling: no blanks, commas or const."""
    for pattern, spelling in TYPEDEFS:
        text = re.sub(pattern, spelling, text)
    text = re.sub(r'\bconst\b', '', text)
    return re.sub(r'[\s,]', '', text)


def newer_api(doc_folders, floor):
    """{qualified name: [(normal parameters, version)]} of every documented
    function, and {class: version} of the classes newer than floor."""
    functions = defaultdict(list)
    classes = {}
    for folder in doc_folders:
        for root, _, files in os.walk(folder):
            for file in files:
                if not file.endswith('.html'):
                    continue
                with open(os.path.join(root, file), encoding='utf-8', errors='replace') as page:
                    text = page.read()
                found = CLASS.search(text)
                if found and (int(found[2]), int(found[3])) > floor:
                    classes[found[1]] = f'{found[2]}.{found[3]}'
                for fn in FUNCTION.finditer(text):
                    head = html.unescape(TAG.sub('', fn['head']))
                    before = head.split('(', 1)[0].split()
                    if not before:
                        continue
                    qualified = before[-1]
                    since = SINCE.search(fn['body'])
                    version = (int(since[1]), int(since[2])) if since else (0, 0)
                    parameters = html.unescape(fn['sig'])[len(fn['name']):]
                    functions[qualified].append((normal_parameters(parameters), version))
    return functions, classes


def parameters_after(symbol, position):
    """The parameter list that starts at or after position (template
    arguments skipped), or None."""
    depth = 0
    while position < len(symbol) and symbol[position] == '<':
        start = position
        for position in range(start, len(symbol)):
            depth += {'<': 1, '>': -1}.get(symbol[position], 0)
            if depth == 0:
                break
        position += 1
    if position >= len(symbol) or symbol[position] != '(':
        return None
    depth = 0
    for end in range(position, len(symbol)):
        depth += {'(': 1, ')': -1}.get(symbol[end], 0)
        if depth == 0:
            return symbol[position + 1:end]
    return None


def uses(build, functions, classes, floor):
    newer = {name: overloads for name, overloads in functions.items()
             if any(version > floor for _, version in overloads)}
    names = sorted(set(newer) | set(classes), key=len, reverse=True)
    if not names:
        return []
    pattern = re.compile(r'(?<![\w:~])(' + '|'.join(map(re.escape, names)) + r')(?=[<(:])')
    found = []
    for root, _, files in os.walk(build):
        for file in files:
            if not file.endswith('.o'):
                continue
            path = os.path.join(root, file)
            out = subprocess.run(['nm', '-C', path], capture_output=True, text=True, check=True).stdout
            for line in out.splitlines():
                # Undefined ones (calls into Qt's libraries) have no address;
                # inline and template code of Qt's headers is defined here.
                parts = line.split(None, 2) if line[:1] != ' ' else ['', *line.split(None, 1)]
                if len(parts) < 3:
                    continue
                symbol = parts[2]
                for match in pattern.finditer(symbol):
                    name = match[1]
                    if name in classes:
                        found.append((path, symbol, f'class {name}, Qt {classes[name]}'))
                        break
                    overloads = newer[name]
                    if all(version > floor for _, version in overloads):
                        version = min(version for _, version in overloads)
                    else:
                        parameters = parameters_after(symbol, match.end())
                        if parameters is None:
                            continue
                        wanted = normal_parameters(parameters)
                        matching = [v for p, v in overloads if p == wanted]
                        if not matching or min(matching) <= floor:
                            continue
                        version = min(matching)
                    found.append((path, symbol, f'{name}, Qt {version[0]}.{version[1]}'))
                    break
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--floor', required=True)
    parser.add_argument('--docs', nargs='+', required=True)
    parser.add_argument('build')
    args = parser.parse_args()
    floor = tuple(int(part) for part in args.floor.split('.'))
    functions, classes = newer_api(args.docs, floor)
    newer = sum(1 for overloads in functions.values() for _, v in overloads if v > floor)
    if newer < 100:
        sys.exit(f'only {newer} functions newer than Qt {args.floor} in the documentation: not Qt\'s pages?')
    found = uses(args.build, functions, classes, floor)
    for path, symbol, what in sorted(set(found)):
        print(f'{os.path.relpath(path, args.build)}: {symbol}: {what}')
    print(f'Qt floor {args.floor}: {newer} newer functions and {len(classes)} newer classes known, '
          f'{len(set(found))} uses found')
    sys.exit(1 if found else 0)


if __name__ == '__main__':
    main()
