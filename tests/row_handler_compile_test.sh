#!/usr/bin/env bash
# A form row's handler cannot be left uninitialised: the compiler takes the ways the forms make
# their handlers (tests/row_handler_uses.cpp) and refuses a handler declared without "{}".
# Usage: row_handler_compile_test.sh <C++ compiler> <source root> [the program's -D options...]
set -u
cxx=$1
root=$2
shift 2
definitions=("$@")
compile() {
    "$cxx" -std=c++20 -fsyntax-only "${definitions[@]}" -I"$root" "$@" "$root/tests/row_handler_uses.cpp" 2>&1
}
if ! out=$(compile); then
    printf 'the ways the forms make their handlers do not compile:\n%s\n' "$out"
    exit 1
fi
if out=$(compile -DLEFT_UNINITIALISED); then
    echo "a handler declared without {} compiles"
    exit 1
fi
if ! grep -q "private within this context" <<<"$out"; then
    printf 'a handler declared without {} is refused, but not as one:\n%s\n' "$out"
    exit 1
fi
echo "a handler declared without {} is refused"
