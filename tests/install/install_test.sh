#!/usr/bin/env bash
# Installs the project into a temporary prefix and checks it as a desktop
# and a man reader see it: the files, the messages' translation that the
# installed tool reads, the menu entry, the file types, the AppStream
# metadata, the man pages (and that they name what --help names), and the
# installed program answering --version and opening a dictionary
# of another folder under a private X server.
#
# usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
# --help is read in the tool's English.
export LC_ALL=C
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/XvfbUtil.sh"

work=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "== installed files"
apps=share/applications/org.vadrel.Vadrel.desktop
meta=share/metainfo/org.vadrel.Vadrel.metainfo.xml
mime=share/mime/packages/vadrel.xml
for f in bin/vadrel bin/vadrel-tool; do
  [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
for f in "$apps" "$meta" "$mime" share/icons/hicolor/scalable/apps/org.vadrel.Vadrel.svg \
  share/man/man1/vadrel.1.gz share/man/man1/vadrel-tool.1.gz \
  share/vadrel/en_et.wbt share/vadrel/en_et.wb share/vadrel/en_et.ini share/locale/et/LC_MESSAGES/vadrel.mo; do
  [ -f "$prefix/$f" ] || fail "$f is missing"
done
# The binary sample holds the text sample's entries.
for word in aeroplane house zoo; do
  [ "$("$prefix/bin/vadrel-tool" lookup "$prefix/share/vadrel/en_et.wb" "$word")" = \
    "$("$prefix/bin/vadrel-tool" lookup "$prefix/share/vadrel/en_et.wbt" "$word")" ] ||
    fail "the binary sample differs from the text one at $word"
done
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/org.vadrel.Vadrel.png
  [[ $(file "$png") == *"PNG image data, $size x $size,"* ]] || fail "$png is not a $size x $size PNG"
done

echo "== the messages' translation beside the installed programs"
# An Estonian locale (generated or not) gives the tool's messages in Estonian.
unknown=$(LC_ALL=et_EE.UTF-8 "$prefix/bin/vadrel-tool" frobnicate 2>&1 || true)
grep -qF "tundmatu k$(printf '\xC3\xA4')sk 'frobnicate'" <<<"$unknown" || fail "no Estonian from the installed tool: $unknown"
# They come from the installed catalogue, not the build's: one changed in
# the prefix shows.
cat >"$work/changed.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "vadrel-tool: unknown command '%1'\n"
msgstr "vadrel-tool: the installed catalogue '%1'\n"
PO
msgfmt -o "$prefix/share/locale/et/LC_MESSAGES/vadrel.mo" "$work/changed.po"
unknown=$(LC_ALL=et_EE.UTF-8 "$prefix/bin/vadrel-tool" frobnicate 2>&1 || true)
grep -qF "the installed catalogue 'frobnicate'" <<<"$unknown" || fail "the installed tool reads another catalogue: $unknown"

echo "== menu entry"
desktop-file-validate "$prefix/$apps" || fail "desktop-file-validate"
for line in 'Exec=vadrel %f' 'GenericName=Dictionary' 'Categories=Office;Dictionary;' 'Icon=org.vadrel.Vadrel'; do
  grep -qxF "$line" "$prefix/$apps" || fail "the menu entry lacks '$line'"
done

echo "== file types"
xmllint --noout "$prefix/$mime" || fail "$mime is not well-formed"
# The shared MIME database compiles it as a desktop would; its globs then
# map each pattern to its type, and each type is one the menu entry opens.
cp -r "$prefix/share/mime" "$work/mime"
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database refuses $mime: $(cat "$work/mime.log")"
for pair in '*.wb:application/x-vadrel-dictionary' '*.wbt:application/x-vadrel-dictionary-text'; do
  pattern=${pair%%:*}
  type=${pair#*:}
  grep -qxF "$type:$pattern" "$work/mime/globs" || fail "$pattern does not map to $type"
  grep -q "^MimeType=.*\b$type;" "$prefix/$apps" || fail "the menu entry does not open $type"
done

echo "== AppStream metadata"
appstreamcli validate --no-net "$prefix/$meta" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$prefix/$meta" || fail "the metadata's release is not $version"
grep -q '<screenshot type="default">' "$prefix/$meta" || fail "the metadata has no screenshot"
grep -q '<description>' "$prefix/$meta" || fail "the metadata has no description"

echo "== man pages"
for page in vadrel vadrel-tool; do
  gz=$prefix/share/man/man1/$page.1.gz
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" 2>"$work/man.err") || fail "man -l $page"
  [ -s "$work/man.err" ] && fail "man -l $page warns: $(cat "$work/man.err")"
  grep -q '^NAME' <<<"$out" || fail "$page.1 has no NAME section"
  grep -q "^\.TH .* \"vadrel $version\"" <(zcat "$gz") || fail "$page.1 is not of version $version"
done
# The pages name every option and command that --help names, and no
# command that it does not.
man_vadrel=$(zcat "$prefix/share/man/man1/vadrel.1.gz" | sed 's/\\-/-/g')
for option in $(env -u DISPLAY "$prefix/bin/vadrel" --help | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u); do
  grep -qF -- "$option" <<<"$man_vadrel" || fail "vadrel.1 does not describe $option"
done
man_tool=$(zcat "$prefix/share/man/man1/vadrel-tool.1.gz" | sed 's/\\-/-/g')
help_commands=$("$prefix/bin/vadrel-tool" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' | sort -u)
man_commands=$(sed -n 's/^\.SS \([a-z][a-z-]*\).*/\1/p' <<<"$man_tool" | sort -u)
[ -n "$help_commands" ] || fail "vadrel-tool --help lists no commands"
[ "$help_commands" = "$man_commands" ] ||
  fail "vadrel-tool.1 describes the commands [$(echo $man_commands)], --help [$(echo $help_commands)]"
for command in $help_commands; do
  for option in $("$prefix/bin/vadrel-tool" "$command" --help | grep -oE '(^|[ [(|])--?[a-z][a-z-]*' | tr -d ' [(|' | sort -u); do
    [ "$option" = --help ] && continue
    grep -qF -- "$option" <<<"$man_tool" || fail "vadrel-tool.1 does not describe $command $option"
  done
done

echo "== vadrel --version and --help without a display"
got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/vadrel" --version) || fail "vadrel --version exits non-zero"
[ "$got" = "vadrel $version" ] || fail "vadrel --version prints '$got'"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/vadrel" --help)
[ "${help%%$'\n'*}" = 'usage: vadrel [FILE]' ] ||
  fail "vadrel --help prints no usage"
status=0
QT_QPA_PLATFORM=offscreen "$prefix/bin/vadrel" --no-such-option 2>"$work/usage.err" || status=$?
[ "$status" = 2 ] || fail "an unknown option exits $status, not 2"
grep -q "unknown option '--no-such-option'" "$work/usage.err" || fail "an unknown option is not named"

echo "== the installed vadrel FILE on a dictionary of another folder"
mkdir "$work/dictionaries" "$work/elsewhere"
cp "$prefix/share/vadrel/en_et.wbt" "$prefix/share/vadrel/en_et.ini" "$work/dictionaries/"
start_xvfb
(cd "$work/elsewhere" && unset QT_QPA_PLATFORM && exec "$prefix/bin/vadrel" ../dictionaries/en_et.wbt) \
  >"$work/app.out" 2>&1 &
app_pid=$!
if window=$(wait_for_window "en_et.wbt - Vadrel"); then
  icon=$(xprop -id "$window" _NET_WM_ICON)
  grep -q 'Icon (16 x 16)' <<<"$icon" || fail "the window has not the program's icon"
  # It opened the file: no error box (titled "vadrel"; the toolkit's own
  # hidden window of that name does not count), no Open dialog and no
  # properties dialog is shown beside it.
  for title in vadrel Open 'Dictionary properties editor'; do
    [ -z "$(shown_windows_named "$title")" ] || fail "a window \"$title\" was shown: $(cat "$work/app.out")"
  done
else
  fail "no window appeared: $(cat "$work/app.out")"
fi
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "vadrel exited $status after SIGTERM"
[ -z "$(ls "$work/elsewhere")" ] || fail "files were left in the working folder: $(ls "$work/elsewhere")"
cmp -s "$work/dictionaries/en_et.wbt" "$prefix/share/vadrel/en_et.wbt" || fail "the dictionary was changed"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all install checks passed"
