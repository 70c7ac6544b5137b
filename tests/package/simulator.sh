# Sourced by the package checks: runs the simulator's program in the background and waits until it serves.
#
#   run_sim PROGRAM LISTING ARGUMENTS...
#
# writes the program's output to LISTING, adds its process to the array `sims` (which the caller ends on exit), and
# returns once the listing says "Running"; exits with the listing shown when the program ends before that, or when
# it has not said so within a minute.
run_sim() {
    local program=$1 listing=$2
    shift 2
    "$program" "$@" >"$listing" 2>&1 &
    sims+=($!)
    for _ in $(seq 600); do
        grep -q '^Running' "$listing" && return 0
        kill -0 "${sims[-1]}" 2>/dev/null || { cat "$listing" >&2; exit 1; }
        sleep 0.1
    done
    echo "the simulator did not start within a minute:" >&2
    cat "$listing" >&2
    exit 1
}
