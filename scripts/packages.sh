# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian packages for the project's scripts; sourced, not run. debian/control is the one list:
# its Build-Depends (with their build profiles) and the program's own Depends.

# apt-get as root (through sudo for another user), without questions, waiting for another apt-get.
apt_get() {
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# install_missing WHO PACKAGE...: installs those not installed yet, so a second run is quick.
install_missing() {
  local who=$1 p missing=()
  shift
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "$who: installing ${missing[*]}" >&2
  apt_get update -q
  apt_get install -y -q --no-install-recommends "${missing[@]}"
}

# Everything debian/control asks for, as one dependency string with its build profiles: the
# build dependencies, build-essential (which every Debian source package has implicitly), and
# the program's run-time Depends without their substitution variables.
control_deps() {
  perl -MDpkg::Control::Info -e '
    my $control = Dpkg::Control::Info->new("debian/control");
    my $source = $control->get_source;
    my @fields = map { $source->{$_} // () } qw(Build-Depends Build-Depends-Arch Build-Depends-Indep);
    (my $run = $control->get_pkg_by_name("zazovuvivi")->{Depends}) =~ s/\$\{[^}]*\}//g;
    print join(", ", "build-essential",
               grep { /\S/ } map { s/^\s+|\s+$//gr } map { split /,/ } @fields, $run), "\n";'
}

# install_for WHO PROFILE: installs what debian/control names under that build profile, unless it
# is all there already:
#   nocheck                 building and running the two programs
#   pkg.zazovuvivi.suite    that, the unit tests, and every tool of the test script and the
#                           scripts beside it
install_for() {
  local who=$1 profile=$2 deps
  # dpkg-dev reads debian/control and checks what is installed against it.
  install_missing "$who" dpkg-dev
  deps=$(control_deps)
  dpkg-checkbuilddeps -P "$profile" -d "$deps" >/dev/null 2>&1 && return 0
  echo "$who: installing what debian/control names for the build profile $profile" >&2
  apt_get update -q
  apt_get satisfy -y -q --no-install-recommends -P "$profile" "$deps"
}
