#!/usr/bin/env bash
# The Debian package of a native build tree, made with cpack as a release is:
#  - every file `cmake --install` puts down is in install_manifest.txt (the /usr/bin link too);
#  - the package's version, and the program's --version, are the project's;
#  - it holds the program, its link, the hack's description, the manual page, the copyright file
#    and the changelogs dpkg expects;
#  - the manual page formats without warnings and names every option of --help;
#  - lintian reports no error (skipped, with a note, when lintian is not installed).
#
#   deb_package_test.sh BUILD_DIR DEB_VERSION
set -euo pipefail
build=$(cd "$1" && pwd) deb_version=$2
upstream_version=${deb_version%-*}
work=$(mktemp -d /tmp/skv-deb-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

echo "== cmake --install and its manifest"
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/stage" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort) >"$work/installed.txt"
sed "s|^$work/stage||" "$build/install_manifest.txt" | sort >"$work/manifest.txt"
diff -u "$work/installed.txt" "$work/manifest.txt" || fail "install_manifest.txt does not list what was installed"
[ "$(readlink "$work/stage/usr/bin/skarnvale")" = ../libexec/xscreensaver/skarnvale ] ||
  fail "/usr/bin/skarnvale does not link to the hack"
[ "$("$work/stage/usr/bin/skarnvale" --version)" = "skarnvale $upstream_version" ] ||
  fail "skarnvale --version does not print $upstream_version"

echo "== the manual page"
man_page=$work/stage/usr/share/man/man6/skarnvale.6.gz
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page formats with warnings: $warnings"
zcat "$man_page" | sed 's/\\-/-/g' >"$work/man.txt"
for option in $("$work/stage/usr/bin/skarnvale" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" "$work/man.txt" || fail "the manual page does not describe $option"
done

echo "== cpack"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$work/out/skarnvale_${deb_version}_amd64.deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Version)" = "$deb_version" ] || fail "the package's version is not $deb_version"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents.txt"
for path in /usr/bin/skarnvale /usr/libexec/xscreensaver/skarnvale \
  /usr/share/xscreensaver/config/skarnvale.xml /usr/share/man/man6/skarnvale.6.gz \
  /usr/share/doc/skarnvale/copyright /usr/share/doc/skarnvale/changelog.Debian.gz \
  /usr/share/doc/skarnvale/changelog.gz; do
  grep -qx -- "$path" "$work/contents.txt" || fail "the package lacks $path"
done
# dpkg's own reading of the changelog: the newest entry is this version.
mkdir -p "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
zcat "$work/unpacked/usr/share/doc/skarnvale/changelog.Debian.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$deb_version" ] ||
  fail "changelog.Debian.gz does not start at $deb_version"

if command -v lintian >/dev/null; then
  echo "== lintian"
  lintian --no-cfg --fail-on error --display-level ">=warning" "$deb" | tee "$work/lintian.txt" ||
    fail "lintian reports errors"
else
  echo "NOTE: lintian is not installed; its check was left out"
fi
echo "PASS"
