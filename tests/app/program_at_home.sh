# Sourced, with the program's path as the first argument, by the tests that
# start the program itself: keeps the clock's fetches on this machine and
# gives the program a scratch directory (SCRATCH, also HOME) where a copy of
# it (PROGRAM) keeps its two files, so nothing lands beside the build. The
# scratch goes when the shell ends, unless KEEP_SCRATCH is set.
# The clock asks a public host: a network namespace of its own (where the
# test may make one) or a proxy on a closed loopback port keeps it home.
if [ -z "${IN_OWN_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  IN_OWN_NETNS=1 exec unshare -n bash "$0" "$@"
fi
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 all_proxy=http://127.0.0.1:9
SCRATCH=$(mktemp -d)
trap '[ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$SCRATCH"' EXIT
cp "$(realpath "$1")" "$SCRATCH/"
export SCRATCH PROGRAM=$SCRATCH/$(basename "$1") HOME=$SCRATCH
