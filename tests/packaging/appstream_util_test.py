#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The metainfo as the build writes it passes the older store linter, appstream-util, where the
# release still has it (Debian 13 is the last); elsewhere the test is skipped and says so.
# Usage: appstream_util_test.py METAINFO
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIPPED = 77  # ctest's SKIP_RETURN_CODE for this test
metainfo = Path(sys.argv[1])
failures = []


def expect(condition, failure):
    if not condition:
        failures.append(failure)


if shutil.which("appstream-util") is None:
    print("SKIP: appstream-util is not installed (this release has none); appstreamcli still "
          "checks the metainfo in metainfo_test")
    sys.exit(SKIPPED)

# appstream-util: its strict mode asks for translations, which a program whose texts are fixed
# has none of. Debian 12's, 0.8.2, predates <developer>, <branding> and <supports> and calls each an
# unknown tag without naming it, so it reads the file without those three elements; appstreamcli
# checks the last two, and metainfo_test the first.
with tempfile.TemporaryDirectory() as work:
    text = metainfo.read_text()
    for tag in ("developer", "branding", "supports"):
        text, found = re.subn(rf"\s*<{tag}[ >].*?</{tag}>", "", text, flags=re.DOTALL)
        expect(found == 1, f"{found} <{tag}> elements")
    copy = Path(work, metainfo.name)
    copy.write_text(text)
    validation = subprocess.run(["appstream-util", "validate-strict", "--nonet", copy],
                                capture_output=True, text=True)
    for line in validation.stdout.splitlines():
        expect(not line.startswith("•") or "translations-required" in line,
               f"appstream-util: {line}")
    expect(validation.returncode == 0 or "translations-required" in validation.stdout,
           f"appstream-util: {validation.stdout}{validation.stderr}")


for failure in failures:
    print(f"FAIL: {failure}")
if failures:
    sys.exit(1)
print("PASS: appstream-util accepts it, asking for translations at most")
