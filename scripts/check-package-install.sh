#!/usr/bin/env bash
# Installs the Debian package with dpkg, removes it, installs it again and purges it, checking
# each step as a user would see it: installed, every file of the package is there, the programs
# are on the PATH with their version, the manual pages are found and the package README's way
# of trying midi_select works (in tmux, where installed); removed or purged, nothing of it is
# left. It all happens in a mount namespace of its own, over throw-away overlays of /usr and
# /var, so the machine is left as it was.
#
# Usage: scripts/check-package-install.sh DEB
# Exit status: 0 right, 1 not, 77 it cannot run here, with a line "skipped: ..." that says why:
# not root, no dpkg, no mount namespace (a chroot or a container, where / is often not a mount
# point or mounts are not allowed), no overlay, or overlays that dpkg cannot install over (those
# of a user namespace: an unprivileged container).
set -euo pipefail
deb=$(realpath "${1:?usage: $0 DEB}")
package=driver-selectors

skip() {
  echo "skipped: installing and removing the package ($1)"
  exit 77
}

if [ "${2:-}" != --inside ]; then
  [ "$(id -u)" -eq 0 ] || skip "needs root for dpkg and the mount namespace"
  command -v dpkg >/dev/null || skip "dpkg is not installed"
  command -v unshare >/dev/null || skip "unshare is not installed"
  # unshare makes / private in the new namespace, which fails where / is not a mount point.
  refusal=$(unshare -m true 2>&1) || skip "no mount namespace here: ${refusal:-unshare -m failed}"
  layers=$(mktemp -d)
  trap 'rm -rf "$layers"' EXIT
  status=0
  unshare -m "$0" "$deb" --inside "$layers" || status=$?
  exit $status
fi

# Inside the namespace from here on: every write to /usr and /var goes to the overlays, whose
# layers (and the scratch files of the checks) are in the directory given.
layers=$3
mount --make-rprivate /
for tree in usr var; do
  mkdir -p "$layers/$tree/upper" "$layers/$tree/work"
  mount -t overlay overlay \
    -o "lowerdir=/$tree,upperdir=$layers/$tree/upper,workdir=$layers/$tree/work" "/$tree" ||
    skip "no overlay mount here"
done

# A package of nothing but a directory and a file, installed and purged first: where dpkg cannot
# do that over these overlays, the machine is at fault, not the package.
probe_dpkg() {
  local probe=$layers/probe
  mkdir -p "$probe/DEBIAN" "$probe/usr/share/doc/$package-probe"
  echo probe >"$probe/usr/share/doc/$package-probe/probe"
  printf '%s\n' "Package: $package-probe" "Version: 1" "Architecture: all" \
    "Maintainer: probe <probe@example.org>" "Description: probe" >"$probe/DEBIAN/control"
  dpkg-deb --build --root-owner-group "$probe" "$layers/probe.deb" >/dev/null 2>&1 &&
    dpkg -i "$layers/probe.deb" >"$layers/dpkg.log" 2>&1 &&
    dpkg -P "$package-probe" >>"$layers/dpkg.log" 2>&1 ||
    skip "dpkg cannot install over overlays here: $(dpkg_error)"
}
# The line of dpkg's log that says why: the one after "error processing ...", else the last.
dpkg_error() {
  { grep -A 1 'error processing' "$layers/dpkg.log" || cat "$layers/dpkg.log"; } 2>/dev/null |
    tail -n 1 | sed 's/^ *//'
}
probe_dpkg

failures=0
fail() {
  echo "package install: $*" >&2
  failures=$((failures + 1))
}
version=$(dpkg-deb -f "$deb" Version)
doc_dir=/usr/share/doc/$package

install_and_check() {
  dpkg -i "$deb" >"$layers/dpkg.log" 2>&1 ||
    { cat "$layers/dpkg.log" >&2; fail "dpkg -i failed"; }
  dpkg-query -L "$package" >"$layers/files" || fail "dpkg knows no files of $package"
  local name
  while read -r name; do
    [ -e "$name" ] || fail "$name is listed but not there"
  done <"$layers/files"
  [ -s "$doc_dir/README" ] || fail "no $doc_dir/README"
  local sample
  for sample in midi/AMBER300.ADV midi/AMBER300.ADD sound/SPEAKER.COM; do
    [ -f "$doc_dir/examples/$sample" ] || fail "no sample driver $doc_dir/examples/$sample"
  done
  for program in midi_select sound_select; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not on the PATH"
    [ "$("$program" --version 2>&1)" = "$program $version" ] ||
      fail "$program --version does not say $version"
    if command -v man >/dev/null; then
      [ "$(man -w "$program" 2>/dev/null)" = "/usr/share/man/man1/$program.1.gz" ] ||
        fail "man does not find the page of $program"
    fi
  done
}

# The package README's first trial: the samples copied to a scratch directory, Enter at the menu.
try_as_the_readme_says() {
  if ! command -v tmux >/dev/null; then
    echo "skipped: the README's trial of the installed midi_select (tmux is not installed)"
    return
  fi
  local scratch=$layers/try socket=check-package-install-$$ tries
  mkdir -p "$scratch"
  cp -r "$doc_dir/examples/midi/." "$scratch/"
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$scratch" \
    "midi_select; echo \$? >status.txt; sleep 60"
  for ((tries = 0; tries < 100; tries++)); do
    tmux -L "$socket" capture-pane -p | grep -q "Midi Drivers Available" && break
    sleep 0.1
  done
  tmux -L "$socket" send-keys Enter
  for ((tries = 0; tries < 100; tries++)); do
    [ -s "$scratch/status.txt" ] && break
    sleep 0.1
  done
  tmux -L "$socket" kill-server 2>/dev/null || true
  [ "$(cat "$scratch/status.txt" 2>/dev/null)" = 0 ] || fail "midi_select did not exit 0"
  grep -q "PART3" "$scratch/MIDISEL.BAT" 2>/dev/null || fail "MIDISEL.BAT does not run PART3"
  cmp -s "$scratch/VELTRO.ADV" "$scratch/AMBER300.ADV" ||
    fail "VELTRO.ADV is not the first driver, AMBER300.ADV"
}

# Removed or purged: no file of the package left, the documentation directory gone.
check_gone() {
  local step=$1 name
  dpkg "$step" "$package" >"$layers/dpkg.log" 2>&1 ||
    { cat "$layers/dpkg.log" >&2; fail "dpkg $step failed"; }
  while read -r name; do
    [ -d "$name" ] || [ ! -e "$name" ] || fail "after dpkg $step: $name is left"
  done <"$layers/files"
  [ ! -e "$doc_dir" ] || fail "after dpkg $step: $doc_dir is left"
}

install_and_check
try_as_the_readme_says
check_gone -r
install_and_check
check_gone -P
dpkg-query -W "$package" >/dev/null 2>&1 && fail "dpkg still knows $package after the purge"

((failures == 0)) || exit 1
echo "package installs, removes and installs again: $(basename "$deb")"
