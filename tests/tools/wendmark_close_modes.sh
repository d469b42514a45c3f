#!/bin/bash
# The widget settings host's exit codes for each way its window closes, and
# that Cancel leaves the working folder exactly as it was.
# usage: wendmark_close_modes.sh WENDMARK_PROGRAM
set -u
host="$1"
sandbox="$(mktemp -d)"
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CONFIG_HOME="$sandbox/config"
export XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
bundle="$(dirname "$host")/../dataFiles/Plugin/Jorvale.bundle"
work="$sandbox/work/Jorvale"
failures=0

expect() {
  local want="$1"; shift
  "$host" "$@" >/dev/null 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: Wendmark $* ended with $got, expected $want"
    failures=$((failures + 1))
  fi
}

expect 1 --bundle "$bundle" --workspace "$work" --test-close ok
[ -f "$work/index.html" ] && [ -f "$work/scrollerContent.xml" ] || { echo "FAIL: working folder not prepared"; failures=$((failures + 1)); }

# The user's files are in place; Cancel must leave every one as it was.
printf '<playlist><content>mine</content></playlist>' >"$work/scrollerContent.xml"
printf '1.0\n2.0\n3.0\n4.0\n1.0\n0' >"$work/settings.dat"
cp -a "$work" "$sandbox/before"
expect 0 --bundle "$bundle" --workspace "$work" --test-close cancel
diff -r "$sandbox/before" "$work" || { echo "FAIL: Cancel changed the working folder"; failures=$((failures + 1)); }
expect 0 --bundle "$bundle" --workspace "$work" --test-close closebox-cancel
diff -r "$sandbox/before" "$work" || { echo "FAIL: the close box's No changed the working folder"; failures=$((failures + 1)); }
# Applying from the close box saves what the page holds: the user's text,
# written back whole by the page.
expect 1 --bundle "$bundle" --workspace "$work" --test-close closebox-ok
expected='<?xml version="1.0" encoding="utf-8"?>
<playlist><content><![CDATA[mine]]></content></playlist>'
[ "$(cat "$work/scrollerContent.xml")" = "$expected" ] || { echo "FAIL: applying wrote:"; cat "$work/scrollerContent.xml"; failures=$((failures + 1)); }
diff -r -x scrollerContent.xml "$sandbox/before" "$work" || { echo "FAIL: applying changed other files"; failures=$((failures + 1)); }

# A ticker's page answers both of its files; OK writes them whole.
ticker="$(dirname "$host")/../dataFiles/Plugin/Corvath.bundle"
twork="$sandbox/work/Corvath"
expect 1 --bundle "$ticker" --workspace "$twork" --test-close ok
printf '<data keep="1"><info><title>Mine &amp; yours</title><fontsize>12</fontsize><fontcolor>0x00FF00</fontcolor></info></data>' >"$twork/Corvath_title.xml"
printf '<news loop="true" vertical="false" speed="7"><li links="https://example.org/"><![CDATA[A & B]]></li></news>' >"$twork/Corvath_news.xml"
expect 1 --bundle "$ticker" --workspace "$twork" --test-close ok
grep -q '<data keep="1"><info><title>Mine &amp; yours</title><fontsize>12</fontsize><fontcolor>0x00FF00</fontcolor></info></data>' "$twork/Corvath_title.xml" \
  || { echo "FAIL: the ticker's title file was not written back:"; cat "$twork/Corvath_title.xml"; failures=$((failures + 1)); }
grep -q '<news loop="true" vertical="false" speed="7"><li links="https://example.org/"><!\[CDATA\[A & B\]\]></li></news>' "$twork/Corvath_news.xml" \
  || { echo "FAIL: the ticker's news file was not written back:"; cat "$twork/Corvath_news.xml"; failures=$((failures + 1)); }

# A folder that is no bundle of the program's own plug-in folders is not loaded.
mkdir -p "$sandbox/Other.bundle/Contents/Resources/html" "$sandbox/Other.bundle/Contents/Resources/data"
expect 2 --bundle "$sandbox/Other.bundle" --workspace "$sandbox/work/Other" --test-close ok
[ ! -e "$sandbox/work/Other" ] || { echo "FAIL: a foreign bundle got a working folder"; failures=$((failures + 1)); }
expect 3 --bundle "$bundle"
expect 3 --bundle "$bundle" --workspace "$work" --test-close sideways

[ "$failures" = 0 ] && echo "all close modes as expected"
exit "$failures"
