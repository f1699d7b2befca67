#!/usr/bin/env bash
# Writes the template of the messages that the core, the window's command
# line and vadrel-tool give through MsgText, Msg, MsgCp1252, ToolMsg,
# Translated and TranslatedCp1252 (and those that say a number through
# MsgN, MsgCp1252N, ToolMsgN, TranslatedPlural and TranslatedPluralCp1252),
# as xgettext finds them in the sources.
# The placeholders %1 ... %9 are checked as Qt's format (msgfmt --check
# then wants each of them in a translation).
#
# usage: po/extract.sh OUTPUT.pot [SOURCE_DIR]
#
# Bringing po/et.po up to date after the messages changed:
#   po/extract.sh /tmp/vadrel.pot && msgmerge --update --no-fuzzy-matching \
#     --add-location=file po/et.po /tmp/vadrel.pot
set -euo pipefail
out=$(realpath -m "$1")
src=${2:-$(cd "$(dirname "$0")/.." && pwd)}
keywords=(MsgText Msg MsgCp1252 ToolMsg Translated TranslatedCp1252)
args=(--from-code=UTF-8 --language=C++ --qt --keyword --add-location=file --sort-by-file
  --package-name=vadrel --msgid-bugs-address=maintainers@example.org)
for k in "${keywords[@]}"; do
  args+=("--keyword=$k" "--flag=$k:1:qt-format")
done
# A message that says a number: its singular, then its plural.
for k in MsgN MsgCp1252N ToolMsgN TranslatedPlural TranslatedPluralCp1252; do
  args+=("--keyword=$k:1,2" "--flag=$k:1:qt-format" "--flag=$k:2:qt-format")
done
cd "$src"
# The messages' own texts may hold CR LF (the window's question boxes);
# xgettext's warning about '\r' says nothing here.
find src tools -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
  "${XGETTEXT:-xgettext}" "${args[@]}" --files-from=- -o "$out" 2> >(grep -v "should not contain the '\\\\r' escape sequence" >&2)
