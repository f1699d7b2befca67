#!/usr/bin/env python3
"""Maintainer's check of `import-dictd` on the real FreeDict dictionaries.

For each FreeDict dictionary of Debian that is installed
(/usr/share/dictd/freedict-*.index and .dict.dz), imports it with --rejects
and checks that every line of every definition is either kept or counted:
each line after the head line (or the only line of a one-line definition)
must be found in a translation of its head word (the dictionary's entries,
or the rejects' own texts for the entries cut or left out), or be listed in
the rejects file under its head word. A lone sense number ("3.") is kept when
the sense it opens has a translation. The counts the tool prints must agree
with the rejects file.

    scripts/check-import-freedict.py build/vadrel-tool [WORK_DIR]

Exits 1 when a check fails.
"""
import collections
import glob
import gzip
import os
import re
import subprocess
import sys

B64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
# The stand-ins the import writes for characters Windows-1252 lacks.
STAND_INS = {
    '\u2010': '-', '\u2011': '-', '\u2043': '-', '\u2212': '-', '\u2012': '\u2013', '\u2015': '\u2014',
    '\u201b': "'", '\u2032': "'", '\u201f': '"', '\u2033': '"', '\u2024': '.', '\u2044': '/',
    '\u2007': '\u00a0', '\u202f': '\u00a0', '\u200b': '', '\u2060': '', '\ufeff': '',
}
for c in '\u2002\u2003\u2004\u2005\u2006\u2008\u2009\u200a\u205f':
    STAND_INS[c] = ' '


def number(digits):
    v = 0
    for c in digits:
        v = v * 64 + B64.index(c)
    return v


def core(line):
    """The part of a line that a translation made of it holds."""
    t = ''.join(STAND_INS.get(c, c) for c in line)
    t = re.sub(r'^\d{1,3}\. ', '', t)
    t = re.sub(r'(^|\s)/[^\s/][^/]*[^\s/]?/(?=$|[\s,;.)])', ' ', t)
    t = re.sub(r'[ \t]+', ' ', t).strip(' \t')
    t = re.sub(r' \d+\.$', '', t).rstrip(',; ')
    return t[:12]


def check(tool, index, data, work):
    name = os.path.basename(index)[:-len('.index')]
    out, rejects = os.path.join(work, name + '.wbt'), os.path.join(work, name + '.rejects')
    run = subprocess.run([tool, 'import-dictd', index, data, '-o', out, '--rejects', rejects],
                         capture_output=True, text=True)
    if run.returncode not in (0, 3):
        print(f'{name}: exit {run.returncode}: {run.stderr.strip()}')
        return False
    counts = {}
    for line in run.stdout.splitlines():
        key, _, value = line.rpartition(': ')
        if value.isdigit():
            counts[key] = int(value)

    texts = collections.defaultdict(list)  # lower-case head word -> translations and listed lines
    listed = collections.Counter()
    with open(rejects, encoding='utf-8') as f:
        for line in f:
            reason, word, text, _ = line.rstrip('\n').split('\t', 3)
            listed[reason] += 1
            texts[word.lower()].append(text.replace('\\t', '\t'))
    with open(out, 'rb') as f:
        for line in f.read().split(b'\r\n'):
            if not line or line.startswith(b'#'):
                continue
            word, _, translation = line.decode('cp1252', 'replace').partition('\t')
            texts[word.lower()].append(translation)

    ok = True
    for reason, n in listed.items():
        if counts.get(reason) != n:
            print(f'{name}: {reason}: printed {counts.get(reason)}, listed {n}')
            ok = False

    raw = gzip.open(data).read() if data.endswith('.dz') else open(data, 'rb').read()
    lines_seen = lost = 0
    examples = []
    with open(index, encoding='utf-8') as f:
        for entry in f:
            fields = entry.rstrip('\n').split('\t')
            if len(fields) < 3 or fields[0].startswith('00'):
                continue
            start, size = number(fields[1]), number(fields[2])
            lines = [l for l in raw[start:start + size].decode('utf-8', 'replace').split('\n') if l.strip()]
            if not lines:
                continue
            head = lines[0].strip()
            words = {fields[-1].lower(), fields[0].lower(),
                     re.split(r' /| <| \(', head)[0].strip().lower(), re.split(r' /| <', head)[0].strip(' \t').lower(),
                     head[:len(fields[0])].lower()}
            have = [t for w in words for t in texts.get(w, [])]
            body = lines[1:] or lines
            for k, line in enumerate(body):
                lines_seen += 1
                t = line.strip()
                if t in have:
                    continue
                if re.fullmatch(r'\d{1,3}\.', t):
                    # Kept when a translation of its sense follows.
                    if any(not re.fullmatch(r'\d{1,3}\.', n.strip()) and core(n) and
                           any(core(n) in h for h in have) for n in body[k + 1:k + 4]):
                        continue
                c = core(t)
                if c and any(c in h for h in have):
                    continue
                lost += 1
                if len(examples) < 10:
                    examples.append(f'  {fields[0]}: {t!r}')
    print(f'{name}: {lines_seen} lines, {lost} neither kept nor counted; '
          + ', '.join(f'{r} {n}' for r, n in sorted(listed.items())))
    for e in examples:
        print(e)
    return ok and lost == 0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    tool = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else 'check-import-work'
    os.makedirs(work, exist_ok=True)
    # The reasons read here are the tool's English ones.
    os.environ['LC_ALL'] = 'C'
    indexes = sorted(glob.glob('/usr/share/dictd/freedict-*.index'))
    if not indexes:
        print('no dict-freedict-* package is installed; nothing checked')
        return 0
    failed = False
    for index in indexes:
        data = index[:-len('.index')] + '.dict.dz'
        if not os.path.exists(data):
            data = index[:-len('.index')] + '.dict'
        if not check(tool, index, data, work):
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
