#!/usr/bin/env python3
"""Builds benchmark dictionaries from real word lists of Debian packages.

    real_words.py freedict OUT_FOLDER   # dict-freedict-eng-deu
    real_words.py en_et OUT_FOLDER      # wamerican-insane + myspell-et

Each writes OUT_FOLDER/dict.wbt (the entries in a shuffled order, CR LF lines,
Windows-1252) and OUT_FOLDER/update.wbt (100,000 update lines, about half of
them existing sources with the same or a new translation, half new sources).
Sources are cut to 30 bytes and destinations to 52, as the rows show them.
The same packages give the same bytes: the shuffles use a fixed seed.
"""

import gzip
import random
import re
import sys

SOURCE_BYTES = 30
DEST_BYTES = 52
UPDATE_LINES = 100_000

FREEDICT_INDEX = "/usr/share/dictd/freedict-eng-deu.index"
FREEDICT_DATA = "/usr/share/dictd/freedict-eng-deu.dict.dz"
ENGLISH_WORDS = "/usr/share/dict/american-english-insane"
ESTONIAN_DIC = "/usr/share/hunspell/et_EE.dic"
ESTONIAN_AFF = "/usr/share/hunspell/et_EE.aff"

B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def dictd_number(text):
    value = 0
    for c in text:
        value = value * 64 + B64.index(c)
    return value


def cp1252(text):
    """The text in Windows-1252, or None when the code page cannot hold it."""
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        return None


def cut(data, limit):
    data = data[:limit]
    return data.rstrip(b" ,;\t")


def fits(data):
    # Neither field may hold a TAB or a line end; the source must not be
    # empty once the reader trims it.
    return not any(b in data for b in b"\t\r\n\x1a")


def freedict_entries():
    data = gzip.open(FREEDICT_DATA).read()
    entries = []
    with open(FREEDICT_INDEX, encoding="utf-8") as index:
        for line in index:
            head, offset, length = line.rstrip("\n").split("\t")
            if not head.strip() or head.startswith("00-database") or head.startswith("00database"):
                continue
            start = dictd_number(offset)
            article = data[start:start + dictd_number(length)].decode("utf-8", "replace").split("\n")
            # First line: the head word as written, then its pronunciation.
            source = re.sub(r"\s+/[^/]*/\s*$", "", article[0]).strip()
            translations = []
            for text in article[1:]:
                if not text.strip() or text[0].isspace():
                    break
                translations.append(re.sub(r"\s*<[^>]*>", "", text).strip())
            source_bytes = cp1252(source)
            dest_bytes = cp1252(", ".join(t for t in translations if t))
            if source_bytes is None or dest_bytes is None:
                continue
            source_bytes = cut(source_bytes.strip(), SOURCE_BYTES)
            dest_bytes = cut(dest_bytes.strip(), DEST_BYTES)
            if source_bytes and not source_bytes.startswith(b"#") and fits(source_bytes) and fits(dest_bytes):
                entries.append((source_bytes, dest_bytes))
    return entries


def estonian_suffix_rules():
    """Suffix rules of the hunspell affix file: flag -> [(strip, add, condition)]."""
    rules = {}
    with open(ESTONIAN_AFF, encoding="iso-8859-15") as aff:
        for line in aff:
            parts = line.split()
            if len(parts) >= 5 and parts[0] == "SFX":
                flag, strip, add, cond = parts[1], parts[2], parts[3], parts[4]
                strip = "" if strip == "0" else strip
                add = "" if add == "0" else add.split("/")[0]
                rules.setdefault(flag, []).append((strip, add, re.compile("(?:" + cond + ")$")))
    return rules


def estonian_words():
    rules = estonian_suffix_rules()
    words = []
    with open(ESTONIAN_DIC, encoding="iso-8859-15") as dic:
        next(dic)  # the count of stems
        for line in dic:
            stem, _, flags = line.strip().partition("/")
            if not stem:
                continue
            words.append(stem)
            for flag in flags:
                for strip, add, cond in rules.get(flag, ()):
                    if cond.search(stem) and stem.endswith(strip):
                        words.append(stem[:len(stem) - len(strip)] + add)
    out = []
    for w in words:
        b = cp1252(w)
        if b is not None and fits(b):
            out.append(b)
    return out


def english_words():
    words = []
    with open(ENGLISH_WORDS, encoding="utf-8") as f:
        for line in f:
            b = cp1252(line.strip())
            if b and fits(b) and not b.startswith(b"#"):
                words.append(cut(b, SOURCE_BYTES))
    return words


def en_et_entries(rng):
    english = sorted(set(english_words()))
    estonian = estonian_words()

    def translation():
        n = rng.choice((1, 1, 1, 2, 2, 3))
        return cut(b", ".join(rng.choice(estonian) for _ in range(n)), DEST_BYTES)

    entries = [(w, translation()) for w in english]
    # Two-word phrases of real words fill up to a million.
    seen = set(english)
    while len(entries) < 1_000_000:
        phrase = cut(rng.choice(english) + b" " + rng.choice(english), SOURCE_BYTES)
        if phrase not in seen:
            seen.add(phrase)
            entries.append((phrase, translation()))
    return entries, translation


def write_lines(path, lines):
    with open(path, "wb") as f:
        for line in lines:
            f.write(line + b"\r\n")


def update_lines(rng, entries, new_source, translation):
    sources = {s for s, _ in entries}
    lines = [b"# update for the benchmark"]
    while len(lines) <= UPDATE_LINES:
        if rng.random() < 0.5:
            s, d = rng.choice(entries)
            lines.append(s + b"\t" + (d if rng.random() < 0.5 else translation()))
        else:
            s = new_source()
            if s in sources:
                continue
            sources.add(s)
            lines.append(s + b"\t" + translation())
    return lines


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("freedict", "en_et"):
        sys.stderr.write("usage: real_words.py freedict|en_et OUT_FOLDER\n")
        return 2
    kind, out = sys.argv[1], sys.argv[2]
    rng = random.Random(20261215)
    if kind == "freedict":
        entries = freedict_entries()
        heads = [s for s, _ in entries if b" " not in s]
        dests = [d for _, d in entries if d]
        translation = lambda: rng.choice(dests)
        new_source = lambda: cut(rng.choice(heads) + b" " + rng.choice(heads), SOURCE_BYTES)
    else:
        entries, translation = en_et_entries(rng)
        words = [s for s, _ in entries if b" " not in s]
        new_source = lambda: cut(rng.choice(words) + b" " + rng.choice(words), SOURCE_BYTES)
    update = update_lines(rng, entries, new_source, translation)
    rng.shuffle(entries)
    write_lines(out + "/dict.wbt", [s + b"\t" + d for s, d in entries])
    write_lines(out + "/update.wbt", update)
    sys.stderr.write("%s: %d entries, %d update lines\n" % (kind, len(entries), len(update) - 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
