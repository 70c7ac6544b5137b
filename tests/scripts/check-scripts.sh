#!/usr/bin/env bash
# The set-up scripts' decisions, with apt-get, dpkg-query, sudo, cmake and ctest replaced by fakes that record how
# they were called: nothing is installed, upgraded or built.
#
#   check-scripts.sh SOURCE-DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The fakes: dpkg-query knows the packages listed in installed; apt-get's trial run prints trial.
fake=$work/bin
mkdir -p "$fake"
cat >"$fake/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
grep -qx "${!#}" "$FAKE_DIR/installed" && echo installed
FAKE
cat >"$fake/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_DIR/calls"
if [[ " $* " == *" -s "* ]]; then
    cat "$FAKE_DIR/trial"
elif [[ $1 == install ]]; then
    # What a real install prints: a line or more for each package, then apt's summary.
    printf 'Selecting previously unselected package new-one.\nUnpacking new-one (1.0) ...\nSetting up new-one (1.0) ...\n'
    printf '2 upgraded, 2 newly installed, 0 to remove and 7 not upgraded.\n'
    [[ -z ${FAIL_INSTALL:-} ]] || { echo "E: Sub-process /usr/bin/dpkg returned an error code (1)"; exit 100; }
fi
FAKE
for tool in cmake ctest; do
    printf '#!/usr/bin/env bash\necho "%s $*" >>"$FAKE_DIR/calls"\n' "$tool" >"$fake/$tool"
