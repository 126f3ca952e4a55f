#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The built program read through the accessibility bus, as a screen reader reads it: in a private
# X server with a window manager, and a private D-Bus session in which a screen reader is running.
# Usage: screen_reader_test.sh PROGRAM ARTIFACT_DIR
set -euo pipefail
mkdir -p "$2"
source "$(dirname "$0")/x_session.sh"
unset AT_SPI_BUS_ADDRESS # the accessibility bus is the private session's, not a desktop's
# The system's Python, which has the accessibility bus's bindings (gir1.2-atspi-2.0).
dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/screen_reader_test.py" "$@"
