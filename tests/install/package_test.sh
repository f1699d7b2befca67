#!/usr/bin/env bash
# Builds the Debian package with CPack from the (already built) build
# folder into a temporary folder and checks it: its name, its fields, the
# dependencies that dpkg-shlibdeps computed, its files, and that the
# stripped program it holds still runs.
#
# usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
}
deb=$work/out/vadrel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); made: $(ls "$work/out")" >&2; exit 1; }
dpkg-deb -I "$deb"

[ "$(dpkg-deb -f "$deb" Package)" = vadrel ] || fail "the package is not named vadrel"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libcurl4 qt6-qpa-plugins libespeak-ng1 espeak-ng-data; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# Debian wants the long description in lines of at most 80 columns.
dpkg-deb -f "$deb" Description | awk 'length > 80 { bad = 1 } END { exit bad }' ||
  fail "the description has lines over 80 columns"

# apt can resolve every dependency (a misspelt package name would not).
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 || fail "apt-get cannot install the package: $(cat "$work/apt.log")"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/files"
for f in ./usr/bin/vadrel ./usr/bin/vadrel-tool ./usr/share/applications/org.vadrel.Vadrel.desktop \
  ./usr/share/mime/packages/vadrel.xml ./usr/share/metainfo/org.vadrel.Vadrel.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.vadrel.Vadrel.svg ./usr/share/man/man1/vadrel.1.gz \
  ./usr/share/man/man1/vadrel-tool.1.gz ./usr/share/vadrel/en_et.wbt ./usr/share/vadrel/en_et.wb \
  ./usr/share/locale/et/LC_MESSAGES/vadrel.mo; do
  grep -qxF "$f" "$work/files" || fail "the package lacks $f"
done

dpkg-deb -x "$deb" "$work/root"
got=$(env -u DISPLAY "$work/root/usr/bin/vadrel" --version) || fail "the packaged vadrel does not run"
[ "$got" = "vadrel $version" ] || fail "the packaged vadrel --version prints '$got'"
"$work/root/usr/bin/vadrel-tool" --help >/dev/null || fail "the packaged vadrel-tool does not run"
unknown=$(LC_ALL=et_EE.UTF-8 "$work/root/usr/bin/vadrel-tool" frobnicate 2>&1 || true)
grep -qF "tundmatu k$(printf '\xC3\xA4')sk 'frobnicate'" <<<"$unknown" ||
  fail "the packaged vadrel-tool speaks no Estonian: $unknown"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