done
cat >"$fake/sudo" <<'FAKE'
#!/usr/bin/env bash
echo "sudo" >>"$FAKE_DIR/calls"
exec "$@"
FAKE
chmod 755 "$fake"/*

# A copy of the install script with a package list of its own.
mkdir -p "$work/tree/scripts"
cp "$source_dir/scripts/install-packages" "$work/tree/scripts/"
printf '# a comment\nold-one\nnew-one # why\nnew-two\n' >"$work/tree/scripts/packages.txt"

# Runs the install script as the user given (empty: as this one), with `installed` and `trial` as given; leaves
# its output in $work/out, its calls in $work/calls and its status in $status.
run() {
    local user=$1 installed=$2 trial=$3
    shift 3
    printf '%s\n' $installed >"$work/installed"
    printf '%b' "$trial" >"$work/trial"
    : >"$work/calls"
    chmod 666 "$work/calls" "$work/installed" "$work/trial"
    local as=()
    [[ -z $user ]] || as=(setpriv --reuid="$user" --regid="$user" --clear-groups)
    status=0
    rm -rf "$work/tmp"
    mkdir -m 1777 "$work/tmp"
    "${as[@]}" env PATH="${path:-$fake:$PATH}" FAKE_DIR="$work" TMPDIR="$work/tmp" "$@" \
        bash "$work/tree/scripts/install-packages" >"$work/out" 2>&1 || status=$?
}

trial_new=$'Inst new-one (1.0 Debian:12.8/stable [amd64])\nInst new-two (2.0 Debian:12.8/stable [amd64])\n'
trial_upgrades=$'Inst libfoo1 [1.0-1] (1.0-2 Debian:12.8/stable [amd64])\nInst new-one (1.0 Debian:12.8/stable [amd64])\nInst systemd [252.12-1] (252.30-1 Debian:12.8/stable [amd64])\nInst new-two (2.0 Debian:12.8/stable [amd64])\n'

# Nothing missing: apt is not asked.
run "" "old-one new-one new-two" ""
((status == 0)) || fail "nothing missing: status $status"
[[ ! -s $work/calls ]] || fail "nothing missing, yet: $(cat "$work/calls")"

users=("")
# Root also runs it as another user, who needs sudo.
((EUID != 0)) || ! command -v setpriv >/dev/null || users+=(65534)
for user in "${users[@]}"; do
    who=${user:-$(id -un)}
    if [[ -n $user || $EUID != 0 ]]; then sudo=sudo; else sudo=; fi

    # Missing packages that need nothing upgraded are installed.
    run "$user" "old-one" "$trial_new"
    ((status == 0)) || fail "$who, new packages only: status $status: $(cat "$work/out")"
    grep -q "apt-get install -y .*new-one new-two$" "$work/calls" ||
        fail "$who, new packages only: not installed: $(cat "$work/calls")"
    ! grep -q Upgraded "$work/out" || fail "$who, new packages only: told of an upgrade: $(cat "$work/out")"

    # Missing packages that need newer installed ones are installed, and the upgrades named.
    run "$user" "old-one" "$trial_upgrades"
    ((status == 0)) || fail "$who, with upgrades: status $status: $(cat "$work/out")"
    grep -q "apt-get update" "$work/calls" && grep -q "apt-get install -y .*new-one new-two$" "$work/calls" ||
        fail "$who, with upgrades: not installed: $(cat "$work/calls")"
    grep -qx "Upgraded, as the new packages need: libfoo1 systemd" "$work/out" ||
        fail "$who, with upgrades: the upgrades not named: $(cat "$work/out")"
    # Of what apt and dpkg print, apt's summary is shown, and the rest is in a log whose path is given.
    grep -qx "2 upgraded, 2 newly installed, 0 to remove and 7 not upgraded." "$work/out" ||
        fail "$who, with upgrades: no summary: $(cat "$work/out")"
    ! grep -q "Unpacking\|Setting up" "$work/out" || fail "$who, with upgrades: dpkg's lines shown: $(cat "$work/out")"
    log=$(sed -n 's/^What apt and dpkg said is in //p' "$work/out")
    [[ $log == "$work/tmp/"* ]] && grep -q "^Setting up new-one" "$log" ||
        fail "$who, with upgrades: no log of dpkg's lines: $(cat "$work/out")"

    if [[ -n $sudo ]]; then
        [[ $(grep -c '^sudo$' "$work/calls") == 2 ]] || fail "$who: the update and install not run with sudo"
    else
        ! grep -q sudo "$work/calls" "$work/out" || fail "root: sudo used or named: $(cat "$work/calls" "$work/out")"
    fi

    # A failed installation fails the script and shows how it ended.
    run "$user" "old-one" "$trial_upgrades" FAIL_INSTALL=1
    ((status == 1)) || fail "$who, a failed install: status $status"
    grep -q "^E: Sub-process" "$work/out" && grep -q "all that apt and dpkg said is in $work/tmp/" "$work/out" ||
        fail "$who, a failed install: $(cat "$work/out")"

    # Asked not to upgrade: nothing is installed, and the upgrades and the command that would make them are named.
    run "$user" "old-one" "$trial_upgrades" TAVRIN_NO_UPGRADES=1
    ((status == 1)) || fail "$who, no upgrades: status $status"
    ! grep -q "install -y" "$work/calls" || fail "$who, no upgrades: installed all the same"
    grep -q "upgrade these installed packages: libfoo1 systemd\.$" "$work/out" ||
        fail "$who, no upgrades: the upgrades not named: $(cat "$work/out")"
    grep -qx "  ${sudo:+sudo }apt-get install --no-install-recommends new-one new-two" "$work/out" ||
        fail "$who, no upgrades: the command not given as $who runs it: $(cat "$work/out")"
done

# A user other than root on a machine without sudo is told the commands that root runs, the package lists' update
# first (a fresh image may have none, or those of an older point release), and nothing is run.
nosudo=$work/nosudo
mkdir -p "$nosudo"
ln -s "$fake/apt-get" "$fake/dpkg-query" "$nosudo/"
for tool in bash cat dirname grep sed tr; do
    ln -s "$(command -v "$tool")" "$nosudo/"
done
user=
((EUID != 0)) || ! command -v setpriv >/dev/null || user=65534
if [[ -n $user || $EUID != 0 ]]; then
    path=$nosudo run "$user" "old-one" "$trial_new"
    ((status == 1)) || fail "without sudo: status $status"
    [[ ! -s $work/calls ]] || fail "without sudo, yet ran: $(cat "$work/calls")"
    grep -qx "  apt-get update && apt-get install --no-install-recommends new-one new-two" "$work/out" ||
        fail "without sudo: the commands not given: $(cat "$work/out")"
fi

# Usage first: a call for help, a preset or a fuzzer that does not exist builds nothing and installs nothing.
for call in "test --help" "test -h" "test nopreset" "fuzz --help" "fuzz 5 nofuzzer" "fuzz soap_reply nofuzzer"; do
    : >"$work/calls"
    status=0
    # shellcheck disable=SC2086
    env PATH="$fake:$PATH" FAKE_DIR="$work" bash "$source_dir/scripts/"$call >"$work/out" 2>&1 || status=$?
    [[ ! -s $work/calls ]] || fail "scripts/$call ran: $(cat "$work/calls")"
    grep -q "scripts/${call%% *} \[" "$work/out" || grep -q "no fuzzer" "$work/out" ||
        fail "scripts/$call printed no usage: $(cat "$work/out")"
    case $call in
    *help | *-h) ((status == 0)) || fail "scripts/$call: status $status" ;;
    *) ((status == 2)) || fail "scripts/$call: status $status" ;;
    esac
done

# The demo against a device: the address in each form that names a host, and the password asked for before the
# build. A copy of it whose install script, build and example only say how they were called.
mkdir -p "$work/demo/scripts" "$work/demo/build/release/examples"
cp "$source_dir/scripts/demo" "$work/demo/scripts/"
printf '#!/usr/bin/env bash\necho "install-packages" >>"$FAKE_DIR/calls"\n' >"$work/demo/scripts/install-packages"
printf '#!/usr/bin/env bash\necho "live_view $* password=$TAVRIN_PASSWORD" >>"$FAKE_DIR/calls"\n' \
    >"$work/demo/build/release/examples/live_view"
chmod 755 "$work/demo/scripts/install-packages" "$work/demo/build/release/examples/live_view"
demo() {
    : >"$work/calls"
    status=0
    env PATH="$fake:$PATH" FAKE_DIR="$work" TAVRIN_DEMO_DIR=out "$@" bash "$work/demo/scripts/demo" "${demo_args[@]}" \
        </dev/null >"$work/out" 2>&1 || status=$?
}
while read -r given address port; do
    demo_args=("$given" admin)
    demo TAVRIN_PASSWORD=secret
    ((status == 0)) || fail "demo $given: status $status: $(cat "$work/out")"
    grep -qx "live_view $address $port admin out password=secret" "$work/calls" ||
        fail "demo $given: $(cat "$work/calls" "$work/out")"
done <<'CASES'
::1 ::1 80
[::1] ::1 80
[::1]:8080 ::1 8080
fe80::1 fe80::1 80
2001:db8::5 2001:db8::5 80
127.0.0.1 127.0.0.1 80
127.0.0.1:8000 127.0.0.1 8000
camera.lan:0554 camera.lan 554
localhost. localhost. 80
CASES
for given in 127.0.0.1:abc 127.0.0.1: :80 127.0.0.1:0 127.0.0.1:65536 '[::1' '[::1]x' '[::1]:' 'user@camera'; do
    demo_args=("$given" admin)
    demo TAVRIN_PASSWORD=secret
    ((status == 2)) || fail "demo $given: status $status"
    grep -q "scripts/demo ADDRESS\[:PORT\] USER" "$work/out" || fail "demo $given: not the demo's usage: $(cat "$work/out")"
    [[ ! -s $work/calls ]] || fail "demo $given ran: $(cat "$work/calls")"
done
# Without a password and a terminal to ask in, it stops before it installs or builds anything.
demo_args=(127.0.0.1 admin)
demo TAVRIN_PASSWORD=
((status == 1)) || fail "demo without a password: status $status"
grep -q "no password for admin at 127.0.0.1" "$work/out" || fail "demo without a password: $(cat "$work/out")"
[[ ! -s $work/calls ]] || fail "demo without a password ran: $(cat "$work/calls")"

((failures == 0)) || exit 1
echo "The set-up scripts decide as they should."
