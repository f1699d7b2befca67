#!/usr/bin/env python3
"""Maintainer's check of `diff --append-only` on a real dictionary.

Imports FreeDict English-German (Debian dict-freedict-eng-deu), makes 1,000
random edits of it (translations changed, added to a word, deleted, new
words), and takes each edited copy through `diff` and `merge --policy 1` as a
published update would go. With --append-only no entry that both the
dictionary and its edited copy hold may be replaced, and every entry of the
copy that the merged dictionary lacks must be listed by diff.

    scripts/check-diff-freedict.py build/vadrel-tool [WORK_DIR] [SEED...]

Exits 1 when a check fails.
"""
import collections
import os
import random
import subprocess
import sys

INDEX = '/usr/share/dictd/freedict-eng-deu.index'
DATA = '/usr/share/dictd/freedict-eng-deu.dict.dz'
LISTED = ('left out of the update, it would', 'not carried by')


def entries(path):
    with open(path, 'rb') as f:
        return collections.Counter(l for l in f.read().split(b'\r\n') if l and not l.startswith(b'#'))


def edit(lines, rng, count=1000):
    def word(n):
        return bytes(rng.choice(b'abcdefghijklmnoprstuv') for _ in range(n))
    edited = list(lines)
    for _ in range(count):
        i = rng.randrange(len(edited))
        source = edited[i].split(b'\t')[0]
        kind = rng.randrange(4)
        if kind == 0:
            edited[i] = source + b'\t' + word(12)
        elif kind == 1:
            edited.append(source + b'\t' + word(10))
        elif kind == 2:
            del edited[i]
        else:
            edited.append(word(9) + b'x\t' + word(8))
    return edited


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    tool = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else 'check-diff-work'
    seeds = [int(s) for s in sys.argv[3:]] or [1]
    if not os.path.exists(INDEX):
        print('dict-freedict-eng-deu is not installed; nothing checked')
        return 0
    os.makedirs(work, exist_ok=True)
    os.chdir(work)
    # The tool's messages read here are its English ones.
    os.environ['LC_ALL'] = 'C'
    subprocess.run([tool, 'import-dictd', INDEX, DATA, '-o', 'old.wbt'], capture_output=True)
    with open('old.wbt', 'rb') as f:
        lines = [l for l in f.read().split(b'\r\n') if l and not l.startswith(b'#')]
    failed = False
    for seed in seeds:
        with open('new.wbt', 'wb') as f:
            f.write(b''.join(l + b'\r\n' for l in edit(lines, random.Random(seed))))
        for mode in ([], ['--append-only']):
            run = subprocess.run([tool, 'diff', 'old.wbt', 'new.wbt', '-o', 'update.txt'] + mode,
                                 capture_output=True)
            subprocess.run([tool, 'merge', 'old.wbt', 'update.txt', '--policy', '1', '-o', 'merged.wbt'],
                           capture_output=True, check=True)
            old, new, merged = entries('old.wbt'), entries('new.wbt'), entries('merged.wbt')
            replaced = sum(((old & new) - merged).values())
            missing = sum((new - merged).values())
            said = run.stderr.decode('utf-8', 'replace').splitlines()
            listed = sum(1 for l in said if l.startswith(LISTED))
            named = sum(1 for l in said if l.startswith('overwritten by the update'))
            print(f'seed {seed} {" ".join(mode) or "plain"}: exit {run.returncode}, {replaced} untouched '
                  f'entries replaced ({named} named), {missing} entries of NEW missing ({listed} listed); '
                  f'{said[-1] if said else ""}')
            if named != replaced or listed != missing or (mode and replaced):
                failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
