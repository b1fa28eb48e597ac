#!/usr/bin/env bash
# Runs the test program's secure-storage tests on a private session bus of their own that starts no
# service by itself: "present" puts an unlocked keyring's secret service on it (in a throw-away home),
# "absent" leaves the bus without one.
# Usage: secret_service.sh present|absent PROGRAM
set -euo pipefail
mode=$1
program=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cat > "$home/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$home</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
export VELLUMO_SECRET_SERVICE=$mode HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home
exec dbus-run-session --config-file="$home/bus.conf" -- bash -c '
  keyring=
  if [ "$VELLUMO_SECRET_SERVICE" = present ]; then
    printf vellumo | gnome-keyring-daemon --foreground --unlock --components=secrets > /dev/null 2>&1 &
    keyring=$!
    for _ in $(seq 200); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && break
      sleep 0.05
    done
  fi
  rc=0
  "$0" --gtest_brief=1 --gtest_filter="Real/SecretStorageContract*:DeferredSecretBackend.*" || rc=$?
  if [ -n "$keyring" ]; then kill "$keyring" 2>/dev/null || true; wait "$keyring" 2>/dev/null || true; fi
  exit $rc' "$program"
