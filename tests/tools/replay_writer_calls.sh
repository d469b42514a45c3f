#!/bin/bash
# The sanitizer stage's replay of the viewer tests' writer calls: each call's
# book lands under the replay's folder, a call must end as it ended when it was
# recorded, a book without its start page fails, a book is written once however
# many calls wrote it, and the deadline leaves calls reported rather than failed.
# usage: replay_writer_calls.sh REPLAY_SCRIPT
set -u
replay="$1"
sandbox="$(mktemp -d)"
trap 'rm -rf "$sandbox"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A stand-in writer: "--out DIR" then what to do.
writer="$sandbox/writer"
cat >"$writer" <<'EOF'
#!/bin/bash
out="$2"; what="$3"
case "$what" in
  book)   mkdir -p "$out/mobile" && echo page >"$out/mobile/index.html" ;;
  refuse) echo "no such scene" >&2; exit 2 ;;
  nothing) ;;
  slow)   sleep 20 ;;
esac
EOF
chmod +x "$writer"

# record NAME 'JSON line'...: a test file's recorded calls.
record() {
  local name="$1"; shift
  rm -rf "$sandbox/calls" && mkdir -p "$sandbox/calls"
  printf '%s\n' "$@" >"$sandbox/calls/$name.jsonl"
}
call() { echo "{\"args\":[\"--out\",\"$sandbox/recorded/$1\",\"$2\"],\"env\":{},\"status\":$3}"; }
run() { "$replay" "$writer" "$sandbox/calls" "$sandbox/out" >"$sandbox/log" 2>&1; }

record pages "$(call a book 0)" "$(call b refuse 2)" "$(call c book 0)"
run || fail "a book and an expected refusal failed: $(cat "$sandbox/log")"
[ -f "$sandbox/out/pages-1/mobile/index.html" ] || fail "the book was not written under the replay's folder"
[ ! -e "$sandbox/recorded" ] || fail "the recorded --out was written to"
[ ! -e "$sandbox/out/pages-3" ] || fail "a book that differs only in its folder was written twice"

record pages "$(call a refuse 0)"
run && fail "a refusal where the writer had succeeded passed"
grep -q "no such scene" "$sandbox/log" || fail "the failed call's output was not shown"

record pages "$(call a nothing 0)"
run && fail "a call that left no start page passed"

record pages "$(call a book 2)"
run && fail "a success where the writer had refused passed"

rm -rf "$sandbox/calls"
run && fail "a replay with no recorded calls passed"

record pages "$(call a slow 0)"
: >"$sandbox/left"
SV_DEADLINE=$(( $(date +%s) + 2 )) SV_LEFT_REPORT="$sandbox/left" run \
  || fail "a call stopped at the deadline failed the replay: $(cat "$sandbox/log")"
grep -q "pages:1" "$sandbox/left" || fail "the call stopped at the deadline was not reported as left"

[ "$failures" -eq 0 ] && echo "all replay cases passed"
exit $(( failures > 0 ))
