# shellcheck shell=bash
# Shared by the Wayland tests, sourced: a temporary folder, the processes to
# stop on exit, waits by polling, and a session bus of the test's own.

work=""
started=()

# Under AddressSanitizer (scripts/test --sanitize) its slow unwinder deadlocks
# in libgcc's frame lookup once Mesa's llvmpipe registers the frames of the
# code it generates: the panels of these tests draw with it.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1"
fi

skip() {
  echo "SKIP: $*"
  exit 77
}

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$work"/*.log; do
    [[ -f $log ]] || continue
    echo "--- ${log##*/}" >&2
    tail -n 40 "$log" >&2
  done
  exit 1
}

need_commands() {
  local command
  for command; do
    command -v "$command" >/dev/null || skip "$command is not installed"
  done
}

need_files() {
  local file
  for file; do
    [[ -x $file ]] || skip "$file was not built"
  done
}

# Runs the test again under a session bus of its own, so that its panels and
# notification service meet no other test's.
own_session_bus() {
  if [[ -z ${TAVRIN_WAYLAND_TEST_BUS:-} ]]; then
    TAVRIN_WAYLAND_TEST_BUS=1 exec dbus-run-session -- "$0" "$@"
  fi
}

# Stops every process the test started, then removes its folder.
cleanup() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${started[@]}"; do
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n $work ]]; then
    rm -rf -- "$work"
  fi
}

make_work_folder() {
  work="$(mktemp -d "${TMPDIR:-/tmp}/tavrin-wayland.XXXXXX")"
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# A prefix for servers that would outlive a test killed outright: they get
# SIGTERM when it dies. The clients end with their compositor or their input.
# shellcheck disable=SC2034
with_test=(setpriv --pdeathsig TERM)

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds.
wait_until() {
  local seconds="$1" what="$2"
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what: not within ${seconds}s"
    sleep 0.1
  done
}

alive() {
  kill -0 "$1" 2>/dev/null
}

# The panel's line "first frame: SCREEN" in its log, once drawn; fails when
# the panel ended before.
first_frame_in() {
  local log="$1" pid="$2"
  grep -q '^first frame: ' "$log" && return 0
  alive "$pid" || fail "the panel ended before its first frame"
  return 1
}
