#!/usr/bin/env bash
# Checks a translation of the messages (po/LANG.po) against the messages
# the sources give, as xgettext extracts them (po/extract.sh): every one
# has its translation, none is fuzzy, and the file holds no message that no
# source gives any more, obsolete or not. The same checks run on copies of
# the file with one such fault each, which must fail.
#
# usage: catalogue_test.sh SOURCE_DIR PO_FILE
set -euo pipefail
src=$1
po=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}
# The gettext tools' warning about CR LF in the window's questions says
# nothing here.
quiet() { grep -v "should not contain the '\\\\r' escape sequence" >&2 || true; }

bash "$src/po/extract.sh" "$work/vadrel.pot" "$src"
# Every msgid but the header's.
found=$(($(grep -c '^msgid ' "$work/vadrel.pot") - 1))
# The extraction itself works: the core and the tool give far more.
[ "$found" -gt 100 ] || fail "xgettext found only $found messages"

# The faults of a PO file against the template, one line each.
faults() {
  local file=$1
  msgcmp "$file" "$work/vadrel.pot" 2>"$work/msgcmp.err" ||
    grep -E 'used but not defined|untranslated|fuzzy|fatal' "$work/msgcmp.err" | sed 's/^/msgcmp: /'
  msgattrib --only-fuzzy --no-wrap "$file" 2> >(quiet) | grep '^msgid ' | grep -v '^msgid ""$' | sed 's/^/fuzzy: /' || true
  msgattrib --untranslated --no-wrap "$file" 2> >(quiet) | grep '^msgid ' | grep -v '^msgid ""$' |
    sed 's/^/untranslated: /' || true
  msgmerge --quiet --no-fuzzy-matching --no-wrap "$file" "$work/vadrel.pot" 2> >(quiet) |
    msgattrib --only-obsolete --no-wrap 2> >(quiet) | grep '^#~ msgid ' | sed 's/^/given by no source: /' || true
}

echo "== $po against the $found messages of the sources"
got=$(faults "$po")
[ -z "$got" ] || fail "$(printf '%s\n' "$po:" "$got")"

# Each fault alone is found: a translation taken away, one made fuzzy, a
# message no source gives (live or obsolete).
first=$(msgattrib --no-obsolete --no-wrap "$po" 2> >(quiet) |
  awk '/^msgid "[^"]/ && !done { print; done = 1 }')
[ -n "$first" ] || fail "no message in $po to doctor"
msgattrib --no-wrap "$po" 2> >(quiet) >"$work/clean.po"
awk -v id="$first" '$0 == id { print; getline; print "msgstr \"\""; next } { print }' "$work/clean.po" >"$work/untranslated.po"
awk -v id="$first" '$0 == id { print "#, fuzzy" } { print }' "$work/clean.po" >"$work/fuzzy.po"
{ cat "$work/clean.po"; printf '\nmsgid "a message no source gives"\nmsgstr "teade"\n'; } >"$work/extra.po"
{ cat "$work/clean.po"; printf '\n#~ msgid "a message no source gives"\n#~ msgstr "teade"\n'; } >"$work/obsolete.po"
for doctored in untranslated fuzzy extra obsolete; do
  cmp -s "$work/clean.po" "$work/$doctored.po" && fail "the $doctored copy is not doctored"
  [ -n "$(faults "$work/$doctored.po")" ] || fail "the check misses a $doctored message"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the catalogue is complete"
