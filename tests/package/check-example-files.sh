#!/usr/bin/env bash
# The examples as a newcomer runs them, against the simulator's program: a download into a path that cannot take
# the file says the system's reason and leaves what stood there as it was, a download into a full disk stops at
# once, a file that is replaced keeps its mode, and no example writes the library's log into the working directory.
# When run as root, the downloads also run as another account (nobody, 65534), for which a read-only file is one.
#
#   check-example-files.sh SIMULATOR EXAMPLES-DIR
set -euo pipefail
source "$(dirname "$0")/simulator.sh"
sim_program=$1
examples=$2
work=$(mktemp -d)
sims=()
trap 'for pid in "${sims[@]}"; do kill "$pid"; wait "$pid" || true; done; rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Starts a simulated device of the kind given; leaves its address, port, user and password in the variables named.
start_sim() {
    local kind=$1 listing=$work/$1.listing endpoint
    run_sim "$sim_program" "$listing" --kind "$kind"
    read -r _ _ endpoint _ user _ password _ < <(grep "^$kind 1:" "$listing")
    address=${endpoint%:*}
    port=${endpoint##*:}
}
start_sim live
live_address=$address live_port=$port
start_sim recorder

# Everything runs in a folder that the other account may use too; the log goes nowhere unless asked.
run=$work/run
mkdir -p "$run"
chmod 777 "$run"
cd "$run"
unset TAVRIN_LOG_DIR

# Runs download as the account given (empty: this one) into the path given; leaves its output in $out and its
# status in $status.
download() {
    local as=()
    [[ -z $1 ]] || as=(setpriv --reuid="$1" --regid="$1" --clear-groups)
    status=0
    out=$("${as[@]}" "$examples/download" "$address" "$port" "$user" "$password" "$2" 2>&1) || status=$?
}

accounts=("")
[[ $(id -u) != 0 ]] || accounts+=(65534) # nobody
for account in "${accounts[@]}"; do
    who=${account:-$(id -u)}
    mine=$run/$who
    mkdir -p "$mine"
    [[ -z $account ]] || chown "$account" "$mine"

    # What stands at the path, and the reason that the example must print for it.
    mkdir "$mine/folder.mp4"
    mkfifo "$mine/unread.mp4"
    echo "a file" >"$mine/plain"
    [[ -z $account ]] || chown "$account" "$mine"/*
    for case in "folder.mp4|Is a directory" "slash.mp4/|Is a directory" "unread.mp4|No such device or address" \
        "plain/clip.mp4|Not a directory"; do
        target=$mine/${case%%|*}
        download "$account" "$target"
        [[ $status != 0 && $out == *"1809 (the player could not write or read a file): ${case#*|}"* ]] ||
            fail "$who: a download into ${case%%|*} does not say \"${case#*|}\" (exit $status): $out"
    done
    [[ -d $mine/folder.mp4 && -p $mine/unread.mp4 && ! -e $mine/slash.mp4 && $(cat "$mine/plain") == "a file" ]] ||
        fail "$who: a path that cannot take the file was changed: $(ls -la "$mine")"

    # A missing folder is made, as a snapshot's is, for the user alone.
    download "$account" "$mine/new/folder/clip.mp4"
    [[ $status == 0 && -s $mine/new/folder/clip.mp4 && $(stat -c %a "$mine/new") == 700 ]] ||
        fail "$who: a download into a missing folder does not make it (exit $status): $out"

    # A file that the user protected stays protected, and one that the user may not write is not replaced.
    (umask 077 && echo secret >"$mine/private.mp4")
    echo "read-only" >"$mine/locked.mp4"
    chmod 444 "$mine/locked.mp4"
    [[ -z $account ]] || chown "$account" "$mine/private.mp4" "$mine/locked.mp4"
    download "$account" "$mine/private.mp4"
    [[ $status == 0 && $(stat -c %a "$mine/private.mp4") == 600 && $(stat -c %s "$mine/private.mp4") -gt 1000 ]] ||
        fail "$who: the private file is not replaced by a private one (exit $status, mode" \
            "$(stat -c %a "$mine/private.mp4")): $out"
    if [[ -n $account || $(id -u) != 0 ]]; then
        download "$account" "$mine/locked.mp4"
        [[ $status != 0 && $out == *"Permission denied"* && $(cat "$mine/locked.mp4") == read-only ]] ||
            fail "$who: a read-only file is replaced, or the refusal does not say why (exit $status): $out"
        mkdir -m 555 "$mine/closed"
        [[ -z $account ]] || chown "$account" "$mine/closed"
        download "$account" "$mine/closed/clip.mp4"
        [[ $status != 0 && $out == *"1809 (the player could not write or read a file): Permission denied"* ]] ||
            fail "$who: a download into a folder that the user may not write does not say why (exit $status): $out"
    fi

    # A full disk: writes past a file-size limit fail as on a full file system; the download stops at once, says
    # so, and leaves the older file as it was.
    echo "an older file" >"$mine/full.mp4"
    [[ -z $account ]] || chown "$account" "$mine/full.mp4"
    as=()
    [[ -z $account ]] || as=(setpriv --reuid="$account" --regid="$account" --clear-groups)
    status=0
    out=$("${as[@]}" bash -c 'trap "" XFSZ; ulimit -f 1024; exec "$@"' - \
        "$examples/download" "$address" "$port" "$user" "$password" "$mine/full.mp4" 2>&1) || status=$?
    [[ $status != 0 && $out == *"writing $mine/full.mp4 failed: 1809"* && $out != *"finishing the file"* ]] ||
        fail "$who: a download into a full disk does not stop at its failure (exit $status): $out"
    [[ $(cat "$mine/full.mp4") == "an older file" ]] || fail "$who: the full disk's download replaced the older file"
    leftover=$(find "$mine" -name '.tavrin-*')
    [[ -z $leftover ]] || fail "$who: pending files left behind: $leftover"
done

# The log where it is asked for, with the path and the reason of a file that failed; first and login as well.
echo "a file" >"$run/plain"
mkdir -p "$work/logs"
chmod 777 "$work/logs"
TAVRIN_LOG_DIR=$work/logs "$examples/download" "$address" "$port" "$user" "$password" "$run/plain/x.mp4" \
    >/dev/null 2>&1 || true
grep -q "Cannot write the file $run/plain/x.mp4: Not a directory" "$work/logs/tavrinsdk.log" ||
    fail "the log does not name the file and the reason: $(tail -5 "$work/logs/tavrinsdk.log" 2>&1)"
"$examples/first" "$address" "$port" "$user" "$password" >/dev/null || fail "first does not log in"
"$examples/login" "$address" "$port" "$user" "$password" >/dev/null || fail "login does not log in"
# live_view keeps its log with its output, as scripts/demo says, and says why a file of its own failed.
mkdir -p "$work/out" "$work/taken/live-clip.mp4"
status=0
out=$(TAVRIN_PASSWORD=$password "$examples/live_view" "$live_address" "$live_port" "$user" "$work/out" 2>&1) ||
    status=$?
[[ $status == 0 && -s $work/out/tavrinsdk.log && -s $work/out/live-clip.mp4 &&
    $out == *"The library's log is in $work/out/tavrinsdk.log"* ]] ||
    fail "live_view does not keep its log with its output (exit $status): $out"
status=0
out=$(TAVRIN_PASSWORD=$password "$examples/live_view" "$live_address" "$live_port" "$user" "$work/taken" 2>&1) ||
    status=$?
[[ $status != 0 && $out == *"recording into $work/taken/live-clip.mp4 failed: 1809"*": Is a directory"* ]] ||
    fail "live_view does not say why its clip failed (exit $status): $out"
logs=$(find "$run" -name 'tavrinsdk*.log' -o -name 'common*.log')
[[ -z $logs ]] || fail "the examples left logs in the working directory: $logs"

((failures == 0)) || exit 1
echo "the examples passed"
