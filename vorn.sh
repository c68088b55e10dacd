#!/usr/bin/env bash
# Vorn's build commands for a Debian 12 machine. Each installs the Debian packages that are
# missing (as root or through sudo), configures and builds.
#   ./vorn.sh run     build (output in build/release/build.log), install for this user under
#                     $VORN_PREFIX (default ~/.local: the program in lib/vorn, its menu entry and
#                     icon in share) and start the installed program apart from the terminal
#   ./vorn.sh test    build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test;
#                     then the threaded ones again under ThreadSanitizer
#   ./vorn.sh bench   build optimised and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev qt6-l10n-tools
    qt6-translations-l10n qt6-wayland fonts-dejavu-core fonts-wqy-microhei libavahi-client-dev)
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils
    openbox imagemagick trayer python3 python3-aiosmtpd swaks curl desktop-file-utils clang
    libclang-rt-14-dev qt6-wayland weston avahi-daemon avahi-utils dbus iproute2)
# postfix only for its load tools smtp-source and smtp-sink; no mail daemon is started.
BENCH_PACKAGES=(libbenchmark-dev python3 xvfb x11-utils trayer postfix openbox xdotool)

ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q \
        "${missing[@]}"
}

build() { # build <folder> <cmake options>...
    local folder=$1
    shift
    # && rather than set -e, which does not hold inside a function called as a condition.
    cmake -S . -B "$folder" -G Ninja "$@" && cmake --build "$folder"
}

# quietly <what> <log> <command>...: runs the command with its output in the log; the terminal
# gets one line, and on failure the first errors and the end of the log (in a unity build one
# mistake is followed by pages of errors it caused).
quietly() {
    local what=$1 log=$2
    shift 2
    mkdir -p "$(dirname "$log")"
    echo "$what (output in $log) ..."
    if ! "$@" >>"$log" 2>&1; then
        echo "Failed: $what. The first errors:" >&2
        grep -m 10 -E 'error|FAILED' "$log" >&2 || true
        echo "The end of $log:" >&2
        tail -n 15 "$log" >&2
        exit 1
    fi
}

# start_detached <program>: says where the program and its notes are, then starts it in a session
# of its own, so that closing the terminal leaves it running.
start_detached() {
    local program=$1 notes
    echo "Installed: $program"
    # Without a display, a program that does not know the option fails at once instead of
    # starting its windows.
    if notes=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 \
        "$program" --notes-folder 2>/dev/null) && [ -n "$notes" ]; then
        echo "Notes:     $notes"
    else
        echo "Notes:     (the program did not say: $program --notes-folder failed)"
    fi
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "Vorn was not started: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
        echo "Start $program from a desktop session, or its menu entry." >&2
        exit 1
    fi
    local log=${XDG_CACHE_HOME:-$HOME/.cache}/vorn/vorn.log
    mkdir -p "$(dirname "$log")"
    echo "--- $(date '+%F %T') $program" >>"$log"
    # A background job of a script shares the script's process group, so setsid makes the new
    # session without forking and $! is the program itself.
    setsid "$program" </dev/null >>"$log" 2>&1 &
    local pid=$! waited
    # A start-up failure shows within a moment; a second copy hands over to the running one and
    # ends with success.
    for waited in 1 2 3 4; do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || break
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "Vorn is running (process $pid): its icon is in the tray, F2 in a note opens the control panel."
    elif wait "$pid"; then
        echo "Vorn was already running with these notes: it shows its control panel."
    else
        echo "Vorn ended at start-up. The end of $log:" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
    echo "Its output goes to $log."
}

case "${1:-}" in
run)
    ensure_packages "${BUILD_PACKAGES[@]}"
    prefix=${VORN_PREFIX:-$HOME/.local}
    # Optimised without debug information, each library in a few unity sources over precompiled
    # Qt headers: about a third of the compiler's time of a RelWithDebInfo build. With the tests off
    # the default target is the program and what its install rules need, nothing more.
    mkdir -p build/release && : >build/release/build.log
    quietly "Building Vorn" build/release/build.log \
        build build/release -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
        -DVORN_BUILD_TESTS=OFF -DVORN_FAST_BUILD=ON
    quietly "Installing under $prefix" build/release/build.log \
        cmake --install build/release --prefix "$prefix"
    start_detached "$prefix/lib/vorn/vorn"
    ;;
test)
    ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build build/test -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BUILD_BENCH=ON -DVORN_WERROR=ON
    (cd build/test &&
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --output-on-failure -j "$(nproc)")
    # The tests of code that runs on several threads, again under ThreadSanitizer.
    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_TSAN=ON -DVORN_WERROR=ON
    cmake --build build/tsan --target vorn_thread_tests
    (cd build/tsan &&
        TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../../tests/tsan.supp" \
            ctest --output-on-failure -L threads -j "$(nproc)")
    # The parsers of untrusted text under libFuzzer, which needs clang.
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DVORN_FUZZ=ON -DVORN_BUILD_TESTS=OFF -DVORN_WERROR=ON
    cmake --build build/fuzz --target vorn_fuzzers
    tests/fuzz/run_fuzzers.sh build/fuzz
    # The program as the run command builds it (unity sources over a precompiled header), here
    # with clang: a name two files of one library share breaks only that build.
    CC=clang CXX=clang++ build build/run-check -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF \
        -DVORN_FAST_BUILD=ON -DVORN_WERROR=ON
    ;;
bench)
    ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    build build/bench -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=ON
    bench/index_vs_python.sh build/bench/bench/bench_storage
    bench/startup_vs_floor.sh build/bench/src/app/vorn build/bench/bench/bench_floor_windows \
        build/bench/bench/bench_save_sequence
    build/bench/bench/bench_autosave
    build/bench/bench/bench_snapping
    bench/smtp_vs_sink.sh build/bench/bench/bench_smtp_server
    bench/sigterm_huge_word.sh build/bench/src/app/vorn
    build/bench/bench/bench_colourpicker
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
        build/bench/bench/bench_note_text
    exec bench/drag_under_xvfb.sh build/bench/bench/bench_drag
    ;;
*)
    echo "usage: $0 run | test | bench" >&2
    exit 2
    ;;
esac
