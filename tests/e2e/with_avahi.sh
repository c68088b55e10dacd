#!/usr/bin/env bash
# Runs a command with a real avahi-daemon on a private D-Bus system bus, in a network namespace
# of its own (avahi.sh says why); exits 77 (skipped) where no namespace can be made.
#
#   with_avahi.sh <command> <argument>...
set -euo pipefail
source "$(dirname "$0")/avahi.sh"
enter_private_network "$@"
source "$(dirname "$0")/desktop.sh" # the work folder, its clean-up and poll; no desktop
setup_private_network
start_system_bus
start_avahi
rc=0
"$@" || rc=$?
[ "$rc" = 0 ] || { echo "--- avahi-daemon:"; tail -n 20 "$work/avahi.log"; }
exit "$rc"
