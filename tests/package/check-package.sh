#!/usr/bin/env bash
# Installs the built library into a scratch prefix and uses it as a stranger would.
#
#   check-package.sh BUILD_DIR CONSUMER_DIR INCLUDE_DIR EXAMPLE
#
# EXAMPLE is the README's first program, which must build against the installed copy as it stands there.
set -euo pipefail
build=$1 consumer=$2 include=$3 example=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
lib=$(echo "$scratch"/prefix/lib*/libtavrinsdk.so)
[[ -f $lib ]] || fail "no libtavrinsdk.so installed"
readelf -d "$lib" | grep -q 'SONAME.*libtavrinsdk\.so\.[0-9]' || fail "libtavrinsdk.so has no versioned SONAME"

# Exported: our own functions (two of them under C++ names) and nothing else. The SOAP runtime inside is the
# library's own: nothing of it is exported or looked up in the process, and no shared SOAP runtime is loaded, so an
# application with SOAP code of its own neither reaches it nor is reached by it.
others=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep -Ev '^(TAVRIN_|_Z[0-9]+TAVRIN_|_init$|_fini$)' || true)
[[ -z $others ]] || fail "the library exports foreign symbols: $others"
soap=$(nm -D "$lib" | grep -Ei 'soap|[[:space:]]namespaces$' || true)
[[ -z $soap ]] || fail "the library's dynamic symbols name the SOAP runtime: $soap"
needed=$(ldd "$lib" | grep -i soap || true)
[[ -z $needed ]] || fail "the library loads a shared SOAP runtime: $needed"
if readelf -d "$lib" | grep -q TEXTREL; then fail "the library has text relocations"; fi

# Every public header compiles alone, in C99 and in C++, and defines no macro outside our prefix.
for header in "$include"/tavrin/*.h; do
    name=tavrin/$(basename "$header")
    printf '#include "%s"\nint main(void) { return 0; }\n' "$name" >"$scratch/alone.c"
    "${CC:-cc}" -std=c99 -pedantic -Wall -Wextra -Werror -I"$include" -c "$scratch/alone.c" -o "$scratch/alone.o" ||
        fail "$name does not compile as C99"
    "${CXX:-c++}" -x c++ -std=c++17 -Wall -Wextra -Werror -I"$include" -c "$scratch/alone.c" -o "$scratch/alone.o" ||
        fail "$name does not compile as C++"
    foreign=$("${CC:-cc}" -std=c99 -dM -E -I"$include" -x c - </dev/null | sort >"$scratch/base.txt"
        "${CC:-cc}" -std=c99 -dM -E -I"$include" "$scratch/alone.c" | sort | comm -13 "$scratch/base.txt" - |
            awk '{print $2}' | sed 's/(.*//' | grep -Ev '^_*TAVRIN' |
            grep -Ev '^(_|__)|^(INT|UINT|SIZE|PTRDIFF|SIG_ATOMIC|WCHAR|WINT|INTPTR|UINTPTR|INTMAX|UINTMAX)[0-9_A-Z]*$|^NULL$|^offsetof$' || true)
    [[ -z $foreign ]] || fail "$name defines foreign macros: $foreign"
done

# pkg-config and CMake both find it, and a C program links and runs against it.
PKG_CONFIG_PATH=$(dirname "$lib")/pkgconfig
export PKG_CONFIG_PATH
# shellcheck disable=SC2046
"${CC:-cc}" -std=c99 "$consumer/consumer.c" -o "$scratch/by-pkg-config" $(pkg-config --cflags --libs tavrinsdk) \
    -Wl,-rpath,"$(dirname "$lib")" || fail "the pkg-config build failed"
"$scratch/by-pkg-config" || fail "the pkg-config build does not run"
# shellcheck disable=SC2046
"${CC:-cc}" -std=c99 -Wall -Wextra -Werror "$example" -o "$scratch/first" $(pkg-config --cflags --libs tavrinsdk) ||
    fail "the first example does not build through pkg-config"

# The README shows the first example as it stands, and its recipe for a prefix of one's own builds a program that
# finds the library: called without arguments, it prints its usage line.
readme=$(dirname "$example")/../README.md
sed -n '/^```c$/,/^```$/p' "$readme" | sed '1d;$d' | diff - "$example" >&2 ||
    fail "the README's first program is not examples/first.c"
recipe=$(grep -E '^ +cc .*first\.c.*-rpath' "$readme" | sed 's/^ *//')
[[ -n $recipe ]] || fail "the README has no pkg-config recipe with a run path"
mkdir "$scratch/own-prefix"
cp "$example" "$scratch/own-prefix/first.c"
(cd "$scratch/own-prefix" && eval "$recipe") || fail "the README's recipe does not build: $recipe"
status=0
"$scratch/own-prefix/first" >/dev/null 2>"$scratch/first.err" || status=$?
[[ $status == 1 ]] && grep -q '^usage: ' "$scratch/first.err" ||
    fail "the program of the README's recipe does not run (exit $status): $(cat "$scratch/first.err")"

cmake -S "$consumer" -B "$scratch/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" \
    -DTAVRIN_EXAMPLE="$example" >/dev/null ||
    fail "find_package(Tavrin) failed"
cmake --build "$scratch/cmake-build" >/dev/null || fail "the CMake build failed"
"$scratch/cmake-build/consumer" || fail "the CMake build does not run"
