#!/usr/bin/env bash
# Runs the examples against the simulator as a newcomer would, and checks what they say: a probe of one address
# goes to that address, and what a kind of device lacks is reported as unsupported.
#
#   check-examples.sh EXAMPLES_DIR TAVRIN_SIM
set -euo pipefail
source "$(dirname "$0")/simulator.sh"
examples=$1 sim=$2
work=$(mktemp -d)
sims=()
cleanup() {
    for pid in "${sims[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A loopback address outside 127.0.0.0/16, where other tests keep their devices, so that its discovery port is ours.
address=127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))

# Starts a simulator of the kind on the address (after the first, on 127.0.0.1, whose probes it does not answer);
# sets endpoint to its ADDRESS:PORT.
start() {
    local kind=$1 at=$2
    run_sim "$sim" "$work/$kind.txt" --kind "$kind" -a "$at"
    read -r _ _ endpoint _ < <(grep " 1:" "$work/$kind.txt")
}

# One address, as the user gave it.
start plain "$address"
"$examples/discovery" "$address" >"$work/out" 2>&1 || fail "discovery $address: status $?: $(cat "$work/out")"
grep -q "^$address " "$work/out" || fail "discovery $address: the device there was not found: $(cat "$work/out")"
! grep -qi multicast "$work/out" || fail "discovery $address: probed the multicast group: $(cat "$work/out")"
grep -qx "1 device(s) answered." "$work/out" || fail "discovery $address: $(cat "$work/out")"

# A device without HYLA answers its paths with 404: its HYLA alarms are unsupported, not failed without a reason.
"$examples/alarms" "${endpoint%:*}" "${endpoint##*:}" admin Sim-Pa55word </dev/null >"$work/out" 2>&1 || true
grep -q "HYLA alarm subscription failed: 8 " "$work/out" || fail "alarms on a plain camera: $(cat "$work/out")"

# A decoder has no video input of its own: its stream settings and recordings are unsupported.
start decoder 127.0.0.1
"$examples/config" "${endpoint%:*}" "${endpoint##*:}" admin Sim-Pa55word >"$work/out" 2>&1 || true
grep -q "^stream  *not read: 8 " "$work/out" || fail "config on a decoder: $(cat "$work/out")"
"$examples/search" "${endpoint%:*}" "${endpoint##*:}" admin Sim-Pa55word >"$work/out" 2>&1 || true
grep -q "search failed: 8 " "$work/out" || fail "search on a decoder: $(cat "$work/out")"

((failures == 0)) || exit 1
echo "The examples say what is true."
