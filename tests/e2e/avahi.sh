# Sourced by the tests that need a real Avahi daemon. The daemon would announce on every
# multicast interface and clash with the machine's own daemon (its pid file and socket are fixed
# under /run), so the test runs in a network namespace of its own, where the loopback interface
# is the only one (Avahi takes it, with 127.0.0.1), and a mount namespace with its own /run.
# Nothing reaches another computer.
#
#   enter_private_network "$@"   first thing in the script: runs it again inside the namespaces,
#                                or exits 77 (skipped) where none can be made
#   start_system_bus             a private D-Bus system bus; exports DBUS_SYSTEM_BUS_ADDRESS
#   start_avahi / stop_avahi     the daemon on that bus; avahi_pid is its process
#
# The caller sources desktop.sh or otherwise defines $work and the pids array before starting.

enter_private_network() {
    [ -n "${VORN_PRIVATE_NETWORK:-}" ] && return 0
    local tool
    for tool in unshare ip mount dbus-daemon avahi-daemon avahi-browse; do
        command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
    done
    # Root makes the namespaces itself; anyone else in a user namespace of their own, where the
    # kernel allows that.
    local namespaces=(--net --mount --propagation private)
    [ "$(id -u)" -ne 0 ] && namespaces=(--map-root-user "${namespaces[@]}")
    if ! unshare "${namespaces[@]}" true 2>/dev/null; then
        echo "skipped: cannot make a network namespace here (unshare ${namespaces[*]} failed)"
        exit 77
    fi
    VORN_PRIVATE_NETWORK=1 exec unshare "${namespaces[@]}" bash "$0" "$@"
}

# Inside the namespaces: the loopback interface up (it starts down), and an empty /run so that
# neither the machine's system bus nor its Avahi daemon can be reached or disturbed.
setup_private_network() {
    ip link set lo up
    mount -t tmpfs -o mode=755 tmpfs /run
}

start_system_bus() {
    cat >"$work/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
    # The bus prints its address once it accepts connections; the socket file alone appears a
    # moment earlier, between bind and listen.
    dbus-daemon --nofork --nopidfile --print-address --config-file="$work/system-bus.conf" \
        >"$work/system-bus.log" 2>&1 &
    pids+=($!)
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus"
    poll 10 grep -q "^unix:" "$work/system-bus.log" ||
        { echo "the D-Bus system bus did not start"; cat "$work/system-bus.log"; exit 1; }
}

start_avahi() {
    cat >"$work/avahi-daemon.conf" <<'CONF'
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
    mkdir -p /run/avahi-daemon
    : >"$work/avahi.log"
    # As root in the namespace, without the chroot and the user change that the packaged service
    # sets up for it.
    avahi-daemon -f "$work/avahi-daemon.conf" --no-drop-root --no-chroot --no-rlimits \
        --no-proc-title >>"$work/avahi.log" 2>&1 &
    avahi_pid=$!
    pids+=($avahi_pid)
    poll 20 grep -q "Server startup complete" "$work/avahi.log" ||
        { echo "avahi-daemon did not start"; cat "$work/avahi.log"; exit 1; }
}

stop_avahi() {
    kill -TERM "$avahi_pid"
    wait "$avahi_pid" 2>/dev/null || true
}

# The _vorn._tcp services the daemon knows, resolved: one line each,
# "=;lo;IPv4;<name>;_vorn._tcp;local;<host>;<address>;<port>;<TXT strings>".
browse_vorn() {
    timeout 10 avahi-browse --resolve --parsable --terminate --no-db-lookup _vorn._tcp 2>/dev/null |
        grep '^=' || true
}
