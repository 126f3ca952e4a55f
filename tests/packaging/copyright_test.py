#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The package's machine-readable copyright file gives every file of the source the licence that
the file's own SPDX header (or .reuse/dep5) gives it, as reuse reports them.
Usage: copyright_test.py SOURCE_DIR COPYRIGHT_FILE"""
import re
import subprocess
import sys

source_dir, copyright_file = sys.argv[1:3]


def files_paragraphs(text):
    """(regex, licence) for each Files paragraph of a copyright file, in the file's order."""
    paragraphs = []
    for paragraph in re.split(r"\n\s*\n", text):
        fields = dict(re.findall(r"^(\S+):[ \t]*(.*(?:\n[ \t].*)*)", paragraph, re.MULTILINE))
        if "Files" in fields:
            # In a Files pattern "*" matches any characters, "/" too, and "?" any one character.
            patterns = [re.escape(p).replace(r"\*", ".*").replace(r"\?", ".")
                        for p in fields["Files"].split()]
            paragraphs.append((re.compile("|".join(patterns)), fields["License"].split()[0]))
    return paragraphs


def debian_licence(paragraphs, path):
    """The licence of the last Files paragraph that matches path, as Debian reads the file."""
    licences = [licence for pattern, licence in paragraphs if pattern.fullmatch(path)]
    return licences[-1] if licences else None


paragraphs = files_paragraphs(open(copyright_file, encoding="utf-8").read())
spdx = subprocess.run(["reuse", "--root", source_dir, "spdx"], capture_output=True, text=True,
                      check=True).stdout
files = re.findall(r"^FileName: \./(.*)\n(?:(?!FileName:).*\n)*?LicenseInfoInFile: (.*)", spdx,
                   re.MULTILINE)
if not files:
    sys.exit("FAIL: reuse reports no files")
wrong = [f"{path}: its header says {licence}, the copyright file "
         f"{debian_licence(paragraphs, path)}"
         for path, licence in files if debian_licence(paragraphs, path) != licence]
if wrong:
    sys.exit("FAIL:\n" + "\n".join(wrong))
print(f"PASS: the copyright file gives all {len(files)} files the licence of their headers")
