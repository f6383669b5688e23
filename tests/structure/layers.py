#!/usr/bin/env python3
"""Refuses an include that goes up the kiosk's layers.

Usage: layers.py SRC LAYER... with the folders of SRC from the bottom up. A source of one folder
may include its own folder's headers and those of the folders listed before it, never one
listed after it; a folder of SRC that is not listed is refused too, so that a new folder gets
its place. Prints each offending line and exits 1 if there is any.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"', re.M)


def main():
    src = pathlib.Path(sys.argv[1])
    layers = sys.argv[2:]
    rank = {name: i for i, name in enumerate(layers)}
    found = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in rank:
            found.append(f'src/{folder}/: not among the layers {" ".join(layers)}')
    for folder in folders:
        if folder not in rank:
            continue
        for path in sorted((src / folder).rglob('*')):
            if path.suffix not in ('.cpp', '.h'):
                continue
            text = path.read_text(encoding='utf-8')
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                if target not in rank:
                    continue  # a header beside the source, or a library's
                if rank[target] > rank[folder]:
                    line = text.count('\n', 0, match.start()) + 1
                    found.append(f'{path.relative_to(src.parent)}:{line}: {folder}/ includes '
                                 f'{target}/, a layer above it')
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} include(s) against the layers, bottom up: {" < ".join(layers)}',
              file=sys.stderr)
        return 1
    print(f'{len(folders)} folders, every include goes down: {" < ".join(layers)}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
