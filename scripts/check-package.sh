#!/usr/bin/env bash
# Builds the Debian package of both programs and checks it: its files are exactly the two
# programs, their two manual pages, the README, the sample drivers of both kits (the same bytes
# as examples/), the licence as copyright and the changelog; its control data names the package,
# the programs' own version, the maintainer that the pages name and the terminfo library it
# needs (with the least versions, where dpkg-shlibdeps made the dependencies); the changelog's
# latest entry is that version; the pages name where the samples are; the pages format without
# warnings;
# lintian (where installed) reports no tag at all, even with --pedantic; the packaged programs
# run (and refuse to work without a terminal); and, as root, it installs, removes and installs
# again (scripts/check-package-install.sh). A failure names what differs, one line each.
#
# Usage: scripts/check-package.sh [BUILD_DIR]
#   BUILD_DIR  a configured and built tree; without it a release tree is configured and built
#              in build-package/ at the top of the checkout.
# Exit status: 0 the package is right, 1 it is not, 77 dpkg-deb is missing (nothing checked).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v dpkg-deb >/dev/null; then
  echo "skipped: the package is not checked (dpkg-deb is not installed)"
  exit 77
fi

build=${1:-}
if [ -z "$build" ]; then
  build=$root/build-package
  # The package needs only the programs and the pages, as the preset `programs` builds them.
  cmake --preset programs -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target midi_select sound_select documentation >/dev/null
fi
if [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "$build has no CPack configuration: the top CMakeLists.txt must include" \
    "cmake/install.cmake and cmake/package.cmake" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "package: $*" >&2
  failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
  exit 1
fi
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made ${#debs[@]} packages, expected one"
  exit 1
fi
deb=${debs[0]}

# The file list. dpkg-deb -c prints tar's long listing: mode, owner, size, date, time, name.
programs="./usr/bin/midi_select ./usr/bin/sound_select"
doc_dir=./usr/share/doc/driver-selectors
pages="./usr/share/man/man1/midi_select.1.gz ./usr/share/man/man1/sound_select.1.gz"
documents="$doc_dir/copyright $doc_dir/changelog.gz $doc_dir/README"
# The samples: every driver of examples/, nothing else of it.
examples=""
for sample in "$root"/examples/midi/*.AD? "$root"/examples/sound/*.COM; do
  examples+=" $doc_dir/examples/${sample#"$root"/examples/}"
done
directories="./ ./usr/ ./usr/bin/ ./usr/share/ ./usr/share/man/ ./usr/share/man/man1/"
directories+=" ./usr/share/doc/ $doc_dir/ $doc_dir/examples/ $doc_dir/examples/midi/"
directories+=" $doc_dir/examples/sound/"
dpkg-deb -c "$deb" >"$work/listing"
while read -r mode _owner _size _date _time name _rest; do
  case "$mode" in
    d*)
      [[ " $directories " == *" $name "* ]] || fail "unexpected directory $name"
      ;;
    *)
      if [[ " $programs " == *" $name "* ]]; then
        [ "$mode" = "-rwxr-xr-x" ] || fail "$name has mode $mode, expected -rwxr-xr-x"
      elif [[ " $pages $documents $examples " == *" $name "* ]]; then
        [ "$mode" = "-rw-r--r--" ] || fail "$name has mode $mode, expected -rw-r--r--"
      else
        fail "unexpected file $name"
      fi
      ;;
  esac
done <"$work/listing"
for name in $programs $pages $documents $examples; do
  grep -q " $name\$" "$work/listing" || fail "missing $name"
done
dpkg-deb -x "$deb" "$work/root"
cmp -s "$work/root/$doc_dir/copyright" "$root/LICENSE" || fail "copyright is not the LICENSE"
cmp -s "$work/root/$doc_dir/README" "$root/packaging/README" ||
  fail "README is not packaging/README"
for name in $examples; do
  cmp -s "$work/root/$name" "$root/examples/${name#"$doc_dir"/examples/}" ||
    fail "$name differs from examples/"
done

# The control data. The version is the one the programs print.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = driver-selectors ] || fail "package name is '$(field Package)'"
for program in $programs; do
  printed=$("$work/root/$program" --version </dev/null 2>&1) || true
  [ "$printed" = "$(basename "$program") $(field Version)" ] ||
    fail "package version '$(field Version)', $program --version says '$printed'"
done
latest=$(gzip -dc "$work/root/$doc_dir/changelog.gz" | head -n 1)
[[ "$latest" == "driver-selectors ($(field Version)) "* ]] ||
  fail "the changelog's latest entry is '$latest', not version $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
examples_dir='/usr/share/doc/driver\-selectors/examples'
for page in $pages; do
  gzip -dc "$work/root/$page" | grep -qF "$(field Maintainer)" ||
    fail "$page does not name the maintainer $(field Maintainer) for bug reports"
  gzip -dc "$work/root/$page" | grep -qF "$examples_dir/" ||
    fail "$page does not name the samples' directory $examples_dir/"
done
[ -n "$(field Description)" ] || fail "no description"
# The programs read the terminal's capabilities through ncursesw's terminfo library.
depends=$(field Depends)
[[ "$depends" == *libtinfo6* || "$depends" == *libncursesw6* ]] ||
  fail "depends on '$depends', not on the terminfo library (libtinfo6 or libncursesw6)"
# dpkg-shlibdeps gives the C library and the terminfo library the least version whose symbols
# the programs use (a sanitized build's runtime libraries may come without one).
if grep -q 'CPACK_DEBIAN_PACKAGE_SHLIBDEPS "ON"' "$build/CPackConfig.cmake"; then
  IFS=, read -ra dependencies <<<"$depends"
  for dependency in "${dependencies[@]}"; do
    dependency=${dependency# }
    case "$dependency" in
      libc6* | libtinfo6* | libncursesw6*)
        [[ "$dependency" == *" (>= "*")" ]] || fail "dependency '$dependency' has no version"
        ;;
    esac
  done
else
  echo "skipped: the versions of the package's dependencies (dpkg-shlibdeps is not installed)"
fi

# What was packaged works: the pages format cleanly, and each program, with no terminal to draw
# on, says so and exits with status 2 before touching anything.
if command -v groff >/dev/null; then
  for page in $pages; do
    warnings=$(gzip -dc "$work/root/$page" | groff -man -Tutf8 -ww -z 2>&1) || true
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
else
  echo "skipped: the manual pages' format check (groff is not installed)"
fi
for program in $programs; do
  status=0
  (cd "$work" && "$work/root/$program" </dev/null >/dev/null 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "$program without a terminal exited with $status, expected 2"
done

# lintian, stricter than a distribution runs it: not one tag, the pedantic and informational
# ones included.
if command -v lintian >/dev/null; then
  lintian --pedantic --info --fail-on error,warning,info,pedantic "$deb" \
    >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -E '^[EWIP]: ' "$work/lintian.log" || cat "$work/lintian.log")"
else
  echo "skipped: lintian on the package (lintian is not installed)"
fi

# Installed, removed, installed again and purged, where this machine allows it (root, a mount
# namespace); it says so where not.
installed=0
"$root/scripts/check-package-install.sh" "$deb" || installed=$?
[ "$installed" -eq 0 ] || [ "$installed" -eq 77 ] || fail "installing or removing it went wrong"

[ "$failures" -eq 0 ] || exit 1
echo "package ok: $(basename "$deb")"
