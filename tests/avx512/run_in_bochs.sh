#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the core tests on an emulated processor with AVX-512: Bochs boots this system's Linux kernel
# into a RAM disk that holds the tests, statically linked, and an init that runs them.
# run_in_bochs.sh MODEL TESTS INIT, where MODEL is one of Bochs's processors; exits with 77 (skipped)
# where Bochs 3.0 or a kernel is missing, or the kernel stops in Bochs before the tests start.
set -euo pipefail
model=$1 tests=$2 init=$3
skip() {
    echo "skipped: $*"
    exit 77
}

command -v bochs-bin >/dev/null || skip "no Bochs here (scripts/setup --tests installs it)"
# Bochs 2.7 (Debian 12) gives a wrong size for AVX-512's save area, and Linux then turns AVX off.
version=$(bochs-bin --help 2>&1 | sed -n 's/.*Bochs x86 Emulator \([0-9.]*\).*/\1/p' | head -1)
[ "${version%%.*}" -ge 3 ] 2>/dev/null || skip "Bochs $version runs no AVX-512 that Linux uses; 3.0 on does"
kernel=$(find /boot -maxdepth 1 -name 'vmlinuz-*' 2>/dev/null | sort -V | tail -1)
[ -n "$kernel" ] || skip "no Linux kernel in /boot (scripts/setup --tests installs one)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/disk/proc" "$work/iso/boot/grub"
cp "$init" "$work/disk/init"
cp "$tests" "$work/disk/check_test"
(cd "$work/disk" && find . | cpio --quiet -o -H newc | gzip -1) >"$work/iso/boot/initrd.gz"
cp "$kernel" "$work/iso/boot/vmlinuz"
# Features that Bochs lists but Linux cannot use there: protection keys and AMX, whose state has
# no proper room in its save area (Linux's set-up of AMX faults); the performance counters, which it
# does not implement; fast short "rep movsb", with which Linux's copies stall the boot; and 5-level
# paging, with which Bochs fails its own check of the state that it saves for the firmware (SMM).
cat >"$work/iso/boot/grub/grub.cfg" <<EOF
set timeout=0
menuentry tests {
  linux /boot/vmlinuz console=ttyS0 earlyprintk=serial,ttyS0 quiet mitigations=off nmi_watchdog=0 tsc=reliable no5lvl clearcpuid=pku,amx_tile,amx_bf16,amx_int8,arch_perfmon,fsrm
  initrd /boot/initrd.gz
}
EOF
grub-mkrescue -o "$work/boot.iso" "$work/iso" >"$work/grub.log" 2>&1 || {
    cat "$work/grub.log"
    exit 1
}
# The text-mode display, on a terminal of its own (script's), so that nothing else is opened.
cat >"$work/bochsrc" <<EOF
megs: 512
cpu: model=$model, count=1, ips=100000000
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/bochs/VGABIOS-lgpl-latest
ata0-master: type=cdrom, path=$work/boot.iso, status=inserted
boot: cdrom
com1: enabled=1, mode=file, dev=$work/console.log
display_library: term
clock: sync=none, time0=local
log: $work/bochs.log
error: action=ignore
EOF
echo c >"$work/debugger"
# Bochs stops when Linux powers the machine off. A kernel that stops before it starts the tests
# halts the machine instead, and is seen on the console at once; past 15 minutes, it has hung.
TERM=xterm script -qec "bochs-bin -q -f '$work/bochsrc' -rc '$work/debugger'" /dev/null \
    >/dev/null </dev/null &
bochs=$!
for ((second = 0; second < 900; ++second)); do
    kill -0 "$bochs" 2>/dev/null || break
    grep -aqE '^(PANIC: early exception|Kernel panic)' "$work/console.log" 2>/dev/null && break
    sleep 1
done
for process in /proc/[0-9]*; do # Bochs's text display outlives a plain kill
    if grep -qsF "$work/bochsrc" "$process/cmdline"; then
        kill -KILL "${process#/proc/}" 2>/dev/null || true # it may have ended meanwhile
    fi
done
wait "$bochs" || true
sed 's/\x1b\[[0-9;]*m//g' "$work/console.log" 2>/dev/null || echo "the machine wrote nothing"
grep -aq '^check_test exited: 0' "$work/console.log" 2>/dev/null && exit 0
echo "== Bochs's log ends:"
tail -n 20 "$work/bochs.log"
# The kernel that this system has may not run in this Bochs, which is not the program's fault.
grep -aq '^flags' "$work/console.log" 2>/dev/null ||
    skip "$(basename "$kernel") stopped in Bochs $version before it started the tests"
exit 1
