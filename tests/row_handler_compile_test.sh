#!/usr/bin/env bash
# A form row's handler cannot be left uninitialised: the compiler takes the ways the forms make
# their handlers (tests/row_handler_uses.cpp) and refuses a handler declared without "{}".
# Usage: row_handler_compile_test.sh <C++ compiler> <source root>
set -u
cxx=$1
root=$2
compile() {
    "$cxx" -std=c++20 -fsyntax-only -DNOMINMAX -DWINVER=0x0501 -D_WIN32_WINNT=0x0501 -I"$root" "$@" \
        "$root/tests/row_handler_uses.cpp" 2>&1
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
