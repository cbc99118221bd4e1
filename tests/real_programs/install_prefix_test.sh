#!/usr/bin/env bash
# `cmake --install` into a prefix of its own, as the README's install to ~/.local: the manual
# pages' EXAMPLES name the samples' directory under that prefix, which holds the samples; and the
# README's uninstall (the files of install_manifest.txt, then the documentation directory) leaves
# nothing behind.
#
# usage: install_prefix_test.sh BUILD_DIR   (a built tree)
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/my-prefix
doc_dir=$prefix/share/doc/driver-selectors
failures=0
fail() {
  echo "install: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null
# In a page, every - of the path is written \-.
examples=${doc_dir//-/\\-}/examples
for page in "$prefix"/share/man/man1/{midi_select,sound_select}.1*; do
  text=$(if [[ "$page" == *.gz ]]; then gzip -dc "$page"; else cat "$page"; fi)
  grep -qF ".IR $examples/ ." <<<"$text" || fail "$(basename "$page") does not name $examples/"
  grep -qF "/usr/share/doc" <<<"$text" && fail "$(basename "$page") names /usr/share/doc"
done
for sample in midi/AMBER300.ADV midi/AMBER300.ADD sound/SPEAKER.COM; do
  [ -f "$doc_dir/examples/$sample" ] || fail "no $doc_dir/examples/$sample"
done

xargs -d '\n' rm -- <"$build/install_manifest.txt"
rm -r "$doc_dir"
left=$(find "$prefix" -not -type d)
[ -z "$left" ] || fail "left after the uninstall: $left"

((failures == 0)) || exit 1
echo "installed in $prefix and uninstalled"
