# Sourced by the tests that start the program itself, given as their first
# argument. The clock asks a public host: a network namespace of its own
# (where the test may make one) or a proxy on a closed loopback port keeps it
# home. The program runs as a copy in a scratch directory, which is also
# HOME, so that nothing lands beside the build; the directory goes at exit.
# Sets PROGRAM (the copy) and scratch.
if [ -z "${IN_OWN_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  IN_OWN_NETNS=1 exec unshare -n bash "$0" "$@"
fi
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 all_proxy=http://127.0.0.1:9
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$(realpath "$1")" "$scratch/"
export PROGRAM=$scratch/$(basename "$(realpath "$1")") HOME=$scratch
